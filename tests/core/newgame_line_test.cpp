/*
 * These tests pin down how a rules record travels as a NEWGAME line: format_newgame writes it as
 * text, and parse_newgame reads the payload after the semicolon back into a record. Helpers build
 * records with known bytes and split, alter or shorten payloads, so that a result can be checked
 * by count, by field or byte for byte. The parse scope matters: a room's line touches just the
 * record it is given, while a match's line also updates the shared play context, the given-rule
 * table and the game state. The fixture clears the first two before each test, because replay mode
 * and earlier lines change what set_rule accepts.
 */
#include "core/content/game_rules.h"
#include "core/state/game_state.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Clears the record as raw memory, padding included, because same_bytes later compares raw memory
// too. It also gives parsing a start that is visibly not the defaults.
game_rules zeroed_rules() {
    game_rules rules;
    std::memset(&rules, 0, sizeof rules);
    return rules;
}

// Starts from zeroed memory so that bytes the defaults don't write are equal in two separately
// built records.
game_rules default_rules() {
    game_rules rules = zeroed_rules();
    rules_set_defaults(0, &rules);
    return rules;
}

// Stricter than comparing fields: bytes left after a text's terminator count as a difference, and
// so does 0.0 against -0.0.
bool same_bytes(const game_rules &a, const game_rules &b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Taking the array by reference keeps sizeof the size of the field rather than of a pointer.
// Clearing it first leaves a terminator and a zero tail after at most 255 characters, so no old
// text can upset a byte comparison.
void put_text(char (&field)[RULE_TEXT_SIZE], const std::string &text) {
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text.data(), text.size() < 255 ? text.size() : 255);
}

// The payload of a line: what follows "NEWGAME <n>;", without the line feed.
std::string payload_of(const std::string &line) {
    // Without a semicolon, find returns npos, and adding 1 wraps to 0, so the whole line comes
    // back unchanged.
    std::string payload = line.substr(line.find(';') + 1);
    if (!payload.empty() && payload.back() == '\n') payload.pop_back();
    return payload;
}

std::string payload_for(const game_rules &rules) {
    return payload_of(format_newgame(0, &rules));
}

