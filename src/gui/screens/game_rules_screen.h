// The Game Rules screen (display 13): the first 22 rules of the rule key table ("mod" to
// "sumo"), each its key with a check box (on/off rules) or a field (text and number rules),
// a "New game" box and "OK" and "Cancel". The rules shown are the multiplayer rules while in
// multiplayer play and the free-play rules otherwise, read again at every showing. "OK" hands
// each changed rule to the console's "set" (online one "set" line to the server per rule,
// offline the free-play rule set and printed), then, with "New game" on, to its "reset", and
// closes the screen back to the game; "Cancel" only closes it. Main thread only.
#pragma once

#include "gui/screens/setting_rows.h"

#include <guichan/widgets/checkbox.hpp>

#include <string>
#include <vector>

enum { GAME_RULES_SHOWN_ROWS = 22 };

// What the screen's rows hold, row by row.
using game_rule_values = row_values<GAME_RULES_SHOWN_ROWS>;

// The shown rules' current texts: a box is on unless the text is "0"; a field takes the text.
game_rule_values read_game_rule_values();
// The "set" arguments for the rows that differ from the rules' current texts, in row order:
// "key text" for a field whose text differs exactly (at most 255 characters), "key 0" or
// "key 1" for a box that differs from the current text as a number.
std::vector<std::string> game_rule_changes(const game_rule_values &values);

class GameRules : public settings_screen<GAME_RULES_SHOWN_ROWS> {
  public:
    explicit GameRules(gcn::Container *top);
    void fill() override;
    // Each change through "set", then "reset" when "New game" is on, then back to the game.
    void apply() override;

    gcn::CheckBox &newGameBox() { return new_game_; }

  private:
    // Back to the game.
    void cancel() override;
    // At (5, 5).
    void place(int &x, int &y) const override;

    gcn::CheckBox new_game_;
};
