// The game rules that the Game Rules screen shows and the settings file stores, and the one
// way a stored text value reaches the free-play rules.
#pragma once

#include <cstdint>

enum { GAME_RULE_SETTING_COUNT = 23 };

struct game_rule_setting {
    const char *key; // the rule key, also the settings file key
    const char *caption;
    const char *help;
    const char *hint; // empty when the row has none
    int32_t number;   // 1 to 23: the row's index plus one
};

// 23 rows in rule id order (mod to rpg), then an end row of zeros.
extern const game_rule_setting game_rule_settings[GAME_RULE_SETTING_COUNT + 1];

// Applies text to the free-play rules as row index's rule (index 0 to 22; any other index
// does nothing). Unlike set_rule, no set mark is consulted, a mod needs only a plain name and
// "rpg" changes nothing.
void set_game_rule_text(int index, const char *text);
