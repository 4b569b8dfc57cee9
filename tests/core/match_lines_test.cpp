// The line grammar, the keyword table and the interpreter state: lines in, effects or the
// exact standard-error text out.
#include "core/lines/match_lines.h"

#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/state/game_state.h"
#include "line_test_support.h"
#include "platform/seam_table.h"
#include "platform/string_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Joins the recorded seam calls in the order they were made, so one string comparison checks their
// text, number and order together. Two calls "a" and "b" give "a|b", and no calls give the empty
// string.
std::string joined_calls() {
    std::string all;
    for (const std::string &c : calls) all += (all.empty() ? "" : "|") + c;
    return all;
}

// Which cells of each row hold a handler, in row order, with the server's column (N) first,
// then the replay's (R) and the room list's (L): "h" a handler (a "nothing" cell included),
// "-" none, "B" a binary block handler.
const char *const expected_rows[CMD_KEYWORD_COUNT] = {
    "NEWGAME hhh",     "RUN h--",       "TEAMS hh-",        "ENGAGE hh-",    "WIN h--",
    "WIN2 h--",        "ID h--",        "CONNECT h--",      "BOUT hh-",      "SPECS h--",
    "SAY h--",         "QAT hh-",       "POS hh-",          "HINGEFMAX hh-", "HINGEVEL hh-",
    "ANGVEL hh-",      "LINVEL hh-",    "P_QAT BB-",        "P_POS BB-",     "P_ANGVEL BB-",
    "P_LINVEL BB-",    "WORLD h--",     "CRUSH hh-",        "FRACT hh-",     "WHISPER h--",
    "CENTERPRINT h--", "BREAK h--",     "DISCL h--",        "GRIP hh-",      "B_GRIP h--",
    "GRAB hh-",        "SIZE h--",      "JOINT hh-",        "B_JOINT h--",   "READY h--",
    "BATCH h--",       "GAME h--",      "LOST h--",         "BODCOL hh-",    "GRADCOL1 hh-",
    "GRADCOL2 hh-",    "JFORCE h--",    "JRELAX h--",       "JREPLAY h--",   "TRAILCOL hh-",
    "ITEM hh-",        "DECAL hh-",     "TEXT hh-",         "SIG h--",       "BELTNAME h--",
    "GHOST h--",       "MONEY h--",     "TEXBODY h--",      "BMAPBODY h--",  "TEXJOINT h--",
    "BMAPJOINT h--",   "TEXTRAIL h--",  "TEXGROUND h--",    "UGC h--",       "ECHO h--",
    "MULKEVAN h-h",    "SERVER --h",    "DISCONNECT h--",   "KICK h--",      "FIGHT -h-",
    "FIGHTNAME -h-",   "FRAME hh-",     "AUTHOR -h-",       "VERSION -h-",   "INFO h-h",
    "CLIENTS h-h",     "FORWARD h--",   "DESC --h",         "EMOTE hh-",     "SHOUT h--",
    "CAM -h-",         "FLAME0 h--",    "FLAME1 h--",       "FLAME2 h--",    "FLAME3 h--",
    "FLAME4 h--",      "P_ENV BB-",     "EPOS -h-",         "EQAT -h-",      "EANGVEL -h-",
    "ELINVEL -h-",     "ANNOUNCE h--",  "RPG_STRENGTH hh-", "RPG_SPEED hh-", "RPG_DM_THRESH hh-",
    "RPG hh-",         "VAMULOBBY h--", "TEX h--",
};

// Builds the text that expected_rows holds for a row: the keyword, a space and one mark per
// column. CMD_BINARY decides whether the server and replay marks come from the block handlers or
// the line handlers, so P_POS gives "P_POS BB-" and SAY gives "SAY h--".
std::string row_shape(const cmd_keyword &row) {
    std::string shape = std::string(row.keyword) + " ";
    if (row.flags & CMD_BINARY) {
        shape += row.block[COLUMN_SERVER] ? "B" : "-";
        shape += row.block[COLUMN_REPLAY] ? "B" : "-";
    } else {
        shape += row.line[COLUMN_SERVER] ? "h" : "-";
        shape += row.line[COLUMN_REPLAY] ? "h" : "-";
    }
    // The room list mark is read from the line handlers even for a binary row. A binary row has no
    // line handlers, so its third mark comes out as "-".
    shape += row.line[COLUMN_ROOM_LIST] ? "h" : "-";
    return shape;
}

} // namespace

