/*
 * Builds and runs a small window that asks for one name, with its texts, places and reactions
 * taken from a name_dialog_row. A click on either button arrives at action, which calls the row's
 * cancel or, through submit, its on_submit with the name. The window is not closed here: the row's
 * functions are given the dialog and decide. The row is kept by reference, so it must outlive the
 * dialog.
 */
#include "gui/screens/name_dialog.h"

#include "gui/screens/screen_parts.h"
#include "platform/options.h"
#include "platform/string_util.h"
#include "render/fonts.h"

#include <guichan/actionevent.hpp>

namespace {

constexpr int TITLE_BAR_HEIGHT = 30;
constexpr int CANCEL_RIGHT = 180;
constexpr int SUBMIT_X = 200;
constexpr int SHOWN_Y = 200;

const gcn::Color window_base(172, 0, 0, 250);
const gcn::Color button_base(172, 0, 0, 255);

} // namespace

NameDialog::NameDialog(gcn::Container *top, const name_dialog_row &row)
    : top_(top), row_(row), field_font_(FONT_SMALL), font_(FONT_MEDIUM), window_(row.title),
      label_(row.label) {
    field_font_.setColor(255, 255, 255, 255);
    font_.setColor(255, 255, 255, 255);
    if (row.own_title_font) {
        window_.setFont(&font_);
        window_.setTitleBarHeight(TITLE_BAR_HEIGHT);
    }
    window_.setBaseColor(window_base);
    label_.setFont(&font_);
    label_.adjustSize();
    window_.add(&label_, 0, row.row_y);
    set_up_text_field(field_, &field_font_, row.field_width);
    window_.add(&field_, row.field_x, row.row_y);
    set_up_button(cancel_, "cancel", "cancel", &font_, button_base);
    set_up_button(submit_, row.submit, row.submit, &font_, button_base);
    if (row.submit_as_wide) submit_.setWidth(cancel_.getWidth());
    cancel_.addActionListener(this);
    submit_.addActionListener(this);
    // The right edge is fixed: a button 70 pixels wide starts at 110, and 20 pixels stay free
    // before the other one at 200.
    window_.add(&cancel_, CANCEL_RIGHT - cancel_.getWidth(), row.button_y);
    window_.add(&submit_, SUBMIT_X, row.button_y);
    window_.resizeToContent();
}

NameDialog::~NameDialog() {
    hide();
    // The label, field and buttons are declared after window_ and so destroyed before it; they are
    // taken out while all of them still exist.
    window_.clear();
}

void NameDialog::show() {
    if (shown_) return;
    top_->add(&window_, option_table[OPT_WIDTH].value / 2 - window_.getWidth() / 2, SHOWN_Y);
    if (row_.focus_field) field_.requestFocus();
    shown_ = true;
}

void NameDialog::hide() {
    if (!shown_) return;
    top_->remove(&window_);
    shown_ = false;
}

void NameDialog::action(const gcn::ActionEvent &event) {
    if (event.getId() == "cancel")
        row_.cancel(*this);
    else if (event.getId() == row_.submit)
        submit();
}

void NameDialog::submit() {
    char name[SCREEN_TEXT_SIZE];
    // name lives only for this call, so on_submit has to copy it to keep it.
    n_strncpyz(name, field_.getText().c_str(), sizeof name);
    row_.on_submit(*this, name);
}
