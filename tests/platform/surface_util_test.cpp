/*
 * Checks the surface helpers on small SDL surfaces built in memory, then on a real GL texture. The
 * pixel tests write through surface_put_pixel and read back through surface_get_pixel, so the
 * tests of the ramp and the recolouring rest on that pair being right. The upload test also needs
 * a window: it calls init_sdl first, fills a surface, uploads it and compares what GL returns with
 * bytes worked out separately.
 */
#include "platform/window/surface_util.h"
#include "window_test_support.h"

#include <GL/gl.h>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct surface_deleter {
    void operator()(SDL_Surface *s) const { SDL_FreeSurface(s); }
};
using surface_ptr = std::unique_ptr<SDL_Surface, surface_deleter>;

surface_ptr make_surface(int width, int height, int bits, uint32_t r, uint32_t g, uint32_t b,
                         uint32_t a) {
    return surface_ptr(SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, bits, r, g, b, a));
}

// Copies whole rows, padding included, so a stray write into the gap after a row shows up in a
// comparison too. A row of five 24-bit pixels is 15 bytes, for example, but takes 16.
std::vector<uint8_t> pixel_bytes(SDL_Surface *s) {
    const auto *p = static_cast<const uint8_t *>(s->pixels);
    return std::vector<uint8_t>(p, p + static_cast<size_t>(s->pitch) * s->h);
}

TEST(SurfacePixels, GetAndPutAtEveryDepth) {
    struct case_row {
        int bits;
        uint32_t value;
    };
    // Each value fills its depth, and the bytes of the wider ones all differ, so a lost or swapped
    // byte changes the result.
    const case_row cases[] = {{8, 0xA5}, {16, 0xBEEF}, {24, 0x123456}, {32, 0x89ABCDEF}};
    for (const case_row &c : cases) {
        SCOPED_TRACE(c.bits);
        // With all masks zero SDL picks its own layout for the depth. The raw pixel value is what
        // counts here, not its colours.
        surface_ptr s = make_surface(5, 3, c.bits, 0, 0, 0, 0);
        ASSERT_TRUE(s);
        std::memset(s->pixels, 0, static_cast<size_t>(s->pitch) * s->h);
        surface_put_pixel(s.get(), 4, 2, c.value);
        // Pixel 1 has neighbours on both sides, and both must still read 0 below. A write wider
        // than the pixel would spill into one of them.
        surface_put_pixel(s.get(), 1, 0, c.value);
        EXPECT_EQ(surface_get_pixel(s.get(), 4, 2), c.value);
        EXPECT_EQ(surface_get_pixel(s.get(), 1, 0), c.value);
        EXPECT_EQ(surface_get_pixel(s.get(), 3, 2), 0u);
        EXPECT_EQ(surface_get_pixel(s.get(), 0, 0), 0u);
        EXPECT_EQ(surface_get_pixel(s.get(), 2, 0), 0u);

        // Outside the surface: reads give 0, writes change nothing.
        std::vector<uint8_t> before = pixel_bytes(s.get());
        // The points just past an edge matter most. At 32 bits a row is 20 bytes, so an unchecked
        // (5, 0) would land on the first pixel of row 1, while (-1, 0) and (0, 3) would fall
        // outside the buffer.
        for (auto [x, y] : {std::pair{5, 0}, {-1, 0}, {0, 3}, {0, -1}, {1000, 1000}}) {
            EXPECT_EQ(surface_get_pixel(s.get(), x, y), 0u);
            surface_put_pixel(s.get(), x, y, c.value);
        }
        EXPECT_EQ(pixel_bytes(s.get()), before);
    }
}

TEST(SurfacePixels, ThreeBytePixelsFollowTheFormat) {
    for (uint32_t red_mask : {0x0000FFu, 0xFF0000u}) {
        SCOPED_TRACE(red_mask);
        // Blue takes the end that red leaves free, which gives the two opposite byte orders.
        uint32_t blue_mask = red_mask == 0xFF ? 0xFF0000 : 0xFF;
        surface_ptr s = make_surface(2, 1, 24, red_mask, 0x00FF00, blue_mask, 0);
        surface_put_pixel(s.get(), 1, 0, SDL_MapRGB(s->format, 10, 20, 30));
        Uint8 r, g, b;
        SDL_GetRGB(surface_get_pixel(s.get(), 1, 0), s->format, &r, &g, &b);
        EXPECT_EQ(r, 10);
        EXPECT_EQ(g, 20);
        EXPECT_EQ(b, 30);
        // Pixel 1 starts at byte 3. The raw bytes are looked at because a put and a get that both
        // swapped the order would still agree with each other.
        const auto *bytes = static_cast<const uint8_t *>(s->pixels) + 3;
        EXPECT_EQ(bytes[red_mask == 0xFF ? 0 : 2], 10); // the red byte where the mask says
    }
}

