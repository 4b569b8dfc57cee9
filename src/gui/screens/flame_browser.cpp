/*
 * Turns the typed slot texts into numbers, steps and clamps them, and sends them to the console as
 * one load line. The text fields hold the ids: a press on a step button rewrites one field, then
 * apply reads all five back, clamps them and loads them. The step functions may therefore return a
 * number outside the cache's range, because apply corrects it before the load. The top container
 * only borrows the window member, so shown_ has to match whether the window is added.
 */
#include "gui/screens/flame_browser.h"

#include "gui/console/console_commands.h"
#include "gui/menus/display_table.h"
#include "gui/menus/menu_states.h"
#include "gui/screens/screen_style.h"
#include "gui/widgets/widgets.h"
#include "online/customs/customs_files.h"
#include "render/fonts.h"

#include <climits>
#include <cstdlib>

namespace {

enum {
    FIELD_WIDTH = 40,
    ROW_Y = 20,
    LABEL_X = 5,
    GAP = 5,
    BUTTON_ROWS = 10, // the buttons stand ten label heights (and ROW_Y) down
    WINDOW_X = 10,
    WINDOW_Y = 10,
};

const gcn::Color button_base(255, 255, 255, 255);

} // namespace

int flame_slot_number(const std::string &text) {
    // strtol stops at the first character that doesn't belong to the number, so "7x" gives 7 and
    // "abc" gives 0. It saturates instead of overflowing, and the two checks do the same where
    // long is wider than int.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

std::string flame_slot_up(const std::string &text, int count) {
    const int v = flame_slot_number(text);
    // A negative id becomes a huge unsigned number and so wraps to 0: with count 5, 3 gives 4,
    // while 4 and -2 give 0. With count 0 the limit is the largest unsigned value, so 0 gives 1,
    // which the clamp in apply takes back to 0.
    const bool below_last = static_cast<unsigned>(v) < static_cast<unsigned>(count - 1);
    return std::to_string(below_last ? static_cast<long long>(v) + 1 : 0);
}

std::string flame_slot_down(const std::string &text, int count) {
    int v = flame_slot_number(text);
    if (v == 0) v = count;
    // Widened first, since INT_MIN less one doesn't fit an int. With count 5, 0 becomes 5 and then
    // 4; with count 0 it gives -1, which apply clamps to 0.
    return std::to_string(static_cast<long long>(v) - 1);
}

void clamp_flame_slots(flame_slot_texts &slots, int count) {
    const int last = count > 0 ? count - 1 : 0;
    for (std::string &slot : slots) {
        int v = flame_slot_number(slot);
        if (v < 0) v = 0;
        if (v > last) v = last;
        slot = std::to_string(v);
    }
}

std::string flame_load_line(const flame_slot_texts &slots) {
    std::string line = "0";
    for (const std::string &slot : slots) line += " " + slot;
    return line;
}

FlameBrowser::FlameBrowser(gcn::Container *top) : top_(top), font_(FONT_MEDIUM), window_("Flames") {
    style_screen_window(window_, font_);
    make_button(close_, "Close", "close", this, &font_);
    make_button(load_, "Load", "load", this, &font_);
    load_.setWidth(close_.getWidth());
    close_.setBaseColor(button_base);
    load_.setBaseColor(button_base);
    for (int i = 0; i < FLAME_COUNT; ++i) {
        labels_[i].setCaption(std::to_string(i) + ":");
        labels_[i].adjustSize();
        fields_[i].setText("0");
        fields_[i].setWidth(FIELD_WIDTH);
        fields_[i].setBaseColor(color_shade);
        fields_[i].addFocusListener(&text_focus_listener());
        make_button(minus_[i], "-", std::to_string(FLAME_MINUS_ID + i), this);
        make_button(plus_[i], "+", std::to_string(FLAME_PLUS_ID + i), this);
        const int h = labels_[i].getHeight();
        // Rows stand two label heights apart, so five rows fill the ten heights above the buttons:
        // with labels 15 high the last row is at 140 and the buttons are at 170.
        const int y = ROW_Y + 2 * h * i;
        const int label_w = labels_[i].getWidth(), field_w = fields_[i].getWidth();
        window_.add(&labels_[i], LABEL_X, y);
        window_.add(&fields_[i], label_w + 2 * GAP, y);
        window_.add(&minus_[i], label_w + field_w + 3 * GAP, y);
        window_.add(&plus_[i], minus_[i].getWidth() + field_w + label_w + 4 * GAP, y);
    }
    const int buttons_y = BUTTON_ROWS * labels_[0].getHeight() + ROW_Y;
    window_.add(&close_, 2 * GAP, buttons_y);
    window_.add(&load_, close_.getWidth() + 3 * GAP, buttons_y);
    window_.resizeToContent();
}

FlameBrowser::~FlameBrowser() {
    // Takes the window out of the container before the members it points to are destroyed; does
    // nothing when already hidden.
    hide();
}

void FlameBrowser::show() {
    if (shown_) return;
    shown_ = true;
    top_->add(&window_, WINDOW_X, WINDOW_Y);
}

void FlameBrowser::hide() {
    if (!shown_) return;
    shown_ = false;
    // Focus is given up while the fields are still in the container, so a hidden field doesn't go
    // on taking the game's keys.
    for (gcn::UTF8TextField &field : fields_) drop_text_focus(field);
    top_->remove(&window_);
}

void FlameBrowser::action(const gcn::ActionEvent &event) {
    const std::string &id = event.getId();
    if (id == "close") {
        close_overlay_screens(DISPLAY_FLAME_BROWSER);
        return;
    }
    if (id == "load") {
        apply();
        return;
    }
    const int count = flame_cache_count();
    // Id "2" is "+" of slot 2 and "18" its "-". Either one ends in apply, so a press on one slot
    // also clamps and reloads the other four.
    for (int i = 0; i < FLAME_COUNT; ++i) {
        gcn::UTF8TextField &field = fields_[i];
        if (id == std::to_string(FLAME_PLUS_ID + i)) {
            field.setText(flame_slot_up(field.getText(), count));
            apply();
        } else if (id == std::to_string(FLAME_MINUS_ID + i)) {
            field.setText(flame_slot_down(field.getText(), count));
            apply();
        }
    }
}

void FlameBrowser::apply() {
    flame_slot_texts slots;
    for (int i = 0; i < FLAME_COUNT; ++i) slots[i] = fields_[i].getText();
    clamp_flame_slots(slots, flame_cache_count());
    // The clamped texts go back into the fields first, so the window shows the ids that are
    // loaded.
    for (int i = 0; i < FLAME_COUNT; ++i) fields_[i].setText(slots[i]);
    command_loadflame(flame_load_line(slots).c_str());
}
