// The render targets, their binding, the program choice of the opaque pass, the colour
// packing, the square frame and the depth-of-field pass on software OpenGL.
#include "platform/options.h"
#include "render/shader/draw_list_entry.h"
#include "render/shader/render_targets.h"
#include "render/shader/renderer_start.h"
#include "render/shader/shader_programs.h"
#include "render/texture.h"
#include "render_test_support.h"

#include <GL/glew.h>

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

// Returns a reference, so a test can assign an option as well as read it. The write lands in the
// global option_table, which the base fixture puts back after each test.
int32_t &option(int index) {
    return option_table[index].value;
}

class targets_gl : public gl_window_test {
  protected:
    // Render resources go first, because GL objects can be deleted only while their context is
    // still current. The base teardown then restores the options that the test changed.
    void TearDown() override {
        free_render_resources();
        gl_window_test::TearDown();
    }
};

// Asks GL itself rather than the renderer's own record, so a test can see where the two differ.
// The start value -1 keeps a failed query from passing as framebuffer 0, the window.
GLint bound_framebuffer() {
    GLint name = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &name);
    return name;
}

// Compares only the size, held in v[2] and v[3]; the viewport's origin is not checked.
void expect_viewport(int width, int height) {
    GLint v[4];
    glGetIntegerv(GL_VIEWPORT, v);
    EXPECT_EQ(v[2], width);
    EXPECT_EQ(v[3], height);
}

} // namespace

// The shadow target is a quarter of the window each way: 1280 / 4 = 320 and 720 / 4 = 180. The
// stain atlas has its own 2048 by 2048 size, and its index is asked for rather than assumed.
TEST_F(targets_gl, AWindowOf1280By720GivesTheShadowTargetAndTheStainAtlas) {
    option(OPT_WIDTH) = 1280;
    option(OPT_HEIGHT) = 720;
    EXPECT_EQ(create_render_targets(), TARGETS_MADE);
    ASSERT_EQ(render_target_count(), 2);
    EXPECT_EQ(get_render_target(0)->width, 320);
    EXPECT_EQ(get_render_target(0)->height, 180);
    EXPECT_EQ(get_render_target(1)->width, 2048);
    EXPECT_EQ(get_render_target(1)->height, 2048);
    EXPECT_EQ(stain_target_index(), 1);
    for (int n = 0; n < 2; ++n) {
        // The status query reports on the framebuffer bound at that moment, so each target must be
        // bound before its check.
        ASSERT_EQ(bind_render_target(n), 0);
        EXPECT_EQ(glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT),
                  static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_EXT));
    }
    bind_render_target(WINDOW_TARGET);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// With a texture limit of 16384, for example, the width becomes 32768. The shadow target then
// needs 8192 and fits, while a full-size target needs 32768 and cannot be made. The limit is read
// at run time so that the failure does not depend on the driver.
TEST_F(targets_gl, AnOptionalTargetThatFailsSwitchesDepthOfFieldOff) {
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    option(OPT_WIDTH) = 2 * largest; // the quarter-size target fits, the full-size one not
    option(OPT_HEIGHT) = 8;
    option(OPT_DEPTHOFFIELD) = 1;
    option(OPT_ANAGLYPHIC) = 1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(create_render_targets(), TARGETS_OPTIONAL_FAILED);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Buffer 2 is dimensions " + std::to_string(2 * largest) + " 8\n"),
              std::string::npos);
    EXPECT_NE(log.find("Insufficient Video Memory. Abort.\n"), std::string::npos);
    // Only depth of field is switched off; the anaglyph option stays set although no target was
    // made for it. The two basic targets remain, so index 2 is out of range and binding it returns
    // 1.
    EXPECT_EQ(option(OPT_DEPTHOFFIELD), 0);
    EXPECT_EQ(option(OPT_ANAGLYPHIC), 1);
    EXPECT_EQ(render_target_count(), 2);
    EXPECT_EQ(bind_render_target(2), 1);
}

// Two basic targets, two for depth of field and one for the anaglyph make five, which puts the
// anaglyph at index 4. The values 2 and 3 show that the options are tested for non-zero, not for
// equality with 1.
TEST_F(targets_gl, DepthOfFieldAndTheAnaglyphAddFullSizeTargetsForAnyNonZeroValue) {
    option(OPT_DEPTHOFFIELD) = 2;
    option(OPT_ANAGLYPHIC) = 3;
    EXPECT_EQ(create_render_targets(), TARGETS_MADE);
    ASSERT_EQ(render_target_count(), 5);
    EXPECT_EQ(anaglyph_target_index(), 4);
    EXPECT_EQ(get_render_target(3)->width, TEST_WIDTH);
    EXPECT_EQ(get_render_target(4)->height, TEST_HEIGHT);
}

