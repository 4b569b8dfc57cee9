/*
 * Checks the game rules record: setting a rule by key or alias, reading it back as text, parsing
 * turn lists and placements, the single and multi defaults, and the marks that block a later
 * change. Most cases fill a local zeroed record with defaults, call set_rule and read the result
 * through text_of or from the fields. The play context, the NEWGAME marks and the game state are
 * shared by the whole program, so the fixture clears the first two before each case. The mod cases
 * also create files under the working directory, since a mod is looked up on disk.
 */
#include "core/content/game_rules.h"
#include "core/state/game_state.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Gives padding and fields that nobody writes a known value, which same_bytes depends on.
game_rules zeroed_rules() {
    game_rules rules;
    std::memset(&rules, 0, sizeof rules);
    return rules;
}

// The defaults do not write all fields, so they go on top of a zeroed record; two calls with the
// same argument then give equal bytes.
game_rules default_rules(int multi) {
    game_rules rules = zeroed_rules();
    rules_set_defaults(multi, &rules);
    return rules;
}

// Stricter than comparing texts: stale turn entries or leftover characters after a terminator also
// count as a difference.
bool same_bytes(const game_rules &a, const game_rules &b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The mode matters for the "default" rule, whose text comes from it and not from the record.
std::string text_of(const char *key, const game_rules &rules, int mode = 0) {
    return rule_text_by_name(key, mode, &rules);
}

// Every case starts in live play with no marks.
class Rules : public testing::Test {
  protected:
    void SetUp() override {
        std::memset(get_play_context(), 0, sizeof(play_context));
        // There is one mark per rule. A mark left by an earlier case would make set_rule skip the
        // change and still return 0.
        std::memset(get_newgame_given(), 0, sizeof(int32_t) * RULE_COUNT);
    }
};

// One call of set_rule and what it must leave behind. The message is compared whole, so an empty
// one means that nothing may be printed.
struct set_rule_case {
    const char *key;
    const char *value;
    int result;
    const char *message;   // expected on stderr
    const char *read_key;  // rule read back afterwards; null: the record must be unchanged
    const char *read_text; // its expected text
};

// Each row starts from the single defaults, where flags is 2. So "fr" adds 8 and reads 10, "dq"
// adds 1 and reads 3, while "flags" replaces the whole value. Numbers are read up to the first
// character that does not fit: "7abc" gives 7 and "junk" gives 0. Keys that exist but cannot be
// set here print a message; unknown keys fail silently.
const set_rule_case set_rule_cases[] = {
    {"matchframes", "300", 0, "", "matchframes", "300"},
    {"mf", "7abc", 0, "", "mf", "7"},
    {"mf", "junk", 0, "", "matchframes", "0"},
    {"tf", "20,30,40", 0, "", "turnframes", "20,30,40"},
    {"flags", "9", 0, "", "flags", "9"},
    {"di", "0", 0, "", "flags", "0"},
    {"dismemberment", "2", 0, "", "dismemberment", "0"}, // only exactly 1 switches it on
    {"fr", "1", 0, "", "flags", "10"},
    {"fracture", "1", 0, "", "fracture", "1"},
    {"dq", "1", 0, "", "flags", "3"},
    {"disqualification", "1", 0, "", "disqualification", "1"},
    {"dqt", "40", 0, "", "dqtimeout", "40"},
    {"dqf", "1", 0, "", "dqflag", "1"},
    {"dt", "55", 0, "", "dismemberthreshold", "55"},
    {"dt", "55", 0, "", "dojotype", "0"}, // the shared alias never reaches dojotype
    {"dojotype", "1", 0, "", "dojotype", "1"},
    {"ft", "30", 0, "", "fracturethreshold", "30"},
    {"ds", "300", 0, "", "dojosize", "300"},
    {"ed", "150", 0, "", "engagedistance", "150"},
    {"eh", "-20", 0, "", "engageheight", "-20"},
    {"er", "180", 0, "", "engagerotation", "180"},
    {"es", "50", 0, "", "engagespace", "50"},
    {"da", "2", 0, "", "damage", "2"},
    {"su", "1", 0, "", "sumo", "1"},
    {"sumo", "5", 0, "", "sumo", "0"},
    {"sumo", "-1", 0, "", "sumo", "0"},
    {"rp", "1", 0, "", "rpg", "0"},
    {"gr", "0.5 -1 -20", 0, "", "gravity", "0.50 -1.00 -20.00"},
    {"gravity", "1 2", 0, "", "gravity", "0.00 0.00 -9.82"}, // two numbers: the built-in one
    {"gravity", "", 0, "", "gravity", "0.00 0.00 -9.82"},
    {"pp", "1,2,3,4,5,6", 0, "", "engageplayerpos", "1.00,2.00,3.00,4.00,5.00,6.00"},
    {"pr", "0,0,90,0,0,-90", 0, "", "engageplayerrot", "0,0,90,0,0,-90"},
    {"de", "multi", 0, "", "matchframes", "120"},
    {"default", "single", 0, "", "matchframes", "500"},
    {"re", "30", 0, "", "reactiontime", "none"},
    {"desc", "A room", 1, "No such option desc\n", nullptr, nullptr},
    {"des", "A room", 1, "No such option des\n", nullptr, nullptr},
    {"motd", "hi", 1, "No such option motd\n", nullptr, nullptr},
    {"mot", "hi", 1, "No such option mot\n", nullptr, nullptr},
    {"balance", "1", 1, "No such option balance\n", nullptr, nullptr},
    {"bal", "1", 1, "No such option bal\n", nullptr, nullptr},
    {"maxclients", "8", 1, "No such option maxclients\n", nullptr, nullptr},
    {"mc", "8", 1, "No such option mc\n", nullptr, nullptr},
    {"minbelt", "1", 1, "No such option minbelt\n", nullptr, nullptr},
    {"min", "1", 1, "No such option min\n", nullptr, nullptr},
    {"maxbelt", "9", 1, "No such option maxbelt\n", nullptr, nullptr},
    {"max", "9", 1, "No such option max\n", nullptr, nullptr},
    {"queuejump", "1", 1, "No such option queuejump\n", nullptr, nullptr},
    {"qj", "1", 1, "No such option qj\n", nullptr, nullptr},
    {"nosuchrule", "1", 1, "", nullptr, nullptr},
    {"DT", "1", 1, "", nullptr, nullptr}, // keys are case-sensitive
    {"", "1", 1, "", nullptr, nullptr},
};

TEST_F(Rules, SetRuleByKeyAndAlias) {
    for (const set_rule_case &c : set_rule_cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value);
        // A fresh record for each row, so that no row depends on the ones before it.
        game_rules rules = default_rules(0);
        testing::internal::CaptureStderr();
        int result = set_rule(c.key, c.value, &rules);
        std::string message = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(message, c.message);
        if (c.read_key) {
            EXPECT_EQ(text_of(c.read_key, rules), c.read_text);
        } else {
            // A refused key must not touch a single byte of the record.
            EXPECT_TRUE(same_bytes(rules, default_rules(0)));
        }
    }
}

