/*
 * Pairs each rule key with the texts a player reads about it, and turns a row index plus a text
 * value into a change of the free-play record. The table holds no current values:
 * set_game_rule_text takes only the key from a row, and find_rule_id and apply_rule do the lookup
 * and the parsing. Some rows write the same field of that record, so the order in which they are
 * applied can change the result.
 */
#include "core/content/game_rule_settings.h"

#include "core/content/game_rules.h"

// Rows 3 to 6 all write the record's flags field: "flags" replaces it whole, while the three
// on/off rows set or clear one bit each. So flags "3" followed by fracture "1" gives 3 | 8 = 11,
// but in the reverse order the fracture bit is lost and 3 remains.
const game_rule_setting game_rule_settings[GAME_RULE_SETTING_COUNT + 1] = {
    {"mod", "Mod", "Game modifier",
     "Click to select a modifier (resets the game rules to the ones defined in the modifier)", 1},
    {"matchframes", "Match frames", "Number of frames in a match", "", 2},
    {"turnframes", "Turn frames", "Number of frames in every match turn", "E.g.: 50  or  20,30,40",
     3},
    {"flags", "Flags", "0 = None , 1 = DQ , 2 = Decap , 4 = No gripping , 8 - Fractures",
     "Add value to combine. E.g. 3 = DQ and Decap", 4},
    {"dismemberment", "Dismemberment", "1 = Enables dismemberment", "", 5},
    {"fracture", "Fracture", "1 = Enables fractures", "", 6},
    {"disqualification", "Disqualifications", "1 = Enables disqualification", "", 7},
    {"dqtimeout", "DQ timeout", "Grace period for disqualification", "", 8},
    {"dqflag", "DQ flag", "0 = None , 1 = Immediate DQ outside dojo (even if timeout is set)", "",
     9},
    {"dismemberthreshold", "Dismember Threshold", "Force threshold for joints dismemberment", "",
     10},
    {"fracturethreshold", "Fracture Threshold", "Force threshold for fractures", "", 11},
    {"dojotype", "Dojo Type", "0 = Square dojo , 1 = Round dojo", "", 12},
    {"dojosize", "Dojo Size", "Size of dojo", "", 13},
    {"engagedistance", "Engage Distance", "Initial distance between opponents", "", 14},
    {"engageheight", "Engage Height", "Initial height of opponents", "", 15},
    {"engagerotation", "Engage Rotation", "Rotation of opponents",
     "E.g. 180 makes opponents stand back to back", 16},
    {"engagespace", "Engage Space", "Distance between by standers in 2 vs 2 matches", "", 17},
    {"engageplayerpos", "Players Engage Position",
     "Sets the engage position in space for all players", "E.g. 0,2,0, 0,0,4", 18},
    {"engageplayerrot", "Players Engage Rotation",
     "Sets the engage rotation for all players (currently around Z axis only)",
     "Engage position must be set.  E.g. 0,0,90, 0 0 0", 19},
    {"damage", "Damage", "Determines what damage rewards with score",
     "0 = Damage to opponent , 1 = Damage to anyone , 2 = Damage to player", 20},
    {"gravity", "Gravity", "Sets the gravity force in the game",
     "E.g. 0 0 -9.82 (Sets to the gravity on Earth)", 21},
    {"sumo", "Sumo", "Which bodyparts are exempted for causing loss (DQ) or damage",
     "0 = Classic (Feet and hands) , 1 = Sumo (Wrists, feet and hands)", 22},
    {"rpg", "Rpg", "1 = Enables rpg", "", 23},
    {nullptr, nullptr, nullptr, nullptr, 0},
};

// The upper bound is the row count, not the array size, so index 23, the end row with its null
// key, is turned away too.
void set_game_rule_text(int index, const char *text) {
    if (index < 0 || index >= GAME_RULE_SETTING_COUNT) return;
    // The result is dropped, so a refused mod name silently leaves the earlier one in place. Null
    // text counts as empty, which sets a plain integer rule to 0; numbers beyond int32 are
    // clamped, as rule_value_fits is not consulted here.
    apply_rule(find_rule_id(game_rule_settings[index].key), text, get_freeplay_rules(),
               RULE_FROM_SETTINGS);
}
