// Feeds arbitrary bytes to the replay reader as a replay file, then checks what it leaves:
// the recorded-frame count inside the store, a sane match, and a store the writer can write
// out again. The world is built once per process; every input then starts from an empty
// store (load_replay empties it first).
#include "core/record/replay_store.h"
#include "core/record/replay_writer.h"
#include "core/replay/replay_file.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

// The inputs' file and the writer's output, in a directory of this process's own that goes
// with the process.
std::string work_dir, input_path, output_path;

void remove_work_dir() {
    std::remove(input_path.c_str());
    std::remove(output_path.c_str());
    rmdir(work_dir.c_str());
}

void start_once() {
    static bool started = false;
    if (started) return;
    started = true;
    char dir[] = "/tmp/mkfuzz-replay-XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) std::abort();
    work_dir = dir;
    input_path = work_dir + "/input.rpl";
    output_path = work_dir + "/output.rpl";
    std::atexit(remove_work_dir);
    if (alloc_replay_store() != 0) std::abort();
    init_world();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    start_once();
    FILE *file = std::fopen(input_path.c_str(), "wb");
    if (!file) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);

    get_play_context()->replay_mode = REPLAY_OFF;
    require(load_replay(input_path.c_str()) == 0);
    const game_state *game = get_game_state();
    require(game->recorded_frames >= 1 && game->recorded_frames <= REPLAY_FRAME_COUNT);
    require(game->players >= 1 && game->players <= FIGHTER_COUNT);
    for (int k = 0; k < game->recorded_frames; ++k)
        for (int i = 0; i < FIGHTER_COUNT; ++i)
            require(get_replay_frame(k)->emotes[i][REPLAY_EMOTE_MAX] == '\0');
    require(write_replay(output_path.c_str(), 0) == 0);
    return 0;
}
