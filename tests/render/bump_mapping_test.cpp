// Bump-mapped meshes under the virtual display's software OpenGL: the normalisation cube
// map's texels, the meshes and their tangent frames, the colour texture, the combiners' result
// read back, and a fighter whose parts have normal maps lit differently from a plain one only
// where its bodies are.
#include "render_test_support.h"

#include "core/content/players.h"
#include "render/bump_mapping.h"
#include "render/camera/camera.h"
#include "render/current_color.h"
#include "render/object_drawers.h"
#include "render/render_resources.h"
#include "render/scene.h"
#include "render/texture.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Three rows of four floats, the rotation layout the draw calls take; the fourth float of each row
// is zero here.
const float IDENTITY[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
const float ZERO[3] = {0, 0, 0};

// A texture of side x side RGBA texels, drawn nearest.
unsigned upload_texture(int side, const std::vector<unsigned char> &texels) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Only level 0 is uploaded, and GL's default minifying filter wants mipmaps; without a plain
    // filter here the texture would be incomplete and would not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Reads side * side * 4 bytes from texels, so the vector must hold at least that many.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

class bump_mapping : public render_test {
  protected:
    // The cube map and meshes are made after the base fixture has set up and freed before it tears
    // down, because GL names can only be made and deleted while a context is current.
    void SetUp() override {
        render_test::SetUp();
        init_dot3_bump();
        // A fatal failure in SetUp makes the test framework skip the test body, so no case goes on
        // to read a cube map or mesh that was not made.
        ASSERT_EQ(dot3_bump_available(), 1) << "the software driver offers the four extensions";
    }
    void TearDown() override {
        free_dot3_bump();
        render_test::TearDown();
    }
};

struct texel {
    int r, g, b;
};

// Reads one face back through GL. The six face targets are consecutive enum values in the order
// +X, -X, +Y, -Y, +Z, -Z, so face must be 0 to 5. A pack alignment of 1 keeps the rows free of
// padding, which the index in texel_at relies on.
std::vector<unsigned char> cube_face(int face) {
    std::vector<unsigned char> data(CUBE_MAP_SIDE * CUBE_MAP_SIDE * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_CUBE_MAP, normalisation_cube_map());
    glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGB, GL_UNSIGNED_BYTE, data.data());
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    return data;
}

texel texel_at(const std::vector<unsigned char> &face, int row, int column) {
    const unsigned char *p = &face[(row * CUBE_MAP_SIDE + column) * 3];
    return {p[0], p[1], p[2]};
}

TEST_F(bump_mapping, TheCubeMapHoldsEachTexelsDirection) {
    // +X, row 0, column 0: (16, 15.5, 15.5) made unit, then 0.5 v + 0.5 as bytes.
    texel corner = texel_at(cube_face(0), 0, 0);
    // The length is sqrt(256 + 240.25 + 240.25) = 27.14. For red 16 / 27.14 = 0.590, which maps to
    // 0.795 and 202.7, cut to 202. For the others 15.5 / 27.14 = 0.571 gives 200.3, cut to 200.
    EXPECT_EQ(corner.r, 202);
    EXPECT_EQ(corner.g, 200);
    EXPECT_EQ(corner.b, 200);
    // Every face's middle looks along its own axis, in GL's face order (half a texel off it).
    struct row {
        int face, axis, sign;
    };
    const row rows[] = {{0, 0, 1}, {1, 0, -1}, {2, 1, 1}, {3, 1, -1}, {4, 2, 1}, {5, 2, -1}};
    for (const row &r : rows) {
        texel middle = texel_at(cube_face(r.face), 16, 16);
        const int channel[3] = {middle.r, middle.g, middle.b};
        for (int c = 0; c < 3; c++) {
            // Texel (16, 16) is half a texel off the centre, so its axis component is 16 / 16.02 =
            // 0.999: 254 after truncation when positive, 0 when negative. The other two components
            // are about 0.031 either way, which gives 131 or 123, inside the tolerance of 5 around
            // 127.
            if (c == r.axis)
                EXPECT_EQ(channel[c], r.sign > 0 ? 254 : 0) << "face " << r.face;
            else
                EXPECT_NEAR(channel[c], 127, 5) << "face " << r.face << " channel " << c;
        }
    }
    // A new context's start makes a new cube map; freeing leaves no name behind.
    free_dot3_bump();
    // After freeing, the getters still answer: names read 0, and the sphere's mesh pointer stays
    // usable with a count of 0.
    EXPECT_EQ(normalisation_cube_map(), 0u);
    EXPECT_EQ(bump_colour_texture(), 0u);
    EXPECT_EQ(get_bump_mesh(BUMP_SPHERE)->count, 0);
    init_dot3_bump();
    EXPECT_NE(normalisation_cube_map(), 0u);
    // GL reports a texture only once a name has been bound, so this shows more than that a name
    // was reserved.
    EXPECT_TRUE(glIsTexture(normalisation_cube_map()));
}