// A word's index equals its payload field index, counted from 0, only while both text fields are
// single, non-empty words. The tests that replace words[1] or words[9] depend on that.
std::vector<std::string> words_of(const std::string &text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// Joins the first count words, or all of them if there are fewer. A count of 0 gives an empty
// payload, which the short-payload test uses.
std::string join(const std::vector<std::string> &words, size_t count) {
    std::string text;
    for (size_t i = 0; i < count && i < words.size(); ++i) text += (i ? " " : "") + words[i];
    return text;
}

// The rule that each payload field states (-1 none), as the replay format defines the line.
const int field_rule[30] = {
    RULE_MATCHFRAMES,
    RULE_TURNFRAMES,
    -1,
    -1,
    -1,
    RULE_FLAGS,
    RULE_ENGAGEDISTANCE,
    RULE_DAMAGE,
    RULE_SUMO,
    RULE_MOD,
    -1,
    RULE_DOJOSIZE,
    RULE_DISMEMBERTHRESHOLD,
    RULE_FRACTURETHRESHOLD,
    RULE_ENGAGEHEIGHT,
    -1,
    -1,
    -1,
    -1,
    RULE_ENGAGEROTATION,
    -1,
    RULE_ENGAGESPACE,
    RULE_DQTIMEOUT,
    -1,
    RULE_DOJOTYPE,
    RULE_GRAVITY,
    RULE_GRAVITY,
    RULE_GRAVITY,
    RULE_DQFLAG,
    -1,
};

// A record whose every NEWGAME field differs from the single defaults.
game_rules non_default_rules() {
    game_rules r = default_rules();
    r.matchframes = 321;
    // Going through the parser sets the text, the count and the number list together. Assigning
    // the text alone would leave a record that can't equal its own round trip.
    parse_turnframes("5,6", &r);
    r.reactiontime = 11;
    r.opening_frames = 12;
    r.opening_turnframes = 13;
    r.flags = 9;
    r.engagedistance = 140;
    r.damage = 2;
    r.sumo = 1;
    put_text(r.mod, "aikido.mkm");
    r.server_value_1 = 14;
    r.dojosize = 300;
    r.dismemberthreshold = 55;
    r.fracturethreshold = 66;
    r.engageheight = 15;
    r.server_value_2 = 16;
    r.batchframes = 17;
    // Parsing turns any player count but 1 into 2, so 1 is the one value that differs from the
    // default and still survives. teams and server_value_4 are left alone because parsing forces
    // them to 0 and 1.
    r.players = 1;
    r.engagerotation = 180;
    r.engagespace = 18;
    r.dqtimeout = 19;
    r.server_value_3 = 20;
    r.dojotype = 1;
    // These values are exact in binary and need few decimals, so the six decimals on the line lose
    // nothing.
    r.gravity[0] = 0.5f;
    r.gravity[1] = -1.25f;
    r.gravity[2] = -5;
    r.dqflag = 1;
    r.rpg = 1;
    return r;
}

class NewgameLine : public testing::Test {
  protected:
    // The play context and the given-rule table are shared by the whole process. Without this
    // reset, the replay mode, marks or stated rules of one test would decide whether set_rule
    // works in the next. The game state and the newgame rules are not cleared here, so a test that
    // reads them sets them itself first.
    void SetUp() override {
        std::memset(get_play_context(), 0, sizeof(play_context));
        std::memset(get_newgame_given(), 0, sizeof(int32_t) * RULE_COUNT);
    }
};

// Records for the round trip: the extremes of every field with 32-entry turn lists and
// 255-character texts, and a seeded spread of ordinary ones.
std::vector<game_rules> round_trip_records() {
    std::vector<game_rules> records;
    game_rules extreme = default_rules();
    std::string turns;
    // 32 numbers of 7 digits and 31 commas make 224 + 31 = 255 characters, so the entry limit and
    // the text limit are reached together.
    for (int i = 0; i < 32; ++i) turns += (i ? ",1234567" : "1234567");
    EXPECT_EQ(turns.size(), 255u);
    parse_turnframes(turns.c_str(), &extreme);
    put_text(extreme.mod, std::string(255, 'M'));
    // The lowest value has the longest decimal form, 11 characters with its sign. players, teams
    // and server_value_4 appear in neither list, because parsing clamps them and the record would
    // not come back equal.
    for (int32_t *field : {&extreme.matchframes, &extreme.reactiontime, &extreme.opening_frames,
                           &extreme.flags, &extreme.damage, &extreme.server_value_1,
                           &extreme.dismemberthreshold, &extreme.engageheight, &extreme.batchframes,
                           &extreme.engagespace, &extreme.server_value_3, &extreme.dqflag})
        *field = INT32_MIN;
    for (int32_t *field :
         {&extreme.opening_turnframes, &extreme.engagedistance, &extreme.sumo, &extreme.dojosize,
          &extreme.fracturethreshold, &extreme.server_value_2, &extreme.engagerotation,
          &extreme.dqtimeout, &extreme.dojotype, &extreme.rpg})
        *field = INT32_MAX;
    // FLT_MAX is a whole number, so the line spells out all its 39 digits and reading them gives
    // back the same float.
    extreme.gravity[0] = -FLT_MAX;
    extreme.gravity[1] = FLT_MAX;
    extreme.gravity[2] = -FLT_MAX;
    // The extreme record must stay first: the format test takes records[0] for its checks on
    // length and on full fields.
    records.push_back(extreme);
    records.push_back(non_default_rules());
    records.push_back(default_rules());

    // A fixed seed gives the same records on each run, so a failing index can be reproduced. Raw
    // generator output is used because the standard fixes its sequence, while the results of the
    // library's distributions may differ between implementations.
    std::mt19937 random(20240611);
    auto any_int = [&] { return static_cast<int32_t>(random()); };
    auto any_float = [&] {
        // Gives multiples of 1/64 from -15625 to 15625. One step is 0.015625, exactly six
        // decimals, and the numerator fits a float's 24-bit precision, so neither the division nor
        // the printed line rounds.
        return static_cast<float>(static_cast<int>(random() % 2000001) - 1000000) / 64;
    };
    // No whitespace here, since a space inside the name would split it into two words and shift
    // the fields after it.
    const std::string name_chars =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-.[]/";
    for (int n = 0; n < 24; ++n) {
        game_rules r = default_rules();
        std::string list;
        // Every fourth record gets the full 32 entries and the others 1 to 32. With at most 5
        // digits each, the list needs no more than 160 + 31 = 191 characters, so it is never cut.
        int entries = n % 4 == 0 ? 32 : 1 + static_cast<int>(random() % 32);
        for (int i = 0; i < entries; ++i)
            list += (i ? "," : "") + std::to_string(1 + random() % 99999);
        parse_turnframes(list.c_str(), &r);
        std::string mod;
        // Every third name has the full 255 characters. The others have at least 1, because an
        // empty name would leave no word on the line.
        size_t length = n % 3 == 0 ? 255 : 1 + random() % 255;
        while (mod.size() < length) mod += name_chars[random() % name_chars.size()];
        put_text(r.mod, mod);
        for (int32_t *field : {&r.matchframes,
                               &r.reactiontime,
                               &r.opening_frames,
                               &r.opening_turnframes,
                               &r.flags,
                               &r.engagedistance,
                               &r.damage,
                               &r.sumo,
                               &r.server_value_1,
                               &r.dojosize,
                               &r.dismemberthreshold,
                               &r.fracturethreshold,
                               &r.engageheight,
                               &r.server_value_2,
                               &r.batchframes,
                               &r.engagerotation,
                               &r.engagespace,
                               &r.dqtimeout,
                               &r.server_value_3,
                               &r.dojotype,
                               &r.dqflag,
                               &r.rpg})
            *field = any_int();
        // Alternates 1 and 2, the two values that parsing leaves as they are.
        r.players = 1 + n % 2;
        for (float &g : r.gravity) g = any_float();
        records.push_back(r);
    }
    return records;
}

// The fields of a line in order, tab-separated (floats in hexadecimal, exactly), for Python.
std::string values_row(int number, const game_rules &r) {
    // The order must match the format string and the kinds string in the Python script: the line
    // number and 30 payload fields, 31 columns in all. Hexadecimal floats keep Python from
    // formatting a value already rounded by a decimal step.
    std::ostringstream row;
    row << number << '\t' << r.matchframes << '\t' << r.turnframes_text;
    for (int32_t v : {r.reactiontime, r.opening_frames, r.opening_turnframes, r.flags,
                      r.engagedistance, r.damage, r.sumo})
        row << '\t' << v;
    row << '\t' << r.mod;
    for (int32_t v :
         {r.server_value_1, r.dojosize, r.dismemberthreshold, r.fracturethreshold, r.engageheight,
          r.server_value_2, r.server_value_4, r.batchframes, r.players, r.engagerotation, r.teams,
          r.engagespace, r.dqtimeout, r.server_value_3, r.dojotype})
        row << '\t' << v;
    for (float g : r.gravity) {
        char hex[64];
        std::snprintf(hex, sizeof hex, "%a", static_cast<double>(g));
        row << '\t' << hex;
    }
    row << '\t' << r.dqflag << '\t' << r.rpg << '\n';
    return row.str();
}

// The raw literal passes \n and \t to Python as escapes. kinds holds one letter per column, 2 + 1
// + 7 + 1 + 15 + 3 + 2 = 31, and the assert stops the script if a row has another number of
// fields.
const char python_formatter[] = R"(import sys
line = "NEWGAME %i;%i %s %i %i %i %i %i %i %i %s %i %i %i %i %i %i %i %i %i %i %i %i %i %i %i %f %f %f %i %i\n"
kinds = "ii" + "s" + "i" * 7 + "s" + "i" * 15 + "fff" + "ii"
out = []
for row in open(sys.argv[1]):
    fields = row.rstrip("\n").split("\t")
    assert len(fields) == len(kinds), len(fields)
    values = tuple(int(v) if k == "i" else float.fromhex(v) if k == "f" else v
                   for k, v in zip(kinds, fields))
    out.append(line % values)
sys.stdout.write("".join(out))
)";

