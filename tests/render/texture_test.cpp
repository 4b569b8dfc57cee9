// Textures on a real GL context, read back from the driver: the load cache, PNG before TGA,
// the refusals, flattening, the upright PNG rows, each image drawn at its own size, the script
// slots (same name, full table, reload after a reset), the generated colour textures with their
// clamping and layout, the fighters' loaders and a 2D drawing of a texture.
#include "render_test_support.h"
#include "tga_fixture.h"

#include "core/content/players.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "online/customs/custom_loading.h"
#include "program/customs_wiring.h"
#include "render/fighter_texture_loaders.h"
#include "render/render_resources.h"
#include "render/texture.h"
#include "render/texture_slots.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using bytes = std::vector<uint8_t>;

// The channels are ints so that a failed comparison prints numbers; a uint8_t would be streamed as
// a character.
struct texel {
    int r, g, b, a;
    bool operator==(const texel &) const = default;
};

// GoogleTest finds this operator through the type's namespace and uses it to print both texels
// when an EXPECT_EQ fails.
std::ostream &operator<<(std::ostream &out, const texel &t) {
    return out << "(" << t.r << ", " << t.g << ", " << t.b << ", " << t.a << ")";
}

// Four bytes per texel and no padding between rows. In a 7 x 5 image, texel (3, 4) starts at byte
// 4 * (4 * 7 + 3) = 124. at() does not check its range.
struct level0 {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    texel at(int x, int y) const {
        const uint8_t *p = &rgba[4 * (y * width + x)];
        return {p[0], p[1], p[2], p[3]};
    }
};

// What the driver holds as level 0 of the texture, as RGBA rows from the first uploaded.
level0 read_back(const texture *image) {
    level0 out;
    // Leaves texture 0 bound at the end, so a caller that relies on its own binding has to bind
    // again.
    glBindTexture(GL_TEXTURE_2D, image->gl_name);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &out.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &out.height);
    // The size comes from the driver and not from image->width, so a test sees what was really
    // uploaded.
    out.rgba.resize(4 * out.width * out.height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The driver converts to RGBA whatever the stored format is. A texture without an alpha
    // channel reads back with alpha 255, which is why the 24-bit images are expected with 255.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return out;
}

// A 2 x 2 24-bit TGA of one colour.
void write_plain_tga(const std::string &path, uint8_t r, uint8_t g, uint8_t b) {
    bytes pixels;
    // TGA stores blue, green, red. All four texels are equal, so the order of rows does not matter
    // to the tests using this file.
    for (int i = 0; i < 4; ++i) pixels.insert(pixels.end(), {b, g, r});
    // The header values are the type (2, uncompressed true colour), the width, the height and the
    // bits per pixel.
    write_file(path, as_text(tga({2, 2, 2, 24}, pixels)));
}

void make_dirs(const std::string &path) {
    // -p creates missing parents and accepts a directory that exists. The path is put in single
    // quotes for the shell, so it must not contain one itself.
    run_command("mkdir -p '" + path + "'");
}

class texture_test : public render_test {
  protected:
    // The base class comes first because it provides the GL context and the directory in which the
    // relative paths are created.
    void SetUp() override {
        render_test::SetUp();
        make_dirs("img");
        image = texture_init();
        ASSERT_NE(image, nullptr);
    }
    // The texture goes before the base class takes the context down, since deleting its GL name
    // needs that context.
    void TearDown() override {
        texture_destroy(image);
        render_test::TearDown();
    }
    texture *image = nullptr;
};

// A texture object remembers only the path it loaded last. The file is rewritten in blue behind
// its back: the same path still gives red, and only after "b" has replaced the remembered path is
// "a" read again and comes out blue.
TEST_F(texture_test, ASecondLoadOfTheSamePathReadsNothing) {
    write_plain_tga("img/a.tga", 255, 0, 0);
    write_plain_tga("img/b.tga", 0, 255, 0);
    ASSERT_TRUE(texture_load(image, "img", "a", 0));
    EXPECT_STREQ(image->path, "img/a");
    write_plain_tga("img/a.tga", 0, 0, 255);
    ASSERT_TRUE(texture_load(image, "img", "a", 0));
    EXPECT_EQ(read_back(image).at(0, 0), (texel{255, 0, 0, 255})) << "answered from the cache";
    ASSERT_TRUE(texture_load(image, "img", "b", 0));
    ASSERT_TRUE(texture_load(image, "img", "a", 0));
    EXPECT_EQ(read_back(image).at(0, 0), (texel{0, 0, 255, 255})) << "another path read it anew";
}

