#include "gui/screens/game_rules_screen.h"

#include "core/content/game_rules.h"
#include "core/state/game_state.h"
#include "gui/console/console_commands.h"
#include "gui/menus/display_table.h"
#include "gui/menus/menu_states.h"
#include "gui/screens/screen_style.h"

#include <cstdlib>

namespace {

enum {
    NEW_GAME_X = 10,
    NEW_GAME_Y = 445,
    BUTTON_Y = 442,     // the last row's check box reaches 440 with its frame
    CANCEL_RIGHT = 140, // "Cancel" stands at twice (this less its width)
    OK_RIGHT = 290,
    WINDOW_X = 5,
    WINDOW_Y = 5,
    NEW_GAME_ALPHA = 255,
    SET_TEXT_MAX = 255,
};

const gcn::Color field_text_color(24, 24, 24, 255);

const row_layout layout = {.row_height = 20,
                           .label_x = 10,
                           .box_x = 220,
                           .box_dy = 2,
                           .box_alpha = 250,
                           .field_x = 170,
                           .field_width = 120,
                           .field_text = &field_text_color};

bool is_on_off(int row) {
    return rule_key_table[row].type == RULE_TYPE_ON_OFF;
}

// A row's text from the rules the screen shows and changes, read in the match's mode.
std::string current_text(int row) {
    const bool online = is_online();
    const game_rules *rules = online ? get_multiplayer_rules() : get_freeplay_rules();
    return rule_text_by_name(rule_key_table[row].key, online, rules);
}

} // namespace

game_rule_values read_game_rule_values() {
    game_rule_values values;
    for (int row = 0; row < GAME_RULES_SHOWN_ROWS; ++row) {
        values.take(row, current_text(row));
    }
    return values;
}

std::vector<std::string> game_rule_changes(const game_rule_values &values) {
    std::vector<std::string> changes;
    for (int row = 0; row < GAME_RULES_SHOWN_ROWS; ++row) {
        const std::string current = current_text(row);
        const std::string key = rule_key_table[row].key;
        if (is_on_off(row)) {
            const int on = values.on[row] ? 1 : 0;
            if (on != std::atoi(current.c_str())) changes.push_back(key + " " + std::to_string(on));
        } else if (values.text[row] != current) {
            changes.push_back((key + " " + values.text[row]).substr(0, SET_TEXT_MAX));
        }
    }
    return changes;
}

GameRules::GameRules(gcn::Container *top)
    : settings_screen(top, "Game Rules"), new_game_("New game", true) {
    for (int row = 0; row < GAME_RULES_SHOWN_ROWS; ++row) {
        rows_.add(window_, layout, row, rule_key_table[row].key, is_on_off(row));
        if (checkBox(row)) checkBox(row)->setSelected(true);
    }
    style_check_box(new_game_, NEW_GAME_ALPHA);
    new_game_.setCaption("New game");
    new_game_.adjustSize();
    window_.add(&new_game_, NEW_GAME_X, NEW_GAME_Y);
    placeButtons(2 * (CANCEL_RIGHT - cancel_.getWidth()), OK_RIGHT - ok_.getWidth(), BUTTON_Y);
}

void GameRules::fill() {
    rows_.show(read_game_rule_values());
}

// The changes are all decided before the first is made: offline a set rule can change the
// text of another (the dismemberment box follows the flags), which must not undo the edit.
void GameRules::apply() {
    for (const std::string &change : game_rule_changes(rows_.values())) command_set(change.c_str());
    if (new_game_.isSelected()) command_reset(nullptr);
    cancel();
}

void GameRules::cancel() {
    close_overlay_screens(DISPLAY_GAME_RULES);
}

void GameRules::place(int &x, int &y) const {
    x = WINDOW_X;
    y = WINDOW_Y;
}
