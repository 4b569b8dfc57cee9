// The glyph textures as OpenGL holds them: their power-of-two sizes and, read back with
// glGetTexImage, the glyph copied one texel in from the left edge from the top row down,
// faded toward the bottom in fonts 0 and 3 and unfaded in the others.
#include "render_test_support.h"

#include "core/base/named_colors.h"
#include "render/current_color.h"
#include "render/draw2d.h"
#include "render/fonts.h"
#include "render/glyph_pages.h"
#include "render/text_draw.h"

#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <functional>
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
                int source = rendered_alpha(glyph.surface, x - GLYPH_INSET, y);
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

// The slice of the glyph's page at the glyph's r, read back, and its side.
std::vector<unsigned char> read_slice(const glyph_place &place, int &side) {
    GLint w = 0, h = 0, d = 0;
    glBindTexture(GL_TEXTURE_3D, place.page);
    glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_HEIGHT, &h);
    glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_DEPTH, &d);
    EXPECT_EQ(w, h);
    std::vector<unsigned char> page(4u * w * h * d);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_3D, 0, GL_RGBA, GL_UNSIGNED_BYTE, page.data());
    glBindTexture(GL_TEXTURE_3D, 0);
    side = w;
    const size_t slice = static_cast<size_t>(place.r * static_cast<float>(d));
    EXPECT_FLOAT_EQ(place.r, (static_cast<float>(slice) + 0.5f) / static_cast<float>(d));
    const size_t bytes = 4u * w * h;
    return {page.begin() + static_cast<long>(slice * bytes),
            page.begin() + static_cast<long>((slice + 1) * bytes)};
}

// A glyph made waits for its place until the queued glyphs are placed. Then each glyph's
// slice is as wide and high as the larger side of its texture, which fills it repeated across
// and down; the far corner's texture coordinates are the texture's part.
TEST_F(glyph_texture_test, EachGlyphsPageSliceHoldsItsTextureRepeated) {
    for (int font = 0; font < FONT_COUNT; font++) {
        for (int code = 32; code < 300; code++) {
            const glyph_entry &glyph = get_glyph(font, code);
            ASSERT_EQ(find_glyph_place(glyph.texture), nullptr) << font << " " << code;
        }
    }
    place_queued_glyphs();
    int placed = 0, repeated = 0;
    for (int font = 0; font < FONT_COUNT; font++) {
        for (int code = 32; code < 300; code++) {
            const glyph_entry &glyph = get_glyph(font, code);
            if (!glyph.texture) continue;
            const glyph_place *place = find_glyph_place(glyph.texture);
            ASSERT_NE(place, nullptr) << font << " " << code;
            int side = 0;
            const std::vector<unsigned char> slice = read_slice(*place, side);
            const std::vector<unsigned char> own = read_texture(glyph);
            const int w = glyph.texture_width, h = glyph.texture_height;
            ASSERT_EQ(side, std::max(w, h)) << font << " " << code;
            EXPECT_FLOAT_EQ(place->s, static_cast<float>(w) / side);
            EXPECT_FLOAT_EQ(place->t, static_cast<float>(h) / side);
            for (int y = 0; y < side; y++)
                for (int x = 0; x < side; x++)
                    ASSERT_EQ(
                        std::memcmp(&slice[4u * (y * side + x)], &own[4u * (y % h * w + x % w)], 4),
                        0)
                        << font << " " << code << " at " << x << ", " << y;
            ++placed;
            repeated += side > w;
        }
    }
    EXPECT_GT(placed, 800);
    EXPECT_GT(repeated, 100); // the narrow glyphs fill their slices more than once
}

// Each glyph's quad drawn from its own texture, as text was drawn before the glyph pages.
const text_sink own_textures = {
    .upload_glyph = nullptr,
    .delete_glyph = nullptr,
    .draw_quad =
        [](int, const glyph_entry *glyph, float x, float y) {
            float w = static_cast<float>(glyph->texture_width);
            float h = static_cast<float>(glyph->texture_height);
            glBindTexture(GL_TEXTURE_2D, glyph->texture);
            glBegin(GL_QUADS);
            glTexCoord2f(0, 0);
            glVertex2f(x, y);
            glTexCoord2f(1, 0);
            glVertex2f(x + w, y);
            glTexCoord2f(1, 1);
            glVertex2f(x + w, y + h);
            glTexCoord2f(0, 1);
            glVertex2f(x, y + h);
            glEnd();
        },
    .end_quads = [] {},
    .draw_billboard = nullptr,
};

// Texts of every font and flat drawer, blended and not, at whole, half and any other pixel
// positions, over a clear colour with an alpha, in the window's 2D projection, each text
// starting in the same colour and each drawing in the same texture environment (the rich
// text leaves its own); with_new adds a text of glyphs made before and glyphs new to it.
void draw_texts_anywhere(bool with_new) {
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glClearColor(0.2f, 0.4f, 0.6f, 0.5f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    begin_2d();
    const std::function<void()> texts[] = {
        [] { draw_text_codes(FONT_SMALL, 10, 10, "The quick ^02brown fox"); },
        [] { draw_text_codes(FONT_SMALL, 100.5f, 40.25f, "jumps over the lazy dog"); },
        [] { draw_text_codes(FONT_MEDIUM, 333.37f, 77.7f, "Hit SPACE when ready"); },
        [] { draw_text_codes(FONT_BIG, 12.5f, 120, "0123 WAVE"); },
        [] { draw_text_fixed_centered(FONT_BIG, 250.5f, "500"); },
        [] { draw_text_codes(FONT_SYMBOLS, 500.123f, 300.9f, "> < ! ?"); },
        [] { draw_text_colored(7.75f, 400.5f, u"an unblended chat line ^05in blue", 0); },
        [] { draw_text_colored(480.3f, 420.1f, u"a blended chat line", 1); },
        [] { draw_text_rich(FONT_SMALL, 600.2f, 450.6f, "~3^07> ~2^01Free Play !065"); },
        [] { draw_text_codes(FONT_MEDIUM, 900.9f, 500.45f, "past the edge"); },
    };
    for (const auto &text : texts) {
        set_color_alpha(COLOR_WHITE, 0.9f);
        text();
    }
    if (with_new) draw_text_codes(FONT_SMALL, 20.5f, 480.5f, "bad QZ@# fox %&");
    end_2d();
}

// The texts drawn from the glyphs' own textures and, once their glyphs are placed, from the
// pages, a text of placed and new glyphs among them: the same bytes.
TEST_F(glyph_texture_test, TextFromThePagesShowsThePixelsOfTheGlyphsOwnTextures) {
    set_text_sink(&own_textures);
    draw_texts_anywhere(false);
    set_text_sink(nullptr);
    place_queued_glyphs();
    ASSERT_NE(find_glyph_place(get_glyph(FONT_SMALL, 'q').texture), nullptr);
    ASSERT_EQ(get_font(FONT_SMALL).glyphs['Q'].code, 0); // not made yet
    draw_texts_anywhere(true);
    const std::vector<unsigned char> paged = read_frame_rgba();
    EXPECT_EQ(find_glyph_place(get_glyph(FONT_SMALL, 'Q').texture), nullptr); // made, queued
    set_text_sink(&own_textures);
    draw_texts_anywhere(true);
    const std::vector<unsigned char> own = read_frame_rgba();
    size_t differing = 0, drawn = 0;
    for (size_t i = 0; i < own.size(); i += 4) {
        differing += std::memcmp(&own[i], &paged[i], 4) != 0;
        drawn += own[i] != 51 || own[i + 2] != 153; // not the clear colour
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_GT(drawn, 5000u);
}

} // namespace
