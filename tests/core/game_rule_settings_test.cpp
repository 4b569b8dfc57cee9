/*
 * Checks the table of game rule settings and set_game_rule_text, which applies a text to the
 * free-play rules by row index. A case turns a key into its row, sets the text and reads the rule
 * back through rule_text_by_name or from the record. Several cases set the same rule through
 * set_rule as well, to pin down where the two paths differ: marks, the mod file and the rpg
 * switch. The record and the marks are shared statics, so the fixture resets them before each
 * case.
 */
#include "core/content/game_rule_settings.h"
#include "core/content/game_rules.h"
#include "core/state/game_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Compares all bytes, including unused array entries and whatever follows a text's terminator.
bool same_bytes(const game_rules &a, const game_rules &b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Walks to the row with the null key. An unknown key records a failure and gives -1, an index that
// set_game_rule_text ignores.
int row_of(const char *key) {
    for (int i = 0; game_rule_settings[i].key; ++i)
        if (std::strcmp(game_rule_settings[i].key, key) == 0) return i;
    ADD_FAILURE() << "no row " << key;
    return -1;
}

// Every case starts in live play with no marks and the free-play rules at the single defaults.
class GameRuleSettings : public testing::Test {
  protected:
    game_rules *rules = get_freeplay_rules();

    void SetUp() override {
        std::memset(get_play_context(), 0, sizeof(play_context));
        std::memset(get_newgame_given(), 0, sizeof(int32_t) * RULE_COUNT);
        // rules_set_defaults leaves some fields alone, such as the engage placement, so the record
        // is zeroed first.
        std::memset(rules, 0, sizeof *rules);
        rules_set_defaults(0, rules);
    }

    void set(const char *key, const char *text) { set_game_rule_text(row_of(key), text); }
    std::string text(const char *key) { return rule_text_by_name(key, 0, rules); }
};

TEST_F(GameRuleSettings, RowsNameTheRulesInIdOrder) {
    for (int i = 0; i < GAME_RULE_SETTING_COUNT; ++i) {
        // Numbers count from 1 while ids count from 0, so row 0 has number 1 and id 0.
        EXPECT_EQ(game_rule_settings[i].number, i + 1);
        EXPECT_EQ(find_rule_id(game_rule_settings[i].key), i) << game_rule_settings[i].key;
        EXPECT_STREQ(game_rule_settings[i].key, rule_key_table[i].key);
        EXPECT_NE(game_rule_settings[i].caption, nullptr);
        EXPECT_NE(game_rule_settings[i].help, nullptr);
        EXPECT_NE(game_rule_settings[i].hint, nullptr);
    }
    // The row after the last setting ends the table; loops such as the one in row_of stop at its
    // null key.
    const game_rule_setting &end = game_rule_settings[GAME_RULE_SETTING_COUNT];
    EXPECT_EQ(end.key, nullptr);
    EXPECT_EQ(end.caption, nullptr);
    EXPECT_EQ(end.number, 0);
}

// read_key differs from key where a switch is stored as a bit of flags, which starts at 2.
// Fracture adds 8 and gives 10, disqualification adds 1 and gives 3, and dismemberment "2" clears
// its bit and gives 0, because only 1 switches it on.
TEST_F(GameRuleSettings, TextsApplyToTheFreePlayRules) {
    struct {
        const char *key;
        const char *value;
        const char *read_key;
        const char *expected;
    } cases[] = {
        {"matchframes", "750", "matchframes", "750"},
        {"turnframes", "20,30,40", "turnframes", "20,30,40"},
        {"turnframes", "50", "turnframes", "50"},
        {"turnframes", "0,-5", "turnframes", "1,1"},
        {"flags", "12", "flags", "12"},
        {"dismemberment", "2", "flags", "0"},
        {"fracture", "1", "flags", "10"},
        {"disqualification", "1", "flags", "3"},
        {"dqtimeout", "30", "dqtimeout", "30"},
        {"dqflag", "1", "dqflag", "1"},
        {"dismemberthreshold", "80", "dismemberthreshold", "80"},
        {"fracturethreshold", "90", "fracturethreshold", "90"},
        {"dojotype", "1", "dojotype", "1"},
        {"dojosize", "250", "dojosize", "250"},
        {"engagedistance", "120", "engagedistance", "120"},
        {"engageheight", "5", "engageheight", "5"},
        {"engagerotation", "180", "engagerotation", "180"},
        {"engagespace", "40", "engagespace", "40"},
        {"engageplayerpos", "0,2,0, 0,0,4", "engageplayerpos", "0.00,2.00,0.00,0.00,0.00,4.00"},
        {"engageplayerpos", "0,2,0", "engageplayerpos", ""},
        {"engageplayerrot", "0,0,90, 0,0,0", "engageplayerrot", "0,0,90,0,0,0"},
        {"damage", "1", "damage", "1"},
        {"gravity", "0 0 -20", "gravity", "0.00 0.00 -20.00"},
        {"gravity", "0 -3", "gravity", "0.00 0.00 -9.82"},
        {"sumo", "1", "sumo", "1"},
        {"sumo", "5", "sumo", "0"},
        {"mod", "classic", "mod", "classic"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value);
        // Each row needs fresh defaults: after dismemberment has cleared flags to 0, fracture
        // would give 8 instead of 10.
        SetUp();
        set(c.key, c.value);
        EXPECT_EQ(text(c.read_key), c.expected);
    }
}

TEST_F(GameRuleSettings, EngagePositionsSetAndClearTheMark) {
    set("engageplayerpos", "0,2,0, 0,0,4");
    // Two fighters with three values each make a complete placement, and the sixth value lands in
    // the second fighter's last entry.
    EXPECT_EQ(rules->engage_set, 1);
    EXPECT_FLOAT_EQ(rules->engage_pos[1][2], 4);
    set("engageplayerrot", "0,0,90");
    // Three rotations are too few for two fighters, so the mark is cleared, yet the values that
    // were read are stored.
    EXPECT_EQ(rules->engage_set, 0);
    EXPECT_EQ(rules->engage_rot[0][2], 90);
}

TEST_F(GameRuleSettings, RpgTextChangesNothing) {
    // Set in the record because the text cannot do it; from the default 0, an ignored "0" would
    // prove nothing.
    rules->rpg = 1;
    set("rpg", "0");
    EXPECT_EQ(rules->rpg, 1);
    // The rule command from outside always switches it off.
    set_rule("rpg", "1", rules);
    EXPECT_EQ(rules->rpg, 0);
}

TEST_F(GameRuleSettings, TheSettingsFileIsNotGuardedByTheMarks) {
    play_context *context = get_play_context();
    // Both sets of marks are filled, so set_rule would be blocked in live play as well as in
    // replay mode.
    for (int32_t &mark : context->rule_set_marks) mark = 1;
    for (int i = 0; i < RULE_COUNT; ++i) get_newgame_given()[i] = 1;
    for (replay_mode_id replay : {REPLAY_OFF, REPLAY_CYCLING}) {
        // A different value for each mode keeps the second pass from succeeding on what the first
        // one left.
        context->replay_mode = replay;
        set("matchframes", replay != REPLAY_OFF ? "600" : "700");
        EXPECT_EQ(rules->matchframes, replay != REPLAY_OFF ? 600 : 700);
    }
    set_rule("matchframes", "800", rules);
    // The context is still in the cycling mode with all marks set, so the 600 of the last pass
    // stands.
    EXPECT_EQ(rules->matchframes, 600);
}

TEST_F(GameRuleSettings, ModNeedsAPlainNameButNoFile) {
    set("mod", "judo.mkm");
    EXPECT_STREQ(rules->mod, "judo.mkm");
    // The same name from outside is refused while the file is missing.
    set_rule("mod", "karate.mkm", rules);
    EXPECT_STREQ(rules->mod, "judo.mkm");

    for (const char *name : {"../x", "a/b", ""}) {
        // Captured anew for each name, so the message found belongs to this name alone.
        testing::internal::CaptureStderr();
        set("mod", name);
        std::string message = testing::internal::GetCapturedStderr();
        EXPECT_NE(message.find("Refusing mod name"), std::string::npos) << name;
        EXPECT_STREQ(rules->mod, "judo.mkm") << name;
    }
}

TEST_F(GameRuleSettings, IndexesOutsideTheTableDoNothing) {
    game_rules before = *rules;
    for (int index : {-1, 23, 1000}) set_game_rule_text(index, "1");
    set_game_rule_text(row_of("matchframes"), nullptr); // a missing text reads as empty
    EXPECT_EQ(rules->matchframes, 0);
    // The null text did change matchframes, to 0. Putting that one field back lets the byte
    // comparison show that the bad indexes changed nothing else.
    rules->matchframes = before.matchframes;
    EXPECT_TRUE(same_bytes(*rules, before));
}

} // namespace