float dot(const float a[3], const float b[3]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void expect_vec(const float v[3], float x, float y, float z, const char *what) {
    EXPECT_NEAR(v[0], x, 1e-5f) << what;
    EXPECT_NEAR(v[1], y, 1e-5f) << what;
    EXPECT_NEAR(v[2], z, 1e-5f) << what;
}

TEST_F(bump_mapping, TheMeshesHaveTheirCountsAndUnitFrames) {
    const bump_mesh *sphere = get_bump_mesh(BUMP_SPHERE);
    const bump_mesh *box = get_bump_mesh(BUMP_BOX);
    const bump_mesh *capsule = get_bump_mesh(BUMP_CAPSULE);
    EXPECT_EQ(sphere->count, 840);
    // Six faces of four vertices, since each face needs its own normal and tangents at the corners
    // it shares.
    EXPECT_EQ(box->count, 24);
    // 182 is 7 runs of 26 vertices. The checks below use that layout: 25 ends the first run, 3 *
    // 26 starts the fourth, and 6 * 26 + 1 is the second vertex of the last.
    EXPECT_EQ(capsule->count, 182);
    // The count enumerator is one past the last mesh, and an index there gives null rather than a
    // neighbouring object.
    EXPECT_EQ(get_bump_mesh(BUMP_MESH_COUNT), nullptr);

    // The pole: the second vertex of the first strip (polar index 0).
    const bump_vertex &pole = sphere->vertices[1];
    // A normal straight up does not settle which way the tangent points, so the whole frame is
    // pinned here. It is right-handed: tangent cross binormal gives (0, 0, 1), the normal.
    expect_vec(pole.normal, 0, 0, 1, "pole normal");
    expect_vec(pole.tangent, -1, 0, 0, "pole tangent");
    expect_vec(pole.binormal, 0, -1, 0, "pole binormal");
    EXPECT_FLOAT_EQ(pole.s, 1);
    EXPECT_FLOAT_EQ(pole.t, 1);

    // Every frame of the generated meshes is orthonormal.
    for (const bump_mesh *mesh : {sphere, capsule})
        for (int n = 0; n < mesh->count; n++) {
            const bump_vertex &v = mesh->vertices[n];
            // The fatal form stops at the first bad vertex and prints its index, instead of
            // reporting hundreds of them.
            ASSERT_NEAR(dot(v.tangent, v.tangent), 1, 1e-4f) << n;
            ASSERT_NEAR(dot(v.binormal, v.binormal), 1, 1e-4f) << n;
            ASSERT_NEAR(dot(v.tangent, v.normal), 0, 1e-4f) << n;
            ASSERT_NEAR(dot(v.binormal, v.normal), 0, 1e-4f) << n;
        }

    // The capsule: side from the top at s 0.2, the upper pole at 0.2, the lower at 0.8; t
    // runs once around.
    expect_vec(capsule->vertices[0].normal, 1, 0, 0, "side top");
    EXPECT_FLOAT_EQ(capsule->vertices[0].s, 0.2f);
    EXPECT_FLOAT_EQ(capsule->vertices[1].s, 0.8f);
    EXPECT_FLOAT_EQ(capsule->vertices[25].t, 1);
    EXPECT_NEAR(capsule->vertices[3 * 26].normal[2], 1, 1e-6f);
    EXPECT_FLOAT_EQ(capsule->vertices[3 * 26].s, 0.2f);
    EXPECT_NEAR(capsule->vertices[6 * 26 + 1].normal[2], -1, 1e-6f);
    EXPECT_FLOAT_EQ(capsule->vertices[6 * 26 + 1].s, 0.8f);

    // Positions follow the sizes of the draw.
    const float sides[3] = {2, 4, 6};
    // The draw writes positions into the mesh that the pointer fetched earlier still refers to.
    // Sides 2, 4, 6 become half extents 1, 2, 3, hence the corner (-1, -2, 3).
    draw_dot3_box(ZERO, IDENTITY, sides, 0, 0);
    expect_vec(box->vertices[0].position, -1, -2, 3, "box corner");
    expect_vec(box->vertices[23].position, -1, 2, -3, "box corner");
    const float sizes[3] = {0.5f, 0.5f, 2};
    // Radius 0.5 and length 2: the side ends at z = 2 / 2 = 1, and the poles lie a radius further
    // out at 1 + 0.5 = 1.5 and -1.5.
    draw_dot3_capsule(ZERO, IDENTITY, sizes, 0, 0);
    expect_vec(capsule->vertices[0].position, 0.5f, 0, 1, "capsule side top");
    EXPECT_NEAR(capsule->vertices[3 * 26].position[2], 1.5f, 1e-6f);
    EXPECT_NEAR(capsule->vertices[6 * 26 + 1].position[2], -1.5f, 1e-6f);
}

std::vector<unsigned char> colour_texels() {
    // Sixteen bytes are 2 x 2 RGBA texels. GL writes the whole level whatever the vector's size,
    // so this must grow with the texture.
    std::vector<unsigned char> data(16);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, bump_colour_texture());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, data.data());
    return data;
}

