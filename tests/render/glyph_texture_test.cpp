// The glyph textures as OpenGL holds them: their power-of-two sizes and, read back with
// glGetTexImage, the glyph copied one texel in from the top-left corner, faded toward the
// bottom in fonts 0 and 3 and unfaded in the others.
#include "render_test_support.h"

#include "render/fonts.h"

#include <GL/glew.h>
#include <SDL.h>

#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

class glyph_texture_test : public render_test {
  protected:
    void SetUp() override {
        render_test::SetUp();
        ASSERT_EQ(symlink(test_data_dir().c_str(), "data"), 0);
        ASSERT_EQ(init_font_ttf(), 0);
    }
    void TearDown() override {
        free_fonts();
        render_test::TearDown();
    }
};

bool is_pow2(int n) {
    return n > 0 && (n & (n - 1)) == 0;
}

TEST_F(glyph_texture_test, TexturesAreThePowersOfTwoAroundTheGlyph) {
    bool width_on_a_power = false;
    for (int font = 0; font < FONT_COUNT; font++) {
        for (int code = 33; code < 600; code++) {
            const glyph_entry &glyph = get_glyph(font, code);
            if (!glyph.texture) continue;
            GLint w = 0, h = 0;
            glBindTexture(GL_TEXTURE_2D, glyph.texture);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
            ASSERT_EQ(w, glyph.texture_width);
            ASSERT_EQ(h, glyph.texture_height);
            // Font 0 keeps its hard edges; the others are filtered.
            GLint min_filter = 0, mag_filter = 0;
            glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min_filter);
            glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag_filter);
            GLint filter = font == FONT_BIG ? GL_NEAREST : GL_LINEAR;
            ASSERT_EQ(min_filter, filter) << font;
            ASSERT_EQ(mag_filter, filter) << font;
            // Width: the smallest power above the glyph's, room for the copy's offset.
            ASSERT_TRUE(is_pow2(w) && w > glyph.width && w / 2 <= glyph.width)
                << font << " " << code << ": " << glyph.width << " in " << w;
            // Height: the smallest power not below the glyph's.
            ASSERT_TRUE(is_pow2(h) && h >= glyph.height && h / 2 < glyph.height)
                << font << " " << code << ": " << glyph.height << " in " << h;
            width_on_a_power |= is_pow2(glyph.width);
        }
    }
    EXPECT_TRUE(width_on_a_power); // e.g. 16 wide in 32
    glBindTexture(GL_TEXTURE_2D, 0);
}

// The texel alpha of the glyph's texture at (x, y), y from the top row of the glyph.
std::vector<unsigned char> read_texture(const glyph_entry &glyph) {
    std::vector<unsigned char> texels(4u * glyph.texture_width * glyph.texture_height);
    glBindTexture(GL_TEXTURE_2D, glyph.texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return texels;
}

int rendered_alpha(SDL_Surface *surface, int x, int y) {
    if (x < 0 || y < 0 || x >= surface->w || y >= surface->h) return 0;
    SDL_LockSurface(surface);
    const auto *row = static_cast<const unsigned char *>(surface->pixels) + y * surface->pitch;
    Uint32 pixel = 0;
    std::memcpy(&pixel, row + x * 4, 4);
    SDL_UnlockSurface(surface);
    Uint8 r, g, b, a;
    SDL_GetRGBA(pixel, surface->format, &r, &g, &b, &a);
    return a;
}

TEST_F(glyph_texture_test, FadingFontsLoseHalfTheirOpacityTowardTheBottom) {
    const struct {
        int font;
        float fade;
    } cases[] = {{FONT_BIG, 0.5f}, {FONT_SMALL, 0}, {FONT_MEDIUM, 0}, {FONT_SYMBOLS, 0.5f}};
    for (const auto &c : cases) {
        const glyph_entry &glyph = get_glyph(c.font, 'M');
        ASSERT_NE(glyph.texture, 0u);
        ASSERT_NE(glyph.surface, nullptr);
        std::vector<unsigned char> texels = read_texture(glyph);
        int solid = 0, faded_bottom = 0;
        for (int y = 0; y < glyph.texture_height; y++) {
            float keep = 1 - static_cast<float>(y) / glyph.texture_height * c.fade;
            for (int x = 0; x < glyph.texture_width; x++) {
                int source = rendered_alpha(glyph.surface, x - 1, y - 1);
                int got = texels[4u * (y * glyph.texture_width + x) + 3];
                ASSERT_NEAR(got, source * keep, 1.01)
                    << "font " << c.font << " at " << x << ", " << y;
                if (got > 200) solid++;
                if (y > glyph.texture_height / 4 && source == 255 && got < 230) faded_bottom++;
            }
        }
        EXPECT_GT(solid, 0) << c.font;
        EXPECT_EQ(faded_bottom > 0, c.fade > 0) << c.font;
    }
}

} // namespace