TEST_F(texture_test, PngComesBeforeTgaAndNeitherLeavesNoPath) {
    write_plain_tga("img/c.tga", 255, 0, 0);
    // The PNG differs from the TGA in size as well as colour, 3 x 3 against 2 x 2, so both checks
    // tell which file was taken.
    run_command("convert -size 3x3 xc:'#00ff00' PNG24:img/c.png");
    ASSERT_TRUE(texture_load(image, "img", "c", 0));
    EXPECT_EQ(read_back(image).at(1, 1), (texel{0, 255, 0, 255}));
    EXPECT_EQ(image->width, 3u) << "a PNG takes its own size";

    write_plain_tga("img/d.tga", 10, 20, 30);
    ASSERT_TRUE(texture_load(image, "img", "d", 0));
    EXPECT_EQ(read_back(image).at(0, 0), (texel{10, 20, 30, 255}));
    EXPECT_EQ(image->width, 2u);
    EXPECT_EQ(image->bits, 24);

    // A failed load also clears the remembered path and the loaded mark, so the image from "d" is
    // not passed off as the one asked for.
    EXPECT_FALSE(texture_load(image, "img", "none", 0));
    EXPECT_STREQ(image->path, "");
    EXPECT_EQ(texture_is_loaded(image), 0);
}

TEST_F(texture_test, AWideTgaIsRefusedAndAPngOfAnySizeLoadsUpright) {
    // The pixel data is complete, 256 * 128 * 3 bytes, so the refusal comes from the dimensions
    // and not from a short file.
    write_file("img/wide.tga", as_text(tga({2, 256, 128, 24}, bytes(256 * 128 * 3, 9))));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(texture_load(image, "img", "wide", 0));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "texture is not power of two 256 128\n");

    // 7 x 5: red top row, blue bottom row, grey between.
    run_command("convert -size 7x5 xc:gray50 -fill red -draw 'line 0,0 6,0' "
                "-fill blue -draw 'line 0,4 6,4' PNG24:img/odd.png");
    ASSERT_TRUE(texture_load(image, "img", "odd", 0));
    const level0 level = read_back(image);
    // The PNG keeps its odd size; it is not scaled or padded to a power of two.
    EXPECT_EQ(level.width, 7);
    EXPECT_EQ(level.height, 5);
    EXPECT_EQ(level.at(3, 0), (texel{0, 0, 255, 255})) << "the file's last row uploads first";
    EXPECT_EQ(level.at(3, 4), (texel{255, 0, 0, 255}));
}

TEST_F(texture_test, TgaPixelsReachTheDriverDecodedAndFlattened) {
    // The two bytes form the little-endian value 0x7C1F, whose 5-bit fields are red 31, green 0
    // and blue 31. Shifted left by three, 31 becomes 0xF8.
    write_file("img/v16.tga", as_text(tga({2, 1, 1, 16}, {0x1F, 0x7C})));
    ASSERT_TRUE(texture_load(image, "img", "v16", 0));
    EXPECT_EQ(read_back(image).at(0, 0), (texel{0xF8, 0, 0xF8, 255}));

    // Alpha 0 over white whatever the colour; alpha 255 keeps (255 c) >> 8.
    const bytes bgra = {30, 20, 10, 0, 128, 0, 255, 255};
    // The last argument of texture_load asks for flattening. The opaque texel has red 255 and blue
    // 128: (255 * 255) >> 8 = 254 and (255 * 128) >> 8 = 127. The transparent one turns into
    // white, which the same shift also brings to 254.
    write_file("img/a32.tga", as_text(tga({2, 2, 2, 32}, bgra + bgra)));
    ASSERT_TRUE(texture_load(image, "img", "a32", 1));
    level0 flat = read_back(image);
    EXPECT_EQ(flat.at(0, 0), (texel{254, 254, 254, 255}));
    EXPECT_EQ(flat.at(1, 0), (texel{254, 0, 127, 255}));

    // A new object has no remembered path, so the same file is decoded again, this time
    // unflattened. The colour survives even where alpha is 0.
    texture *kept = texture_init();
    ASSERT_TRUE(texture_load(kept, "img", "a32", 0));
    EXPECT_EQ(read_back(kept).at(0, 0), (texel{10, 20, 30, 0}));
    texture_destroy(kept);
}

