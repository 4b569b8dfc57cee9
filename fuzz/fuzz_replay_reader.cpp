// Feeds arbitrary bytes to the replay reader as a replay held in memory, then checks what it
// leaves: the recorded-frame count inside the store, a sane match, and a store the writer can
// write out again (into memory: no file is touched). The world is built once per process;
// every input then starts from an empty store (the reader empties it first).
#include "core/record/replay_store.h"
#include "core/record/replay_writer.h"
#include "core/replay/replay_file.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "fuzz_workdir.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

void start_once() {
    static bool started = false;
    if (started) return;
    started = true;
    // A directory of the process's own: whatever a line or a replay names (a mod, say) is
    // looked up in the same place on every run.
    if (enter_own_directory("mkfuzz-replay") != 0) std::abort();
    if (alloc_replay_store() != 0) std::abort();
    init_world();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    start_once();
    get_play_context()->replay_mode = REPLAY_OFF;
    require(load_replay_data(data, size, "input.rpl") == 0);
    const game_state *game = get_game_state();
    require(game->recorded_frames >= 1 && game->recorded_frames <= REPLAY_FRAME_COUNT);
    require(game->players >= 1 && game->players <= FIGHTER_COUNT);
    for (int k = 0; k < game->recorded_frames; ++k)
        for (int i = 0; i < FIGHTER_COUNT; ++i)
            require(get_replay_frame(k)->emotes[i][REPLAY_EMOTE_MAX] == '\0');

    char *written = nullptr;
    size_t written_size = 0;
    FILE *out = open_memstream(&written, &written_size);
    if (!out) std::abort();
    require(write_replay_stream(out, 0));
    require(std::fclose(out) == 0 && written_size > 0);
    std::free(written);
    return 0;
}
