/*
 * Shows the settings as rows and writes back those that were changed. A row's index is also its
 * setting's index, from reading through display to applying. fill() loads the stored texts into
 * the widgets; apply() collects the widgets' values, compares each with the setting as it is at
 * that moment, and then closes through cancel().
 */
#include "gui/screens/setup_screen.h"

#include "gui/menus/display_table.h"
#include "gui/menus/menu_states.h"
#include "platform/options.h"
#include "platform/setup_settings.h"

#include <cstdio>
#include <cstdlib>

namespace {

enum {
    BUTTON_Y = 350,
    CANCEL_RIGHT = 280, // "Cancel" ends this far right of twice its width
    OK_RIGHT = 300,
    WINDOW_Y = 10,
    SETTING_TEXT_SIZE = 256,
    SET_TEXT_MAX = 255,
};

const row_layout layout = {.row_height = 20,
                           .label_x = 10,
                           .box_x = 250,
                           .box_dy = 2,
                           .box_alpha = 250,
                           .field_x = 220,
                           .field_width = 80,
                           .field_text = nullptr};

bool is_on_off(int row) {
    return setup_settings[row].kind == SETTING_ON_OFF;
}

bool is_number(int row) {
    return setup_settings[row].kind == SETTING_NUMBER;
}

} // namespace

setup_values read_setup_values() {
    setup_values values;
    for (int row = 0; row < SETUP_SHOWN_ROWS; ++row) {
        char text[SETTING_TEXT_SIZE];
        get_setting_text(row, text, sizeof text);
        values.take(row, text);
    }
    return values;
}

void apply_setup_values(const setup_values &values) {
    for (int row = 0; row < SETUP_SHOWN_ROWS; ++row) {
        char current[SETTING_TEXT_SIZE];
        // A setting that cannot be read is left as it is, whatever its row holds.
        if (get_setting_text(row, current, sizeof current) != 0) continue;
        if (is_on_off(row)) {
            const int on = values.on[row] ? 1 : 0;
            // Compared as numbers, so a stored "01" equals a checked box and is not written again,
            // while a stored "2" becomes "1".
            if (on == std::atoi(current)) continue;
            char text[16];
            std::snprintf(text, sizeof text, "%i", on);
            set_setting_text(row, text);
        } else if (is_number(row) && values.text[row] != current) {
            // Only number rows get here; a row of another kind than these two is never set.
            set_setting_text(row, values.text[row].substr(0, SET_TEXT_MAX).c_str());
        }
    }
}

Setup::Setup(gcn::Container *top) : settings_screen(top, "Setup") {
    window_.setMovable(false);
    for (int row = 0; row < SETUP_SHOWN_ROWS; ++row)
        rows_.add(window_, layout, row, setup_settings[row].caption, is_on_off(row));
    // With both buttons 50 wide, "Cancel" starts at 180 and "OK" at 250, leaving 20 pixels between
    // them. This comes after the rows because it also sizes the window to its content.
    placeButtons(CANCEL_RIGHT - 2 * cancel_.getWidth(), OK_RIGHT - ok_.getWidth(), BUTTON_Y);
}

void Setup::fill() {
    rows_.show(read_setup_values());
}

void Setup::apply() {
    apply_setup_values(rows_.values());
    cancel();
}

void Setup::cancel() {
    close_menu_state(MENU_STATE_SETUP);
}

void Setup::place(int &x, int &y) const {
    // Uses the window's final width, set in the constructor: a width option of 1280 and a window
    // of 320 give x 480.
    x = option_table[OPT_WIDTH].value / 2 - window_.getWidth() / 2;
    y = WINDOW_Y;
}