TEST_F(bump_mapping, TheColourTextureHoldsTheClampedCurrentColour) {
    unsigned name = bump_colour_texture();
    const float unit[3] = {1, 1, 1};
    // Red is clamped from 1.5 to 1 and green from -0.5 to 0 before conversion; blue is 0.5 * 255 =
    // 127.5, cut to 127. The texels are read back after a draw has used the colour.
    set_current_color(1.5f, -0.5f, 0.5f, 1);
    draw_dot3_sphere(ZERO, IDENTITY, unit, 0, 0);
    EXPECT_EQ(colour_texels(), (std::vector<unsigned char>{255, 0, 127, 255, 255, 0, 127, 255, 255,
                                                           0, 127, 255, 255, 0, 127, 255}));
    set_current_color(0, 1, 0.25f, 0.5f);
    draw_dot3_sphere(ZERO, IDENTITY, unit, 0, 0);
    // Index 2 is blue of the first texel, 0.25 * 255 = 63.75 cut to 63; index 3 is its alpha, 0.5
    // * 255 cut to 127.
    EXPECT_EQ(colour_texels()[2], 63);
    EXPECT_EQ(colour_texels()[3], 127);
    EXPECT_EQ(bump_colour_texture(), name); // refilled, never made again
}

// A 4 x 4 texture of one colour.
unsigned flat_texture(unsigned char r, unsigned char g, unsigned char b) {
    std::vector<unsigned char> texels;
    for (int i = 0; i < 16; i++) texels.insert(texels.end(), {r, g, b, 255});
    return upload_texture(4, texels);
}

texture texture_of(unsigned name) {
    // Wraps an existing GL name without taking it over: the caller still deletes the name. The
    // loaded flag matters, since the fighter test switches its normal maps on and off through it
    // alone.
    texture t = {};
    t.gl_name = name;
    t.loaded = 1;
    return t;
}

TEST_F(bump_mapping, AFaceTowardTheLightShowsTheColourTimesTheColourTexture) {
    // The camera (the light) straight above a box: its top face meets the light head on, and
    // a flat normal map gives a DOT3 term of 1.
    camera_state *camera = get_camera_state();
    // This eye must agree with the gluLookAt below: the lighting follows the camera state, while
    // the picture follows the modelview matrix.
    const float eye[3] = {0, 0, 6}, target[3] = {0, 0, 0};
    std::memcpy(camera->eye, eye, sizeof eye);
    std::memcpy(camera->target, target, sizeof target);
    texture flat = texture_of(flat_texture(128, 128, 255));
    texture red = texture_of(flat_texture(255, 0, 0));
    struct row {
        texture *image;
        rgb expected;
    };
    // With no image the colour alone shows: 0.2, 0.6, 0.4 times 255 is 51, 153, 102. The red image
    // multiplies that by (1, 0, 0), leaving 51, 0, 0.
    const row rows[] = {{nullptr, {51, 153, 102}}, {&red, {51, 0, 0}}};
    for (const row &r : rows) {
        glClearColor(0, 0, 0, 1);
        // Both buffers are cleared for each row, so the second box, at the same depth as the
        // first, is judged on its own pixels.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(0, 0, 6, 0, 0, 0, 0, 1, 0);
        set_current_color(0.2f, 0.6f, 0.4f, 1);
        const float sides[3] = {2, 2, 2};
        draw_box_shape(ZERO, ZERO, ZERO, IDENTITY, sides, DRAW_TEXTURED, r.image, &flat, 0);
        glFinish();
        rgb middle = read_pixel(TEST_WIDTH / 2, TEST_HEIGHT / 2);
        // The tolerance of 6 leaves room for byte rounding: 128 in the normal map, for one,
        // decodes to 0.004 and not exactly 0.
        EXPECT_NEAR(middle.r, r.expected.r, 6) << (r.image ? "red" : "none");
        EXPECT_NEAR(middle.g, r.expected.g, 6) << (r.image ? "red" : "none");
        EXPECT_NEAR(middle.b, r.expected.b, 6) << (r.image ? "red" : "none");
    }
    for (texture *t : {&flat, &red}) glDeleteTextures(1, &t->gl_name);
}