// Ties the keyword table to expected_rows index by index, so a row that is added, moved or given
// another handler column has to change in both places. The handlers are compared by presence
// alone; which function sits in a cell is left to the tests that feed lines.
TEST(MatchLineTable, HoldsTheNinetyThreeRowsInOrderWithTheirColumnsAndAnEndRow) {
    for (int row = 0; row < CMD_KEYWORD_COUNT; ++row) {
        // This has to be an ASSERT: row_shape builds a std::string from the keyword, which is
        // undefined for a null pointer.
        ASSERT_NE(cmd_keyword_table[row].keyword, nullptr) << row;
        EXPECT_EQ(row_shape(cmd_keyword_table[row]), expected_rows[row]) << "row " << row;
        // Looking a keyword up must lead back to its own row. If two rows shared a keyword, both
        // lookups would give the same index and one of the two comparisons would fail.
        EXPECT_EQ(find_cmd_keyword(cmd_keyword_table[row].keyword), row) << "keywords are unique";
        if (cmd_keyword_table[row].flags & CMD_BINARY) {
            for (int column = 0; column < COLUMN_COUNT; ++column)
                EXPECT_EQ(cmd_keyword_table[row].line[column], nullptr)
                    << "a binary row reads no text: " << row;
        }
    }
    // The table has one entry more than CMD_KEYWORD_COUNT, and its null keyword marks the end.
    EXPECT_EQ(cmd_keyword_table[CMD_KEYWORD_COUNT].keyword, nullptr);
    // A literal index catches a shift that the loop would miss if both tables were changed alike.
    // The next two checks show that the lookup is case-sensitive and that a null keyword gives -1
    // like an unknown one.
    EXPECT_EQ(find_cmd_keyword("P_ENV"), 81);
    EXPECT_EQ(find_cmd_keyword("p_env"), -1);
    EXPECT_EQ(find_cmd_keyword(nullptr), -1);
}

// Adds nothing to LineTest and just gives these tests their suite name.
class MatchLines : public LineTest {};

// One input line with what it must produce. The error and the calls are compared in each case, so
// an empty string there demands silence and is not a skipped check.
struct line_case {
    int column;
    std::string line;
    std::string error;            // the exact standard-error text
    std::string calls;            // the seam calls, "|" between them
    std::function<bool()> effect; // null: nothing to check beyond the above
};

