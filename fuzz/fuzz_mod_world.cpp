// Reads arbitrary text as a mod file, builds the world of a local match from it and plays a
// few frames through the match's own frame step. Whatever the mod says, the physics engine
// must never stop the program and every body must stay finite.
#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/sim/world.h"
#include "fuzz_workdir.h"
#include "headless_match.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

const char *const mod_name = "fuzz.mkm";
const char *const mod_path = "data/mod/fuzz.mkm";

void require(bool condition) {
    if (!condition) __builtin_trap();
}

bool write_mod(const uint8_t *data, size_t size) {
    FILE *file = std::fopen(mod_path, "wb");
    if (!file) return false;
    bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

} // namespace

// The mod file lives in a directory of the fuzzer's own, out of the corpus directories
// libFuzzer reads, and is removed at exit.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    return enter_own_directory("mkfuzz-mod");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (!write_mod(data, size)) return 0;
    // From the built-in world first: a match on the same mod name keeps the world it built.
    game_rules rules{};
    rules_set_defaults(0, &rules);
    require(headless_start(&rules) == 0);
    std::snprintf(rules.mod, sizeof rules.mod, "%s", mod_name);
    require(headless_start(&rules) == 0);
    headless_result result = headless_play(headless_script(2, 3), false);
    for (const headless_frame &frame : result.frames)
        for (const auto &fighter : frame.bodies)
            for (const headless_body &body : fighter)
                for (double v : body.position) require(std::isfinite(v));
    destroy_world();
    return 0;
}
