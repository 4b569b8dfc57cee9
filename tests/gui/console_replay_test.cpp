// The console's commands on a world that stands: a replay saved by "savereplay" loads again
// by "loadreplay", and "printrpg" lists the fighter's joints.
#include "console_test_support.h"

#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/state/game_state.h"
#include "headless_match.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <sys/stat.h>

namespace {

void start_match() {
    game_rules rules{};
    rules_set_defaults(0, &rules);
    rules.matchframes = 40;
    ASSERT_EQ(headless_start(&rules), 0);
    headless_play(headless_script(2, 10), false);
}

TEST(ConsoleReplay, ASavedReplayLoadsAgain) {
    mkdir("replay", 0755);
    start_match();
    console_recorder rec(0);
    type_line("savereplay round");
    EXPECT_EQ(rec.joined(), "saved replay/round.rpl\n");
    EXPECT_STREQ(get_play_context()->fight_name, "round");
    const std::string saved = read_file("replay/round.rpl");
    EXPECT_NE(saved.find("FIGHTNAME"), std::string::npos);

    set_fight_name("another");
    rec.chat.clear();
    type_line("loadreplay round.rpl");
    EXPECT_EQ(get_play_context()->replay_mode, REPLAY_PLAYING);
    EXPECT_STREQ(get_play_context()->fight_name, "round");
    // Saved once more, the loaded replay gives the same file.
    type_line("savereplay again");
    EXPECT_EQ(rec.chat.back(), "saved replay/again.rpl");
    int status = -1;
    run_command("sed 's/^FIGHTNAME 0; again/FIGHTNAME 0; round/' replay/again.rpl | "
                "cmp - replay/round.rpl",
                &status);
    EXPECT_EQ(status, 0);
}

// Offline without a nickname (no login) the fighter keeps its name: the HUD still shows it,
// and the replay names it, so it loads again with its looks.
TEST(ConsoleReplay, ASaveWithoutANicknameKeepsTheFightersName) {
    mkdir("replay", 0755);
    start_match();
    const std::string name = get_player(0)->name;
    ASSERT_FALSE(name.empty());
    console_recorder rec(0);
    type_line("savereplay nameless");
    EXPECT_EQ(rec.joined(), "saved replay/nameless.rpl\n");
    EXPECT_EQ(get_player(0)->name, name);
    EXPECT_NE(read_file("replay/nameless.rpl").find("\nBOUT 0; " + name + "\r\n"),
              std::string::npos);
}

TEST(ConsoleReplay, PrintrpgListsEveryJoint) {
    start_match();
    console_recorder rec(0);
    type_line("printrpg 1");
    ASSERT_EQ(rec.chat.size(), 3u);
    EXPECT_EQ(rec.chat[0].rfind("RPG Strength 1; ", 0), 0u) << rec.chat[0];
    EXPECT_EQ(rec.chat[1].rfind("RPG Speed 1; ", 0), 0u);
    EXPECT_EQ(rec.chat[2], "RPG Dismember Threshold 1; -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 "
                           "-1 -1 -1 -1 -1 -1 -1");
    for (const std::string &line : rec.chat) {
        const std::string values = line.substr(line.find(';'));
        EXPECT_EQ(std::count(values.begin(), values.end(), ' '), 20) << line;
    }
}

} // namespace