// Runs each line through feed from a fresh state and compares the error text, the seam calls and,
// where given, a state change. The READY cases cover the grammar: "0x1" and "01" both read as 1,
// the semicolon may be missing after a number, and text behind it is ignored by READY. Fighters -1
// and 2 are passed over without an error, while a missing or unreadable number gives "wrong
// start".
TEST_F(MatchLines, LinesGiveTheirEffectOrTheExactErrorText) {
    auto ready = [](int fighter) { return get_player(fighter)->ready2 == 1; };
    // Checks both fighters, so a line that must have no effect cannot pass by setting the other
    // one's flag.
    auto none_ready = [] { return get_player(0)->ready2 == 0 && get_player(1)->ready2 == 0; };
    // Far longer than any keyword in the table, so it is reported as unknown, and the report shows
    // its first SHOWN_TEXT_MAX characters followed by "...".
    const std::string long_keyword(256, 'A');
    // Some expected values are derived. "NOSUCH 1;" has 9 characters, so SHOWN_TEXT_MAX - 9 of the
    // z's still fit before the cut. SAY 0 and SAY 3 expect 1 and 8, a bit shifted by the number,
    // while SAY 7 expects 16, the bit for 4. A BOUT name ends at the first space, and 40
    // characters are cut to 31. A known keyword without a handler in the column gives no error
    // text, unlike an unknown one.
    const std::vector<line_case> cases = {
        {COLUMN_SERVER, "READY 1;", "", "", [&] { return ready(1) && !ready(0); }},
        {COLUMN_SERVER, "READY 1", "", "", [&] { return ready(1); }},
        {COLUMN_SERVER, "READY 1;garbage ; more\r\n", "", "", [&] { return ready(1); }},
        {COLUMN_SERVER, "  \tREADY 0x1;", "", "", [&] { return ready(1); }},
        {COLUMN_SERVER, "READY 01;", "", "", [&] { return ready(1); }},
        {COLUMN_SERVER, "READY -1;", "", "", none_ready},
        {COLUMN_SERVER, "READY 2;", "", "", none_ready},
        {COLUMN_SERVER, "ready 1;", "parse_cmd no op found ready 1;\n", "", none_ready},
        {COLUMN_SERVER, "NOSUCH 1;x", "parse_cmd no op found NOSUCH 1;x\n", "", nullptr},
        {COLUMN_SERVER, ";READY 1", "parse_cmd no op found ;READY 1\n", "", none_ready},
        {COLUMN_SERVER, long_keyword + " 1;",
         "parse_cmd no op found " + long_keyword.substr(0, SHOWN_TEXT_MAX) + "...\n", "", nullptr},
        // Quoted text from outside never drives the terminal: control bytes show as '?', the
        // line end is left out, and a long line is cut with a mark.
        {COLUMN_SERVER, "NOSUCH 1;\x1b[2J\x07x\r\n", "parse_cmd no op found NOSUCH 1;?[2J?x\n", "",
         nullptr},
        {COLUMN_REPLAY, "\x1b]0;title\x07 1;\n", "parse_cmd no op found ?]0;title? 1;\n", "",
         nullptr},
        {COLUMN_SERVER, "READY \x1b;\r\n", "parse_cmd wrong start READY ?;\n", "", none_ready},
        {COLUMN_SERVER, "NOSUCH 1;" + std::string(100, 'z'),
         "parse_cmd no op found NOSUCH 1;" + std::string(SHOWN_TEXT_MAX - 9, 'z') + "...\n", "",
         nullptr},
        {COLUMN_SERVER, "READY x;", "parse_cmd wrong start READY x;\n", "", none_ready},
        {COLUMN_SERVER, "READY", "parse_cmd wrong start READY\n", "", none_ready},
        {COLUMN_SERVER, "READY;1", "parse_cmd wrong start READY;1\n", "", none_ready},
        {COLUMN_SERVER, "# READY 1;", "", "", none_ready},
        {COLUMN_REPLAY, "#!/usr/bin/mulkevan\r\n", "", "", nullptr},
        {COLUMN_SERVER, "", "", "", nullptr},
        {COLUMN_SERVER, "\r\n", "", "", nullptr},
        {COLUMN_SERVER, " \t \n", "", "", nullptr},
        {COLUMN_SERVER, "SAY 0; hello there\r\n", "", "chat 0 1 hello there", nullptr},
        {COLUMN_SERVER, "SAY 7;me", "", "chat 0 16 me", nullptr},
        {COLUMN_SERVER, "SAY 3;you", "", "chat 0 8 you", nullptr},
        {COLUMN_REPLAY, "SAY 0;x", "", "", nullptr},
        {COLUMN_ROOM_LIST, "SAY 0;x", "", "", nullptr},
        {COLUMN_REPLAY, "BOUT 2; name\r\n", "BOUT parameter out of range (2 ; \"name\")\n", "",
         nullptr},
        {COLUMN_REPLAY, "BOUT -1;x", "BOUT parameter out of range (-1 ; \"x\")\n", "", nullptr},
        {COLUMN_REPLAY, "BOUT 2; \x1b]0;x\x07\r\n",
         "BOUT parameter out of range (2 ; \"?]0;x?\")\n", "", nullptr},
        {COLUMN_REPLAY, "BOUT 1; fighter_name extra\r\n", "", "",
         [] { return std::strcmp(get_player(1)->name, "fighter_name") == 0; }},
        {COLUMN_REPLAY, "BOUT 0; " + std::string(40, 'n'), "", "",
         [] { return std::string(get_player(0)->name) == std::string(31, 'n'); }},
        {COLUMN_ROOM_LIST, "SERVER 3;host 1", "", "room server 3 host 1", nullptr},
        {COLUMN_SERVER, "SERVER 3;host 1", "", "", nullptr},
        {COLUMN_REPLAY, "SERVER 3;host 1", "", "", nullptr},
        {COLUMN_ROOM_LIST, "NEWGAME 0;100 20", "", "room newgame 0 100 20", nullptr},
        {COLUMN_ROOM_LIST, "INFO 4;x", "", "room info 4 x", nullptr},
        {COLUMN_SERVER, "INFO 4;x", "", "", nullptr},
        {COLUMN_ROOM_LIST, "DESC 4;a room", "", "room desc 4 a room", nullptr},
        {COLUMN_ROOM_LIST, "CLIENTS 4;a\tb", "", "room clients 4 a\tb", nullptr},
        {COLUMN_ROOM_LIST, "MULKEVAN 29;", "", "room mulkevan 29 ", nullptr},
        {COLUMN_SERVER, "TEX 0;", "", "", nullptr},
        {COLUMN_SERVER, "VAMULOBBY 0;", "", "", nullptr},
        {COLUMN_SERVER, "TEXT 1;abc", "", "", nullptr},
        {COLUMN_REPLAY, "TEXT 1;abc", "", "custom_line 9 1 abc", nullptr},
        {COLUMN_SERVER, "ID 12;", "", "", [] { return get_local_client_id() == 12; }},
        {COLUMN_SERVER, "WORLD 0;", "", "", [] { return get_game_state()->game_flags == 0x11f; }},
        {COLUMN_SERVER, "RUN 0; echo hi\r\n", "", "run_remote echo hi", nullptr},
        {COLUMN_REPLAY, "RUN 0; echo hi", "", "", nullptr},
        {COLUMN_SERVER, "MULKEVAN 30;", "", "", nullptr},
        {COLUMN_SERVER, "MULKEVAN 29;", "",
         "chat 0 4 Wrong version. Visit https://mulkevan.invalid/ for an update|"
         "net_disconnect_reset",
         nullptr},
    };
    for (const line_case &c : cases) {
        // Cases must not see each other's effects: a ready flag left by "READY 1;" would make a
        // later none_ready check fail.
        reset_line_state();
        // The "ID 12;" case changes the local client id, so it is put back before each case.
        set_local_client_id(answers.local_client_id);
        calls.clear();
        // feed hands back the standard-error text that the line caused, which is why the result
        // can be compared directly with the expected error.
        std::string error = feed(c.column, c.line);
        std::string where = "column " + std::to_string(c.column) + " line \"" + c.line + "\"";
        EXPECT_EQ(error, c.error) << where;
        EXPECT_EQ(joined_calls(), c.calls) << where;
        // An empty std::function converts to false; calling one would throw
        // std::bad_function_call.
        if (c.effect) {
            EXPECT_TRUE(c.effect()) << where;
        }
        // None of the listed lines uses a block keyword, so no case may leave the stream waiting
        // for a block.
        EXPECT_EQ(state.pending, 0) << where;
    }
}