TEST_F(NewgameLine, FormatMatchesPythonAndParsesBackToTheSameRecord) {
    std::vector<game_rules> records = round_trip_records();
    std::string lines, rows;
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        const game_rules &r = records[i];
        // Alternating 0 and 1 covers both numbers in the prefix. The same number goes into the
        // row, so the Python output can match.
        int number = static_cast<int>(i % 2);
        std::string line = format_newgame(number, &r);
        lines += line;
        rows += values_row(number, r);
        ASSERT_EQ(line.rfind("NEWGAME " + std::to_string(number) + ";", 0), 0u) << line;

        // Both targets start zeroed, so equality with the source shows that parsing filled in the
        // whole record and not just the fields on the line.
        game_rules room = zeroed_rules(), match = zeroed_rules();
        EXPECT_EQ(parse_newgame(payload_of(line).c_str(), &room, NEWGAME_ROOM), 30);
        EXPECT_EQ(parse_newgame(payload_of(line).c_str(), &match, NEWGAME_MATCH), 30);
        EXPECT_TRUE(same_bytes(room, r)) << line;
        EXPECT_TRUE(same_bytes(match, r)) << line;
    }
    // The extreme record's line is far longer than 256 characters and arrives whole.
    EXPECT_GT(std::strlen(format_newgame(0, &records[0])), 800u);
    game_rules back = zeroed_rules();
    parse_newgame(payload_of(format_newgame(0, &records[0])).c_str(), &back, NEWGAME_ROOM);
    EXPECT_EQ(back.turnframes_count, 32);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(back.turnframes[i], 1234567);
    EXPECT_EQ(std::strlen(back.mod), 255u);
    EXPECT_EQ(back.gravity[1], FLT_MAX);

    // Lines and rows were gathered in the same order, so one comparison of the joined text covers
    // all records. This step needs python3 on the machine, and the status check keeps a failed run
    // from showing up as a text mismatch.
    write_file("values.tsv", rows);
    write_file("format_newgame.py", python_formatter);
    int status = -1;
    std::string expected = run_command("python3 format_newgame.py values.tsv", &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(lines, expected);
}

