// The drawers' exact geometry through OpenGL's feedback mode: the square marker, the
// flattened shadows, the flat ring; the draw-mode table on the fixed-function path; and what
// the shader path's draw list receives instead.
#include "render_test_support.h"

#include "render/current_color.h"
#include "render/markers.h"
#include "render/object_drawers.h"
#include "render/render_resources.h"
#include "render/scene.h"
#include "render/shader/draw_list.h"
#include "render/texture.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <vector>

namespace {

const float IDENTITY[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
const float ZERO[3] = {0, 0, 0};

void look_at_the_test_scene() {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(3, -4, 3, 0.5, 0, 0.3, 0, 0, 1);
    glDisable(GL_CULL_FACE);
}

bool same_point(const feedback_vertex &a, const feedback_vertex &b, float tolerance = 0.05f) {
    return std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance &&
           std::fabs(a.z - b.z) < 1e-4f;
}

std::vector<feedback_vertex> all_vertices(const std::vector<feedback_primitive> &primitives) {
    std::vector<feedback_vertex> out;
    for (const auto &p : primitives) out.insert(out.end(), p.vertices.begin(), p.vertices.end());
    return out;
}

class drawers_test : public render_test {
  protected:
    void SetUp() override {
        render_test::SetUp();
        set_clear_color(1, 1, 1);
        look_at_the_test_scene();
    }
};

} // namespace

TEST_F(drawers_test, SquareMarkerIsFourSegmentsAtThePointsHeight) {
    set_current_color(0.2f, 0.4f, 0.6f, 1);
    auto lines = capture_feedback([] { draw_square_marker(1, -0.1f, 0.01f, 0, 1, 2); });
    ASSERT_EQ(lines.size(), 4u);
    const float corners[4][2] = {{0, -1.1f}, {2, -1.1f}, {2, 0.9f}, {0, 0.9f}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_TRUE(lines[k].token == GL_LINE_TOKEN || lines[k].token == GL_LINE_RESET_TOKEN);
        const float *from = corners[k], *to = corners[(k + 1) % 4];
        EXPECT_TRUE(same_point(lines[k].vertices[0], window_point(from[0], from[1], 0.01)));
        EXPECT_TRUE(same_point(lines[k].vertices[1], window_point(to[0], to[1], 0.01)));
        EXPECT_NEAR(lines[k].vertices[0].color[2], 0.6f, 1e-3);
    }
}

TEST_F(drawers_test, ModeFourFlattensTheTurnedBoxAlongTheLight) {
    set_current_color_rgb(0.1f, 0.9f, 0.1f);
    // Turned 30 degrees about z, stored as rows: a flipped rotation would lie elsewhere.
    const float c = std::cos(0.5236f), s = std::sin(0.5236f);
    const float rows[12] = {c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0};
    const float at[3] = {0.5f, 0.2f, 1.0f}, sides[3] = {0.6f, 0.2f, 0.1f};
    auto faces = capture_feedback(
        [&] { draw_box_shape(at, ZERO, ZERO, rows, sides, DRAW_SHADOW, nullptr, nullptr, 1); });
    auto vertices = all_vertices(faces);
    ASSERT_FALSE(vertices.empty());
    std::vector<feedback_vertex> expected;
    for (int k = 0; k < 8; ++k) {
        float local[3] = {(k & 1 ? 0.5f : -0.5f) * sides[0], (k & 2 ? 0.5f : -0.5f) * sides[1],
                          (k & 4 ? 0.5f : -0.5f) * sides[2]};
        float world[3];
        for (int i = 0; i < 3; ++i)
            world[i] = at[i] + rows[i * 4] * local[0] + rows[i * 4 + 1] * local[1] +
                       rows[i * 4 + 2] * local[2];
        expected.push_back(window_point(world[0] - world[2], world[1] - 0.4 * world[2], 0));
    }
    for (const auto &v : vertices) {
        bool found = false;
        for (const auto &e : expected) found = found || same_point(v, e);
        EXPECT_TRUE(found) << v.x << "," << v.y;
        // 0.8 times the clear colour, alpha 0.9, whatever the object's colour.
        EXPECT_NEAR(v.color[0], 0.8f, 2e-3);
        EXPECT_NEAR(v.color[1], 0.8f, 2e-3);
        EXPECT_NEAR(v.color[3], 0.9f, 2e-3);
    }
    for (const auto &e : expected) {
        bool found = false;
        for (const auto &v : vertices) found = found || same_point(v, e);
        EXPECT_TRUE(found);
    }
}

// Each box's geometry is compiled once for its side lengths: it stays that box's while many
// other sizes come and go (past the compiled lists' limit too) and after the lists are built
// again, as on a video reset.
TEST_F(drawers_test, EveryBoxSizeKeepsItsOwnCornersThroughTheCompiledLists) {
    const float sides[3] = {0.6f, 0.2f, 0.1f};
    auto corners_of_box = [&] {
        return all_vertices(
            capture_feedback([&] { draw_box_geometry(sides[0], sides[1], sides[2]); }));
    };
    const std::vector<feedback_vertex> first = corners_of_box();
    ASSERT_FALSE(first.empty());
    for (int k = 0; k < 8; ++k) {
        const feedback_vertex corner =
            window_point((k & 1 ? 0.5 : -0.5) * sides[0], (k & 2 ? 0.5 : -0.5) * sides[1],
                         (k & 4 ? 0.5 : -0.5) * sides[2]);
        EXPECT_TRUE(std::any_of(first.begin(), first.end(),
                                [&](const feedback_vertex &v) { return same_point(v, corner); }))
            << "corner " << k;
    }
    auto same_drawing = [&](const std::vector<feedback_vertex> &again) {
        return again.size() == first.size() &&
               std::equal(first.begin(), first.end(), again.begin(),
                          [](const feedback_vertex &a, const feedback_vertex &b) {
                              return same_point(a, b, 1e-4f);
                          });
    };
    struct step {
        const char *what;
        int other_sizes; // drawn before the box again
        bool rebuilt;    // the lists freed and built again first
    } steps[] = {{"at once", 0, false},
                 {"after a few other sizes", 3, false},
                 {"after more sizes than the lists keep", 600, false},
                 {"after the lists are built again", 0, true}};
    for (const step &s : steps) {
        for (int i = 0; i < s.other_sizes; ++i)
            capture_feedback([i] { draw_box_geometry(0.1f + 0.001f * i, 0.3f, 0.2f); });
        if (s.rebuilt) {
            free_display_lists();
            build_display_lists();
        }
        EXPECT_TRUE(same_drawing(corners_of_box())) << s.what;
    }
}

TEST_F(drawers_test, SphereShadowIsCentredWhereTheProjectionPutsTheCentre) {
    const float at[3] = {0.5f, 0.2f, 1.0f};
    auto triangles = capture_feedback([&] {
        draw_sphere_shape(at, ZERO, ZERO, IDENTITY, 0.3f, DRAW_SHADOW, nullptr, nullptr, 0);
    });
    EXPECT_EQ(triangles.size(), 22u); // a fan of 24 points
    // The fan's 24 points lie on the ellipse; their mean world point is its centre.
    double sx = 0, sy = 0;
    int n = 0;
    GLdouble model[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    std::vector<feedback_vertex> seen;
    for (const auto &v : all_vertices(triangles)) {
        bool repeat = false;
        for (const auto &u : seen) repeat = repeat || same_point(u, v, 1e-3f);
        if (repeat) continue;
        seen.push_back(v);
        GLdouble x, y, z;
        gluUnProject(v.x, v.y, v.z, model, projection, viewport, &x, &y, &z);
        EXPECT_NEAR(z, 0, 1e-3);
        sx += x;
        sy += y;
        ++n;
    }
    ASSERT_EQ(n, 24);
    EXPECT_NEAR(sx / n, 0.5 - 1.0, 1e-3);
    EXPECT_NEAR(sy / n, 0.2 - 0.4, 1e-3);
}

TEST_F(drawers_test, FlatRingIsTheSameFullRingWhateverItsArcArguments) {
    const float centre[3] = {1, -0.1f, 0.01f};
    auto full = capture_feedback([&] { draw_flat_ring(centre, 0.3f, 0.4f, 32, 1, 0, 360, 0); });
    auto part = capture_feedback([&] { draw_flat_ring(centre, 0.3f, 0.4f, 5, 3, 45, 90, 1); });
    // 32 quads of the strip; feedback may report each as two triangles.
    int pieces = 0;
    for (const auto &p : full) pieces += static_cast<int>(p.vertices.size()) - 2;
    EXPECT_EQ(pieces, 64);
    ASSERT_EQ(full.size(), part.size());
    auto a = all_vertices(full), b = all_vertices(part);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(same_point(a[i], b[i], 1e-3f));
}

namespace {

enum shape_kind { BOX, SPHERE, CAPSULE };

void draw_kind(shape_kind kind, int mode, int sheen) {
    const float at[3] = {0.5f, 0, 0.5f}, sides[3] = {0.3f, 0.2f, 0.4f};
    switch (kind) {
    case BOX:
        draw_box_shape(at, ZERO, ZERO, IDENTITY, sides, mode, nullptr, nullptr, sheen);
        break;
    case SPHERE:
        draw_sphere_shape(at, ZERO, ZERO, IDENTITY, 0.3f, mode, nullptr, nullptr, sheen);
        break;
    case CAPSULE:
        draw_capsule_shape(at, ZERO, ZERO, IDENTITY, 0.4f, 0.1f, mode, nullptr, nullptr, sheen);
        break;
    }
}

int polygons(shape_kind kind, int mode, int sheen) {
    int count = 0;
    for (const auto &p : capture_feedback([&] { draw_kind(kind, mode, sheen); }))
        if (p.token == GL_POLYGON_TOKEN) ++count;
    return count;
}

} // namespace

TEST_F(drawers_test, DrawModeTableOnTheFixedFunctionPath) {
    struct row {
        shape_kind kind;
        int mode;
        int base_mode;     // the mode whose single drawing this one repeats
        int opaque_copies; // drawings with the sheen at alpha 1 (0: a fixed count)
        int fixed;         // the fixed count when opaque_copies is 0
    };
    const row rows[] = {
        {BOX, DRAW_PLAIN, DRAW_PLAIN, 2, 0},
        {BOX, DRAW_TEXTURED, DRAW_PLAIN, 2, 0},
        {BOX, DRAW_DISC, DRAW_PLAIN, 2, 0}, // a box has no disc form
        {BOX, 2, DRAW_PLAIN, 2, 0},
        {CAPSULE, DRAW_PLAIN, DRAW_PLAIN, 2, 0},
        {CAPSULE, DRAW_TEXTURED, DRAW_PLAIN, 2, 0},
        {CAPSULE, DRAW_DISC, DRAW_PLAIN, 2, 0},
        {SPHERE, DRAW_PLAIN, DRAW_PLAIN, 2, 0},
        {SPHERE, DRAW_TEXTURED, DRAW_TEXTURED, 2, 0},
        {SPHERE, 2, DRAW_PLAIN, 1, 0}, // drawn as mode 1, but the sheen needs bit 1 or 8
        {SPHERE, DRAW_DISC, DRAW_DISC, 0, 8},
    };
    const float cases[2][4] = {{0.3f, 0.5f, 0.7f, 1}, {0.3f, 0.5f, 0.7f, 0.5f}};
    for (const row &r : rows) {
        // The single drawing: the see-through colour never gets the sheen.
        set_current_color(0.3f, 0.5f, 0.7f, 0.5f);
        int single = polygons(r.kind, r.base_mode, 1);
        ASSERT_GT(single, 0);
        for (const auto &c : cases) {
            set_current_color(c[0], c[1], c[2], c[3]);
            int count = polygons(r.kind, r.mode, 1);
            int expected =
                r.opaque_copies == 0 ? r.fixed : (c[3] == 1 ? r.opaque_copies : 1) * single;
            EXPECT_EQ(count, expected)
                << "kind " << r.kind << " mode " << r.mode << " alpha " << c[3];
            const float *cache = get_current_color();
            for (int i = 0; i < 4; ++i) EXPECT_EQ(cache[i], c[i]) << "colour cache kept";
            EXPECT_TRUE(glIsEnabled(GL_LIGHTING)) << "lighting left on";
        }
    }
    // Without the sheen switch nothing is drawn twice.
    set_current_color(0.3f, 0.5f, 0.7f, 1);
    EXPECT_EQ(polygons(BOX, DRAW_PLAIN, 0), polygons(BOX, DRAW_DISC, 0));
    EXPECT_EQ(polygons(SPHERE, DRAW_PLAIN, 0) * 2, polygons(SPHERE, DRAW_PLAIN, 1));
}

TEST(current_color, SettersFillTheCacheAndRgbKeepsAlpha) {
    set_current_color(0.1f, 0.2f, 0.3f, 0.3f);
    set_current_rgb(0.4f, 0.5f, 0.6f);
    const float *c = get_current_color();
    EXPECT_FLOAT_EQ(c[0], 0.4f);
    EXPECT_FLOAT_EQ(c[3], 0.3f);
    set_current_color_rgb(0.7f, 0.8f, 0.9f);
    EXPECT_FLOAT_EQ(c[2], 0.9f);
    EXPECT_FLOAT_EQ(c[3], 1);
}

// On the shader path nothing is drawn: each shape goes to the draw list with its sizes in its
// rotation's columns and its velocities; the half sphere already turned, with its unturned
// rotation; a shadow leaves occluders, a capsule's two on its axis.
TEST(shader_path_queue, ShapesReachTheDrawListInItsTerms) {
    const shaders_active_guard shaded;
    clear_draw_list();
    // Rows of four: a quarter turn about z, with a fourth column the queue must skip.
    const float turn[12] = {0, -1, 0, 7, 1, 0, 0, 7, 0, 0, 1, 7};
    const float rows[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    const float at[3] = {1, 2, 3}, velocity[3] = {4, 5, 6}, spin[3] = {7, 8, 9};
    const float sides[3] = {0.2f, 0.4f, 0.6f};
    texture image = {};
    image.loaded = 1;
    draw_box_shape(at, velocity, spin, turn, sides, DRAW_PLAIN, nullptr, nullptr, 1);
    draw_sphere_shape(at, velocity, spin, turn, 0.3f, DRAW_TEXTURED, &image, nullptr, 1);
    draw_capsule_shape(at, velocity, spin, turn, 0.5f, 0.1f, DRAW_SHADOW, nullptr, nullptr, 1);
    draw_clipped_shape(at, turn, nullptr, 0.25f, 1, 0, 0, CAP_CLOSED, &image, nullptr);

    struct expected_entry {
        int shape, mode;
        float scale[3]; // of the rotation's columns
        texture *image;
    };
    const expected_entry expected[] = {
        {ENTRY_BOX, DRAW_PLAIN, {0.1f, 0.2f, 0.3f}, nullptr},
        {ENTRY_SPHERE, DRAW_TEXTURED, {0.3f, 0.3f, 0.3f}, &image},
        {ENTRY_SPHERE,
         CAP_CLOSED | 256 | DRAW_TEXTURED | DRAW_PLAIN,
         {0.25f, 0.25f, 0.25f},
         &image},
    };
    ASSERT_EQ(draw_list_count(), int(std::size(expected)));
    for (int n = 0; n < draw_list_count(); ++n) {
        const draw_list_entry &e = draw_list_entries()[n];
        const expected_entry &x = expected[n];
        const bool clipped = n == 2;
        EXPECT_EQ(e.shape, x.shape) << "entry " << n;
        EXPECT_EQ(e.mode, x.mode) << "entry " << n;
        EXPECT_EQ(e.image, x.image) << "entry " << n;
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(e.position[i], at[i]);
            EXPECT_FLOAT_EQ(e.velocity[i], clipped ? 0 : velocity[i]);
            EXPECT_FLOAT_EQ(e.spin[i], clipped ? 0 : spin[i]);
        }
        for (int i = 0; i < 9; ++i)
            EXPECT_FLOAT_EQ(e.base_rotation[i], rows[i] * x.scale[i % 3]) << "entry " << n;
        if (clipped) continue;
        for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(e.rotation[i], rows[i] * x.scale[i % 3]);
    }
    // The cut with t1 = 1: each row's (y, z) pair turned a quarter about x.
    const float turned[9] = {0, 0, 1, 1, 0, 0, 0, 1, 0};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(draw_list_entries()[2].rotation[i], 0.25f * turned[i], 1e-6) << i;
    // The capsule's shadow: two occluders of its radius on its axis (z, unturned by the
    // quarter turn about z), 0.4 and -0.2 of its length from its centre.
    ASSERT_EQ(occluder_count(), 2);
    const float along[2] = {0.2f, -0.1f};
    for (int k = 0; k < 2; ++k) {
        const occluder &o = occluder_list()[k];
        EXPECT_FLOAT_EQ(o.x, at[0]);
        EXPECT_FLOAT_EQ(o.y, at[1]);
        EXPECT_FLOAT_EQ(o.z, at[2] + along[k]);
        EXPECT_FLOAT_EQ(o.radius, 0.1f);
    }
    clear_draw_list();
}

// The fixed path's half spheres, through the textured branch, seen in an orthographic frame
// where feedback coordinates turn straight back into object coordinates.
TEST_F(drawers_test, HalfSpheresKeepTheChosenSideAndTheCapClosesTheCut) {
    glViewport(0, 0, TEST_WIDTH, TEST_HEIGHT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-1.5, 1.5, -1.5, 1.5, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    auto object_point = [](const feedback_vertex &v) {
        return std::array<float, 3>{v.x / TEST_WIDTH * 3 - 1.5f, v.y / TEST_HEIGHT * 3 - 1.5f,
                                    -(v.z * 2 - 1) * 10};
    };
    struct cut_case {
        float t1, t2, t3;
        float kept[3]; // the kept side: kept . p >= 0
    } cases[] = {
        {0, -1, 0, {0, 0, 1}}, {0, 1, 0, {0, 0, -1}}, {0, 0, -1, {0, -1, 0}},
        {0, 0, 1, {0, 1, 0}},  {-1, 0, 0, {0, 1, 0}}, {1, 0, 0, {0, -1, 0}},
    };
    texture loaded = {}; // no image of its own: GL's texture 0
    loaded.loaded = 1;
    texture *image = &loaded;
    set_current_color(0.2f, 0.4f, 0.6f, 1);
    for (const cut_case &c : cases) {
        for (int cap : {CAP_CLOSED, CAP_OPEN}) {
            auto primitives = capture_feedback([&] {
                draw_clipped_shape(ZERO, IDENTITY, nullptr, 1, c.t1, c.t2, c.t3, cap, image,
                                   nullptr);
            });
            int on_cut = 0, centre = 0;
            float farthest = 0;
            for (const feedback_vertex &v : all_vertices(primitives)) {
                auto p = object_point(v);
                float side = c.kept[0] * p[0] + c.kept[1] * p[1] + c.kept[2] * p[2];
                EXPECT_GE(side, -0.02f) << c.t1 << c.t2 << c.t3;
                farthest = std::max(farthest, side);
                if (std::fabs(side) < 0.01f) ++on_cut;
                if (std::hypot(p[0], p[1], p[2]) < 0.01f) ++centre;
            }
            // The cap's faces, wound counter-clockwise, turn away from the kept half.
            for (const feedback_primitive &prim : primitives) {
                if (prim.vertices.size() < 3) continue;
                std::vector<std::array<float, 3>> q;
                for (const feedback_vertex &v : prim.vertices) q.push_back(object_point(v));
                bool flat = true;
                for (const auto &p : q)
                    flat = flat && std::fabs(c.kept[0] * p[0] + c.kept[1] * p[1] +
                                             c.kept[2] * p[2]) < 0.01f;
                if (!flat) continue;
                float n[3] = {0, 0, 0};
                for (size_t k = 0; k < q.size(); ++k) {
                    const auto &a = q[k], &b = q[(k + 1) % q.size()];
                    n[0] += (a[1] - b[1]) * (a[2] + b[2]);
                    n[1] += (a[2] - b[2]) * (a[0] + b[0]);
                    n[2] += (a[0] - b[0]) * (a[1] + b[1]);
                }
                float facing = n[0] * c.kept[0] + n[1] * c.kept[1] + n[2] * c.kept[2];
                if (std::fabs(facing) < 1e-4f) continue; // a sliver of the rim
                EXPECT_LT(facing, 0) << "cap of " << c.t1 << c.t2 << c.t3;
            }
            EXPECT_NEAR(farthest, 1, 0.02f) << "the pole of the kept half";
            EXPECT_GT(on_cut, 0);
            EXPECT_EQ(centre > 0, cap == CAP_CLOSED) << "the cap's centre lies on the cut";
        }
    }
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

namespace {

// The checker texture of the textured shapes below.
texture checker = {};

void install_checker_texture() {
    const unsigned char texels[4 * 4] = {255, 40,  40, 255, 40,  40,  255, 255,
                                         40,  255, 40, 255, 255, 255, 40,  255};
    checker = {};
    glGenTextures(1, &checker.gl_name);
    checker.loaded = 1;
    glBindTexture(GL_TEXTURE_2D, checker.gl_name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// A mixed run of shapes: lit and textured boxes, spheres and capsules in two colours, their
// shadows, a half sphere and a see-through sphere among them (which the batch does not take).
void draw_mixed_shapes() {
    const float turn[12] = {0.8f, -0.6f, 0, 0, 0.6f, 0.8f, 0, 0, 0, 0, 1, 0};
    const float sides[3] = {0.3f, 0.2f, 0.4f};
    for (int k = 0; k < 3; ++k) {
        const float at[3] = {0.4f * k, 0.2f * k, 0.5f + 0.1f * k};
        const float *rotation = k == 1 ? turn : IDENTITY;
        for (int mode : {DRAW_SHADOW, DRAW_PLAIN}) {
            set_current_color(0.9f, 0.3f * k, 0.2f, 1);
            draw_box_shape(at, ZERO, ZERO, rotation, sides, mode, nullptr, nullptr, 0);
            const float up[3] = {at[0], at[1], at[2] + 0.4f};
            draw_sphere_shape(up, ZERO, ZERO, rotation, 0.15f, mode, nullptr, nullptr, 0);
            const float side[3] = {at[0] + 0.3f, at[1], at[2]};
            set_current_color(0.2f, 0.4f, 0.9f, 1);
            draw_capsule_shape(side, ZERO, ZERO, rotation, 0.3f, 0.08f, mode, nullptr, nullptr, 0);
        }
        const float cut[3] = {at[0], at[1] - 0.3f, at[2]};
        draw_clipped_shape(cut, IDENTITY, nullptr, 0.12f, 0, 1, 0, CAP_CLOSED, nullptr, nullptr);
        set_current_color(0.3f, 0.9f, 0.3f, 0.5f);
        const float glass[3] = {at[0] - 0.3f, at[1], at[2]};
        draw_sphere_shape(glass, ZERO, ZERO, IDENTITY, 0.1f, DRAW_PLAIN, nullptr, nullptr, 0);
        set_current_color(1, 1, 1, 1);
        const float low[3] = {at[0], at[1] + 0.4f, at[2] - 0.3f};
        draw_box_shape(low, ZERO, ZERO, rotation, sides, DRAW_TEXTURED, &checker, nullptr, 0);
        const float head[3] = {low[0], low[1], low[2] + 0.4f};
        draw_sphere_shape(head, ZERO, ZERO, rotation, 0.15f, DRAW_TEXTURED, &checker, nullptr, 0);
        set_current_color(0.8f, 0.8f, 0.3f, 1);
        const float limb[3] = {low[0] + 0.3f, low[1], low[2]};
        draw_capsule_shape(limb, ZERO, ZERO, rotation, 0.3f, 0.08f, DRAW_TEXTURED, &checker,
                           nullptr, 0);
    }
}

std::vector<unsigned char> draw_frame(bool batched) {
    // The state a frame starts in (render_frame), the usual state between drawers.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glShadeModel(GL_FLAT);
    if (batched) begin_shape_batch();
    draw_mixed_shapes();
    if (batched) end_shape_batch();
    return read_frame_rgba();
}

} // namespace

TEST_F(drawers_test, ABatchDrawsTheSamePictureAndEndsInTheUsualState) {
    install_checker_texture();
    const std::vector<unsigned char> alone = draw_frame(false);
    const std::vector<unsigned char> batched = draw_frame(true);
    size_t painted = 0;
    for (size_t i = 0; i < alone.size(); i += 4) painted += alone[i] != 255 || alone[i + 2] != 255;
    EXPECT_GT(painted, 5000u) << "the shapes cover part of the window";
    EXPECT_TRUE(alone == batched) << "a batch changes no pixel";

    struct state_case {
        GLenum cap;
        GLboolean on;
    } usual[] = {{GL_LIGHTING, GL_TRUE},   {GL_BLEND, GL_TRUE},           {GL_TEXTURE_2D, GL_FALSE},
                 {GL_NORMALIZE, GL_FALSE}, {GL_RESCALE_NORMAL, GL_FALSE}, {GL_DEPTH_TEST, GL_TRUE}};
    for (const state_case &c : usual) EXPECT_EQ(glIsEnabled(c.cap), c.on) << std::hex << c.cap;
    GLint shade = 0;
    glGetIntegerv(GL_SHADE_MODEL, &shade);
    EXPECT_EQ(shade, GL_FLAT);

    // A batch ended after lit, textured or shadow shapes alone is left the same way.
    for (int mode : {DRAW_PLAIN, DRAW_TEXTURED, DRAW_SHADOW}) {
        begin_shape_batch();
        set_current_color(1, 1, 1, 1);
        draw_sphere_shape(ZERO, ZERO, ZERO, IDENTITY, 0.2f, mode, &checker, nullptr, 0);
        end_shape_batch();
        for (const state_case &c : usual)
            EXPECT_EQ(glIsEnabled(c.cap), c.on) << mode << " " << std::hex << c.cap;
        EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST)) << mode;
    }
    glDeleteTextures(1, &checker.gl_name);
}
