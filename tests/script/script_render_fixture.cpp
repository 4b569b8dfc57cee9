/*
 * Builds the window, texture slots and world around a test in a fixed order, and measures a
 * drawing by an OpenGL query, by reading the frame back or by copying the draw list. Each
 * measurement has its steps in the overload taking a callable; the one taking Lua code wraps
 * run(code) in a lambda and passes it on.
 */
#include "script_render_fixture.h"

#include "../render/tga_fixture.h"
#include "render/draw2d.h"
#include "render/shader/draw_list.h"
#include "render/texture_slots.h"

#include "test_env.h"

#include <GL/glew.h>

void script_render_test::SetUp() {
    link_build_fonts();
    render_test::SetUp();
    slots = create_texture_slots();
    ASSERT_NE(slots, nullptr);
    open_world();
}

// Undoes SetUp in reverse, so the slots are destroyed before render_test's own teardown.
void script_render_test::TearDown() {
    close_world();
    destroy_texture_slots(slots);
    render_test::TearDown();
}

unsigned script_render_test::primitives_of(const std::function<void()> &draw) {
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    draw();
    glEndQuery(GL_PRIMITIVES_GENERATED);
    GLuint count = 0;
    // Asking for GL_QUERY_RESULT waits until OpenGL has finished counting, so no glFinish is
    // needed.
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &count);
    glDeleteQueries(1, &query);
    return count;
}

unsigned script_render_test::primitives_of(const std::string &code) {
    return primitives_of([&] { run(code); });
}

std::vector<unsigned char> script_render_test::frame_2d(const std::function<void()> &draw) {
    glClearColor(CLEAR_COLOR[0], CLEAR_COLOR[1], CLEAR_COLOR[2], CLEAR_COLOR[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    begin_2d();
    draw();
    end_2d();
    return read_frame_rgba();
}

std::vector<unsigned char> script_render_test::frame_2d(const std::string &code) {
    return frame_2d([&] { run(code); });
}

std::vector<draw_list_entry> script_render_test::queued(const std::function<void()> &draw) {
    shaders_active_guard shaders;
    // Drops entries left by earlier drawing, so the copy returned holds just what draw queued.
    clear_draw_list();
    draw();
    return {draw_list_entries(), draw_list_entries() + draw_list_count()};
}

std::vector<draw_list_entry> script_render_test::queued(const std::string &code) {
    return queued([&] { run(code); });
}

void write_square_image(const std::string &path, int r, int g, int b) {
    run_command("mkdir -p $(dirname " + path + ")");
    std::vector<uint8_t> pixels;
    // 64 pixels of 3 bytes make 192 bytes; red (255, 0, 0) is stored as 0, 0, 255.
    for (int i = 0; i < 8 * 8; ++i)
        pixels.insert(pixels.end(), {uint8_t(b), uint8_t(g), uint8_t(r)}); // BGR
    write_file(path, as_text(tga({2, 8, 8, 24}, pixels)));
}