TEST_F(Rules, ReactionTimeIsStoredThoughItReadsAsNone) {
    game_rules rules = default_rules(0);
    EXPECT_EQ(set_rule("reactiontime", "45", &rules), 0);
    // The text reads "none" whatever is stored, so only the field can show that the value arrived.
    EXPECT_EQ(rules.reactiontime, 45);
    EXPECT_EQ(text_of("reactiontime", rules), "none");
}

TEST_F(Rules, TextsOfDefaultAndOfIdsOutsideTheRules) {
    game_rules rules = default_rules(0);
    // The record holds the single defaults, yet mode 1 reads "multi": the answer follows the mode
    // alone, and 2 counts as single.
    EXPECT_EQ(text_of("default", rules, 1), "multi");
    EXPECT_EQ(text_of("de", rules, 0), "single");
    EXPECT_EQ(text_of("default", rules, 2), "single");
    EXPECT_EQ(text_of("nosuchrule", rules), "none");
    // Covers ids below and above the table as well as ids inside it that have no readable value.
    for (int id : {-1, int(RULE_DESC), int(RULE_QUEUEJUMP), int(RULE_REACTIONTIME), 32, 1000})
        EXPECT_STREQ(rule_value_text(0, id, &rules), "none") << id;
    EXPECT_EQ(text_of("mod", rules), "classic");
    EXPECT_EQ(text_of("engageplayerpos", rules), ""); // no placement set
}

