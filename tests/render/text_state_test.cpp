// The OpenGL state each text drawer leaves behind, read back from a real window: from a
// start with every switch on and one with every switch off (and a blend function, an alpha
// function, a shading, a texture environment and a bound texture of the test's own), each
// drawer leaves exactly the switches, functions and binding its row names and keeps all the
// rest, the matrices included, without an OpenGL error, whether its glyphs are made while it
// is drawn or drawn from the glyph pages. A text in which no glyph is due changes nothing, or
// only what its drawer sets around every text.
#include "render_test_support.h"

#include "core/base/named_colors.h"
#include "render/current_color.h"
#include "render/draw2d.h"
#include "render/fonts.h"
#include "render/glyph_pages.h"
#include "render/text_draw.h"

#include <GL/glew.h>

#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

const GLenum SWITCHES[] = {GL_TEXTURE_2D, GL_DEPTH_TEST, GL_LIGHTING,
                           GL_BLEND,      GL_ALPHA_TEST, GL_CULL_FACE};
constexpr int SWITCH_COUNT = sizeof SWITCHES / sizeof SWITCHES[0];

struct text_gl_state {
    GLboolean on[SWITCH_COUNT];
    GLint blend_src, blend_dst, alpha_func, shade, environment, binding, matrix_mode;
    GLboolean on_3d;
    GLint binding_3d;
    GLfloat alpha_ref, texture_coords[4];
    GLfloat modelview[16], projection[16], texture_matrix[16];
};

text_gl_state read_state() {
    text_gl_state s = {};
    for (int i = 0; i < SWITCH_COUNT; ++i) s.on[i] = glIsEnabled(SWITCHES[i]);
    glGetIntegerv(GL_BLEND_SRC, &s.blend_src);
    glGetIntegerv(GL_BLEND_DST, &s.blend_dst);
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &s.alpha_func);
    glGetFloatv(GL_ALPHA_TEST_REF, &s.alpha_ref);
    glGetIntegerv(GL_SHADE_MODEL, &s.shade);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &s.environment);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.binding);
    glGetIntegerv(GL_MATRIX_MODE, &s.matrix_mode);
    s.on_3d = glIsEnabled(GL_TEXTURE_3D);
    glGetIntegerv(GL_TEXTURE_BINDING_3D, &s.binding_3d);
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, s.texture_coords);
    glGetFloatv(GL_MODELVIEW_MATRIX, s.modelview);
    glGetFloatv(GL_PROJECTION_MATRIX, s.projection);
    glGetFloatv(GL_TEXTURE_MATRIX, s.texture_matrix);
    return s;
}

// A start: every switch on or off, and functions, a shading and an environment no drawer
// sets, with the test's own texture bound.
void set_start(bool on, GLuint texture) {
    for (GLenum s : SWITCHES) on ? glEnable(s) : glDisable(s);
    glBlendFunc(GL_ONE, GL_ZERO);
    glAlphaFunc(GL_LESS, 0.5f);
    glShadeModel(GL_FLAT);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexCoord4f(0.25f, 0.5f, 0.75f, 2);
}

// What a drawer leaves: a switch KEEP (as it was), OFF or ON; the functions, shading and
// environment KEEP or what the drawer sets; the binding KEEP, NONE or GLYPH (the texture of
// the last glyph drawn); the current texture coordinates KEEP, or those of the last corner of
// a flat glyph's quad (0, 1) or of a billboard's (0, 0). 3D texturing stays off and unbound.
enum { KEEP = -1, OFF = 0, ON = 1 };
enum binding_after { BOUND_KEEP, BOUND_NONE, BOUND_GLYPH };
enum quads_drawn { NO_QUADS, FLAT_QUADS, BILLBOARDS };

struct left_state {
    int on[SWITCH_COUNT]; // SWITCHES' order: texturing, depth, lighting, blend, alpha, culling
    bool text_blend;      // the blend function source alpha, one minus source alpha
    bool billboard;       // the alpha function greater than 0.14 and smooth shading
    bool replace;         // the texture environment replace
    binding_after binding;
    quads_drawn quads;
};

// The state every glyph of 2D text draws in, left as texturing off, depth, lighting and
// blending on.
constexpr left_state GLYPH_2D = {
    {OFF, ON, ON, ON, KEEP, KEEP}, true, false, false, BOUND_GLYPH, FLAT_QUADS};