TEST_F(NewgameLine, OverlongWordsAreCutToTheirFields) {
    std::vector<std::string> words = words_of(payload_for(default_rules()));
    ASSERT_EQ(words.size(), 30u);

    std::string turns;
    while (turns.size() < 400) turns += "3,";
    // The 400 characters are cut after the 255th, a 3, so the next field meets a comma and reading
    // stops with 2 fields. The cut text still holds 128 numbers, of which 32 are kept.
    words[1] = turns;
    game_rules rules = zeroed_rules();
    // 255 characters fit; the rest (starting with a comma) reads as no number.
    EXPECT_EQ(parse_newgame(join(words, 30).c_str(), &rules, NEWGAME_ROOM), 2);
    EXPECT_EQ(std::strlen(rules.turnframes_text), 255u);
    EXPECT_EQ(rules.turnframes_count, 32);
    EXPECT_EQ(rules.turnframes[31], 3);

    words[1] = "10";
    // The first 255 letters fill the name. The next field is a number and meets another m, so the
    // count stops at 10, the name being field 9 counted from 0.
    words[9] = std::string(600, 'm');
    rules = zeroed_rules();
    EXPECT_EQ(parse_newgame(join(words, 30).c_str(), &rules, NEWGAME_ROOM), 10);
    EXPECT_EQ(std::string(rules.mod), std::string(255, 'm'));
    EXPECT_EQ(rules.dojosize, 0);
}

// An empty text would put no word on the line and "20, 30" would put two, moving each later field
// by one. The formatter writes the parsed numbers instead, so count and entries are compared here,
// not the text. dojosize comes after the list and would reveal a shift.
TEST_F(NewgameLine, ATurnListThatIsNoSingleWordIsWrittenAsTheList) {
    for (const char *given : {"", "20, 30", " 15"}) {
        game_rules rules = default_rules();
        parse_turnframes(given, &rules);
        rules.dojosize = 400;
        game_rules back = zeroed_rules();
        EXPECT_EQ(parse_newgame(payload_of(format_newgame(0, &rules)).c_str(), &back, NEWGAME_ROOM),
                  30)
            << "'" << given << "'";
        EXPECT_EQ(back.dojosize, 400) << "no field shifted";
        EXPECT_EQ(back.turnframes_count, rules.turnframes_count);
        EXPECT_EQ(back.turnframes[0], rules.turnframes[0]);
    }
}

