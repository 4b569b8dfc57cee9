// The widget conventions the GUI's screens share: a button is the toolkit's button with its
// caption, action id, font and base colour, sized to its caption; a text field and a check box
// are light text on a dark ground. Main thread only.
#pragma once

#include <guichan/color.hpp>

namespace gcn {
class Button;
class CheckBox;
class Font;
class TextField;
} // namespace gcn

// The longest text a screen hands on (a chosen or typed name), with its terminating NUL;
// longer texts are cut to 255 bytes.
constexpr int SCREEN_TEXT_SIZE = 256;

inline const gcn::Color color_field_ground(24, 24, 24, 255);
inline const gcn::Color color_white(255, 255, 255, 255);

void set_up_button(gcn::Button &button, const char *caption, const char *id, gcn::Font *font,
                   const gcn::Color &base);
// Background (24, 24, 24, 255), foreground white; the field also takes its font and width.
void set_up_text_field(gcn::TextField &field, gcn::Font *font, int width);
void set_up_check_box(gcn::CheckBox &box);