TEST_F(Rules, TurnFramesKeepsTheTextAndUpToThirtyTwoEntries) {
    game_rules rules = default_rules(0);
    set_rule("turnframes", "20,30,40", &rules);
    EXPECT_EQ(rules.turnframes_count, 3);
    EXPECT_EQ(rules.turnframes[0], 20);
    EXPECT_EQ(rules.turnframes[2], 40);
    EXPECT_STREQ(rules.turnframes_text, "20,30,40");
    // Parsing a turn list also writes its first entry to the shared game state.
    EXPECT_EQ(get_game_state()->first_turn_length, 20);

    std::string forty;
    // Builds "1,2,...,40". That is 110 characters, so the text fits whole and only the number of
    // entries reaches a limit.
    for (int i = 1; i <= 40; ++i) forty += (i > 1 ? "," : "") + std::to_string(i);
    set_rule("tf", forty.c_str(), &rules);
    EXPECT_EQ(rules.turnframes_count, 32);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(rules.turnframes[i], i + 1);
    EXPECT_EQ(rules.turnframes_text, forty);
    // The text read back is made from the 32 stored entries, not from the kept input, so it ends
    // just before ",33".
    EXPECT_EQ(text_of("turnframes", rules), forty.substr(0, forty.find(",33")));

    // A shorter list leaves no stale entries behind, so equal lists give equal records.
    set_rule("tf", "10", &rules);
    // "10" is also the default list, so equality with fresh defaults means that the other 31
    // entries and the rest of the 110-character text are zero again.
    EXPECT_TRUE(same_bytes(rules, default_rules(0)));
}

