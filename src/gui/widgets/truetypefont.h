// The toolkit font of every GUI text: a font of the text renderer (render/fonts.h) in one
// colour of its own, measured and drawn with the renderer's rich text, so that colour, font
// and character codes in a caption take effect. A masked font (a password field) measures at
// most 20 asterisks and draws one asterisk per byte of the text. Drawing needs the toolkit's
// OpenGL graphics (the only graphics the program installs): any other graphics is refused
// with a gcn::Exception. An empty text draws nothing and touches no state. Main thread only.
#pragma once

#include <guichan/color.hpp>
#include <guichan/font.hpp>

#include <string>

namespace gcn {
class Graphics;
}

// The alignment drawString takes: right ends the text x pixels from the window's right edge;
// every other value is left-aligned.
enum text_alignment { TEXT_ALIGN_LEFT = 0, TEXT_ALIGN_RIGHT = 2 };

class TrueTypeFont : public gcn::Font {
  public:
    // font: a row of the font table (font_id); black, not masked.
    explicit TrueTypeFont(int font);

    void setColor(int r, int g, int b, int a);
    // Row index of the named colours at alpha (0..1), each channel times 255, truncated.
    void setColorIndex(int index, float alpha);
    void setMasked(bool masked);
    const gcn::Color &getColor() const { return color_; }
    int getFontNumber() const { return font_; }

    int getWidth(const std::string &text) const override;
    int getHeight() const override;
    void drawString(gcn::Graphics *graphics, const std::string &text, int x, int y) override;
    void drawString(gcn::Graphics *graphics, const std::string &text, int x, int y, int alignment);
    // At a fractional offset from the clip area's corner, every channel either full or off
    // (the hover caption of the buttons); no masking, no alignment.
    void drawStringf(gcn::Graphics *graphics, const std::string &text, float dx, float dy);

  private:
    int font_;
    gcn::Color color_;
    bool masked_ = false;
};

// The toolkit colour of a named-colour row at alpha 0..1.
gcn::Color color_from_index(int index, float alpha);
