// Calls the script functions from Lua with arguments made from the input: each input becomes
// a script of calls (a function named by a byte, then arguments of every kind: small and
// huge integers, counts at and past their bounds, any double with NaN and the infinities,
// plain, path-like and long strings, tables, nil, booleans, functions), each in its own
// protected call, over a match with environment objects of our own, run as the game runs a
// chunk (under its budget); then a few match frames run. The script library is the game's
// own; its import from the console, the menus, the window, the renderer, the trails and the
// network is a recorder, so nothing draws or opens (no GL context). Whatever a script passes,
// nothing may crash, every text that reaches the import is terminated, every count and text
// a drawer is handed lies within its bound, and every body stays finite.
#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/match/game_step.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "fuzz_workdir.h"
#include "headless_match.h"
#include "script/script_api.h"
#include "script/script_args.h"
#include "script/script_host.h"
#include "script/script_import.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <lua.hpp>
#include <unistd.h>

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

// The world the calls act on: a moving box on a hinge with a second box, and a static sphere.
const char *const objects_mod = "env_obj 1\n shape box\n pos 3 0 0.25\n sides 0.5 0.5 0.5\n"
                                " mass 0.5\nenv_obj 2\n shape box\n pos 3 0 0.9\n"
                                " sides 0.3 0.3 0.8\n mass 0.2\nenv_obj 3\n shape sphere\n"
                                " pos -2 0 0.3\n sides 0.3 0 0\n flag 8\n"
                                "env_obj_joint 1 1 2\n pos 3 0 0.5\n axis 1 0 0\n";

// The recorder behind the import: every text must be terminated within a line's bound.
void record_text(const char *text) {
    require(text && std::strlen(text) < 65536);
}

// A count or text length that reaches a drawer lies within its bound.
void require_within(long value, bounded_argument bound) {
    require(value <= argument_bounds[bound].most);
}

void require_disk(int slices, int loops) {
    require_within(slices, BOUND_SLICES);
    require_within(loops, BOUND_LOOPS);
}

void install_recorders() {
    script_import_seam table = {};
    table.draw_ring = [](float, float, float, float, int slices, int loops, float, float, int) {
        require_disk(slices, loops);
    };
    table.draw_flat_ring = [](const float *, float, float, int slices, int loops, float, float,
                              int) { require_disk(slices, loops); };
    table.draw_text = [](int, int, float, float, const char *text) {
        require_within(static_cast<long>(std::strlen(text)), BOUND_TEXT);
    };
    table.draw_boxed_text = [](const char *text, int, float, float, float, float, float) {
        require_within(static_cast<long>(std::strlen(text)), BOUND_TEXT);
    };
    table.run_command = record_text;
    table.echo = record_text;
    table.export_mod = record_text;
    table.load_player = [](int, const char *nick) { record_text(nick); };
    table.save_frame = [](const char *path, int) {
        record_text(path);
        return -1;
    };
    table.load_part_image = [](int, int, const char *directory, const char *name) {
        record_text(directory);
        record_text(name);
        return 1;
    };
    table.load_part_texture = [](int, int, const char *directory) {
        record_text(directory);
        return 1;
    };
    table.add_trail_segment = [](int, int limb, const double a[3], const double b[3], float) {
        require(limb >= 0 && limb < 4);
        for (int i = 0; i < 3; ++i) require(std::isfinite(a[i]) && std::isfinite(b[i]));
    };
    set_script_import(&table);
}

std::vector<std::string> function_names;

struct byte_reader {
    const uint8_t *data;
    size_t size, at = 0;
    bool done() const { return at >= size; }
    int next() { return at < size ? data[at++] : 0; }
};

std::string number_text(double value) {
    if (std::isnan(value)) return "(0/0)";
    if (std::isinf(value)) return value > 0 ? "(1/0)" : "(-1/0)";
    char text[40];
    std::snprintf(text, sizeof text, "(%.17g)", value);
    return text;
}

