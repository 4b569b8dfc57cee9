/*
 * Builds on the set_up_ functions of screen_parts: they give a widget its common look, and the
 * functions here then add a listener or replace single colours, so their order matters.
 */
#include "gui/screens/screen_style.h"

#include "gui/screens/screen_parts.h"
#include "gui/widgets/truetypefont.h"

#include <guichan/widgets/button.hpp>
#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/window.hpp>

void make_button(gcn::Button &button, const char *caption, const std::string &id,
                 gcn::ActionListener *listener, TrueTypeFont *font) {
    // Passing the button's own base colour back leaves it unchanged.
    set_up_button(button, caption, id.c_str(), font, button.getBaseColor());
    button.addActionListener(listener);
}

void style_screen_window(gcn::Window &window, TrueTypeFont &font) {
    font.setColor(0, 0, 0, 255);
    window.setFont(&font);
    window.setTitleBarHeight(SCREEN_TITLE_BAR_HEIGHT);
    window.setBaseColor(color_window_base);
}

void style_check_box(gcn::CheckBox &box, int alpha) {
    box.setCaption("");
    set_up_check_box(box);
    gcn::Color ground = color_field_ground, mark = color_white;
    // Both colours are copies, so the shared constants keep their full alpha. They are set after
    // set_up_check_box(), which would overwrite them.
    ground.a = mark.a = alpha;
    box.setBackgroundColor(ground);
    box.setForegroundColor(mark);
}

void make_ok_cancel(gcn::Button &ok, gcn::Button &cancel, TrueTypeFont &font,
                    gcn::ActionListener *listener) {
    make_button(ok, "OK", "ok", listener, &font);
    make_button(cancel, "Cancel", "cancel", listener, &font);
    ok.setBaseColor(color_window_base);
    cancel.setBaseColor(color_window_base);
    // Works only after make_button() has sized "Cancel" to its caption.
    ok.setWidth(cancel.getWidth());
}