TEST_F(NewgameLine, ModNameIsKeptAsGivenForTheModLoaderToCheck) {
    std::vector<std::string> words = words_of(payload_for(default_rules()));
    // The word is stored as it came, dots and slash included, so a name in the record says nothing
    // about whether it can be loaded.
    words[9] = "../x";
    game_rules rules = zeroed_rules();
    parse_newgame(join(words, 30).c_str(), &rules, NEWGAME_MATCH);
    EXPECT_STREQ(rules.mod, "../x");
}

// Each case replaces one payload word by its index and reads the result through a member pointer.
// Players stay 1 only for 1 and otherwise become 2, teams become 0 and server_value_4 becomes 1. A
// clamped field still counts as read, so the result stays 30 in both scopes.
TEST_F(NewgameLine, FighterTeamAndCarriedCountsAreClamped) {
    struct {
        int field;
        const char *value;
        int32_t game_rules::*member;
        int32_t expected;
    } cases[] = {
        {18, "3", &game_rules::players, 2},         {18, "0", &game_rules::players, 2},
        {18, "-1", &game_rules::players, 2},        {18, "1000", &game_rules::players, 2},
        {18, "1", &game_rules::players, 1},         {18, "2", &game_rules::players, 2},
        {20, "1", &game_rules::teams, 0},           {20, "2", &game_rules::teams, 0},
        {20, "7", &game_rules::teams, 0},           {20, "-2", &game_rules::teams, 0},
        {16, "0", &game_rules::server_value_4, 1},  {16, "2", &game_rules::server_value_4, 1},
        {16, "-3", &game_rules::server_value_4, 1},
    };
    std::vector<std::string> base = words_of(payload_for(default_rules()));
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.field) + " = " + c.value);
        std::vector<std::string> words = base;
        words[c.field] = c.value;
        for (newgame_scope scope : {NEWGAME_ROOM, NEWGAME_MATCH}) {
            game_rules rules = zeroed_rules();
            EXPECT_EQ(parse_newgame(join(words, 30).c_str(), &rules, scope), 30);
            EXPECT_EQ(rules.*c.member, c.expected);
        }
    }
}