TEST_F(targets_gl, BindingTheWindowTwiceBindsOnceButSetsTheViewportEachTime) {
    ASSERT_EQ(create_render_targets(), TARGETS_MADE);
    ASSERT_EQ(bind_render_target(0), 0);
    EXPECT_EQ(bound_framebuffer(), static_cast<GLint>(get_render_target(0)->framebuffer));
    expect_viewport(TEST_WIDTH / 4, TEST_HEIGHT / 4);
    ASSERT_EQ(bind_render_target(WINDOW_TARGET), 0);
    EXPECT_EQ(bound_framebuffer(), 0);
    // Behind its back: a second bind of the window must not bind again, only set the viewport.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, get_render_target(1)->framebuffer);
    // A viewport of one pixel can't be mistaken for the window's, so the size found after the bind
    // must have been set by that call.
    glViewport(0, 0, 1, 1);
    ASSERT_EQ(bind_render_target(WINDOW_TARGET), 0);
    // The framebuffer bound directly through GL is still there, which shows that the renderer
    // compared against its own record and skipped the GL bind.
    EXPECT_EQ(bound_framebuffer(), static_cast<GLint>(get_render_target(1)->framebuffer));
    expect_viewport(TEST_WIDTH, TEST_HEIGHT);
    // Brings GL back in line with the renderer's record, which already says that the window is
    // bound.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    // The count is one past the last valid index. The refused bind returns 1 and must leave the
    // current target as it was.
    EXPECT_EQ(bind_render_target(render_target_count()), 1);
    EXPECT_EQ(current_render_target(), WINDOW_TARGET);
}

// 1283 / 4 is 320.75, and the fraction is dropped; rounding to nearest would give 321.
TEST_F(targets_gl, ATargetWidthIsDividedAsAWholeNumber) {
    option(OPT_WIDTH) = 1283;
    ASSERT_EQ(create_render_targets(), TARGETS_MADE);
    EXPECT_EQ(get_render_target(SHADOW_TARGET)->width, 320);
}

// Feedback mode returns the transformed vertices as numbers instead of drawing them, so the
// texture coordinates can be read back exactly. The buffer has to be handed over before the mode
// is entered.
TEST_F(targets_gl, TheScreenBandsCoverTheWindowsPartOfALargerTexture) {
    std::vector<GLfloat> buffer(1 << 14);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw_screen_bands(1024, 1024);
    // Leaving feedback mode returns the number of values written, or a negative number if the
    // buffer overflowed, which the next check also catches.
    int used = glRenderMode(GL_RENDER);
    ASSERT_GT(used, 0);
    // Each polygon: its token, its vertex count, then x y z, r g b a, s t r q per vertex.
    float low[2] = {1e9f, 1e9f}, high[2] = {-1e9f, -1e9f};
    int triangles = 0;
    for (int at = 0; at < used;) {
        ASSERT_EQ(buffer[at], static_cast<GLfloat>(GL_POLYGON_TOKEN));
        int count = static_cast<int>(buffer[at + 1]);
        for (int v = 0; v < count; ++v) {
            // A vertex takes 3 + 4 + 4 = 11 values after the two-value header, so s and t sit at
            // offsets 7 and 8.
            const GLfloat *vertex = &buffer[at + 2 + 11 * v];
            for (int k = 0; k < 2; ++k) {
                low[k] = std::min(low[k], vertex[7 + k]);
                high[k] = std::max(high[k], vertex[7 + k]);
            }
        }
        // Steps to the next token; a triangle takes 2 + 11 * 3 = 35 values.
        at += 2 + 11 * count;
        ++triangles;
    }
    EXPECT_EQ(triangles, 32); // 16 bands of two
    EXPECT_FLOAT_EQ(low[0], 0);
    EXPECT_FLOAT_EQ(low[1], 0);
    // The bands must stop at the window's share of the texture: 960 / 1024 = 0.9375 across and 540
    // / 1024 = 0.52734375 up.
    EXPECT_FLOAT_EQ(high[0], 0.9375f);
    EXPECT_FLOAT_EQ(high[1], 0.52734375f);
    GLint mode = 0;
    // Code that runs after the bands relies on the modelview matrix being the selected one, so the
    // call must leave it so.
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
}

