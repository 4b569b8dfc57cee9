// The console's command table and dispatcher: the table's shape and help counts, the
// dispatcher's edge cases, the redirect file's life, command files and the lines a server
// may run.
#include "console_test_support.h"

#include "core/content/game_rules.h"
#include "core/lines/match_lines.h"
#include "core/state/seams.h"
#include "gui/console/console.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <sys/stat.h>

namespace {

// A directory of that name counts as existing too, and a failure of stat for whatever reason reads
// as absent.
bool exists(const char *path) {
    struct stat info;
    return stat(path, &info) == 0;
}

// Searching backwards from position 0 can only match at the very start, so this counts the lines
// that begin with the prefix. A whole line passed as prefix also counts longer lines that start
// with it.
int count_lines(const std::vector<std::string> &lines, const char *prefix) {
    int n = 0;
    for (const std::string &line : lines) n += line.rfind(prefix, 0) == 0;
    return n;
}

// Names and aliases go into one set, so an alias that repeats another row's name fails just as two
// equal names do. That is why the set must end up with twice as many words as there are rows.
TEST(ConsoleTable, HoldsEightyRowsWithUniqueNamesAndAliases) {
    std::set<std::string> words;
    int rows = 0;
    // The table has no length of its own here: a row with a null name ends it, and the rows are
    // counted along the way to be compared with CONSOLE_COMMAND_COUNT.
    for (const console_command *row = console_command_table; row->name; ++row, ++rows) {
        EXPECT_TRUE(words.insert(row->name).second) << row->name;
        EXPECT_TRUE(words.insert(row->alias).second) << row->alias;
        EXPECT_NE(row->handler, nullptr) << row->name;
        EXPECT_GE(row->argument_rule, ARGUMENT_NONE);
        EXPECT_LE(row->argument_rule, ARGUMENT_OPTIONAL);
    }
    EXPECT_EQ(rows, CONSOLE_COMMAND_COUNT);
    EXPECT_EQ(words.size(), 2u * CONSOLE_COMMAND_COUNT);
}

// Each case sets the multiplayer mode before typing the line. Mode 2 lets no row through, yet the
// command still succeeds with 0.
TEST(ConsoleTable, HelpListsTheRowsTheModeLetsThrough) {
    struct {
        int multiplayer;
        const char *line;
        int count;
        bool has_loadmod, has_emote;
    } cases[] = {
        {1, "help", 19, false, true},     {0, "help", 17, true, false},
        {1, "fullhelp", 78, false, true}, {0, "fullhelp", 59, true, false},
        {2, "help", 0, false, false},
    };
    for (const auto &c : cases) {
        console_recorder rec(c.multiplayer);
        EXPECT_EQ(type_line(c.line), 0);
        EXPECT_EQ(static_cast<int>(rec.chat.size()), c.count) << c.line << c.multiplayer;
        // The count is compared with a bool, so true asks for exactly one such line and false for
        // none; a row listed twice would fail.
        EXPECT_EQ(count_lines(rec.chat, "/loadmod[/lm]  sambo.mkm"), c.has_loadmod);
        EXPECT_EQ(count_lines(rec.chat, "/emote[/em]  message"), c.has_emote);
        // Without any listed line nothing is checked here, since back() on an empty vector is
        // undefined. Otherwise the last view height set must equal the number of lines printed.
        if (c.count) {
            EXPECT_EQ(rec.view_lines.back(), c.count);
        }
    }
    console_recorder rec;
    type_line("help set");
    EXPECT_EQ(static_cast<int>(rec.chat.size()), RULE_COUNT);
    EXPECT_EQ(rec.chat[0], "mod[mo]");
}

// A result of 1 marks a line that was not run, such as an unknown word, a comment, a blank line or
// a wrong mode. A missing argument is reported in the chat but still gives 0. Names are case
// sensitive, so "Clear" is unknown, while blanks and line ends around "clear" are dropped.
TEST(ConsoleDispatch, EdgeCasesOfTheLine) {
    struct {
        const char *line;
        int multiplayer;
        int result;
        const char *chat;        // every chat line, each ended by "\n"
        const char *stderr_part; // "" when nothing matters there
        int clears;
    } cases[] = {
        {"cl", 0, 0, "", "", 1},
        {"clear", 0, 0, "", "", 1},
        {"  clear  \r\n", 0, 0, "", "", 1},
        {"Clear", 0, 1, "", "", 0},
        {"", 0, 1, "", "", 0},
        {"   ", 0, 1, "", "", 0},
        {"# clear", 0, 1, "", "", 0},
        {"nosuch thing", 0, 1, "", "", 0},
        {"clear everything", 0, 0, "", "", 1}, // rule none: the argument is dropped
        {"chatlines", 0, 0, "chatlines needs a parameter\n", "", 0},
        {"chl", 0, 0, "chl needs a parameter\n", "", 0},
        {"chatlines >x", 0, 0, "", "load is empty for key chatlines >x\n", 0},
        {"emote hi", 0, 1, "command is only available during multiplayer\n", "", 0},
        {"echo 4 hello", 0, 0, "4 hello\n", "", 0},
        {"echo a > ../escape", 0, 1, "Unable to open ../escape\n", "console_open ../escape", 0},
        {"echo a > /tmp/escape", 0, 1, "Unable to open /tmp/escape\n", "", 0},
        {"set dt 7", 0, 0, "7\n", "", 0},
        {"set dismemberthreshold", 0, 0, "100\n", "", 0},
    };
    for (const auto &c : cases) {
        console_recorder rec(c.multiplayer);
        // The rules are global, so they are reset for each case; otherwise "set dt 7" would still
        // be in force for the cases after it.
        rules_set_defaults(0, get_freeplay_rules());
        testing::internal::CaptureStderr();
        EXPECT_EQ(type_line(c.line), c.result) << c.line;
        std::string err = testing::internal::GetCapturedStderr();
        // The whole chat is compared, so an empty expectation means that nothing at all may be
        // printed.
        EXPECT_EQ(rec.joined(), c.chat) << c.line;
        // Searching for an empty string succeeds at position 0, so a case with "" passes whatever
        // was written to stderr.
        EXPECT_NE(err.find(c.stderr_part), std::string::npos) << c.line << ": " << err;
        EXPECT_EQ(rec.clears, c.clears) << c.line;
        EXPECT_EQ(console_redirect_file(), nullptr) << c.line;
    }
}

TEST(ConsoleDispatch, HelpIgnoresTheRedirectButTheFileIsMadeAndClosed) {
    console_recorder rec(0);
    // Counted after the recorder is built, so that descriptors it holds itself are in both counts
    // and only one leaked by the command makes a difference.
    const int before = open_descriptors();
    EXPECT_EQ(type_line("fullhelp > listing.txt"), 0);
    EXPECT_EQ(rec.chat.size(), 59u);
    EXPECT_TRUE(exists("listing.txt"));
    EXPECT_EQ(read_file("listing.txt"), "");
    EXPECT_EQ(open_descriptors(), before);
}

// Two different refusals are tried: the first command is barred by the mode, the second by a path
// that leaves the directory. Both must give 1 and leave the descriptor count as it was.
TEST(ConsoleDispatch, ARefusedRedirectedCommandLeavesNoFileOpen) {
    console_recorder rec(0);
    const int before = open_descriptors();
    EXPECT_EQ(type_line("emote hi > refused.txt"), 1);
    EXPECT_EQ(open_descriptors(), before);
    EXPECT_EQ(type_line("echo hi > ../refused.txt"), 1);
    EXPECT_EQ(open_descriptors(), before);
    EXPECT_FALSE(exists("../refused.txt"));
    EXPECT_EQ(console_redirect_file(), nullptr);
}

TEST(ConsoleDispatch, ARedirectedListingGoesToItsFile) {
    console_recorder rec(0);
    rules_set_defaults(0, get_freeplay_rules());
    EXPECT_EQ(type_line("set > rules.mks"), 0);
    EXPECT_TRUE(rec.chat.empty());
    std::string text = read_file("rules.mks");
    // One newline for each rule, so neither a heading nor an echo of the command may get into the
    // file.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), RULE_COUNT);
    EXPECT_EQ(text.rfind("set mod classic\r\n", 0), 0u) << text;
}

// The outer redirect must be put aside while "set > inner.txt" runs and be back in place for the
// plain "set" after it. If it were lost, the second listing would land in the chat, which has to
// stay empty.
TEST(ConsoleExec, NestedRedirectsAreSavedAndRestored) {
    console_recorder rec(0);
    rules_set_defaults(0, get_freeplay_rules());
    // The outer file's own listing after a nested redirect still reaches the outer file.
    write_file("outer.mks", "# rules\r\nset > inner.txt\r\nset\r\n");
    const int before = open_descriptors();
    EXPECT_EQ(type_line("exec outer.mks > outer.txt"), 0);
    EXPECT_EQ(open_descriptors(), before);
    std::string outer = read_file("outer.txt"), inner = read_file("inner.txt");
    EXPECT_EQ(std::count(inner.begin(), inner.end(), '\n'), RULE_COUNT);
    // The three echoed lines and the second listing.
    EXPECT_EQ(std::count(outer.begin(), outer.end(), '\n'), 3 + RULE_COUNT) << outer;
    // Fixes the order as well as the content: each line is echoed before it runs, and the first
    // listing leaves no trace between the second and third echo.
    EXPECT_EQ(outer.rfind("# rules\r\nset > inner.txt\r\nset\r\nset mod classic\r\n", 0), 0u);
    EXPECT_TRUE(rec.chat.empty());
}

TEST(ConsoleExec, EchoesEveryLineMaskingSecretsAndIgnoresComments) {
    console_recorder rec(0);
    // Lines here end in a bare newline, unlike the other command file with its carriage returns.
    // The login is echoed as "login bob ****" and then refused by the mode, so the secret must be
    // masked even when the command does not run.
    write_file("profile.mks", "# a comment\nlogin bob hunter2\n  echo done  \n");
    exec_command_file("profile.mks");
    EXPECT_EQ(rec.joined(), "# a comment\nlogin bob ****\n"
                            "command is only available during multiplayer\necho done\ndone\n");
    EXPECT_EQ(rec.joined().find("hunter2"), std::string::npos);
}

// The file runs itself, so each level echoes its single line once and then goes one deeper. With a
// limit of eight that gives eight echoes, and the ninth attempt prints the one refusal instead of
// recursing on.
TEST(ConsoleExec, CommandFilesNestAtMostEightDeep) {
    console_recorder rec(0);
    write_file("loop.mks", "exec loop.mks\n");
    exec_command_file("loop.mks");
    EXPECT_EQ(count_lines(rec.chat, "exec loop.mks"), CONSOLE_EXEC_DEPTH);
    EXPECT_EQ(count_lines(rec.chat, "Unable to run loop.mks: command files nest too deep"), 1);
    rec.chat.clear();
    type_line("exec missing.mks");
    EXPECT_EQ(rec.joined(), "Unable to open missing.mks\n");
    rec.chat.clear();
    // The name is refused for its path, with a message of its own that differs from the one for a
    // file that can't be opened.
    type_line("exec ../loop.mks");
    EXPECT_EQ(rec.joined(), "Refusing file name ../loop.mks\n");
}

// Every command of the table tried from a server, with an argument and with a redirect:
// only the display commands run, no redirect is made.
TEST(ConsoleRemote, OnlyTheAllowListRuns) {
    // Only full names are listed; each alias is checked below against the verdict for its row's
    // name, so the short form can't open a way round the list.
    const std::set<std::string> allowed = {"clear", "chatlines", "echo", "centerprint"};
    for (const console_command *row = console_command_table; row->name; ++row) {
        // Both modes are tried, so that a refusal can't be owed to the mode alone.
        for (int multiplayer = 0; multiplayer <= 1; ++multiplayer) {
            console_recorder rec(multiplayer);
            std::string line = std::string(row->name) + " 1 remote";
            testing::internal::CaptureStderr();
            int result = run_remote_command(line.c_str());
            // A redirect is refused even for a command on the list. Each pass therefore writes at
            // least one refusal to stderr, which is why the check on err needs no condition.
            int redirected = run_remote_command((line + " > remote.txt").c_str());
            std::string err = testing::internal::GetCapturedStderr();
            const bool ok = allowed.count(row->name) > 0;
            EXPECT_EQ(result, ok ? 0 : 1) << row->name;
            EXPECT_EQ(redirected, 1) << row->name;
            EXPECT_EQ(remote_command_allowed(row->alias), ok) << row->alias;
            EXPECT_NE(err.find("refused console command from the server"), std::string::npos);
            EXPECT_FALSE(exists("remote.txt")) << row->name;
            if (!ok) {
                // A refused command must have no effect that shows: no chat line, and nothing sent
                // to the game server.
                EXPECT_TRUE(rec.chat.empty() && rec.sent().empty()) << row->name;
            }
        }
    }
}

TEST(ConsoleRemote, ARemoteCenterprintShowsLocallyAndSendsNothing) {
    // The hook is a lambda without captures, so it can only hand its text back through a static
    // variable.
    static std::string shown;
    console_recorder rec(1);
    core_hud_seam hud = {};
    hud.centerprint = [](int, int, int, const char *line, const char *, const char *, int, int) {
        shown = line;
    };
    // Must come after the recorder is built, because its constructor installs a HUD hook of its
    // own that would replace this one.
    set_core_hud(&hud);
    EXPECT_EQ(run_remote_command("centerprint fight!"), 0);
    EXPECT_EQ(shown, "fight!");
    EXPECT_TRUE(rec.sent().empty());
    // The same command typed by the player goes out to the server, under its full name although
    // the alias was typed.
    EXPECT_EQ(type_line("cp to all"), 0);
    ASSERT_EQ(rec.sent().size(), 1u);
    EXPECT_EQ(rec.sent()[0], "centerprint to all\n");
}

// The match-line interpreter's "RUN" line reaches the console once the wiring installs it.
TEST(ConsoleRemote, TheServersRunLineReachesTheConsole) {
    console_recorder rec(1);
    core_console_seam console = {};
    console.run_remote_command = run_remote_command;
    set_core_console(&console);
    match_line_state state;
    init_match_line_state(&state);
    testing::internal::CaptureStderr();
    parse_cmd(COLUMN_SERVER, "RUN 0;echo from the server\n", &state);
    // If "quit" were run it would leave no chat line, so the refusal is looked for on stderr,
    // where the command is named.
    parse_cmd(COLUMN_SERVER, "RUN 0;quit\n", &state);
    std::string err = testing::internal::GetCapturedStderr();
    end_match_line_state(&state);
    EXPECT_EQ(rec.joined(), "from the server\n");
    EXPECT_NE(err.find("refused console command from the server: quit"), std::string::npos);
}

} // namespace
