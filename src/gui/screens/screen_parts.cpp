/*
 * Gives buttons, text fields and check boxes their shared look, setting what affects their size
 * before adjusting it.
 */
#include "gui/screens/screen_parts.h"

#include <guichan/widgets/button.hpp>
#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/textfield.hpp>

void set_up_button(gcn::Button &button, const char *caption, const char *id, gcn::Font *font,
                   const gcn::Color &base) {
    button.setCaption(caption);
    button.setActionEventId(id);
    button.setFont(font);
    button.setBaseColor(base);
    // Comes after the caption and font, since both decide the size.
    button.adjustSize();
}

void set_up_text_field(gcn::TextField &field, gcn::Font *font, int width) {
    field.setFont(font);
    field.setBackgroundColor(color_field_ground);
    field.setForegroundColor(color_white);
    field.adjustSize();
    // Must follow adjustSize(), which would otherwise replace the given width.
    field.setWidth(width);
}

void set_up_check_box(gcn::CheckBox &box) {
    box.setBackgroundColor(color_field_ground);
    box.setForegroundColor(color_white);
    box.adjustSize();
}
