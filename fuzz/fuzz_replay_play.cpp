// Reads arbitrary bytes as a replay held in memory and plays its first frames as the program
// plays a replay from its command line. Whatever the replay says, every frame must end (the
// run's time-out catches one that does not) and every fighter body must stay finite and
// within the world's extent.
#include "core/content/players.h"
#include "core/match/game_step.h"
#include "core/match/match_flow.h"
#include "core/record/replay_store.h"
#include "core/replay/replay_file.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "fuzz_workdir.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

// The frames played of each replay: past the recorded frames of a short match, and few
// enough that a pile of bodies at the contact bound in each of them stays within the run's
// time-out.
constexpr int PLAYED_FRAMES = 32;

// The mod that the seed replay with objects names: two moving objects and a static one.
const char objects_mod[] = "env_obj 1\nshape box\npos 0.5 0 1.5\nsides 0.4 0.4 0.4\nmass 0.3\n"
                           "env_obj 2\nshape sphere\npos 1 -0.5 0.3\nsides 0.3 0 0\nmass 0.2\n"
                           "env_obj 3\nshape box\npos 3 3 0.2\nsides 0.4 0.4 0.4\nmass 0.3\n"
                           "flag 8\n";

void require(bool condition) {
    if (!condition) __builtin_trap();
}

bool bodies_within_the_world() {
    for (int f = 0; f < get_game_state()->players && f < FIGHTER_COUNT; ++f)
        for (dBodyID body : get_player(f)->bodies)
            if (!place_within(dBodyGetPosition(body))) return false;
    return true;
}

} // namespace

// The process works in a directory of its own holding only the objects mod, removed at exit,
// so that whatever a replay names is looked up in the same place on every run.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    if (enter_own_directory("mkfuzz-play") != 0) return 1;
    FILE *mod = std::fopen("data/mod/objects.mkm", "wb");
    if (!mod || std::fputs(objects_mod, mod) < 0 || std::fclose(mod) != 0) return 1;
    if (alloc_replay_store() != 0) std::abort();
    init_world();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    require(load_replay_data(data, size, "input.rpl") == 0);
    get_play_context()->replay_mode = REPLAY_PLAYING;
    restart_match(0);
    game_state *game = get_game_state();
    for (int frame = 0; frame < PLAYED_FRAMES && !game->game_over; ++frame) {
        game->waiting_for_input = 0;
        game_step(0);
        require(bodies_within_the_world());
    }
    return 0;
}
