// The named-colour setters: each reaches OpenGL's current colour and the cache alike.
#include "render_test_support.h"

#include "core/base/named_colors.h"
#include "render/current_color.h"

#include <GL/glew.h>

#include <functional>

namespace {

// Runs a table of setter calls, each from the same starting colour, and compares the result with
// the expected RGBA twice: as OpenGL reports it and as get_current_color() returns it, so a setter
// that updates just one of the two fails.
class current_color_test : public render_test {};

TEST_F(current_color_test, NamedSettersReachGlAndTheCache) {
    // Static, so the captureless lambdas below can name the arrays.
    static const float rgb[3] = {0.25f, 0.5f, 0.75f};
    static const float rgba[4] = {0.125f, 0.375f, 0.625f, 0.3f};
    struct setter_case {
        const char *what;
        std::function<void()> set;
        float want[4];
    };
    const setter_case cases[] = {
        {"index", [] { set_color_index(COLOR_DARK_BLUE); }, {0.16f, 0.66f, 0.86f, 1}},
        {"alpha", [] { set_color_alpha(COLOR_RED, 0.4f); }, {1, 0, 0, 0.4f}},
        {"default taken", [] { set_color_or_default(COLOR_NONE, COLOR_BLUE); }, {0, 0, 1, 1}},
        {"own colour", [] { set_color_or_default(COLOR_GREEN, COLOR_BLUE); }, {0, 1, 0, 1}},
        {"rgb", [] { set_color_rgb(rgb); }, {0.25f, 0.5f, 0.75f, 1}},
        {"rgba", [] { set_color_rgba(rgba); }, {0.125f, 0.375f, 0.625f, 0.3f}},
        // A colour code keeps the alpha set before it.
        {"text keeps alpha",
         [] {
             // White's RGB must give way to grey's 0.5 while 0.6 stays; 0.6 differs from both the
             // starting alpha 0.9 and an opaque 1.
             set_color_alpha(COLOR_WHITE, 0.6f);
             set_text_color_index(COLOR_GREY);
         },
         {0.5f, 0.5f, 0.5f, 0.6f}},
    };
    for (const setter_case &c : cases) {
        SCOPED_TRACE(c.what);
        // No expected value contains 0.9, so a component that a setter leaves untouched shows up
        // as a mismatch instead of passing on the previous case's colour.
        set_current_color(0.9f, 0.9f, 0.9f, 0.9f);
        c.set();
        float gl[4];
        glGetFloatv(GL_CURRENT_COLOR, gl);
        for (int i = 0; i < 4; i++) {
            EXPECT_NEAR(gl[i], c.want[i], 1e-6f) << i;
            EXPECT_FLOAT_EQ(get_current_color()[i], c.want[i]) << i;
        }
    }
}

} // namespace
