// The fixed-function path's frame: the default world (two fighters, ground, shadows) drawn
// at 960 x 540 through render_frame for a few hundred frames, each finished with glFinish;
// reports the median frame time (goal: at most 5 ms on Mesa's software OpenGL, so that two
// simulated frames and a drawn one fit in a 60 Hz display's 16.7 ms). Needs a display (the
// bench target runs it under xvfb-run).
#include "camera.h"
#include "game_rules.h"
#include "game_state.h"
#include "new_game.h"
#include "options.h"
#include "program_seams.h"
#include "render_seam.h"
#include "run_loop.h"
#include "scene.h"
#include "views.h"
#include "window.h"
#include "world.h"

#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int WIDTH = 960, HEIGHT = 540;
constexpr int WARM_UP_FRAMES = 20, MEASURED_FRAMES = 300;

} // namespace

int main() {
    program_render_seam render = {};
    render.set_perspective = set_perspective;
    set_program_render(&render);
    option_table[OPT_FRAMERATE].value = 60;
    init_sdl(WIDTH, HEIGHT);
    init_gl_state();
    init_graphics();
    init_world();
    new_game(0, 0, get_freeplay_rules(), 0);
    reset_auto_camera_default(get_game_state(), 0);

    main_callbacks callbacks = {};
    callbacks.frame = [](int) { render_hooks.draw_fight_scene(); };
    std::vector<double> times;
    for (int frame = 0; frame < WARM_UP_FRAMES + MEASURED_FRAMES; ++frame) {
        auto start = std::chrono::steady_clock::now();
        render_frame(WIDTH, HEIGHT, &callbacks, 0);
        glFinish();
        double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        if (frame >= WARM_UP_FRAMES) times.push_back(ms);
        SDL_GL_SwapBuffers();
    }
    std::sort(times.begin(), times.end());
    std::printf("fixed-function frame at %dx%d: median %.2f ms over %d frames (goal <= 5 ms), "
                "fastest %.2f ms, slowest %.2f ms\n",
                WIDTH, HEIGHT, times[times.size() / 2], MEASURED_FRAMES, times.front(),
                times.back());
    free_graphics();
    shutdown_sdl();
    return 0;
}