TEST(SurfacePixels, AlphaRampFadesTheBottomRows) {
    struct case_row {
        float k;
        int alphas[4];
    };
    // The expected alphas match 200 * (1 - k * y / 4), held at 0. With k = 0.5 row 3 gives 200 *
    // (1 - 0.375) = 125; with k = 4 row 1 is already 0 and the rows below would be negative. Row 0
    // keeps its alpha whatever k is.
    const case_row cases[] = {{1.0f, {200, 150, 100, 50}},
                              {0.5f, {200, 175, 150, 125}},
                              {0.0f, {200, 200, 200, 200}},
                              {4.0f, {200, 0, 0, 0}}};
    for (const case_row &c : cases) {
        SCOPED_TRACE(c.k);
        surface_ptr s = make_surface(2, 4, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 2; ++x)
                surface_put_pixel(s.get(), x, y, SDL_MapRGBA(s->format, 10, 20, 30, 200));
        surface_alpha_ramp(s.get(), c.k);
        for (int y = 0; y < 4; ++y) {
            Uint8 r, g, b, a;
            SDL_GetRGBA(surface_get_pixel(s.get(), 1, y), s->format, &r, &g, &b, &a);
            EXPECT_EQ(a, c.alphas[y]) << "row " << y;
            // The colour must come through unscaled: the ramp touches alpha alone.
            EXPECT_EQ(r, 10);
            EXPECT_EQ(g, 20);
            EXPECT_EQ(b, 30);
        }
    }
}

TEST(SurfacePixels, RecolourKeepsAlphaAndSkipsClearWhite) {
    surface_ptr s = make_surface(3, 1, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    surface_put_pixel(s.get(), 0, 0, 0x00FFFFFF); // white with zero alpha: kept
    // The alpha of 0x80 has to survive while the three colour bytes are replaced.
    surface_put_pixel(s.get(), 1, 0, 0x80102030);
    surface_put_pixel(s.get(), 2, 0, 0xFFFFFFFF); // opaque white: recoloured
    surface_recolour(s.get(), 0xAA, 0xBB, 0xCC);
    EXPECT_EQ(surface_get_pixel(s.get(), 0, 0), 0x00FFFFFFu);
    EXPECT_EQ(surface_get_pixel(s.get(), 1, 0), 0x80AABBCCu);
    EXPECT_EQ(surface_get_pixel(s.get(), 2, 0), 0xFFAABBCCu);

    // Only 32-bit surfaces are recoloured.
    surface_ptr rgb = make_surface(1, 1, 24, 0xFF0000, 0xFF00, 0xFF, 0);
    surface_put_pixel(rgb.get(), 0, 0, 0x102030);
    surface_recolour(rgb.get(), 0xAA, 0xBB, 0xCC);
    EXPECT_EQ(surface_get_pixel(rgb.get(), 0, 0), 0x102030u);
}

class surface_texture_test : public window_test {};

TEST_F(surface_texture_test, UploadsRowsAtThePitchInTheMaskOrder) {
    // Has to come before the GL calls below, which need a current context.
    init_sdl(320, 240);
    struct case_row {
        int bits;
        uint32_t r, g, b, a;
    };
    // RGB order (red mask 0xFF) and BGR order, with 3 and 4 bytes per pixel; 5 pixels of 3
    // bytes make rows of 15 bytes that the surface pads to 16.
    const case_row cases[] = {{24, 0xFF, 0xFF00, 0xFF0000, 0},
                              {24, 0xFF0000, 0xFF00, 0xFF, 0},
                              {32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000},
                              {32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000}};
    for (const case_row &c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, red mask " << c.r);
        surface_ptr s = make_surface(5, 3, c.bits, c.r, c.g, c.b, c.a);
        std::vector<uint8_t> expected; // RGBA, row by row
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                // Red changes with x, green with y and blue with both, so swapped channels or
                // slipped rows cannot match by chance. Pixel (4, 2) is 41, 100, 194. Without an
                // alpha mask the expected alpha is 255, because GL reads a texture with no alpha
                // as opaque.
                uint8_t r = static_cast<uint8_t>(10 * x + 1), g = static_cast<uint8_t>(50 * y),
                        b = static_cast<uint8_t>(200 - x - y), a = c.a ? 128 : 255;
                surface_put_pixel(s.get(), x, y, SDL_MapRGBA(s->format, r, g, b, a));
                expected.insert(expected.end(), {r, g, b, a});
            }
        GLuint texture = 0;
        glGenTextures(1, &texture);
        EXPECT_EQ(surface_to_texture(s.get(), texture), texture);
        std::vector<uint8_t> got(5 * 3 * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // Reads whichever texture is bound. The test never binds one itself, so it relies on
        // surface_to_texture leaving its texture bound.
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, got.data());
        EXPECT_EQ(got, expected);
        // GL's default minifying filter wants mipmaps, and a texture with a single level is
        // incomplete until that filter is changed.
        GLint filter = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
        EXPECT_EQ(filter, GL_LINEAR);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter);
        EXPECT_EQ(filter, GL_LINEAR);
        GLint alignment = 0;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        EXPECT_EQ(alignment, 4); // put back
        glDeleteTextures(1, &texture);
    }
    // GL keeps an error until it is read, so one check here covers the whole loop.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
