/*
 * Opens a GL window for the render tests, builds a default match to draw, and reads the result
 * back as pixels or as feedback geometry. The fixtures extend window_test: one runs the program's
 * own graphics start-up, the other only loads GL entry points and preserves the option table. A
 * scene test builds the world before it draws a frame, then reads the back buffer. The helpers
 * work on the current GL context and on global game state, so they need a fixture's set-up to have
 * run.
 */
#include "render_test_support.h"

#include "core/content/game_rules.h"
#include "core/match/new_game.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "gui/hud/hud_scene.h"
#include "platform/options.h"
#include "platform/setup_settings.h"
#include "program/run_loop.h"
#include "render/camera/camera.h"
#include "render/scene.h"

#include <GL/glew.h>
#include <GL/glu.h>
#include <sys/stat.h>
#include <unistd.h>

void render_test::SetUp() {
    window_test::SetUp();
    window_import_seam window = {};
    window.init_gl_state = init_gl_state;
    window.init_graphics = init_graphics;
    window.free_graphics = free_graphics;
    // The hooks are registered before the window is opened, so that window code can already reach
    // them; those not filled in stay null.
    set_window_import(&window);
    option_table[OPT_FRAMERATE].value = 60;
    init_sdl(TEST_WIDTH, TEST_HEIGHT);
    init_gl_state();
    init_graphics();
}

void render_test::TearDown() {
    // Graphics resources are released before the window's own teardown, while the context can
    // still delete them.
    free_graphics();
    window_test::TearDown();
}

void link_build_fonts() {
    // The result is ignored because the directory may already exist; only the link has to succeed.
    // Both paths are relative to the working directory.
    mkdir("data", 0755);
    ASSERT_EQ(symlink((test_data_dir() + "/fonts").c_str(), "data/fonts"), 0);
}

void gl_window_test::SetUp() {
    window_test::SetUp();
    // Saved before the shader option is changed below, so teardown brings back the values from
    // before the test.
    for (int i = 0; i < OPTION_COUNT; ++i) saved_options_[i] = option_table[i].value;
    option_table[OPT_SHADERS].value = 1;
    ASSERT_EQ(init_sdl(TEST_WIDTH, TEST_HEIGHT), 0);
    // Makes GLEW load entry points that the driver does not advertise. glewInit needs a current
    // context, so it follows init_sdl.
    glewExperimental = GL_TRUE;
    ASSERT_EQ(glewInit(), static_cast<GLenum>(GLEW_OK));
}

void gl_window_test::TearDown() {
    window_test::TearDown();
    // Restored last, so option changes made during the window teardown are undone too.
    for (int i = 0; i < OPTION_COUNT; ++i) option_table[i].value = saved_options_[i];
}

// The order matters: the rules are filled in before new_game reads them, and the camera is reset
// from the game state of that new match.
void build_default_world() {
    init_world();
    rules_set_defaults(0, get_freeplay_rules()); // the default match: two fighters
    new_game(get_freeplay_rules());
    reset_auto_camera_default(get_game_state(), 0);
}

void draw_default_frame() {
    // The lambda captures nothing, so it converts to the plain function pointer that render_frame
    // takes; its int argument is unused.
    void (*frame)(int) = [](int) { draw_fight_scene(get_live_rules()); };
    render_frame(TEST_WIDTH, TEST_HEIGHT, frame, 0);
    glFinish();
}

rgb read_pixel(int x, int y) {
    unsigned char p[4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    // Callers count y from the top but GL counts from the bottom, so y = 0 reads row TEST_HEIGHT -
    // 1.
    glReadPixels(x, TEST_HEIGHT - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

// Rows come in GL order, bottom first, unlike the y of read_pixel. Pixel (x, row) starts at byte 4
// * (row * TEST_WIDTH + x).
std::vector<unsigned char> read_frame_rgba() {
    std::vector<unsigned char> pixels(static_cast<size_t>(TEST_WIDTH) * TEST_HEIGHT * 4);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, TEST_WIDTH, TEST_HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

std::vector<feedback_primitive> capture_feedback(const std::function<void()> &draw) {
    std::vector<GLfloat> buffer(1 << 20);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    // The count is negative if the buffer overflowed; the loop below then does not run and the
    // result is empty.
    int count = glRenderMode(GL_RENDER);
    std::vector<feedback_primitive> out;
    auto vertex = [&](int &i) {
        feedback_vertex v = {buffer[i],
                             buffer[i + 1],
                             buffer[i + 2],
                             {buffer[i + 3], buffer[i + 4], buffer[i + 5], buffer[i + 6]}};
        // Three coordinates and four colour components make seven values per vertex.
        i += 7;
        return v;
    };
    for (int i = 0; i < count;) {
        feedback_primitive p;
        p.token = static_cast<int>(buffer[i++]);
        int n = 0;
        // Only a polygon stores its vertex count; for the other primitives the token itself fixes
        // it.
        if (p.token == GL_POLYGON_TOKEN)
            n = static_cast<int>(buffer[i++]);
        else if (p.token == GL_LINE_TOKEN || p.token == GL_LINE_RESET_TOKEN)
            n = 2;
        else if (p.token == GL_POINT_TOKEN || p.token == GL_BITMAP_TOKEN ||
                 p.token == GL_DRAW_PIXEL_TOKEN || p.token == GL_COPY_PIXEL_TOKEN)
            n = 1;
        else if (p.token == GL_PASS_THROUGH_TOKEN) {
            // A pass-through token is followed by one value and no vertex, so that value is
            // skipped and nothing is recorded.
            ++i;
            continue;
        }
        for (int k = 0; k < n; ++k) p.vertices.push_back(vertex(i));
        out.push_back(p);
    }
    return out;
}

// Projects with the current matrices and viewport, giving window coordinates with y from the
// bottom, as in feedback vertices. The colour is left at zero.
feedback_vertex window_point(double x, double y, double z) {
    GLdouble model[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble wx, wy, wz;
    gluProject(x, y, z, model, projection, viewport, &wx, &wy, &wz);
    return {static_cast<float>(wx), static_cast<float>(wy), static_cast<float>(wz), {}};
}

// The eye stands 6 units back along -y and 2 up, looking at height 1 with z upwards. The modelview
// matrix stays selected for the caller.
void place_test_camera() {
    glViewport(0, 0, TEST_WIDTH, TEST_HEIGHT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45, static_cast<double>(TEST_WIDTH) / TEST_HEIGHT, 0.1, 1000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, -6, 2, 0, 0, 1, 0, 0, 1);
}

shaders_active_guard::shaders_active_guard() {
    set_shaders_active(1);
}

// Sets 0 rather than the earlier value, so the end of a nested guard also switches shaders off for
// the outer one.
shaders_active_guard::~shaders_active_guard() {
    set_shaders_active(0);
}