TEST_F(texture_test, AFailedInitLoadSaysSoAndDrawsMagenta) {
    testing::internal::CaptureStderr();
    // A failure still returns an object, which the caller owns and must destroy; only the message
    // and the magenta tint tell it apart.
    texture *missing = texture_init_load("img", "nothing");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "failed to load texture img/nothing\n");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->tint[0], 1);
    EXPECT_EQ(missing->tint[1], 0);
    EXPECT_EQ(missing->tint[2], 1);
    texture_destroy(missing);
}

class texture_slots_test : public texture_test {
  protected:
    // The slot functions take no table argument and work on the one created here. The pointer is
    // kept only so that TearDown can destroy it, before the base class removes the context.
    void SetUp() override {
        texture_test::SetUp();
        slots = create_texture_slots();
        ASSERT_NE(slots, nullptr);
    }
    void TearDown() override {
        destroy_texture_slots(slots);
        texture_test::TearDown();
    }
    texture_slots *slots = nullptr;
};

// A slot belongs to a name, whether or not its file could be loaded. That is why the made-up names
// below can fill the table.
TEST_F(texture_slots_test, NamesKeepTheirSlotsAndAFullTableGivesNone) {
    write_plain_tga("img/one.tga", 1, 2, 3);
    EXPECT_EQ(load_texture_slot("img/one.tga"), 0);
    EXPECT_EQ(load_texture_slot("img/one.tga"), 0);
    EXPECT_EQ(texture_is_loaded(get_texture_slot(0)), 1);
    EXPECT_EQ(read_back(get_texture_slot(0)).at(0, 0), (texel{1, 2, 3, 255}));
    // The exact path: no extension added, no PNG tried; a missing file is not loaded.
    EXPECT_EQ(load_texture_slot("img/one"), 1);
    EXPECT_EQ(texture_is_loaded(get_texture_slot(1)), 0);

    // Slots 0 and 1 are taken above, so these names fill the remaining ones in order, up to 127.
    for (int n = 2; n < TEXTURE_SLOT_COUNT; ++n)
        ASSERT_EQ(load_texture_slot(("img/" + std::to_string(n)).c_str()), n);
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_texture_slot("img/the_129th"), TEXTURE_SLOT_NONE);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Texture slots full\n");
    EXPECT_EQ(load_texture_slot("img/one.tga"), 0) << "a name held is still found";

    // 128 is the first index past the end. The index is unsigned, so -1 arrives as a huge number
    // and one upper bound is enough for both.
    EXPECT_EQ(get_texture_slot(128), nullptr);
    EXPECT_EQ(get_texture_slot(static_cast<unsigned>(-1)), nullptr);
    free_texture_slot(200);
    free_texture_slot(static_cast<unsigned>(-1));
    // Freeing a single slot gives up its name too. In a table that was full, slot 5 is then the
    // only place where a new name can go.
    free_texture_slot(5);
    EXPECT_EQ(get_texture_slot(5), nullptr);
    EXPECT_EQ(load_texture_slot("img/one.tga"), 0);
    EXPECT_EQ(load_texture_slot("img/new"), 5) << "the freed slot is taken again";
}

// Unlike free_texture_slot, free_texture_slots drops the textures and keeps the names. Indices
// handed out earlier therefore stay valid across a reset, and reload_texture_slots can fill them
// again.
TEST_F(texture_slots_test, AResetReloadsEveryNamedSlot) {
    write_plain_tga("img/one.tga", 1, 2, 3);
    write_plain_tga("img/two.tga", 4, 5, 6);
    ASSERT_EQ(load_texture_slot("img/one.tga"), 0);
    ASSERT_EQ(load_texture_slot("img/two.tga"), 1);
    free_texture_slots();
    EXPECT_EQ(get_texture_slot(0), nullptr);
    EXPECT_EQ(load_texture_slot("img/two.tga"), 1) << "names outlive the textures";
    reload_texture_slots();
    // Must stop the test on failure, because read_back dereferences the slot's texture.
    ASSERT_NE(get_texture_slot(1), nullptr);
    EXPECT_EQ(read_back(get_texture_slot(0)).at(0, 0), (texel{1, 2, 3, 255}));
    EXPECT_EQ(read_back(get_texture_slot(1)).at(0, 0), (texel{4, 5, 6, 255}));
}

