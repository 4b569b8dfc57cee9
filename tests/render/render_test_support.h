// What the renderer tests share: a 960 x 540 window with the renderer's resources, the
// default world with the camera placed, one drawn frame, pixels read back and the geometry
// OpenGL's feedback mode reports for a drawing.
#pragma once

#include "../platform/window_test_support.h"

#include <functional>
#include <vector>

constexpr int TEST_WIDTH = 960;
constexpr int TEST_HEIGHT = 540;

class render_test : public window_test {
  protected:
    void SetUp() override;
    void TearDown() override;
};

// The build's fonts linked into the working directory as the program's "data/fonts", so that
// the graphics' start runs through as the game's does (the fonts, then the chat's overlay,
// the trails and flames and the bump-mapped meshes); without them it ends at the fonts.
void link_build_fonts();

// Builds the default world in free play and places the automatic camera.
void build_default_world();

// The camera of the tests that draw by hand: the whole window as the viewport, a 45-degree
// perspective, from (0, -6, 2) looking at (0, 0, 1), z up.
void place_test_camera();

// One frame through render_frame whose frame callback draws the game's fight scene for the
// live rules (the HUD pass's world, without its camera step and its 2D pass).
void draw_default_frame();

struct rgb {
    int r, g, b;
};
// The pixel at window x, y counted from the top.
rgb read_pixel(int x, int y);
// The whole drawn frame as RGBA rows from the bottom, once the drawing has finished.
std::vector<unsigned char> read_frame_rgba();

struct feedback_vertex {
    float x, y, z;  // window coordinates
    float color[4]; //
};
struct feedback_primitive {
    int token; // GL_POLYGON_TOKEN, GL_LINE_TOKEN, ...
    std::vector<feedback_vertex> vertices;
};
// The primitives the drawing produces in feedback mode (3D with colour).
std::vector<feedback_primitive> capture_feedback(const std::function<void()> &draw);
// The world point in the same window coordinates feedback reports (y from the bottom).
feedback_vertex window_point(double x, double y, double z);

// A bare 960 x 540 window with the "shaders" option on (so the context has the stencil and
// depth the shader path asks for) and GLEW's entry points, without the renderer's resources.
// Every option is put back as it was when the case ends.
class gl_window_test : public window_test {
  protected:
    void SetUp() override;
    void TearDown() override;

  private:
    int32_t saved_options_[OPTION_COUNT];
};

// The shaders-active flag set for the guard's life, so that the object drawers queue into the
// shader path's draw list; off again when it ends, also when a case fails half-way.
class shaders_active_guard {
  public:
    shaders_active_guard();
    ~shaders_active_guard();
    shaders_active_guard(const shaders_active_guard &) = delete;
    shaders_active_guard &operator=(const shaders_active_guard &) = delete;
};
