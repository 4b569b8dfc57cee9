#include "render/text_draw.h"

#include "platform/options.h"
#include "render/current_color.h"
#include "render/fonts.h"

#include <GL/glew.h>

#include <cstring>

namespace {

// The alpha below which a billboard glyph's texels are dropped, so its clear border does not
// hide what lies behind it in the depth buffer.
constexpr float BILLBOARD_ALPHA_CUT = 0.14f;
// A 3D text's glyph is this many pixels to the unit of its size.
constexpr float BILLBOARD_PIXELS = 128;

float window_width() {
    return static_cast<float>(option_table[OPT_WIDTH].value);
}

template <typename unit> bool is_digit(unit c) {
    return c >= '0' && c <= '9';
}

// Both tests stop at the terminator: a digit is never looked for past it.
template <typename unit> bool is_color_code(const unit *t) {
    return t[0] == '^' && is_digit(t[1]) && is_digit(t[2]);
}

template <typename unit> bool is_font_code(const unit *t) {
    return t[0] == '~' && is_digit(t[1]);
}

bool is_byte_order_mark(wchar16 u) {
    return u == 0xFEFF || u == 0xFFFE;
}

// Applies a colour code standing at i and steps over it; false when the text ends after it.
template <typename unit> bool take_color_code(const unit *text, size_t &i) {
    if (!is_color_code(text + i)) return true;
    set_text_color_index((text[i + 1] - '0') * 10 + (text[i + 2] - '0'));
    i += 3;
    return text[i] != 0;
}

// The glyph code of a narrow byte: 0x80 and above (negative as char) stand for "?".
int glyph_code(char c) {
    unsigned char byte = static_cast<unsigned char>(c);
    return byte >= 0x80 ? GLYPH_FALLBACK : byte;
}

int glyph_code(wchar16 u) {
    return u >= GLYPH_COUNT ? GLYPH_FALLBACK : u;
}

template <typename unit> float measure_skipping_codes(int font, const unit *text) {
    if (!text) return 0;
    float width = 0;
    for (size_t i = 0; text[i];) {
        if (is_color_code(text + i)) {
            i += 3;
        } else if (is_font_code(text + i)) {
            i += 2;
        } else {
            width += static_cast<float>(get_glyph(font, glyph_code(text[i])).width);
            i++;
        }
    }
    return width;
}

// UTF-8 text as at most WIDE_TEXT_MAX - 1 units and the terminator.
struct decoded_text {
    wchar16 units[WIDE_TEXT_MAX];
    explicit decoded_text(const char *utf8) {
        units[0] = 0;
        if (utf8) utf8_to_wide(units, WIDE_TEXT_MAX, utf8, std::strlen(utf8));
    }
};

// A text's glyph quads, drawn one after another through the sink and ended together.
class glyph_quads {
  public:
    glyph_quads() = default;
    glyph_quads(const glyph_quads &) = delete;
    glyph_quads &operator=(const glyph_quads &) = delete;
    ~glyph_quads() {
        if (drawn_) get_text_sink().end_quads();
    }
    void draw(int font, float x, float y, int code) {
        const glyph_entry &glyph = get_glyph(font, code);
        if (!glyph.texture) return;
        get_text_sink().draw_quad(font, &glyph, x, y);
        drawn_ = true;
    }

  private:
    bool drawn_ = false;
};

// The state 2D text draws in, set before a text's first glyph and put back after its last,
// so the text leaves what each of its glyphs alone would leave: texturing on, depth test and
// lighting off, blending as the text asks; afterwards texturing off and the rest on. A text in
// which no glyph is due changes nothing.
class flat_glyphs {
  public:
    explicit flat_glyphs(int blend) : blend_(blend) {}
    flat_glyphs(const flat_glyphs &) = delete;
    flat_glyphs &operator=(const flat_glyphs &) = delete;
    ~flat_glyphs() {
        if (!entered_) return;
        if (!blend_) glEnable(GL_BLEND);
        glEnable(GL_LIGHTING);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_TEXTURE_2D);
    }
    void draw(int font, float x, float y, int code) {
        if (!entered_) enter();
        quads_.draw(font, x, y, code);
    }

  private:
    void enter() {
        entered_ = true;
        glEnable(GL_TEXTURE_2D);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        if (blend_) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisable(GL_BLEND);
        }
    }
    int blend_;
    bool entered_ = false;
    glyph_quads quads_; // ended after the state is put back: neither touches the other's
};

// The state of billboard glyphs, set before a text's first glyph that has a texture and put
// back after the text: lighting and culling off, smooth shading, texturing, blending and the
// alpha test on; afterwards the alpha test and texturing off, lighting and culling on and no
// texture bound.
class billboard_glyphs {
  public:
    billboard_glyphs() = default;
    billboard_glyphs(const billboard_glyphs &) = delete;
    billboard_glyphs &operator=(const billboard_glyphs &) = delete;
    ~billboard_glyphs() {
        if (!entered_) return;
        glDisable(GL_ALPHA_TEST);
        glEnable(GL_LIGHTING);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
        glEnable(GL_CULL_FACE);
    }
    void draw(int font, const float point[3], int code, float scale) {
        const glyph_entry &glyph = get_glyph(font, code);
        if (!glyph.texture) return;
        if (!entered_) enter();
        get_text_sink().draw_billboard(font, &glyph, point, scale);
    }

  private:
    void enter() {
        entered_ = true;
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        glShadeModel(GL_SMOOTH);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, BILLBOARD_ALPHA_CUT);
    }
    bool entered_ = false;
};