TEST_F(texture_test, GradientsHoldTheirColoursToOneAndZero) {
    // The colours are clamped before they are mixed. Halfway, red is (1 + 0) / 2, which gives 127;
    // mixing the raw 2 and 0 first would give 1, or 255. Blue is (0.5 + 1) / 2 = 0.75, cut from
    // 191.25 to 191.
    const float a[3] = {2, -1, 0.5f}, b[3] = {0, 0, 1};
    texture_make_gradient(image, a, b, GRADIENT_SPHERE, 0);
    EXPECT_EQ(image->bits, 32);
    EXPECT_EQ(texture_is_loaded(image), 1);
    const level0 rows = read_back(image);
    ASSERT_EQ(rows.width, 128);
    EXPECT_EQ(rows.at(77, 0), (texel{255, 0, 127, 255}));
    EXPECT_EQ(rows.at(5, 64), (texel{127, 0, 191, 255})); // t = 0.5
}

// One texel to look up in a generated image. x is the column and y the row as uploaded; form and
// feet go to texture_make_gradient unchanged.
struct layout_case {
    const char *what;
    int form, feet, x, y;
    texel expected;
};

// a = (1, 0, 0), b = (0, 0, 1).
const layout_case layouts[] = {
    {"sphere: rows ramp", GRADIENT_SPHERE, 0, 100, 32, {191, 0, 63, 255}},
    {"capsule: columns ramp", GRADIENT_CAPSULE, 0, 32, 100, {191, 0, 63, 255}},
    {"box: side faces ramp over 102 columns", GRADIENT_BOX, 0, 51, 90, {127, 0, 127, 255}},
    {"box: first end face b", GRADIENT_BOX, 0, 110, 10, {0, 0, 255, 255}},
    {"box: second end face a", GRADIENT_BOX, 0, 110, 40, {255, 0, 0, 255}},
    {"foot: first band from b to a", GRADIENT_BOX, 1, 10, 16, {127, 0, 127, 255}},
    {"foot: second band a", GRADIENT_BOX, 1, 10, 40, {255, 0, 0, 255}},
    {"foot: third band from a to b", GRADIENT_BOX, 1, 10, 72, {191, 0, 63, 255}},
    {"foot: last band b", GRADIENT_BOX, 1, 10, 120, {0, 0, 255, 255}},
    {"foot: first end face ramps", GRADIENT_BOX, 1, 120, 13, {127, 0, 127, 255}},
    {"foot: second end face ramps", GRADIENT_BOX, 1, 120, 26, {255, 0, 0, 255}},
};

TEST_F(texture_test, GradientFormsFollowTheMeshLayouts) {
    const float a[3] = {1, 0, 0}, b[3] = {0, 0, 1};
    for (const layout_case &c : layouts) {
        SCOPED_TRACE(c.what);
        // Each call replaces the image's contents, so one object serves all cases. Row 32 of the
        // sphere has t = 32 / 128 = 0.25, hence red 191 and blue 63; the box's side reaches one
        // half at column 51 of 102.
        texture_make_gradient(image, a, b, c.form, c.feet);
        EXPECT_EQ(read_back(image).at(c.x, c.y), c.expected);
    }
    // The split is by columns: 0 to 63 take the first colour and 64 to 127 the second, whatever
    // the row.
    texture_make_split(image, a, b);
    const level0 split = read_back(image);
    EXPECT_EQ(split.at(63, 9), (texel{255, 0, 0, 255}));
    EXPECT_EQ(split.at(64, 9), (texel{0, 0, 255, 255}));
}

