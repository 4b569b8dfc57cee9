// The script functions' fixture on a window: the 960 x 540 window with the renderer's
// resources and the build's fonts (render_test), the scripts' texture slots, the built world
// and a host; and what a test reads back of a drawing: the primitives it sent to OpenGL
// (counted before any clipping, so a drawing off the window or with NaN corners counts too),
// the frame it drew in the window's 2D projection, and the shader path's draw list.
#pragma once

#include "../render/render_test_support.h"
#include "script_world_fixture.h"

#include <functional>
#include <string>
#include <vector>

struct draw_list_entry;
struct texture_slots;

class script_render_test : public render_test, protected script_world {
  protected:
    texture_slots *slots = nullptr;

    void SetUp() override;
    void TearDown() override;

    // The primitives (points, lines, triangles, quads) draw sends to OpenGL.
    unsigned primitives_of(const std::function<void()> &draw);
    // The same for the Lua code run.
    unsigned primitives_of(const std::string &code);

    // The window cleared to CLEAR_COLOR, then draw drawn in the window's 2D projection (window
    // pixels, y downwards, as the draw2d hook draws): the frame's RGBA rows from the bottom.
    std::vector<unsigned char> frame_2d(const std::function<void()> &draw);
    std::vector<unsigned char> frame_2d(const std::string &code);

    // The draw-list entries draw queues with the shaders-active flag set.
    std::vector<draw_list_entry> queued(const std::function<void()> &draw);
    std::vector<draw_list_entry> queued(const std::string &code);
};

// An 8 x 8 TGA image of one colour (0..255 each) at path, its directories made.
void write_square_image(const std::string &path, int r, int g, int b);

// The colour the 2D frames start from: not black, so that blending shows in it.
inline constexpr float CLEAR_COLOR[4] = {0, 0.5f, 0, 1};
