// What the GUI's screens share in their looks: buttons made in one step; for the settings
// screens a window titled in its own medium font in black, with a title bar 30 pixels high
// over a white, nearly opaque base, dark check boxes without a caption, and the button pair
// that closes a screen, "OK" as wide as "Cancel". Main thread only.
#pragma once

#include <guichan/actionlistener.hpp>
#include <guichan/color.hpp>

#include <string>

class TrueTypeFont;
namespace gcn {
class Button;
class CheckBox;
class Window;
} // namespace gcn

inline const gcn::Color color_window_base(255, 255, 255, 250);

enum { SCREEN_TITLE_BAR_HEIGHT = 30 };

// A button with caption and action id reporting to listener, sized to its caption in font
// (null: the toolkit's global font).
void make_button(gcn::Button &button, const char *caption, const std::string &id,
                 gcn::ActionListener *listener, TrueTypeFont *font = nullptr);
// font becomes black and the window's font; the title bar and base as above.
void style_screen_window(gcn::Window &window, TrueTypeFont &font);
// No caption, a background of (24, 24, 24, alpha) and a white foreground of the same alpha.
void style_check_box(gcn::CheckBox &box, int alpha);
// "OK" (action id "ok") and "Cancel" ("cancel") in font on the window base, reporting to
// listener; "OK" as wide as "Cancel".
void make_ok_cancel(gcn::Button &ok, gcn::Button &cancel, TrueTypeFont &font,
                    gcn::ActionListener *listener);