TEST_F(texture_test, AGeneratedImageIsNotMistakenForTheFileLoadedBefore) {
    write_plain_tga("img/a.tga", 255, 0, 0);
    ASSERT_TRUE(texture_load(image, "img", "a", 0));
    const float white[3] = {1, 1, 1};
    texture_make_split(image, white, white);
    // Generating has to clear the path. With "img/a" still remembered, the load below would be
    // answered from the cache and leave the white image in place.
    EXPECT_STREQ(image->path, "");
    ASSERT_TRUE(texture_load(image, "img", "a", 0));
    EXPECT_EQ(read_back(image).at(0, 0), (texel{255, 0, 0, 255}));
}

TEST_F(texture_test, APngDrawsUprightInItsTint) {
    run_command("convert -size 4x2 xc:red -fill blue -draw 'line 0,1 3,1' PNG24:img/two.png");
    ASSERT_TRUE(texture_load(image, "img", "two", 0));
    image->tint[2] = 0.5f; // blue halved
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one window pixel, with y growing downwards.
    glOrtho(0, TEST_WIDTH, TEST_HEIGHT, 0, -1, 1);
    glEnable(GL_BLEND);
    // The last two arguments scale the image's own size: 4 x 2 texels at 10 cover x from 100 to
    // 140 and y from 50 to 70. The centres of the two rows are then at y 55 and 65, where the
    // pixels are read.
    texture_draw_2d(image, 100, 50, 10, 10);
    glFinish();
    // Linear filtering mixes a little of the next row in between the rows' centres.
    const rgb top = read_pixel(120, 55), bottom = read_pixel(120, 65);
    EXPECT_GE(top.r, 230) << "the file's top row on top";
    EXPECT_LE(top.b, 25);
    EXPECT_GE(bottom.b, 115) << "in the tint";
    EXPECT_LE(bottom.b, 128);
    EXPECT_LE(bottom.r, 25);
    EXPECT_EQ(read_pixel(90, 55).r, 0) << "nothing left of the quad";
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE) && glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

// The extent of the quads a drawing makes, in window pixels.
struct extent {
    float width, height;
};
// Measures through GL feedback instead of reading pixels. The projection maps one unit to one
// pixel, so with a scale of 1 the extent equals the size the image is drawn at.
extent drawn_extent(texture *drawn) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, TEST_WIDTH, TEST_HEIGHT, 0, -1, 1);
    const auto quads = capture_feedback([&] { texture_draw_2d(drawn, 100, 50, 1, 1); });
    // Start values beyond any window coordinate, so the first vertex replaces them all. If nothing
    // was drawn they would give a nonsense size, hence the separate result for an empty list.
    float low[2] = {1e9f, 1e9f}, high[2] = {-1e9f, -1e9f};
    for (const feedback_primitive &quad : quads)
        for (const feedback_vertex &v : quad.vertices) {
            low[0] = std::min(low[0], v.x), high[0] = std::max(high[0], v.x);
            low[1] = std::min(low[1], v.y), high[1] = std::max(high[1], v.y);
        }
    return quads.empty() ? extent{0, 0} : extent{high[0] - low[0], high[1] - low[1]};
}

TEST_F(texture_test, EveryImageIsDrawnAtItsOwnSize) {
    write_file("img/square.tga", as_text(tga({2, 16, 16, 24}, bytes(16 * 16 * 3, 200))));
    run_command("convert -size 256x32 xc:'#3070c0' PNG32:img/band.png");
    run_command("convert -size 64x64 xc:'#c03030' PNG32:img/tile.png");
    const struct {
        const char *name; // none: a generated texture
        uint32_t width, height;
    } cases[] = {{"band", 256, 32}, {"tile", 64, 64}, {"square", 16, 16}, {nullptr, 128, 128}};
    // A wide PNG, a square PNG, a TGA and a generated image go through the same check, each in an
    // object of its own, so no size can be left over from the case before.
    for (const auto &c : cases) {
        texture *loaded = texture_init();
        ASSERT_NE(loaded, nullptr);
        const float white[3] = {1, 1, 1};
        if (c.name)
            EXPECT_TRUE(texture_load(loaded, "img", c.name, 0)) << c.name;
        else
            texture_make_gradient(loaded, white, white, GRADIENT_SPHERE, 0);
        const char *what = c.name ? c.name : "generated";
        EXPECT_EQ(loaded->width, c.width) << what;
        EXPECT_EQ(loaded->height, c.height) << what;
        const extent drawn = drawn_extent(loaded);
        EXPECT_NEAR(drawn.width, c.width, 0.01) << what;
        EXPECT_NEAR(drawn.height, c.height, 0.01) << what;
        texture_destroy(loaded);
    }
}