// Pins the length limit from both sides. A line that is too long is dropped whole and silently: it
// is neither cut to the limit and run nor reported.
TEST_F(MatchLines, ALineOf2048CharactersIsReadAndOneOf2049IsIgnored) {
    std::string head = "SAY 0;";
    // "SAY 0;" takes 6 characters, so 2042 x's fill the line up to 2048, and the chat text must
    // arrive with all 2042 of them.
    std::string at_limit = head + std::string(MATCH_LINE_MAX - head.size(), 'x');
    ASSERT_EQ(at_limit.size(), 2048u);
    EXPECT_EQ(feed(COLUMN_SERVER, at_limit), "");
    // Stops the test here if no call was recorded, because the next line reads calls[0].
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], "chat 0 1 " + std::string(2042, 'x'));

    calls.clear();
    EXPECT_EQ(feed(COLUMN_SERVER, at_limit + "x"), "");
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(feed(COLUMN_SERVER, "SAY 0;" + std::string(100000, 'y')), "");
    EXPECT_TRUE(calls.empty());
}

// Separates the outcomes a caller can see: a handler's own result is passed through unchanged, an
// unknown keyword or a bad argument gives MATCH_LINE_REFUSED, and a known keyword with an empty
// cell gives MATCH_LINE_NO_HANDLER.
TEST_F(MatchLines, TheHandlersResultComesBackAndRefusalsSayWhy) {
    int result = 0;
    answers.run_remote_command = 1;
    feed(COLUMN_SERVER, "RUN 0;quit", &result);
    EXPECT_EQ(result, 1) << "the console refused it";
    feed(COLUMN_ROOM_LIST, "DESC 1;x", &result);
    EXPECT_EQ(result, 5) << "the room list's handler result";
    feed(COLUMN_SERVER, "NOSUCH 1;", &result);
    EXPECT_EQ(result, MATCH_LINE_REFUSED);
    // SERVER is in the table but has a handler for the room list column alone, so the server
    // column reports a missing handler and not an unknown keyword.
    feed(COLUMN_SERVER, "SERVER 1;", &result);
    EXPECT_EQ(result, MATCH_LINE_NO_HANDLER);

    // parse_cmd is called directly because feed supplies a state and a valid column setup of its
    // own; a null state must be refused before the handler runs.
    EXPECT_EQ(parse_cmd(COLUMN_SERVER, "READY 1;", nullptr), MATCH_LINE_REFUSED)
        << "every reader passes its state";
    // 3 and -1 are the nearest values outside the three columns. Without the range check they
    // would index past the row's handler arrays.
    EXPECT_EQ(parse_cmd(3, "READY 1;", &state), MATCH_LINE_REFUSED);
    EXPECT_EQ(parse_cmd(-1, "READY 1;", &state), MATCH_LINE_REFUSED);
    EXPECT_EQ(parse_cmd(COLUMN_SERVER, nullptr, &state), MATCH_LINE_REFUSED);
    // Three of the refused calls carried "READY 1;", so a flag still at 0 shows that none of them
    // reached the handler.
    EXPECT_EQ(get_player(1)->ready2, 0);
}

