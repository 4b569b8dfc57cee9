// The fixed-function path's frame: the default world (two fighters, ground, shadows) drawn
// at 960 x 540 through render_frame for a few hundred frames, each finished with glFinish;
// reports the median frame time and how much of it the main thread spent sending the frame.
// Goal: at most 5 ms on Mesa's software OpenGL, so that two simulated frames and a drawn one
// fit in a 60 Hz display's 16.7 ms. The first argument sets the antialiasing option (0 or
// 1, default 0); the bench target runs both, since software OpenGL rasterizes each of the 4
// samples of a multisampled window. Needs a display (the bench target runs it under
// xvfb-run).
#include "core/content/game_rules.h"
#include "core/match/new_game.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "platform/options.h"
#include "platform/window/window.h"
#include "program/run_loop.h"
#include "render/camera/camera.h"
#include "render/fight_scene.h"
#include "render/render_seam.h"
#include "render/scene.h"

#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int WIDTH = 960, HEIGHT = 540;
constexpr int WARM_UP_FRAMES = 20, MEASURED_FRAMES = 300;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
    const int antialiasing = argc > 1 && std::atoi(argv[1]) != 0;
    option_table[OPT_FRAMERATE].value = 60;
    option_table[OPT_ANTIALIASING].value = antialiasing;
    init_sdl(WIDTH, HEIGHT);
    init_gl_state();
    init_graphics();
    init_world();
    rules_set_defaults(0, get_freeplay_rules()); // the default match: two fighters
    new_game(get_freeplay_rules());
    reset_auto_camera_default(get_game_state(), 0);

    void (*draw)(int) = [](int) { draw_fight_scene(); };
    std::vector<double> sending, frames;
    for (int frame = 0; frame < WARM_UP_FRAMES + MEASURED_FRAMES; ++frame) {
        auto start = std::chrono::steady_clock::now();
        render_frame(WIDTH, HEIGHT, draw, 0);
        auto sent = std::chrono::steady_clock::now();
        glFinish();
        auto end = std::chrono::steady_clock::now();
        if (frame >= WARM_UP_FRAMES) {
            sending.push_back(std::chrono::duration<double, std::milli>(sent - start).count());
            frames.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        }
        SDL_GL_SwapBuffers();
    }
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    std::printf("fixed-function frame at %dx%d, antialiasing %s (%d samples): median %.2f ms "
                "over %d frames (goal <= 5 ms); the main thread sends it in %.2f ms\n",
                WIDTH, HEIGHT, antialiasing ? "on" : "off", samples, median(frames),
                MEASURED_FRAMES, median(sending));
    free_graphics();
    shutdown_sdl();
    return 0;
}