TEST_F(texture_test, AQuadInTheSceneMultipliesWhatIsDrawnAndPutsTheStateBack) {
    const float colour[3] = {0.5f, 1, 0.25f};
    // Both halves get the same colour, so the result does not depend on which half a pixel falls
    // in.
    texture_make_split(image, colour, colour);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-10, 10, -10, 10, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(1, 1, 1, 1);

    // Moved by (1, 2, 0), then scaled by 3 in x and y: (-2, -1) to (0, 1) becomes (-5, -1)
    // to (1, 5).
    auto faces = capture_feedback([&] { texture_draw_quad(image, 1, 2, 0, 3, 1); });
    // The corners are collected into one list and searched, because the quad may come back in
    // several pieces and in any order.
    std::vector<feedback_vertex> corners;
    for (const auto &face : faces)
        for (const auto &v : face.vertices) corners.push_back(v);
    ASSERT_FALSE(corners.empty());
    for (auto expected : {window_point(-5, -1, 0), window_point(-5, 5, 0), window_point(1, 5, 0),
                          window_point(1, -1, 0)})
        EXPECT_TRUE(std::any_of(corners.begin(), corners.end(),
                                [&](const feedback_vertex &v) {
                                    return std::fabs(v.x - expected.x) < 0.05f &&
                                           std::fabs(v.y - expected.y) < 0.05f;
                                }))
            << expected.x << ", " << expected.y;

    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Drawn a second time because feedback mode produces no pixels.
    texture_draw_quad(image, 1, 2, 0, 3, 1);
    glFinish();
    // The middle of the quad: x = (-5 + 1) / 2 = -2 and y = (-1 + 5) / 2 = 2.
    const feedback_vertex centre = window_point(-2, 2, 0);
    // Feedback counts y from the bottom of the window and read_pixel from the top, so y is turned
    // over. On the white background the product is the colour itself: 0.5 gives about 127 and 0.25
    // about 63.
    const rgb seen =
        read_pixel(static_cast<int>(centre.x), TEST_HEIGHT - 1 - static_cast<int>(centre.y));
    EXPECT_NEAR(seen.r, 127, 2);
    EXPECT_NEAR(seen.g, 255, 2);
    EXPECT_NEAR(seen.b, 63, 2);

    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE) && glIsEnabled(GL_LIGHTING) &&
                glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D) || glIsEnabled(GL_TEXTURE_GEN_T));
    // The multiplying blend must not stay behind; whatever is drawn next expects the usual
    // function for transparency.
    GLint destination = 0;
    glGetIntegerv(GL_BLEND_DST, &destination);
    EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
}

// The renderer's resources give each fighter its texture objects.
class fighter_textures_test : public render_test {
  protected:
    void SetUp() override {
        testing::internal::CaptureStderr(); // the UI images this tree lacks
        render_test::SetUp();
        testing::internal::GetCapturedStderr();
        init_world();
        make_dirs("custom/me");
    }
};

