// Calls the script functions from Lua with arguments made from the input: each input becomes
// a script of calls (a function named by a byte, then arguments of every kind: small and
// huge integers, counts at and past their bounds, any double with NaN and the infinities,
// plain, path-like and long strings, tables, nil, booleans, functions), each in its own
// protected call, over a match with environment objects of our own, run as the game runs a
// chunk (under its budget) in a window of the renderer's on the virtual display; then a few
// match frames run. The script library is the game's own and so is what it calls below it:
// the renderer with its fonts, trails (customised, so that they take segments) and texture
// slots, the window's projection and frame files, the sound switch, the customisations'
// loading (with the renderer's loaders at their defaults). Its import from above (the console,
// the menus, the chat, the network) is a recorder. Whatever
// a script passes, nothing may crash; every text that reaches the import is terminated; every
// disk the renderer hands to GLU and every text it draws lies within its bounds; every frame
// file is written in "screenshots/" under a plain name; a fighter's part image is read only
// from the scripts' two directories; every trail segment and every body stays finite.
#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/match/game_step.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "fuzz_workdir.h"
#include "headless_match.h"
#include "platform/options.h"
#include "platform/paths.h"
#include "platform/window/window.h"
#include "render/fonts.h"
#include "render/render_resources.h"
#include "render/scene.h"
#include "render/texture.h"
#include "render/texture_slots.h"
#include "render/trails.h"
#include "script/script_api.h"
#include "script/script_args.h"
#include "script/script_host.h"
#include "script/script_import.h"
#include "script/script_state.h"

#include <GL/glu.h>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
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

void install_recorders() {
    script_import_seam table = {};
    table.draw_boxed_text = [](const char *text, int, float, float, float, float, float) {
        require_within(static_cast<long>(std::strlen(text)), BOUND_TEXT);
    };
    table.run_command = record_text;
    table.echo = record_text;
    table.export_mod = record_text;
    set_script_import(&table);
}

// The glyphs of the text being drawn, counted from quad to quad until the text ends: never
// more than a text drawn may have bytes. The quads go on to OpenGL's sink.
text_sink opengl_sink;
long text_glyphs = 0;

void count_glyphs() {
    set_text_sink(nullptr);
    opengl_sink = get_text_sink();
    text_sink counting = opengl_sink;
    counting.draw_quad = [](int font, const glyph_entry *glyph, float x, float y) {
        require_within(++text_glyphs, BOUND_TEXT);
        opengl_sink.draw_quad(font, glyph, x, y);
    };
    counting.end_quads = [] {
        text_glyphs = 0;
        opengl_sink.end_quads();
    };
    set_text_sink(&counting);
}

// The window and what the renderer makes for it, as the game starts them.
constexpr int WINDOW_WIDTH = 400, WINDOW_HEIGHT = 300;
texture_slots *slots = nullptr;
int32_t start_options[OPTION_COUNT];

int open_window() {
    option_table[OPT_WIDTH].value = WINDOW_WIDTH;
    option_table[OPT_HEIGHT].value = WINDOW_HEIGHT;
    if (init_sdl(WINDOW_WIDTH, WINDOW_HEIGHT) != 0 || init_graphics() != 0) return 1;
    for (int i = 0; i < OPTION_COUNT; ++i) start_options[i] = option_table[i].value;
    count_glyphs();
    return 0;
}

// What the last input left: the options it set, the slots it took, its frame files and the
// trails' segments; every trail is customised, so that it takes the segments a script adds.
void start_input() {
    for (int i = 0; i < OPTION_COUNT; ++i) option_table[i].value = start_options[i];
    destroy_texture_slots(slots);
    slots = create_texture_slots();
    require(slots != nullptr);
    std::filesystem::remove_all("screenshots");
    trails_reset_all();
    const float first[4] = {1, 0, 0, 0.6f}, second[4] = {0, 0, 1, 0.15f};
    for (int fighter = 0; fighter < TRAIL_FIGHTERS; ++fighter)
        for (int limb = 0; limb < TRAIL_LIMBS; ++limb)
            trail_set_colours(get_trail(fighter, limb), first, second);
}

bool finite(const float *v, int count) {
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// What the calls left: finite trails, frame files of plain names in their directory, part
// images from the scripts' directories only.
void check_outputs() {
    for (int fighter = 0; fighter < TRAIL_FIGHTERS; ++fighter)
        for (int limb = 0; limb < TRAIL_LIMBS; ++limb) {
            const trail *t = get_trail(fighter, limb);
            require(finite(t->last_first, 3) && finite(t->last_second, 3));
            for (int s = 0; s < t->capacity; ++s)
                if (t->segments[s].life > 0)
                    for (const trail_vertex &v : t->segments[s].vertices)
                        require(finite(&v.x, 1) && finite(&v.y, 1) && finite(&v.z, 1));
        }
    std::error_code none;
    for (const auto &file : std::filesystem::directory_iterator("screenshots", none))
        require(file.is_regular_file() && is_plain_name(file.path().filename().c_str(), 63));
    for (const auto &entry : std::filesystem::directory_iterator("."))
        require(entry.path().filename() == "data" || entry.path().filename() == "screenshots");
    for (int fighter = 0; fighter < 2; ++fighter)
        for (const texture *image : get_fighter_textures(fighter)->part) {
            const std::string path = image ? image->path : "";
            require(path.empty() || path.rfind("customise/data/script/", 0) == 0 ||
                    path.rfind("data/script/customise/", 0) == 0);
        }
}

} // namespace

// The disks the renderer hands to GLU: their counts within their bounds, then GLU draws them.
extern "C" void gluPartialDisk(GLUquadric *quadric, GLdouble inner, GLdouble outer, GLint slices,
                               GLint loops, GLdouble start, GLdouble sweep) {
    require_within(slices, BOUND_SLICES);
    require_within(loops, BOUND_LOOPS);
    using disk_drawer =
        void (*)(GLUquadric *, GLdouble, GLdouble, GLint, GLint, GLdouble, GLdouble);
    static const auto glu = reinterpret_cast<disk_drawer>(dlsym(RTLD_NEXT, "gluPartialDisk"));
    require(glu != nullptr);
    glu(quadric, inner, outer, slices, loops, start, sweep);
}

namespace {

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

// The X library keeps a few strings of the display's locale for the life of the process; they
// are not the game's to free.
extern "C" const char *__lsan_default_suppressions() {
    return "leak:libX11.so\n";
}

// The script and mod files and the fonts live in a directory of the fuzzer's own, removed at
// exit; the window opens on the virtual display.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    if (enter_own_directory("mkfuzz-api") != 0 || link_fonts(MK_FONT_DIR) != 0) return 1;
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
    return function_names.empty() || open_window() != 0 ? 1 : 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    install_recorders();
    start_input();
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
    check_outputs();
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