// The glyphs of rich text, its codes applied, in the state the rich drawer set.
void draw_rich_glyphs(int font, float x, float y, const wchar16 *text) {
    glyph_quads quads;
    for (size_t i = 0; text[i]; i++) {
        if (is_font_code(text + i)) {
            int n = text[i + 1] - '0';
            if (n >= FONT_SMALL && n < FONT_COUNT) font = n;
            i += 2;
            if (!text[i]) break;
        }
        if (!take_color_code(text, i)) break;
        int code = glyph_code(text[i]);
        if (text[i] == '!' && is_digit(text[i + 1]) && is_digit(text[i + 2]) &&
            is_digit(text[i + 3])) {
            code = (text[i + 1] - '0') * 100 + (text[i + 2] - '0') * 10 + (text[i + 3] - '0');
            i += 3;
        }
        if (code == 0) continue;
        quads.draw(font, x, y, code);
        x += static_cast<float>(get_glyph(font, code).width);
    }
}

} // namespace

float measure_text_w(int font, const wchar16 *text) {
    float width = 0;
    for (size_t i = 0; text && text[i]; i++)
        width += static_cast<float>(get_glyph(font, glyph_code(text[i])).width);
    return width;
}

float measure_text_codes(int font, const char *text) {
    return measure_skipping_codes(font, text);
}

float measure_text_utf8(int font, const char *text) {
    decoded_text decoded(text);
    return measure_skipping_codes(font, decoded.units);
}

int text_width_wide(int font, const wchar16 *text) {
    return static_cast<int>(measure_text_w(font, text));
}

float text_center_x(int font, const char *text) {
    return window_width() / 2 - measure_text_codes(font, text) / 2;
}

void draw_text_codes(int font, float x, float y, const char *text) {
    flat_glyphs glyphs(1);
    for (size_t i = 0; text && text[i]; i++) {
        if (!take_color_code(text, i)) break;
        int code = glyph_code(text[i]);
        glyphs.draw(font, x, y, code);
        x += static_cast<float>(measure_char(font, code));
    }
}

void draw_text_codes_right(int font, float x, float y, const char *text) {
    draw_text_codes(font, window_width() - x - measure_text_codes(font, text), y, text);
}

void draw_text_codes_centered(int font, float y, const char *text, float dx) {
    draw_text_codes(font, text_center_x(font, text) + dx, y, text);
}

void draw_text_aligned(int font, int left, float x, float y, const char *text) {
    if (left)
        draw_text_codes(font, x, y, text);
    else
        draw_text_codes_right(font, x, y, text);
}

void draw_text_bold(float x, float y, const char *text, int bold) {
    draw_text_codes(FONT_SMALL, x, y, text);
    if (bold) draw_text_codes(FONT_SMALL, x + 1, y, text);
}

void draw_text_fixed_centered(int font, float y, const char *text) {
    if (!text) return;
    float cell = static_cast<float>(get_font(font).widest);
    size_t count = std::strlen(text);
    float x = window_width() / 2 - static_cast<float>(count) * cell / 2;
    flat_glyphs glyphs(1);
    for (size_t i = 0; i < count; i++)
        glyphs.draw(font, x + static_cast<float>(i) * cell, y, glyph_code(text[i]));
}

void draw_chat_text_w(int font, float x, float y, const wchar16 *text, int blend) {
    if (!text) return;
    {
        flat_glyphs glyphs(blend);
        for (size_t i = 0; text[i]; i++) {
            if (is_byte_order_mark(text[i])) continue;
            if (!take_color_code(text, i)) break;
            int code = glyph_code(text[i]);
            glyphs.draw(font, x, y, code);
            x += static_cast<float>(get_glyph(font, code).width);
        }
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

void draw_text_codes_w(int font, float x, float y, const wchar16 *text) {
    draw_chat_text_w(font, x, y, text, 1);
}

void draw_text_colored(float x, float y, const wchar16 *text, int blend) {
    draw_chat_text_w(FONT_SMALL, x, y, text, blend);
}

void draw_text_rich_w(int font, float x, float y, const wchar16 *text) {
    if (!text) return;
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    draw_rich_glyphs(font, x, y, text);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
}

void draw_text_rich(int font, float x, float y, const char *utf8) {
    decoded_text decoded(utf8);
    draw_text_rich_w(font, x, y, decoded.units);
}

void draw_text_rich_right(int font, float x, float y, const char *utf8) {
    decoded_text decoded(utf8);
    float width = measure_skipping_codes(font, decoded.units);
    draw_text_rich_w(font, window_width() - x - width, y, decoded.units);
}

void draw_glyph(int font, float x, float y, int code) {
    glyph_quads().draw(font, x, y, code);
}

void draw_glyph_2d(int font, float x, float y, int code, int blend) {
    flat_glyphs(blend).draw(font, x, y, code);
}

void draw_text_3d(int font, float x, float y, float z, float dx, float dy, float dz, float size,
                  const char *text) {
    if (!text) return;
    float scale = size / BILLBOARD_PIXELS;
    float half = static_cast<float>(std::strlen(text)) / 2 * scale;
    const float direction[3] = {dx, dy, dz};
    float point[3] = {x - half * dx, y - half * dy, z - half * dz};
    billboard_glyphs glyphs;
    for (size_t i = 0; text[i]; i++) {
        if (!take_color_code(text, i)) break;
        int code = glyph_code(text[i]);
        glyphs.draw(font, point, code, scale);
        float step = static_cast<float>(measure_char(font, code)) * scale;
        for (int k = 0; k < 3; k++) point[k] += step * direction[k];
    }
}