// Each file has its own grey from 1 to 6, so an image that lands in the wrong texture shows up.
// These loaders return 0 for success and 1 for failure, the reverse of texture_load.
TEST_F(fighter_textures_test, LoadersNameTheirFilesByTheBuiltInDefinitions) {
    const char *part = get_default_mod()->body_defs[0][3].name;
    const char *joint = get_default_mod()->joint_defs[0][4].name;
    write_plain_tga(std::string("custom/me/") + part + ".tga", 1, 1, 1);
    write_plain_tga(std::string("custom/me/") + part + "_bump.tga", 2, 2, 2);
    write_plain_tga(std::string("custom/me/j_") + joint + ".tga", 3, 3, 3);
    write_plain_tga(std::string("custom/me/j_") + joint + "_bump.tga", 4, 4, 4);
    write_plain_tga("custom/me/icon.tga", 5, 5, 5);
    write_plain_tga("custom/me/dq.tga", 6, 6, 6);
    fighter_textures *set = get_fighter_textures(1);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(load_part_texture(1, 3, "custom/me"), 0);
    EXPECT_EQ(load_part_bump(1, 3, "custom/me"), 0);
    EXPECT_EQ(load_joint_texture(1, 4, "custom/me"), 0);
    EXPECT_EQ(load_joint_bump(1, 4, "custom/me"), 0);
    // The icon loader takes the name and the parent folder separately, while the part loaders take
    // the finished path.
    EXPECT_EQ(load_icon_texture(1, "me", "custom"), 0);
    EXPECT_EQ(load_dq_texture(1, "custom/me", "dq"), 0);
    EXPECT_EQ(read_back(set->part[3]).at(0, 0).r, 1);
    EXPECT_EQ(read_back(set->part_bump[3]).at(0, 0).r, 2);
    EXPECT_EQ(read_back(set->joint[4]).at(0, 0).r, 3);
    EXPECT_EQ(read_back(set->joint_bump[4]).at(0, 0).r, 4);
    EXPECT_EQ(read_back(set->icon).at(0, 0).r, 5);
    EXPECT_EQ(read_back(set->dq).at(0, 0).r, 6);

    // Part 21, fighter 2 and joint -1 are out of range and have to be refused before anything is
    // indexed. Part 5 below is a valid part that merely has no file.
    EXPECT_EQ(load_part_texture(1, 21, "custom/me"), 1);
    EXPECT_EQ(load_part_texture(2, 3, "custom/me"), 1);
    EXPECT_EQ(load_joint_texture(1, -1, "custom/me"), 1);
    EXPECT_EQ(load_part_texture(1, 5, "custom/me"), 1) << "no such file";
}

TEST_F(fighter_textures_test, APartTakesANamedImageAndATint) {
    write_plain_tga("custom/me/head7.tga", 9, 9, 9);
    // The file is named by the caller here, not by the part's definition.
    EXPECT_EQ(load_part_image(0, 0, "custom/me", "head7"), 0);
    EXPECT_EQ(read_back(get_fighter_textures(0)->part[0]).at(0, 0).r, 9);
    EXPECT_EQ(load_part_image(0, 0, "custom/me", "head8"), 1) << "no such file";
    EXPECT_EQ(load_part_image(0, 21, "custom/me", "head7"), 1);
    const float rgb[3] = {0.25f, 0.5f, 0.75f};
    // Sets the tint without loading anything; a part needs no image to take one.
    tint_part_texture(1, 6, rgb);
    EXPECT_FLOAT_EQ(get_fighter_textures(1)->part[6]->tint[2], 0.75f);
    tint_part_texture(2, 6, rgb); // no such fighter: nothing
}