// Empty pieces are skipped, so "15,,25," gives two turns. Zero, negative and unreadable numbers
// become 1, a number too large becomes INT32_MAX, and a list without any piece still yields one
// turn of 1 frame. A second value of 0 marks an unused entry.
TEST_F(Rules, EveryTurnLastsAtLeastOneFrame) {
    struct {
        const char *text;
        int count;
        int32_t first, second;
    } cases[] = {
        {"", 1, 1, 0},     {"0", 1, 1, 0},
        {"0,-5", 2, 1, 1}, {",,", 1, 1, 0},
        {"abc", 1, 1, 0},  {"15,,25,", 2, 15, 25},
        {"-3,7", 2, 1, 7}, {"99999999999", 1, INT32_MAX, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        game_rules rules = default_rules(0);
        parse_turnframes(c.text, &rules);
        EXPECT_EQ(rules.turnframes_count, c.count);
        EXPECT_EQ(rules.turnframes[0], c.first);
        EXPECT_EQ(rules.turnframes[1], c.second);
        // The text keeps the input as it was given; only the numbers are corrected.
        EXPECT_STREQ(rules.turnframes_text, c.text);
        EXPECT_EQ(get_game_state()->first_turn_length, c.first);
    }
}

TEST_F(Rules, TextFieldsAreCutAt255Characters) {
    game_rules rules = default_rules(0);
    // Three hundred digits form a single entry, so this tests the length of the text and not the
    // number of entries.
    std::string long_list(300, '7');
    parse_turnframes(long_list.c_str(), &rules);
    EXPECT_EQ(std::strlen(rules.turnframes_text), 255u);
    // The zeros form a seventh value, which makes the text 312 characters long and also one value
    // too many for two fighters.
    std::string long_pos = "1,2,3,4,5,6," + std::string(300, '0');
    parse_engage_positions(long_pos.c_str(), &rules);
    EXPECT_EQ(std::strlen(rules.engage_text), 255u);
    EXPECT_EQ(rules.engage_set, 0); // seven values
}

TEST_F(Rules, EngagePositionsAreCompleteOnlyWithThreeValuesPerFighter) {
    game_rules rules = default_rules(0);
    // Values fill the first fighter's three entries, then the second's; a space after a comma is
    // accepted. The input is kept in engage_text, while the text read back is formatted anew with
    // two decimals.
    set_rule("engageplayerpos", "0,2,0, 0,0,4", &rules);
    EXPECT_EQ(rules.engage_set, 1);
    EXPECT_FLOAT_EQ(rules.engage_pos[0][1], 2);
    EXPECT_FLOAT_EQ(rules.engage_pos[1][2], 4);
    EXPECT_STREQ(rules.engage_text, "0,2,0, 0,0,4");
    EXPECT_EQ(text_of("pp", rules), "0.00,2.00,0.00,0.00,0.00,4.00");

    set_rule("pp", "9,8,7,6,5", &rules); // five: kept, but incomplete
    EXPECT_EQ(rules.engage_set, 0);
    EXPECT_FLOAT_EQ(rules.engage_pos[0][0], 9);
    EXPECT_FLOAT_EQ(rules.engage_pos[1][1], 5);
    EXPECT_FLOAT_EQ(rules.engage_pos[1][2], 4); // the sixth value keeps the old one
    // An incomplete placement reads as empty although five of its values were stored.
    EXPECT_EQ(text_of("pp", rules), "");

    set_rule("pp", "1,1,1,2,2,2,3", &rules); // seven: the six read are kept
    EXPECT_EQ(rules.engage_set, 0);
    EXPECT_FLOAT_EQ(rules.engage_pos[1][2], 2);

    // With one player, three values make a complete set, and only that fighter is read back.
    rules.players = 1;
    set_rule("pp", "1.5,2.5,3.5", &rules);
    EXPECT_EQ(rules.engage_set, 1);
    EXPECT_EQ(text_of("pp", rules), "1.50,2.50,3.50");
}

TEST_F(Rules, EngageRotationsNeverCompleteASetButClearIt) {
    game_rules rules = default_rules(0);
    set_rule("pr", "0,0,90,0,0,180", &rules);
    // Six rotations are a full set, but only positions can raise the mark.
    EXPECT_EQ(rules.engage_set, 0);
    EXPECT_EQ(rules.engage_rot[1][2], 180);

    set_rule("pp", "0,2,0,0,0,4", &rules);
    set_rule("pr", "1,2,3,4,5,6", &rules);
    EXPECT_EQ(rules.engage_set, 1);
    // Positions and rotations share engage_text, so the last one set replaces the other's text.
    EXPECT_STREQ(rules.engage_text, "1,2,3,4,5,6");
    // Too few rotations clear the mark that the positions had set. The first three values are
    // overwritten and the second fighter keeps 4,5,6.
    set_rule("pr", "1,2,3", &rules);
    EXPECT_EQ(rules.engage_set, 0);
    EXPECT_EQ(rules.engage_rot[1][0], 4);
    // Unlike the positions, rotations are read back whether or not the mark is set.
    EXPECT_EQ(text_of("pr", rules), "1,2,3,4,5,6");
}

TEST_F(Rules, APlayersCountOutsideOneToTwoBecomesTwo) {
    for (int32_t players : {0, -1, 3, 1000, INT32_MIN}) {
        SCOPED_TRACE(players);
        game_rules rules = default_rules(0);
        rules.players = players;
        // Reading already treats a bad count as two fighters and gives six numbers; the record is
        // const here, so the count itself is corrected only by the set_rule call that follows.
        EXPECT_EQ(text_of("pr", rules), "0,0,0,0,0,0");
        set_rule("pp", "1,2,3,4,5,6", &rules);
        EXPECT_EQ(rules.players, 2);
        EXPECT_EQ(rules.engage_set, 1);
    }
}

// The two sets differ in three places: matchframes, the disqualification bit that turns flags from
// 2 into 3, and reactiontime.
TEST_F(Rules, DefaultSets) {
    struct {
        const char *key;
        const char *single;
        const char *multi;
    } cases[] = {
        {"mod", "classic", "classic"},
        {"matchframes", "500", "120"},
        {"turnframes", "10", "10"},
        {"flags", "2", "3"},
        {"engagedistance", "100", "100"},
        {"engageheight", "0", "0"},
        {"engagerotation", "0", "0"},
        {"sumo", "0", "0"},
        {"damage", "0", "0"},
        {"dqtimeout", "0", "0"},
        {"gravity", "0.00 0.00 -9.82", "0.00 0.00 -9.82"},
        {"dojotype", "0", "0"},
        {"dojosize", "0", "0"},
        {"dismemberthreshold", "100", "100"},
        {"fracturethreshold", "0", "0"},
        {"rpg", "0", "0"},
    };
    game_rules single = default_rules(0), multi = default_rules(1);
    for (const auto &c : cases) {
        EXPECT_EQ(text_of(c.key, single), c.single) << c.key;
        EXPECT_EQ(text_of(c.key, multi), c.multi) << c.key;
    }
    // Read from the fields, since the text of reactiontime is "none" in both sets.
    EXPECT_EQ(single.reactiontime, 0);
    EXPECT_EQ(multi.reactiontime, 20);
    for (const game_rules &r : {single, multi}) {
        EXPECT_EQ(r.players, 2);
        EXPECT_EQ(r.teams, 0);
        EXPECT_EQ(r.server_value_4, 1);
        EXPECT_EQ(r.turnframes_count, 1);
    }
}

TEST_F(Rules, DefaultsLeaveThePlacementAndTheCarriedValues) {
    game_rules rules = zeroed_rules();
    // Nonzero values in a zeroed record, so that a field the defaults reset can be told from one
    // they leave alone.
    rules.engagespace = 33;
    rules.engage_set = 1;
    rules.engage_pos[1][2] = 4;
    rules.engage_rot[0][2] = 90;
    rules.batchframes = 5;
    rules.team[1] = 1;
    rules.dqflag = 1;
    rules.server_value_2 = 7;
    rules.server_value_3 = 8;
    rules.server_value_1 = 9;
    rules.reactiontime = 45;
    rules.opening_frames = 12;
    game_rules before = rules;
    rules_set_defaults(1, &rules);
    EXPECT_EQ(rules.engagespace, 33);
    EXPECT_EQ(rules.engage_set, 1);
    EXPECT_EQ(rules.engage_pos[1][2], 4);
    EXPECT_EQ(rules.engage_rot[0][2], 90);
    EXPECT_EQ(rules.batchframes, 5);
    EXPECT_EQ(rules.team[1], 1);
    EXPECT_EQ(rules.dqflag, 1);
    EXPECT_EQ(rules.server_value_2, 7);
    EXPECT_EQ(rules.server_value_3, 8);
    // server_value_1 and opening_frames are reset, while the neighbouring server values stay.
    EXPECT_EQ(rules.server_value_1, 0);
    EXPECT_EQ(rules.reactiontime, 45); // only a zero time becomes 20
    EXPECT_EQ(rules.opening_frames, 0);
    EXPECT_FALSE(same_bytes(rules, before));
}

TEST_F(Rules, MarksGuardLaterSetRuleButNeverTheDefaults) {
    play_context *context = get_play_context();
    // Marks every rule as set, the strongest case for the defaults to get past.
    for (int32_t &mark : context->rule_set_marks) mark = 1;
    game_rules rules = zeroed_rules();
    rules_set_defaults(0, &rules);
    // Called directly, rules_set_defaults ignores the marks and gives the same bytes as in an
    // unmarked context.
    EXPECT_TRUE(same_bytes(rules, default_rules(0)));

    EXPECT_EQ(set_rule("matchframes", "77", &rules), 0); // reported as success
    EXPECT_EQ(rules.matchframes, 500);
    // The same defaults requested through set_rule do respect the marks: matchframes stays 500
    // instead of becoming the 120 of the multi set.
    EXPECT_EQ(set_rule("default", "multi", &rules), 0);
    EXPECT_EQ(rules.matchframes, 500);

    // In replay mode the given-marks decide instead of the set marks.
    context->replay_mode = REPLAY_PLAYING;
    EXPECT_EQ(set_rule("matchframes", "77", &rules), 0);
    // The set marks are still all 1, but no given-mark exists yet, so the change goes through.
    EXPECT_EQ(rules.matchframes, 77);
    get_newgame_given()[RULE_MATCHFRAMES] = 1;
    set_rule("matchframes", "88", &rules);
    EXPECT_EQ(rules.matchframes, 77);
    context->replay_mode = REPLAY_OFF;
    // Back in live play the given-mark is still 1 and no longer counts; clearing this one set mark
    // is enough to let 99 in.
    context->rule_set_marks[RULE_MATCHFRAMES] = 0;
    set_rule("matchframes", "99", &rules);
    EXPECT_EQ(rules.matchframes, 99);
}

TEST_F(Rules, ADefaultStatementLeavesTheMarkedRulesAlone) {
    play_context *context = get_play_context();
    game_rules rules = default_rules(0);
    // Values that differ from both default sets, so that a rule left alone can be told from one
    // that was reset.
    rules.matchframes = 77;
    rules.gravity[2] = -3.25f;
    rules.dojosize = 400;
    parse_turnframes("20,30", &rules);

    // In replay mode the rules the NEWGAME line stated stand; the others take the defaults.
    context->replay_mode = REPLAY_PLAYING;
    get_newgame_given()[RULE_MATCHFRAMES] = 1;
    get_newgame_given()[RULE_GRAVITY] = 1;
    // One mark covers all that the turn list fills: the count, the entries and the text.
    get_newgame_given()[RULE_TURNFRAMES] = 1;
    EXPECT_EQ(set_rule("default", "multi", &rules), 0);
    EXPECT_EQ(rules.matchframes, 77);
    EXPECT_EQ(rules.gravity[2], -3.25f);
    EXPECT_EQ(rules.turnframes_count, 2);
    EXPECT_STREQ(rules.turnframes_text, "20,30");
    // Not stated by the line, so 400 gives way to the default.
    EXPECT_EQ(rules.dojosize, 0);
    EXPECT_EQ(rules.flags, RULE_FLAG_DISMEMBERMENT | RULE_FLAG_DISQUALIFICATION);
    context->replay_mode = REPLAY_OFF;

    // Outside replay mode the remembered rules stand.
    context->rule_set_marks[RULE_DOJOSIZE] = 1;
    rules.dojosize = 250;
    EXPECT_EQ(set_rule("default", "single", &rules), 0);
    EXPECT_EQ(rules.dojosize, 250);
    // The given-mark for matchframes is still set but has no effect outside replay mode, so 77
    // becomes 500.
    EXPECT_EQ(rules.matchframes, 500);
    EXPECT_EQ(rules.flags, RULE_FLAG_DISMEMBERMENT);
}

TEST_F(Rules, SetRuleBothAlsoChangesTheNewGameCopy) {
    game_rules *working = get_newgame_rules();
    // The new-game copy is static and may hold values from an earlier case, so it gets known
    // contents first.
    rules_set_defaults(0, working);
    game_rules rules = default_rules(0);
    EXPECT_EQ(set_rule_both("mf", "250", &rules), 0);
    EXPECT_EQ(rules.matchframes, 250);
    EXPECT_EQ(working->matchframes, 250);

    testing::internal::CaptureStderr();
    EXPECT_EQ(set_rule_both("desc", "x", &rules), 1);
    // The message appears once, although the call concerns two records.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "No such option desc\n");
    EXPECT_EQ(set_rule_both("nosuchrule", "1", &rules), 1);
    // A refused key leaves the new-game copy at 250 as well.
    EXPECT_EQ(working->matchframes, 250);
}

TEST_F(Rules, StaticCopiesAreDistinctAndStartZeroed) {
    // Each getter must hand out its own record, or a change to one set of rules would show up in
    // another. The loops below compare each pair once.
    game_rules *copies[] = {get_live_rules(), get_freeplay_rules(), get_newgame_rules(),
                            get_multiplayer_rules()};
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) EXPECT_NE(copies[i], copies[j]);
    // No case of this program touches the multiplayer copy, so it still holds its start.
    EXPECT_TRUE(same_bytes(*get_multiplayer_rules(), zeroed_rules()));
}