TEST_F(NewgameLine, ShortPayloadsKeepDefaultsAndMarkGravityAndDqflag) {
    std::vector<std::string> full = words_of(payload_for(non_default_rules()));
    ASSERT_EQ(full.size(), 30u);
    play_context *context = get_play_context();
    // The counts sit on both sides of the points where a result changes: the turn list at 2, the
    // name at 10, the marks at 26 and 27, and the last fields up to 30.
    for (int count : {0, 1, 2, 9, 10, 25, 26, 27, 28, 29, 30}) {
        SCOPED_TRACE(count);
        for (replay_mode_id replay : {REPLAY_OFF, REPLAY_PLAYING}) {
            // Marks and given entries are set afresh on each pass, since the previous line left
            // its own. Starting given at 1 shows that a replay's line also clears the rules it
            // doesn't state.
            std::memset(context->rule_set_marks, 0, sizeof context->rule_set_marks);
            int32_t *given = get_newgame_given();
            for (int id = 0; id < RULE_COUNT; ++id) given[id] = 1; // cleared by a replay's line
            context->replay_mode = replay;
            game_rules rules = zeroed_rules();
            EXPECT_EQ(parse_newgame(join(full, count).c_str(), &rules, NEWGAME_MATCH), count);

            // The marks depend on the count alone. With 26 fields gravity is unmarked although
            // only its first component was read, and with 27 dqflag is unmarked although its own
            // field is index 28.
            EXPECT_EQ(context->rule_set_marks[RULE_GRAVITY], count < 26 ? 1 : 0);
            EXPECT_EQ(context->rule_set_marks[RULE_DQFLAG], count < 27 ? 1 : 0);
            for (int id = 0; id < RULE_COUNT; ++id) {
                if (id != RULE_GRAVITY && id != RULE_DQFLAG) {
                    EXPECT_EQ(context->rule_set_marks[id], 0);
                }
            }
            if (replay != REPLAY_OFF) {
                for (int id = 0; id < RULE_COUNT; ++id) {
                    int stated = 0;
                    // One matching field is enough. Gravity fills fields 25 to 27, so a line of 26
                    // fields already states it.
                    for (int f = 0; f < count; ++f) stated |= field_rule[f] == id;
                    EXPECT_EQ(given[id], stated) << "rule " << id;
                }
            }
            // A field with index f is read only when count is greater than f; otherwise the
            // default shows. The third gravity component is field 27, hence count > 27.
            EXPECT_EQ(rules.matchframes, count > 0 ? 321 : 500);
            EXPECT_STREQ(rules.turnframes_text, count > 1 ? "5,6" : "10");
            EXPECT_EQ(rules.turnframes_count, count > 1 ? 2 : 1);
            EXPECT_STREQ(rules.mod, count > 9 ? "aikido.mkm" : "classic");
            EXPECT_EQ(rules.players, count > 18 ? 1 : 2);
            EXPECT_EQ(rules.gravity[2], count > 27 ? -5.0f : -9.82f);
            EXPECT_EQ(rules.dqflag, count > 28 ? 1 : 0);
            EXPECT_EQ(rules.rpg, count > 29 ? 1 : 0);
        }
    }
    game_rules rules = zeroed_rules();
    // A null payload acts like an empty one: no fields are read and the record holds the full
    // defaults.
    EXPECT_EQ(parse_newgame(nullptr, &rules, NEWGAME_MATCH), 0);
    EXPECT_TRUE(same_bytes(rules, default_rules()));
}

TEST_F(NewgameLine, AShortLineGuardsGravityInLivePlay) {
    game_rules rules = zeroed_rules();
    // Six fields are fewer than 26, so the line marks gravity, and set_rule then refuses to change
    // it and returns 0. matchframes carries no mark and can still be set, even though the line
    // stated it.
    parse_newgame("500 10 0 0 0 2", &rules, NEWGAME_MATCH);
    EXPECT_EQ(set_rule("gravity", "0 0 -20", &rules), 0);
    EXPECT_EQ(rules.gravity[2], -9.82f);
    set_rule("matchframes", "100", &rules);
    EXPECT_EQ(rules.matchframes, 100);
}

TEST_F(NewgameLine, InReplayModeTheStatedRulesResistTheModsGameruleBlock) {
    play_context *context = get_play_context();
    context->replay_mode = REPLAY_PLAYING;
    game_rules rules = zeroed_rules();
    ASSERT_EQ(parse_newgame(payload_for(non_default_rules()).c_str(), &rules, NEWGAME_MATCH), 30);
    // The fixture doesn't reset the newgame rules, so they get a known gravity here. set_rule_both
    // must then leave both this record and the match's own unchanged.
    rules_set_defaults(0, get_newgame_rules());
    EXPECT_EQ(set_rule_both("gravity", "0 0 -20", &rules), 0);
    EXPECT_EQ(rules.gravity[2], -5.0f);
    EXPECT_EQ(get_newgame_rules()->gravity[2], -9.82f);
    set_rule_both("engagespace", "99", &rules);
    EXPECT_EQ(rules.engagespace, 18);
    set_rule_both("reactiontime", "45", &rules); // carried, but no rule of the replay's
    EXPECT_EQ(rules.reactiontime, 45);

    // The next line states only what it carries.
    parse_newgame("400", &rules, NEWGAME_MATCH);
    // This one-field line replaces the earlier set of stated rules, so gravity can change again
    // while matchframes, now 400, is held. In replay mode the mark that a short line puts on
    // gravity does not block the change.
    set_rule("gravity", "0 0 -20", &rules);
    EXPECT_EQ(rules.gravity[2], -20.0f);
    set_rule("matchframes", "50", &rules);
    EXPECT_EQ(rules.matchframes, 400);
}