constexpr left_state GLYPH_2D_UNBLENDED = {
    {OFF, ON, ON, ON, KEEP, KEEP}, false, false, false, BOUND_GLYPH, FLAT_QUADS};
constexpr left_state UNTOUCHED = {
    {KEEP, KEEP, KEEP, KEEP, KEEP, KEEP}, false, false, false, BOUND_KEEP, NO_QUADS};

left_state unbound(left_state s) {
    s.binding = BOUND_NONE;
    return s;
}

void expect_left(const text_gl_state &start, const text_gl_state &got, const left_state &want,
                 GLuint glyph_texture) {
    for (int i = 0; i < SWITCH_COUNT; ++i) {
        const GLboolean on = want.on[i] == KEEP ? start.on[i] : want.on[i] == ON;
        EXPECT_EQ(got.on[i], on) << "switch " << i;
    }
    EXPECT_EQ(got.blend_src, want.text_blend ? GL_SRC_ALPHA : start.blend_src);
    EXPECT_EQ(got.blend_dst, want.text_blend ? GL_ONE_MINUS_SRC_ALPHA : start.blend_dst);
    EXPECT_EQ(got.alpha_func, want.billboard ? GL_GREATER : start.alpha_func);
    EXPECT_FLOAT_EQ(got.alpha_ref, want.billboard ? 0.14f : start.alpha_ref);
    EXPECT_EQ(got.shade, want.billboard ? GL_SMOOTH : start.shade);
    EXPECT_EQ(got.environment, want.replace ? GL_REPLACE : start.environment);
    const GLint binding[] = {start.binding, 0, static_cast<GLint>(glyph_texture)};
    EXPECT_EQ(got.binding, binding[want.binding]);
    EXPECT_EQ(got.matrix_mode, start.matrix_mode);
    EXPECT_EQ(got.on_3d, GL_FALSE);
    EXPECT_EQ(got.binding_3d, 0);
    const GLfloat corner[3][4] = {{start.texture_coords[0], start.texture_coords[1],
                                   start.texture_coords[2], start.texture_coords[3]},
                                  {0, 1, 0, 1},
                                  {0, 0, 0, 1}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(got.texture_coords[i], corner[want.quads][i]) << "texture coordinate " << i;
    EXPECT_EQ(std::memcmp(got.modelview, start.modelview, sizeof got.modelview), 0);
    EXPECT_EQ(std::memcmp(got.projection, start.projection, sizeof got.projection), 0);
    EXPECT_EQ(std::memcmp(got.texture_matrix, start.texture_matrix, sizeof got.texture_matrix), 0);
}

class text_state_test : public render_test {
  protected:
    void SetUp() override {
        render_test::SetUp();
        ASSERT_EQ(symlink(test_data_dir().c_str(), "data"), 0);
        ASSERT_EQ(init_font_ttf(), 0);
        glGenTextures(1, &own_texture_);
    }
    void TearDown() override {
        glDeleteTextures(1, &own_texture_);
        free_fonts();
        render_test::TearDown();
    }
    GLuint own_texture_ = 0;
};

GLuint texture_of(int font, int code) {
    return get_glyph(font, code).texture;
}

TEST_F(text_state_test, EachDrawerLeavesItsOwnStateAndKeepsTheRest) {
    struct drawer_case {
        const char *what;
        std::function<void()> draw;
        left_state left;
        GLuint last_glyph; // the texture bound last, for BOUND_GLYPH
    };
    const left_state text_3d = {
        {OFF, KEEP, ON, ON, OFF, ON}, true, true, false, BOUND_NONE, BILLBOARDS};
    const left_state rich = {
        {OFF, KEEP, KEEP, ON, KEEP, KEEP}, false, false, true, BOUND_NONE, FLAT_QUADS};
    left_state rich_empty = rich;
    rich_empty.quads = NO_QUADS;
    const GLuint c = texture_of(FONT_SMALL, 'c'), b = texture_of(FONT_SMALL, 'b');
    const drawer_case cases[] = {
        {"narrow", [] { draw_text_codes(FONT_SMALL, 5, 5, "ab^05c"); }, GLYPH_2D, c},
        {"narrow, a code alone", [] { draw_text_codes(FONT_SMALL, 5, 5, "^05"); }, UNTOUCHED, 0},
        {"narrow, empty", [] { draw_text_codes(FONT_SMALL, 5, 5, ""); }, UNTOUCHED, 0},
        {"narrow, no such font",
         [] { draw_text_codes(FONT_COUNT, 5, 5, "ab"); },
         {{OFF, ON, ON, ON, KEEP, KEEP}, true, false, false, BOUND_KEEP, NO_QUADS},
         0},
        {"right", [] { draw_text_codes_right(FONT_SMALL, 5, 5, "abc"); }, GLYPH_2D, c},
        {"centred", [] { draw_text_codes_centered(FONT_SMALL, 5, "abc", 2); }, GLYPH_2D, c},
        {"aligned", [] { draw_text_aligned(FONT_SMALL, 1, 5, 5, "abc"); }, GLYPH_2D, c},
        {"bold", [] { draw_text_bold(5, 5, "abc", 1); }, GLYPH_2D, c},
        {"fixed cells", [] { draw_text_fixed_centered(FONT_SMALL, 5, "a^b"); }, GLYPH_2D, b},
        {"fixed cells, empty", [] { draw_text_fixed_centered(FONT_SMALL, 5, ""); }, UNTOUCHED, 0},
        {"16-bit", [] { draw_text_codes_w(FONT_SMALL, 5, 5, u"ab^05c"); }, unbound(GLYPH_2D), 0},
        {"chat, blended", [] { draw_text_colored(5, 5, u"abc", 1); }, unbound(GLYPH_2D), 0},
        {"chat, unblended", [] { draw_text_colored(5, 5, u"abc", 0); }, unbound(GLYPH_2D_UNBLENDED),
         0},
        {"16-bit, empty", [] { draw_chat_text_w(FONT_SMALL, 5, 5, u"", 1); }, unbound(UNTOUCHED),
         0},
        {"16-bit, a byte-order mark alone",
         [] { draw_chat_text_w(FONT_SMALL, 5, 5, u"\xFEFF", 0); }, unbound(UNTOUCHED), 0},
        {"rich", [] { draw_text_rich(FONT_SMALL, 5, 5, "~2a^05!066"); }, rich, 0},
        {"rich, empty", [] { draw_text_rich(FONT_SMALL, 5, 5, ""); }, rich_empty, 0},
        {"rich, right", [] { draw_text_rich_right(FONT_SMALL, 5, 5, "abc"); }, rich, 0},
        {"one glyph",
         [] { draw_glyph(FONT_SMALL, 5, 5, 'b'); },
         {{KEEP, KEEP, KEEP, KEEP, KEEP, KEEP}, false, false, false, BOUND_GLYPH, FLAT_QUADS},
         b},
        {"one glyph in 2D", [] { draw_glyph_2d(FONT_SMALL, 5, 5, 'b', 1); }, GLYPH_2D, b},
        {"one glyph in 2D, unblended", [] { draw_glyph_2d(FONT_SMALL, 5, 5, 'b', 0); },
         GLYPH_2D_UNBLENDED, b},
        {"in space", [] { draw_text_3d(FONT_MEDIUM, 0, 0, 1, 0, 1, 0, 1, "ab^05c"); }, text_3d, 0},
        {"in space, a code alone", [] { draw_text_3d(FONT_MEDIUM, 0, 0, 1, 0, 1, 0, 1, "^05"); },
         UNTOUCHED, 0},
    };
    place_test_camera();
    // Drawn with glyphs made while their texts are drawn, and again from the glyph pages.
    for (bool placed : {false, true}) {
        if (placed) place_queued_glyphs();
        for (const drawer_case &d : cases) {
            for (bool on : {true, false}) {
                SCOPED_TRACE(std::string(d.what) + (on ? ", from all on" : ", from all off") +
                             (placed ? ", from the pages" : ""));
                set_start(on, own_texture_);
                set_color_index(COLOR_WHITE);
                const text_gl_state start = read_state();
                d.draw();
                const text_gl_state got = read_state();
                EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
                expect_left(start, got, d.left, d.last_glyph);
            }
        }
    }
    EXPECT_NE(find_glyph_place(c), nullptr); // the second round drew from the pages
    // And inside the 2D projection, where the HUD draws: the same.
    begin_2d();
    set_start(true, own_texture_);
    const text_gl_state start = read_state();
    draw_text_codes(FONT_BIG, 5, 5, "Mk");
    expect_left(start, read_state(), GLYPH_2D, texture_of(FONT_BIG, 'k'));
    end_2d();
}

} // namespace