// Red is the lowest byte, green the next and blue the third. Components are clamped to 0..1,
// scaled by 255 and truncated: 2 gives 255, -1 gives 0, and 0.5 gives 127.5, stored as 127.
TEST(PackColorInt, ClampsEachComponentIntoItsByte) {
    EXPECT_EQ(pack_color_int(2, 0.5f, 0), 255u + 256u * 127u);
    EXPECT_EQ(pack_color_int(-1, 0, 1), 65536u * 255u);
    EXPECT_EQ(pack_color_int(1, 1, 1), 0xFFFFFFu);
}

namespace {

// What an entry holds in a texture slot: nothing, a texture made but never loaded (it has a
// GL name and no image), or one that holds an image.
enum held_texture { NO_TEXTURE, EMPTY_TEXTURE, IMAGE_TEXTURE };

// One row of the choice table. The programs are named by pointers to members because their GL
// names exist only after compilation, so they are looked up in the slots when the case runs.
struct choice_case {
    const char *what;
    int mode;
    held_texture bump, image;
    int bumpmapping, raytracing, pass;
    unsigned program_slots::*expected;   // null: sh_refbackground
    unsigned program_slots::*reflection; //
    int use_texture0;                    // the bump programs' switch; -1 for the others
};

} // namespace

TEST_F(targets_gl, TheProgramChoiceFollowsTheEntrysTexturesModeAndOptions) {
    ASSERT_EQ(compile_shader_table(), 0);
    const float grey[3] = {0.5f, 0.5f, 0.5f};
    texture *empty = texture_init();
    texture *image = texture_init();
    texture *bump = texture_init();
    texture_make_gradient(image, grey, grey, GRADIENT_SPHERE, 0);
    texture_make_gradient(bump, grey, grey, GRADIENT_SPHERE, 0);
    // These two checks establish what the empty cases depend on: the object has a GL name but no
    // image, so a choice based on the name alone would take it for a usable texture.
    ASSERT_EQ(texture_is_loaded(empty), 0);
    ASSERT_NE(texture_gl_name(empty), 0u);
    auto held = [&](held_texture h, texture *loaded) {
        return h == IMAGE_TEXTURE ? loaded : h == EMPTY_TEXTURE ? empty : nullptr;
    };
    using s = program_slots;
    const auto N = NO_TEXTURE, E = EMPTY_TEXTURE, I = IMAGE_TEXTURE;
    // Columns follow choice_case, with bump before image. In "colour and an empty bump", bump
    // mapping is on, but the bump has no image, so the plain prog_difftex is expected. The two
    // ray-traced rows differ only in pass: pass 1 takes the background program, pass 0 keeps
    // prog_difftex, and the reflection program is the same in both.
    const choice_case cases[] = {
        {"bump and colour", 8, I, I, 1, 0, 1, &s::prog_difftex_bump, &s::prog_difftex_bump, 1},
        {"generated bump", 8 | 0x100, I, N, 1, 0, 1, &s::prog_difftex_tcgen_bump,
         &s::prog_difftex_tcgen_bump, 0},
        {"bump mapping off", 8, I, I, 0, 0, 1, &s::prog_difftex, &s::prog_difftex, -1},
        {"generated colour", 8 | 0x100, N, I, 1, 0, 1, &s::prog_difftex_tcgen,
         &s::prog_difftex_tcgen, -1},
        {"no textures", 8, N, N, 1, 0, 1, &s::prog_diff, &s::prog_diff, -1},
        {"not textured", 1, I, I, 1, 0, 1, &s::prog_diff, &s::prog_diff, -1},
        {"ray-traced opaque", 8, N, I, 1, 1, 1, nullptr, &s::prog_difftex, -1},
        {"ray-traced translucent", 8, N, I, 1, 1, 0, &s::prog_difftex, &s::prog_difftex, -1},
        // A fighter's part always holds its bump texture object; one never loaded is no
        // normal map, and a colour texture never loaded is no image.
        {"colour and an empty bump", 8, E, I, 1, 0, 1, &s::prog_difftex, &s::prog_difftex, -1},
        {"bump and an empty colour", 8, I, E, 1, 0, 1, &s::prog_difftex_bump, &s::prog_difftex_bump,
         0},
        {"both empty", 8, E, E, 1, 0, 1, &s::prog_diff, &s::prog_diff, -1},
    };
    const program_slots &slots = get_program_slots();
    for (const choice_case &c : cases) {
        draw_list_entry entry = {};
        // Elements 0, 4 and 8 are the diagonal, so both rotations become identity instead of the
        // all-zero matrices left by the initializer.
        entry.rotation[0] = entry.rotation[4] = entry.rotation[8] = 1;
        entry.base_rotation[0] = entry.base_rotation[4] = entry.base_rotation[8] = 1;
        entry.mode = c.mode;
        entry.pass = static_cast<draw_list_pass>(c.pass);
        entry.image = held(c.image, image);
        entry.bump = held(c.bump, bump);
        option(OPT_BUMPMAPPING) = c.bumpmapping;
        option(OPT_RAYTRACING) = c.raytracing;
        unsigned reflection = 0;
        unsigned chosen = choose_entry_program(entry, &reflection);
        unsigned expected = c.expected ? slots.*c.expected : shader_program(SH_REFBACKGROUND);
        // Checked apart from the comparison below, which would also pass if both programs were 0.
        EXPECT_NE(chosen, 0u) << c.what;
        EXPECT_EQ(chosen, expected) << c.what;
        EXPECT_EQ(reflection, slots.*c.reflection) << c.what;
        GLint current = 0;
        // Choosing a program must also make it current, since the uniforms set for the entry go to
        // the current program.
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        EXPECT_EQ(static_cast<unsigned>(current), chosen) << c.what;
        if (c.use_texture0 >= 0) {
            // The start value -1 differs from both valid settings, so a uniform that could not be
            // read fails the check.
            GLint use = -1;
            glGetUniformiv(chosen, glGetUniformLocation(chosen, "use_texture0"), &use);
            EXPECT_EQ(use, c.use_texture0) << c.what;
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.what;
    }
    glUseProgram(0);
    texture_destroy(empty);
    texture_destroy(image);
    texture_destroy(bump);
}

TEST_F(targets_gl, TheSquareFrameDrawsItsBorderAndLeavesTheMiddle) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit equals one pixel, so the frame's coordinates can be compared directly with pixel
    // positions.
    glOrtho(0, TEST_WIDTH, 0, TEST_HEIGHT, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 1, 0);
    draw_square_frame(480, 270, 0, 100, 200); // strips 10 pixels wide
    glFinish();
    // read_pixel counts y from the top; the frame's middle is at (480, 270).
    EXPECT_EQ(read_pixel(480, 270).r, 0);
    // The frame reaches 100 pixels from its middle and its strips cover 90 to 100, so 95 falls
    // inside each strip. The points lie symmetrically about the middle, so the flipped y makes no
    // difference.
    for (auto [x, y] : {std::pair{480, 270 + 95}, {480, 270 - 95}, {385, 270}, {575, 270}}) {
        rgb p = read_pixel(x, y);
        EXPECT_EQ(p.r, 255) << x << "," << y;
        EXPECT_EQ(p.b, 0) << x << "," << y;
    }
    // 80 is short of the strip's inner edge at 90, so the background must still show.
    EXPECT_EQ(read_pixel(480, 270 + 80).r, 0);
    // The frame leaves lighting switched on, a side effect that callers drawing unlit shapes
    // afterwards have to allow for.
    EXPECT_EQ(glIsEnabled(GL_LIGHTING), GL_TRUE);
}