TEST_F(NewgameLine, ARoomsLineChangesNothingOutsideItsRecord) {
    play_context *context = get_play_context();
    context->replay_mode = REPLAY_PLAYING;
    // 777 is a value that neither line could produce, so any write to the turn length would show.
    get_game_state()->first_turn_length = 777;
    play_context before = *context;
    std::vector<int32_t> given_before(get_newgame_given(), get_newgame_given() + RULE_COUNT);
    game_rules rules = zeroed_rules();
    EXPECT_EQ(parse_newgame("300 40,50", &rules, NEWGAME_ROOM), 2);
    EXPECT_EQ(rules.turnframes_count, 2);
    EXPECT_EQ(std::memcmp(&before, context, sizeof before), 0);
    EXPECT_EQ(std::vector<int32_t>(get_newgame_given(), get_newgame_given() + RULE_COUNT),
              given_before);
    EXPECT_EQ(get_game_state()->first_turn_length, 777);

    // The same text in match scope does reach the game state: the first entry of the list, 40,
    // becomes the first turn length.
    parse_newgame("300 40,50", &rules, NEWGAME_MATCH);
    EXPECT_EQ(get_game_state()->first_turn_length, 40);
}

TEST_F(NewgameLine, EngageValuesFillOneFighterAndSurviveTheNewgameLine) {
    game_rules rules = zeroed_rules();
    // The payload is three position values and then three rotation values for one fighter, and the
    // result is how many were read. Leading spaces are allowed.
    EXPECT_EQ(parse_engage_values(" 1.5 -2 3.25 10 20 180", 0, &rules), 6);
    EXPECT_EQ(parse_engage_values("4 5 6 0 0 -90", 1, &rules), 6);
    EXPECT_EQ(rules.engage_set, 1);
    EXPECT_FLOAT_EQ(rules.engage_pos[0][0], 1.5f);
    EXPECT_FLOAT_EQ(rules.engage_pos[0][2], 3.25f);
    EXPECT_EQ(rules.engage_rot[0][2], 180);
    EXPECT_FLOAT_EQ(rules.engage_pos[1][1], 5);
    EXPECT_EQ(rules.engage_rot[1][2], -90);

    game_rules before = rules;
    // Only fighters 0 and 1 exist. Another index or a null payload reads nothing and leaves the
    // record byte for byte as it was.
    EXPECT_EQ(parse_engage_values("7 7 7 7 7 7", 2, &rules), 0);
    EXPECT_EQ(parse_engage_values("7 7 7 7 7 7", -1, &rules), 0);
    EXPECT_EQ(parse_engage_values(nullptr, 0, &rules), 0);
    EXPECT_TRUE(same_bytes(rules, before));

    // A short payload applies what it carries and keeps the rest.
    EXPECT_EQ(parse_engage_values("8 9", 1, &rules), 2);
    EXPECT_FLOAT_EQ(rules.engage_pos[1][0], 8);
    EXPECT_FLOAT_EQ(rules.engage_pos[1][2], 6);
    EXPECT_EQ(rules.engage_rot[1][2], -90);

    before = rules;
    // Parsing a NEWGAME line resets the other rules to defaults first, but the engage values
    // aren't on that line and have to be carried over. The text below therefore still shows
    // fighter 1 at 8 and 9 from the short payload and 6 from the full one.
    EXPECT_EQ(parse_newgame(payload_for(default_rules()).c_str(), &rules, NEWGAME_MATCH), 30);
    EXPECT_EQ(rules.engage_set, 1);
    EXPECT_EQ(std::memcmp(rules.engage_pos, before.engage_pos, sizeof rules.engage_pos), 0);
    EXPECT_EQ(std::memcmp(rules.engage_rot, before.engage_rot, sizeof rules.engage_rot), 0);
    EXPECT_STREQ(rule_value_text(0, RULE_ENGAGEPLAYERPOS, &rules),
                 "1.50,-2.00,3.25,8.00,9.00,6.00");
}

} // namespace
