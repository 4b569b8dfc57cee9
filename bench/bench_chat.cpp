// The chat's cost in a drawn frame: the default match at 960 x 540 through render_frame and
// swapped, without the chat and with a full chat of 20 lines in each cache mode (0 direct,
// 1 copy textures, 2 overlay surface, 3 framebuffer texture), beside the cleared, swapped
// empty frame of the same run. Goal: the scene with the chat in mode 1 (the default) at most
// 5 ms. Also the first drawing of 1200 codes of font 0 (a cold glyph cache: each glyph is
// rendered and uploaded), and chat_add_text for a short line and for a 299-unit text that
// wraps. The first argument sets the antialiasing option (0 or 1; the game's default is 1).
// Needs a display (the bench target runs it under xvfb-run).
#include "core/content/game_rules.h"
#include "core/match/ghost_preview.h"
#include "core/match/new_game.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "core/state/message_kinds.h"
#include "gui/chat/chat_log.h"
#include "gui/chat/chat_render.h"
#include "gui/hud/hud_scene.h"
#include "platform/options.h"
#include "platform/window/window.h"
#include "program/customs_wiring.h"
#include "program/game_main.h"
#include "program/run_loop.h"
#include "render/camera/camera.h"
#include "render/draw2d.h"
#include "render/fonts.h"
#include "render/scene.h"
#include "render/text_draw.h"

#include <GL/glew.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

constexpr int WIDTH = 960, HEIGHT = 540;
constexpr int FULL_CHAT = 20;

void finish_frame() {
    SDL_GL_SwapBuffers();
    glFinish();
}

void BM_EmptyFrame(benchmark::State &state) {
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        finish_frame();
    }
}

void BM_SceneWithoutChat(benchmark::State &state) {
    for (auto _ : state) {
        render_frame(
            WIDTH, HEIGHT, [](int) { draw_fight_scene(get_live_rules()); }, 0);
        finish_frame();
    }
}

// The frame as the game draws it (the HUD pass: the cache refreshed when the log changed, the
// scene, the 2D pass). The chat stays as it is, so after the first frame each mode shows its
// cache.
void BM_SceneWithChat(benchmark::State &state) {
    option_table[OPT_CHATCACHE].value = state.range(0);
    redraw_chat();
    for (auto _ : state) {
        render_frame(
            WIDTH, HEIGHT, [](int) { draw_hud(get_live_rules(), nullptr); }, 0);
        finish_frame();
    }
    state.SetLabel(option_table[OPT_CHATCACHE].value == state.range(0) ? "" : "fell back");
    option_table[OPT_CHATCACHE].value = CHAT_CACHE_COPY;
}

void BM_ColdGlyphCache(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        free_fonts();
        init_font_ttf();
        state.ResumeTiming();
        begin_2d();
        for (int code = 1; code < GLYPH_COUNT; code++) draw_glyph_2d(FONT_BIG, 0, 0, code, 1);
        end_2d();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * (GLYPH_COUNT - 1));
}

void BM_ChatAddText(benchmark::State &state) {
    std::u16string text = state.range(0) ? std::u16string(299, u'm')
                                         : u"Player joined the room, say hello to www.x.org";
    for (auto _ : state) chat_add_text(1, text.c_str(), MSG_USER, 1);
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(state.range(0) ? "299 units, wrapped" : "one short line");
}

BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_SceneWithoutChat)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_SceneWithChat)
    ->ArgName("chatcache")
    ->DenseRange(CHAT_CACHE_NONE, CHAT_CACHE_FRAMEBUFFER)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1);
BENCHMARK(BM_ColdGlyphCache)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChatAddText)->Arg(0)->Arg(1);

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    const char *threads = std::getenv("LP_NUM_THREADS");
    benchmark::AddCustomContext("llvmpipe threads",
                                threads ? threads : "one per CPU (LP_NUM_THREADS unset)");
    const int antialiasing = argc > 1 && std::atoi(argv[1]) != 0;
    benchmark::AddCustomContext("antialiasing", antialiasing ? "on" : "off");
    option_table[OPT_FRAMERATE].value = 60;
    option_table[OPT_ANTIALIASING].value = antialiasing;
    if (init_sdl(WIDTH, HEIGHT) != 0) return 1;
    init_gl_state();
    // The fighters wear what the program's directory gives them, as in the game.
    install_customs();
    init_graphics();
    if (init_font_ttf() != 0) return 1;
    init_chat_overlay();
    init_world();
    rules_set_defaults(0, get_freeplay_rules()); // the default match: two fighters
    new_game(get_freeplay_rules());
    ghost_stop(); // the two fighters in play, without the preview a new match starts
    reset_auto_camera_default(get_game_state(), 0);
    chat_create_views();
    reset_chat_wrap_limits();
    set_chat_view_lines(FULL_CHAT);
    for (int i = 0; i < FULL_CHAT; i++)
        console_print(
            ("line " + std::to_string(i) + ": the quick brown fox jumps over ^04it").c_str(),
            i % 2 ? MSG_USER : MSG_INGAME);
    benchmark::RunSpecifiedBenchmarks();
    free_chat_overlay();
    free_fonts();
    free_graphics();
    shutdown_sdl();
    return 0;
}