// The frame as RGB rows.
std::vector<unsigned char> read_frame() {
    // Three bytes a pixel, read from the back buffer where the frame was drawn, with GL's bottom
    // row first. Alignment 1 keeps the rows tight for any width, which the index in differs needs.
    std::vector<unsigned char> pixels(TEST_WIDTH * TEST_HEIGHT * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, TEST_WIDTH, TEST_HEIGHT, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// i counts pixels, not bytes. A channel may be off by 2 before it counts, so rounding is not taken
// for a change; the bytes are promoted to int, so the subtraction can go negative without
// wrapping.
bool differs(const std::vector<unsigned char> &a, const std::vector<unsigned char> &b, int i) {
    for (int c = 0; c < 3; c++)
        if (std::abs(a[i * 3 + c] - b[i * 3 + c]) > 2) return true;
    return false;
}

// A normal map whose normals lean across the part in stripes.
unsigned striped_normal_map() {
    std::vector<unsigned char> texels;
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            // Stripes four texels wide: columns 0 to 3 and 8 to 11 lean, the rest are flat. A
            // leaning texel decodes to about (0.80, 0, 0.41), a flat one to about (0, 0, 1).
            bool lean = (x / 4) % 2 == 0;
            texels.insert(texels.end(), {static_cast<unsigned char>(lean ? 230 : 128), 128,
                                         static_cast<unsigned char>(lean ? 180 : 255), 255});
        }
    return upload_texture(16, texels);
}

TEST_F(bump_mapping, AFighterWithNormalMapsDiffersFromAPlainOneOnlyOnItsBodies) {
    build_default_world();
    const float white[3] = {1, 1, 1}, black[3] = {0, 0, 0};
    texture *images[BODY_COUNT];
    texture bumps[BODY_COUNT];
    unsigned normal_map = striped_normal_map();
    fighter_textures *textures = get_fighter_textures(0);
    for (int b = 0; b < BODY_COUNT; b++) {
        images[b] = texture_init();
        texture_make_gradient(images[b], white, white, GRADIENT_BOX, 0);
        bumps[b] = texture_of(normal_map);
        textures->part[b] = images[b];
        // The shared texture table now points into this function's local array, so the entries
        // have to be cleared before it returns.
        textures->part_bump[b] = &bumps[b];
    }
    // Draws the same scene with only the loaded flag and the image colour varied, so a difference
    // between two frames comes from one of these. Equal gradient ends make each image a single
    // flat colour.
    auto frame = [&](bool bumped, const float *colour) {
        for (int b = 0; b < BODY_COUNT; b++) {
            bumps[b].loaded = bumped ? 1 : 0;
            texture_make_gradient(images[b], colour, colour, GRADIENT_BOX, 0);
        }
        draw_default_frame();
        return read_frame();
    };
    std::vector<unsigned char> with_bumps = frame(true, white);
    std::vector<unsigned char> plain = frame(false, white);
    std::vector<unsigned char> dark = frame(false, black);
    // The bodies' pixels: where a black texture changes the plain picture (one pixel around
    // them too, for the edges).
    std::vector<bool> bodies(TEST_WIDTH * TEST_HEIGHT, false);
    for (int y = 0; y < TEST_HEIGHT; y++)
        for (int x = 0; x < TEST_WIDTH; x++) {
            if (!differs(plain, dark, y * TEST_WIDTH + x)) continue;
            for (int dy = -1; dy <= 1; dy++)
                for (int dx = -1; dx <= 1; dx++) {
                    int px = x + dx, py = y + dy;
                    // The widened neighbourhood can leave the frame at its borders; without this
                    // test px = -1 would mark the end of the row before.
                    if (px >= 0 && py >= 0 && px < TEST_WIDTH && py < TEST_HEIGHT)
                        bodies[py * TEST_WIDTH + px] = true;
                }
        }
    int changed = 0, outside = 0, body_pixels = 0;
    for (int i = 0; i < TEST_WIDTH * TEST_HEIGHT; i++) {
        body_pixels += bodies[i];
        if (!differs(with_bumps, plain, i)) continue;
        changed++;
        outside += !bodies[i];
    }
    // Guards against an empty pass: if the fighter were not drawn, nothing would differ and the
    // check for outside pixels would hold trivially. The next line asks that over a tenth of the
    // body pixels react to the normal maps.
    EXPECT_GT(body_pixels, 500);
    EXPECT_GT(changed, body_pixels / 10);
    EXPECT_EQ(outside, 0);
    for (int b = 0; b < BODY_COUNT; b++) {
        // Detach first, then destroy: the table outlives this test and must not keep pointers to
        // destroyed images or to the local array.
        textures->part[b] = textures->part_bump[b] = nullptr;
        texture_destroy(images[b]);
    }
    glDeleteTextures(1, &normal_map);
}

} // namespace
