// The HUD pass's whole frame of the default match (scene, fighter passes, overlays, HUD texts,
// chat) drawn at 960 x 540 and swapped, with a script whose draw2d hook makes 200 draw_text
// calls, against the same frame with the hook's slot empty, in the same run: the median of
// each, the difference and the cost of one call; then the hook once more with its glyphs left
// out (the text sink taking their quads and drawing none while the hook runs), which parts the
// call's cost into the script's and the text drawer's side and the glyphs' drawing, and the
// frame without the hook again. Run from the program's
// directory (its data, its start-up script); needs a display (the bench target runs it under
// xvfb-run).
#include "core/content/game_rules.h"
#include "core/match/ghost_preview.h"
#include "core/match/match_result.h"
#include "core/match/new_game.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "gui/base/gui_import.h"
#include "gui/chat/chat_log.h"
#include "gui/chat/chat_render.h"
#include "gui/hud/hud_scene.h"
#include "platform/options.h"
#include "platform/window/window.h"
#include "program/customs_wiring.h"
#include "program/game_main.h"
#include "program/run_loop.h"
#include "program/script_wiring.h"
#include "render/camera/camera.h"
#include "render/fonts.h"
#include "render/scene.h"
#include "script/script_hooks.h"
#include "script/script_host.h"
#include "script/script_state.h"

#include <GL/gl.h>
#include <SDL.h>
#include <lua.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int WIDTH = 960, HEIGHT = 540;
constexpr int WARM_UP_FRAMES = 20, MEASURED_FRAMES = 200, TEXT_CALLS = 200;

using clock_type = std::chrono::steady_clock;

script_host *bench_host = nullptr;
bool hook_on = false;
bool glyphs_left_out = false;

// The text sink of the hook's glyphs when they are left out: OpenGL's, drawing no quad.
text_sink silent_sink;

void run_hook() {
    if (!hook_on) return;
    if (glyphs_left_out) set_text_sink(&silent_sink);
    hook_draw2d(bench_host);
    if (glyphs_left_out) set_text_sink(nullptr);
}

// The median milliseconds of a swapped, finished HUD frame.
double hud_frame_ms() {
    std::vector<double> frames;
    for (int frame = 0; frame < WARM_UP_FRAMES + MEASURED_FRAMES; ++frame) {
        auto start = clock_type::now();
        render_frame(
            WIDTH, HEIGHT, [](int) { draw_hud(get_live_rules(), get_match_result()); }, 0);
        SDL_GL_SwapBuffers();
        glFinish();
        if (frame >= WARM_UP_FRAMES)
            frames.push_back(
                std::chrono::duration<double, std::milli>(clock_type::now() - start).count());
    }
    std::sort(frames.begin(), frames.end());
    return frames[frames.size() / 2];
}

const char *const TEXT_HOOK = R"(set_event_hook("draw2d", function()
    set_color(1, 1, 0, 1)
    for i = 1, 200 do
        draw_text("a line a script draws ^02with a colour", 10 + i % 7, (i % 25) * 20, 1)
    end
end))";

} // namespace

int main() {
    option_table[OPT_FRAMERATE].value = 60;
    option_table[OPT_ANTIALIASING].value = 0;
    init_sdl(WIDTH, HEIGHT);
    init_gl_state();
    install_customs();
    init_graphics();
    init_world();
    rules_set_defaults(0, get_freeplay_rules());
    new_game(get_freeplay_rules());
    ghost_stop(); // the two fighters in play, without the preview a new match starts
    reset_auto_camera_default(get_game_state(), 0);
    if (init_font_ttf() != 0) return 1;
    init_chat_overlay();
    chat_create_views();
    reset_chat_wrap_limits();

    // The game's script wiring for the drawing functions, its 2D pass reaching this host.
    install_scripting();
    bench_host = create_script_host();
    if (!bench_host || luaL_dostring(bench_host->lua, TEXT_HOOK) != 0) {
        std::fprintf(stderr, "the bench's draw2d hook did not load\n");
        return 1;
    }
    gui_import_seam hooks = gui_import;
    hooks.run_draw2d_hooks = run_hook;
    set_gui_import(&hooks);
    silent_sink = get_text_sink();
    silent_sink.draw_quad = [](int, const glyph_entry *, float, float) {};
    silent_sink.end_quads = [] {};

    const double plain = hud_frame_ms();
    hook_on = true;
    const double hooked = hud_frame_ms();
    glyphs_left_out = true;
    const double script_side = hud_frame_ms();
    hook_on = false;
    const double plain_again = hud_frame_ms(); // the machine's drift over the run
    std::printf("HUD frame at %dx%d: median %.2f ms without a draw2d hook, %.2f ms with a hook "
                "making %d draw_text calls (+%.2f ms, %.2f us a call); with the glyphs left out "
                "%.2f ms (%.2f us a call on the script's and the text drawer's side); the frame "
                "without the hook again at the end %.2f ms\n",
                WIDTH, HEIGHT, plain, hooked, TEXT_CALLS, hooked - plain,
                (hooked - plain) * 1000 / TEXT_CALLS, script_side,
                (script_side - plain_again) * 1000 / TEXT_CALLS, plain_again);

    free_script_host(bench_host);
    free_chat_overlay();
    free_fonts();
    free_graphics();
    shutdown_sdl();
    return 0;
}