TEST_F(Rules, TableRowsAreInIdOrderAndEnded) {
    for (int i = 0; i < RULE_COUNT; ++i) {
        // A row's position equals its id, so the table can be indexed by id as well as searched by
        // key.
        EXPECT_EQ(rule_key_table[i].id, i);
        EXPECT_EQ(find_rule_id(rule_key_table[i].key), i);
    }
    // The row after the last rule has id -1 and a null key, the mark on which a search can stop.
    EXPECT_EQ(rule_key_table[RULE_COUNT].id, -1);
    EXPECT_EQ(rule_key_table[RULE_COUNT].key, nullptr);
    EXPECT_EQ(find_rule_id(nullptr), -1);
}

// Adds one real mod file to the cleared context. The paths are relative, so the tests write below
// the directory they are started in, and the files stay there afterwards.
class ModRule : public Rules {
  protected:
    void SetUp() override {
        // This override replaces the base version, so the marks are cleared only because it is
        // called here.
        Rules::SetUp();
        std::filesystem::create_directories("data/mod");
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before a rule looks for it.
        std::ofstream("data/mod/aikido.mkm") << "#mod\n";
        rules = default_rules(0);
    }
    game_rules rules;

    // set_rule returns 0 for an accepted, a missing and a refused name alike. The outcome shows
    // only in the returned message and in rules.mod.
    std::string set_mod(const char *name) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(set_rule("mod", name, &rules), 0);
        return testing::internal::GetCapturedStderr();
    }
};

