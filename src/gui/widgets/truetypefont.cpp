/*
 * Measures and draws toolkit text through the text renderer, keeping just a font number, a colour
 * and a mask flag. Drawing first makes the font's colour the renderer's current one, then adds the
 * clip area's offset to the widget's coordinates, because the renderer is handed the final
 * position. Measuring uses the same font and mask flag but needs no graphics, so layout code can
 * call it at any time.
 */
#include "gui/widgets/truetypefont.h"

#include "core/base/named_colors.h"
#include "platform/string_util.h"
#include "render/current_color.h"
#include "render/fonts.h"
#include "render/text_draw.h"

#include <guichan/exception.hpp>
#include <guichan/graphics.hpp>
#include <guichan/opengl/openglgraphics.hpp>

#include <algorithm>

namespace {

constexpr int MASK_WIDTH_LIMIT = 20; // a password shows its length only up to here
constexpr char MASK_CHARACTER = '*';
constexpr float CHANNEL_MAX = 255;
const char *const NOT_OPENGL = "TrueTypeFont::drawString. Graphics object not an OpenGL "
                               "graphics object!";
const char *const SOURCE_FILE = "src/gui/truetypefont";

// The clip area's offset (the widget's place on the screen) of the OpenGL graphics; any
// other graphics is refused on behalf of function.
const gcn::ClipRectangle &opengl_clip(gcn::Graphics *graphics, const char *function) {
    // The cast also gives null for a null pointer, so that is refused with the same exception.
    if (!dynamic_cast<gcn::OpenGLGraphics *>(graphics))
        throw gcn::Exception(NOT_OPENGL, function, SOURCE_FILE, 0);
    return graphics->getCurrentClipArea();
}

} // namespace

gcn::Color color_from_index(int index, float alpha) {
    const float *rgb = get_color(index);
    return gcn::Color(
        static_cast<int>(rgb[0] * CHANNEL_MAX), static_cast<int>(rgb[1] * CHANNEL_MAX),
        static_cast<int>(rgb[2] * CHANNEL_MAX), static_cast<int>(alpha * CHANNEL_MAX));
}

TrueTypeFont::TrueTypeFont(int font) : font_(font), color_(0, 0, 0, 255) {}

void TrueTypeFont::setColor(int r, int g, int b, int a) {
    color_ = gcn::Color(r, g, b, a);
}

void TrueTypeFont::setColorIndex(int index, float alpha) {
    color_ = color_from_index(index, alpha);
}

void TrueTypeFont::setMasked(bool masked) {
    masked_ = masked;
}

int TrueTypeFont::getWidth(const std::string &text) const {
    if (masked_) {
        // Stars are measured in place of the text, so the width tells nothing of the characters
        // typed. The length is in bytes: a two-byte character counts as two stars.
        std::string stars(std::min<size_t>(text.size(), MASK_WIDTH_LIMIT), MASK_CHARACTER);
        return static_cast<int>(measure_text_codes(font_, stars.c_str()));
    }
    // A fraction of a pixel is dropped, so a text 100.9 wide reports 100 and still passes a limit
    // of 100.
    return static_cast<int>(measure_text_utf8(font_, text.c_str()));
}

int TrueTypeFont::getHeight() const {
    return get_font_line_height(font_);
}

void TrueTypeFont::drawString(gcn::Graphics *graphics, const std::string &text, int x, int y) {
    // The toolkit's own call has no alignment to pass, so text drawn through it starts at x.
    drawString(graphics, text, x, y, TEXT_ALIGN_LEFT);
}

void TrueTypeFont::drawString(gcn::Graphics *graphics, const std::string &text, int x, int y,
                              int alignment) {
    // Leaves before the graphics is checked, so an empty text does not throw on any graphics.
    if (text.empty()) return;
    set_current_color(color_.r / CHANNEL_MAX, color_.g / CHANNEL_MAX, color_.b / CHANNEL_MAX,
                      color_.a / CHANNEL_MAX);
    const gcn::ClipRectangle &clip = opengl_clip(graphics, "TrueTypeFont::drawString");
    float top = static_cast<float>(y + clip.yOffset);
    // The mask is tested first, so a masked font ignores right alignment. The right-aligned call
    // leaves out clip.xOffset because its x counts from the window's right edge, not from the
    // widget; the vertical offset still applies.
    if (masked_)
        draw_text_rich(font_, static_cast<float>(x + clip.xOffset), top,
                       mask_text(text.c_str(), MASK_CHARACTER));
    else if (alignment == TEXT_ALIGN_RIGHT)
        draw_text_rich_right(font_, static_cast<float>(x), top, text.c_str());
    else
        draw_text_rich(font_, static_cast<float>(x + clip.xOffset), top, text.c_str());
}

void TrueTypeFont::drawStringf(gcn::Graphics *graphics, const std::string &text, float dx,
                               float dy) {
    if (text.empty()) return;
    const gcn::ClipRectangle &clip = opengl_clip(graphics, "TrueTypeFont::drawStringf");
    // A channel below 255 counts as off: (255, 200, 0) is drawn as pure red. The alpha of color_
    // is not used, and the text is drawn opaque.
    auto full_or_off = [](int channel) { return channel == 255 ? 1.0f : 0.0f; };
    set_current_color(full_or_off(color_.r), full_or_off(color_.g), full_or_off(color_.b), 1);
    draw_text_rich(font_, static_cast<float>(clip.xOffset) + dx,
                   static_cast<float>(clip.yOffset) + dy, text.c_str());
}