TEST_F(MatchLines, WithoutAConsoleARemoteRunLineIsRefusedAndNoted) {
    reset_all_seams();
    int result = 0;
    // The blanks around the command and the line end are missing from the note, so the text is
    // trimmed before it is shown.
    EXPECT_EQ(feed(COLUMN_SERVER, "RUN 0;  exec evil.cfg \r\n", &result),
              "RUN refused, no console: exec evil.cfg\n");
    EXPECT_EQ(result, 1);
    // "echo " is 5 characters and the shown "?[2J" is 4, which leaves SHOWN_TEXT_MAX - 9 of the
    // e's before the cut mark.
    EXPECT_EQ(feed(COLUMN_SERVER, "RUN 0;echo \x1b[2J" + std::string(100, 'e')),
              "RUN refused, no console: echo ?[2J" + std::string(SHOWN_TEXT_MAX - 9, 'e') +
                  "...\n");
}

// Follows one state through a text line, a comment line, a block header and another text line. The
// row and number have to outlast the header line, since the block that follows carries no keyword
// of its own.
TEST_F(MatchLines, ALineRemembersItsRowAndNumberAndATextLineForgetsThem) {
    feed(COLUMN_SERVER, "SAY 4;x");
    EXPECT_EQ(state.row, find_cmd_keyword("SAY"));
    EXPECT_EQ(state.number, 4);
    feed(COLUMN_SERVER, "# a comment");
    EXPECT_EQ(state.row, -1);
    // Drops the chat call recorded for the SAY line, so the empty check below speaks for P_POS
    // alone.
    calls.clear();
    feed(COLUMN_SERVER, "P_POS 1;");
    EXPECT_EQ(state.row, find_cmd_keyword("P_POS"));
    EXPECT_EQ(state.number, 1);
    EXPECT_EQ(state.pending, 1);
    EXPECT_TRUE(calls.empty());
    // A text line where the block was due: the block is dropped.
    feed(COLUMN_SERVER, "READY 1;");
    EXPECT_EQ(state.pending, 0);
    EXPECT_EQ(state.row, find_cmd_keyword("READY"));
}