// A string of the input's bytes from a small set that holds no quote and no colon (so no
// address ever reaches the URL opener).
std::string string_text(byte_reader &in) {
    static const char set[] = "abcxyz019_-./[]";
    std::string text = "'";
    for (int n = in.next() % 12; n > 0; --n) text += set[in.next() % (sizeof set - 1)];
    return text + "'";
}

std::string argument(byte_reader &in) {
    static const char *const huge[] = {"1e300", "-1e300", "2^31", "-2^31 - 1", "2^53", "1e-300",
                                       "1024",  "1025",   "64",   "65",        "2047", "2048"};
    static const char *const long_texts[] = {"string.rep('x', 2048)", "string.rep('x', 2049)",
                                             "string.rep('^01x', 10000)"};
    switch (in.next() % 9) {
    case 0:
    case 1:
        return std::to_string(in.next() % 40 - 8);
    case 2: {
        double value = 0;
        uint8_t bytes[sizeof value] = {};
        for (uint8_t &byte : bytes) byte = static_cast<uint8_t>(in.next());
        std::memcpy(&value, bytes, sizeof value);
        return number_text(value);
    }
    case 3:
        return huge[in.next() % (sizeof huge / sizeof huge[0])];
    case 4:
        return in.next() % 8 ? string_text(in) : long_texts[in.next() % 3];
    case 5:
        return in.next() % 2 ? "{}" : "{1, 2, 3, x = 4}";
    case 6:
        return "nil";
    case 7:
        return in.next() % 2 ? "true" : "false";
    default:
        return "function() end";
    }
}

// The script of the input: up to 24 calls, each protected so the next one still runs.
std::string script_of(byte_reader &in) {
    std::string script;
    for (int call = 0; call < 24 && !in.done(); ++call) {
        script += "pcall(" + function_names[in.next() % function_names.size()];
        for (int n = in.next() % 10; n > 0; --n) script += ", " + argument(in);
        script += ")\n";
    }
    return script;
}

} // namespace

// Undefined behaviour (a value out of its type's range, an overflow) stops the run as a crash
// does: it is never a case a script may cause.
extern "C" const char *__ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1";
}

// The script and mod files live in a directory of the fuzzer's own, removed at exit.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    if (enter_own_directory("mkfuzz-api") != 0) return 1;
    std::filesystem::create_directories("data/script");
    FILE *mod = std::fopen("data/mod/objects.mkm", "wb");
    FILE *startup = std::fopen("data/script/startup.lua", "wb");
    if (!mod || !startup) return 1;
    std::fputs(objects_mod, mod);
    std::fclose(mod);
    std::fclose(startup);
    for (const script_function *const *table = script_function_tables; *table; ++table)
        for (const script_function *row = *table; row->name; ++row)
            function_names.push_back(row->name);
    return function_names.empty() ? 1 : 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    install_recorders();
    game_rules rules{};
    rules_set_defaults(0, &rules);
    std::snprintf(rules.mod, sizeof rules.mod, "%s", "objects.mkm");
    require(headless_start(&rules) == 0);
    script_host *host = create_script_host();
    require(host != nullptr);
    byte_reader in{data, size};
    const std::string script = script_of(in);
    // Run as the game runs a chunk: under the budget.
    if (luaL_loadstring(host->lua, script.c_str()) == 0) call_script_function(host, 0, 0);
    free_script_host(host);
    // The frames after the calls: what they set must keep the world finite.
    for (int frame = 0; frame < 4; ++frame) {
        check_turn_ready();
        if (get_game_state()->frames_left > 0) game_step(0);
    }
    for (int fighter = 0; fighter < match_fighter_count(); ++fighter)
        for (int body = 0; body < BODY_COUNT; ++body)
            for (int i = 0; i < 3; ++i)
                require(std::isfinite(dBodyGetPosition(get_player(fighter)->bodies[body])[i]));
    destroy_world();
    return 0;
}