TEST_F(ModRule, TakesClassicAndExistingFilesAsNamedOnDisk) {
    EXPECT_EQ(set_mod("aikido.mkm"), "");
    EXPECT_STREQ(rules.mod, "aikido.mkm");
    EXPECT_EQ(set_mod("classic"), "");
    EXPECT_STREQ(rules.mod, "classic");
    // The lookup ignores case and stores the name as it is spelled on disk. The step back to
    // "classic" just before makes sure that this call did the writing.
    EXPECT_EQ(set_mod("AiKiDo.MKM"), "");
    EXPECT_STREQ(rules.mod, "aikido.mkm");
    set_mod("mo"); // the alias is a key, not a value: "mo" names no file
    EXPECT_STREQ(rules.mod, "aikido.mkm");
    EXPECT_EQ(set_rule("mo", "classic", &rules), 0);
    EXPECT_STREQ(rules.mod, "classic");
}

TEST_F(ModRule, MissingFilesLeaveTheModUnchanged) {
    // A well-formed name without a file is skipped silently, unlike the refused names in the next
    // case.
    EXPECT_EQ(set_mod("judo.mkm"), "");
    EXPECT_STREQ(rules.mod, "classic");
}

TEST_F(ModRule, HostileNamesAreRefusedWithAMessage) {
    // The files behind "../x", "a/b" and the long name really exist, so those names are turned
    // down for their form and not because nothing is found.
    std::ofstream("data/x") << "outside\n";
    std::filesystem::create_directories("data/mod/a");
    std::ofstream("data/mod/a/b") << "nested\n";
    // Sixty-four characters are already too many, even though a file of that name is there.
    std::string too_long(64, 'm');
    std::ofstream("data/mod/" + too_long) << "long\n";
    for (const char *name : {"../x", "a/b", "", ".hidden", "-x", "/etc/passwd", too_long.c_str()}) {
        SCOPED_TRACE(name);
        std::string message = set_mod(name);
        // The message tells a refusal from a missing file, which would leave "classic" in place
        // too but print nothing.
        EXPECT_NE(message.find("Refusing mod name"), std::string::npos) << message;
        EXPECT_STREQ(rules.mod, "classic");
    }
}

} // namespace