TEST_F(targets_gl, DepthOfFieldBlendsItsBlurOverTheFrameWithoutAnError) {
    ASSERT_EQ(mkdir("data", 0755), 0);
    option(OPT_DEPTHOFFIELD) = 1;
    init_renderer();
    // Two basic targets plus two for depth of field. If the option had been switched off by a
    // failed target, the rest of the test would prove nothing, so this and the blur program are
    // asserted first.
    ASSERT_EQ(render_target_count(), 4);
    ASSERT_NE(get_program_slots().prog_gaussian, 0u);
    glClearColor(0.2f, 0.4f, 0.6f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The focus depth is taken from the frame just cleared, so it must be captured before the pass
    // is drawn.
    capture_focus_depth();
    draw_depth_of_field();
    glFinish();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(bound_framebuffer(), 0);
    EXPECT_EQ(current_render_target(), WINDOW_TARGET);
    // The far plane is out of focus: the blurred copy of the even colour keeps that colour.
    rgb p = read_pixel(TEST_WIDTH / 2, TEST_HEIGHT / 2);
    // 0.2 * 255 = 51 and 0.6 * 255 = 153; the margin of 3 allows for rounding in the blur and the
    // blend.
    EXPECT_NEAR(p.r, 51, 3);
    EXPECT_NEAR(p.b, 153, 3);
}