TEST_F(fighter_textures_test, AnIconIsLoadedOnlyForAPlainName) {
    make_dirs("secret");
    // The file really exists where "custom/../secret" leads, so the refusal below must come from
    // the name and not from a missing file.
    write_plain_tga("secret/icon.tga", 9, 9, 9);
    for (const char *name : {"../secret", "/secret", "a/b", ""}) {
        SCOPED_TRACE(name);
        testing::internal::CaptureStderr();
        EXPECT_EQ(load_icon_texture(0, name, "custom"), 1);
        EXPECT_NE(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(texture_is_loaded(get_fighter_textures(0)->icon), 0);
    }
}

TEST_F(fighter_textures_test, ColourTexturesTakeTheLiveShapeAndTheFeetLayout) {
    const float a[3] = {1, 0, 0}, b[3] = {0, 0, 1};
    fighter_textures *set = get_fighter_textures(0);
    ASSERT_EQ(make_part_colour_texture(0, 19, a, b), 0); // a foot: a box with its own layout
    // Checks the premise: the foot layout is meant for a box.
    ASSERT_EQ(get_mod_tables()->body_defs[0][19].shape, SHAPE_BOX);
    EXPECT_EQ(read_back(set->part[19]).at(10, 120), (texel{0, 0, 255, 255}));
    // Changes the live tables, not the built-in definitions. The part then gets the layout whose
    // columns ramp, with t = 32 / 128 = 0.25 at column 32.
    get_mod_tables()->body_defs[0][5].shape = SHAPE_CYLINDER;
    ASSERT_EQ(make_part_colour_texture(0, 5, a, b), 0);
    EXPECT_EQ(read_back(set->part[5]).at(32, 100), (texel{191, 0, 63, 255}));
    EXPECT_EQ(make_part_colour_texture(0, 21, a, b), 1);
    EXPECT_EQ(make_split_colour_texture(1, a, b), 0);
    EXPECT_EQ(read_back(get_fighter_textures(1)->split_colour).at(100, 0), (texel{0, 0, 255, 255}));
}

TEST_F(fighter_textures_test, EachPartTakesItsOwnImageTheDefaultSetsOrAGradient) {
    // Comes before the first load_player_custom, so that the loading of customs is wired up when
    // it runs.
    install_customs();
    make_dirs("custom/vamu");
    // The three images are greys of 7, 8 and 9, so the red channel alone tells which file a part
    // took.
    write_plain_tga("custom/vamu/head.tga", 7, 7, 7);
    write_plain_tga("custom/vamu/chest.tga", 8, 8, 8);
    write_plain_tga("custom/me/chest.tga", 9, 9, 9);
    // Gradients asked for the breast, the chest, the stomach and both pecs; the chest's
    // texture flag says "not the player's own".
    std::string flags = "TEXBODY 0; 0 0 1";
    // The text above holds the flags of parts 0 to 2, with the 1 for the chest; this adds a 0 for
    // each remaining part.
    for (int part = 3; part < BODY_COUNT; ++part) flags += " 0";
    // After the semicolon come pairs of part and colour number: "1 2 2 2 3 2 5 2 8 2" gives colour
    // 2 to parts 1, 2, 3, 5 and 8. GRADCOL2 gives the same parts colour 4 as the other end.
    write_file("custom/me/item.dat", "GRADCOL1 0;1 2 2 2 3 2 5 2 8 2\r\n"
                                     "GRADCOL2 0;1 4 2 4 3 4 5 4 8 4\r\n" +
                                         flags + "\r\n");
    get_game_state()->players = 2;
    ASSERT_EQ(load_player_custom(0, "me"), 0);
    ASSERT_EQ(load_player_custom(1, "nobody"), 0);
    const fighter_textures *me = get_fighter_textures(0), *nobody = get_fighter_textures(1);

    // A fighter without a folder: the default head, and no other image.
    EXPECT_EQ(read_back(nobody->part[0]).at(0, 0).r, 7);
    // The chest is included: the default set's chest.tga exists, but without the flag only the
    // head falls back to it.
    for (int part = 1; part < BODY_COUNT; ++part)
        EXPECT_FALSE(texture_is_loaded(nobody->part[part])) << part;
    EXPECT_EQ(get_player(1)->body_texture, 1);

    EXPECT_EQ(read_back(me->part[0]).at(0, 0).r, 7) << "no own head: the default one";
    // The player's own chest.tga is there with 9 and a gradient was asked for as well; the flag
    // overrides both.
    EXPECT_EQ(read_back(me->part[2]).at(0, 0).r, 8) << "the flag takes the default chest";
    EXPECT_TRUE(texture_is_loaded(me->part[3])) << "the stomach's gradient";
    // From its first colour (red) to its second (blue).
    const level0 stomach = read_back(me->part[3]);
    // Looks for the pure end colours anywhere in the image, so the check does not depend on the
    // layout of the stomach's shape.
    bool red = false, blue = false;
    for (int y = 0; y < stomach.height; ++y)
        for (int x = 0; x < stomach.width; ++x) {
            red |= stomach.at(x, y) == texel{255, 0, 0, 255};
            blue |= stomach.at(x, y) == texel{0, 0, 255, 255};
        }
    EXPECT_TRUE(red && blue);
    // The breast and both pecs had gradients asked for in item.dat too, yet they get no texture.
    for (int part : {1, 5, 8}) EXPECT_FALSE(texture_is_loaded(me->part[part])) << part;
    EXPECT_EQ(get_player(0)->body_texture, 1) << "only the default head counts";
}

} // namespace