// P_POS has block handlers for the server and the replay but nothing for the room list. If pending
// were set here, the next room list line would be taken for the block that was due.
TEST_F(MatchLines, TheRoomListColumnNeverWaitsForABlock) {
    int result = 0;
    feed(COLUMN_ROOM_LIST, "P_POS 0;", &result);
    EXPECT_EQ(state.pending, 0);
    EXPECT_EQ(result, MATCH_LINE_NO_HANDLER);
    EXPECT_TRUE(calls.empty());
}

// Interleaves three streams, with the fixture's state as the server's. If parse_cmd kept the row,
// number or pending flag in shared storage, the later lines would overwrite what the replay is
// waiting for.
TEST_F(MatchLines, EachStreamKeepsItsOwnRowNumberAndPendingFlag) {
    match_line_state replay{}, room{};
    init_match_line_state(&replay);
    init_match_line_state(&room);
    // A block header also returns MATCH_LINE_NO_HANDLER, as no text handler ran. The result alone
    // does not say whether a block is due; the pending flag does.
    EXPECT_EQ(parse_cmd(COLUMN_REPLAY, "P_POS 1;", &replay), MATCH_LINE_NO_HANDLER);
    EXPECT_EQ(parse_cmd(COLUMN_SERVER, "P_QAT 0;", &state), MATCH_LINE_NO_HANDLER);
    // The room-list worker reads its lines meanwhile.
    parse_cmd(COLUMN_ROOM_LIST, "DESC 9;a room", &room);
    // Checked after all three lines were read: the replay still holds P_POS with 1, and the server
    // P_QAT with 0.
    EXPECT_EQ(replay.pending, 1);
    EXPECT_EQ(replay.number, 1);
    EXPECT_EQ(replay.row, find_cmd_keyword("P_POS"));
    EXPECT_EQ(state.pending, 1);
    EXPECT_EQ(state.number, 0);
    EXPECT_EQ(state.row, find_cmd_keyword("P_QAT"));
    EXPECT_EQ(room.pending, 0);
    // Both local states were set up here, so they are ended here too; ending a state releases the
    // rules it may own.
    end_match_line_state(&replay);
    end_match_line_state(&room);
}

// The pending rules belong to the state: they start as null, are made when first needed, are
// filled by later lines and are freed by end_match_line_state.
TEST_F(MatchLines, TheStateStartsEmptyAndItsEndFreesThePendingRules) {
    EXPECT_EQ(state.row, -1);
    EXPECT_EQ(state.pending, 0);
    EXPECT_EQ(state.pending_rules, nullptr);
    EXPECT_EQ(state.last_frame, 0);
    EXPECT_EQ(state.frame_index, 0);
    feed(COLUMN_REPLAY, "ENGAGE 0; 1 2 3 10 20 30");
    ASSERT_NE(state.pending_rules, nullptr) << "the first ENGAGE line makes them";
    // TEAMS writes into the rules that ENGAGE made, so both lines have to go through the same
    // state.
    feed(COLUMN_REPLAY, "TEAMS 2;0 1");
    EXPECT_EQ(state.pending_rules->players, 2);
    EXPECT_EQ(state.pending_rules->teams, 2);
    end_match_line_state(&state); // the leak checker of the sanitizer build sees it freed
    // The pointer must be cleared as well as freed, or a later line on this state would write into
    // released memory.
    EXPECT_EQ(state.pending_rules, nullptr);
    EXPECT_EQ(state.row, -1);
}
