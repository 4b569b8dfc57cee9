/*
 * Runs show_match_results on prepared game states and checks the one message it prints, with its
 * colour and duration, and the fighter it leaves selected. FlowTest records prints and messages in
 * flow, so the tests of the results empty the prints before each call and read them after it. The
 * first test walks a table of plain results. OnlineResults puts belts and rewards behind the
 * online and customs seams, and these must be set before the results are shown. The last test
 * turns the benchmark option on and checks the frame rate message instead.
 */
#include "core/content/players.h"
#include "core/match/match_result.h"
#include "core/match/match_results.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "flow_test_support.h"

#include "platform/options.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// Expected in each case of the table but the draw, which is printed in colour 16.
enum { TEXT_COLOR = 77 };

// One row: the result put into the game state and what must come out of it. The lists hold fighter
// indices with -1 for an empty place, so {-1, 1} lists fighter 1 alone, and the first place may be
// the empty one.
struct result_case {
    const char *what;
    result_kind_id kind;
    int note; // as the server gives it
    int winners[2], losers[2];
    int color;
    const char *line1, *line2, *line3;
    // The first listed winner, or after a disqualification the first listed loser: losers {-1, 1}
    // give 1, losers {0, 1} give 0.
    int selected; // afterwards; the test starts from -1
};

TEST_F(FlowTest, TheResultsSayWhoWonOrThatNobodyDid) {
    const result_case cases[] = {
        {"fighter 1 on points",
         RESULT_POINTS,
         0,
         {-1, 1},
         {0, -1},
         TEXT_COLOR,
         "uke  WINS !",
         "",
         "",
         1},
        {"both on points",
         RESULT_POINTS,
         0,
         {0, 1},
         {-1, -1},
         TEXT_COLOR,
         "vamu & uke  WINS !",
         "",
         "",
         0},
        {"a draw by points", RESULT_DRAW, 0, {-1, -1}, {-1, -1}, 16, "DRAW!", "", "", -1},
        {"fighter 1 disqualified",
         RESULT_DISQUALIFICATION,
         0,
         {0, -1},
         {-1, 1},
         TEXT_COLOR,
         "DISQUALIFIED!",
         "vamu  WINS !",
         "",
         1},
        {"both disqualified",
         RESULT_DISQUALIFICATION,
         0,
         {-1, -1},
         {0, 1},
         TEXT_COLOR,
         "DISQUALIFIED!",
         "DRAW !",
         "",
         0},
        {"won below the minimum turns",
         RESULT_POINTS,
         2,
         {0, -1},
         {-1, 1},
         TEXT_COLOR,
         "Match won below minimum turns.",
         "",
         "",
         0},
        // Nobody to name: nothing is read past the lists and no one is selected.
        {"points without a winner",
         RESULT_POINTS,
         0,
         {-1, -1},
         {-1, -1},
         TEXT_COLOR,
         "DRAW !",
         "",
         "",
         -1},
        {"disqualification without a loser",
         RESULT_DISQUALIFICATION,
         0,
         {0, -1},
         {-1, -1},
         TEXT_COLOR,
         "DISQUALIFIED!",
         "vamu  WINS !",
         "",
         -1},
        {"indices beyond the fighters",
         RESULT_POINTS,
         0,
         {7, -9},
         {99, -1},
         TEXT_COLOR,
         "DRAW !",
         "",
         "",
         -1},
    };
    game_state *game = get_game_state();
    for (const result_case &c : cases) {
        SCOPED_TRACE(c.what);
        game->result_kind = c.kind;
        game->result_note = static_cast<result_note_id>(c.note);
        for (int i = 0; i < 2; ++i) {
            game->winners[i] = c.winners[i];
            game->losers[i] = c.losers[i];
        }
        // Reset for each case, or a selection left by the case before could pass for this one's.
        get_play_context()->selected_fighter = -1;
        flow.prints.clear();
        show_match_results(game);
        // Guards the access to prints[0]; a failure here ends the whole table, not just this case.
        ASSERT_EQ(flow.prints.size(), 1u);
        const centerprint_call &p = flow.prints[0];
        EXPECT_EQ(p.font, 2);
        EXPECT_EQ(p.color, c.color);
        EXPECT_EQ(p.seconds, 3);
        EXPECT_EQ(p.line1, c.line1);
        EXPECT_EQ(p.line2, c.line2);
        EXPECT_EQ(p.line3, c.line3);
        EXPECT_EQ(get_play_context()->selected_fighter, c.selected);
    }
}

// The belts of the online services as these tests see them: White below qi 100, Blue above.
const char *belt(int qi) {
    // Exactly 100 is already Blue, which the upgrade test needs: 99 is White and one more is not.
    return qi >= 100 ? "Blue" : "White";
}
int qi_to_next_belt(int qi) {
    return qi < 100 ? 100 - qi : 0;
}

// An online match of two that fighter 0 wins on points with qi 40 and a streak of 4. The tests
// change single values from there.
class OnlineResults : public FlowTest {
  protected:
    void SetUp() override {
        FlowTest::SetUp();
        core_online_seam online{};
        online.belt_of_qi = belt;
        online.belt_name_of_qi = belt;
        online.qi_to_next_belt = qi_to_next_belt;
        set_core_online(&online);
        core_customs_seam customs{};
        // The fighters differ in their reward, so +30 in the text would show that the wrong one
        // was asked.
        customs.win_reward = [](int fighter) { return fighter == 0 ? 25 : 30; };
        set_core_customs(&customs);
        get_play_context()->multiplayer = 1;
        get_play_context()->committed_fighter_count = 2;
        // Has to come before entry(), which fills only three fields and relies on the rest being
        // zero.
        std::memset(get_match_result(), 0, sizeof(match_result));
        game_state *game = get_game_state();
        game->result_kind = RESULT_POINTS;
        game->result_note = NOTE_NONE;
        game->winners[0] = 0;
        game->winners[1] = -1;
        game->losers[0] = -1;
        game->losers[1] = 1;
        entry(0, 5, 40, 4);
        get_match_result()->winner_entries[1].client_id = -1;
    }
    static void entry(int fighter, int client, int qi, int streak) {
        bout_entry &e = get_match_result()->winner_entries[fighter];
        e.client_id = client;
        e.record.qi = qi;
        e.record.server_values[0] = streak;
    }
    // The reference points into flow.prints, which the next call empties, so finish the checks on
    // one result before asking for another.
    const centerprint_call &shown() {
        flow.prints.clear();
        show_match_results(get_game_state());
        // EXPECT, since ASSERT cannot be used in a function that returns a value. Without a print
        // the caller gets the empty none, not an access past the list.
        EXPECT_EQ(flow.prints.size(), 1u);
        static centerprint_call none;
        return flow.prints.empty() ? none : flow.prints[0];
    }
};

TEST_F(OnlineResults, ASingleWinnerSeesTheRewardAndTheWayToTheNextBelt) {
    const centerprint_call &p = shown();
    EXPECT_EQ(p.line1, "vamu  WINS !");
    EXPECT_EQ(p.line2, "+25 MC, 60 games to Blue Belt");
    EXPECT_EQ(p.line3, "");
}

TEST_F(OnlineResults, StreaksShowWhenMoreFightersQueueThanTheMatchHolds) {
    // Three committed fighters are more than the two in the match. The streak now takes the second
    // line and moves the reward to the third.
    get_play_context()->committed_fighter_count = 3;
    const centerprint_call &p = shown();
    EXPECT_EQ(p.line1, "vamu  WINS !");
    EXPECT_EQ(p.line2, "STREAK 4");
    EXPECT_EQ(p.line3, "+25 MC, 60 games to Blue Belt");

    // Two winners: no reward line, both streaks.
    get_game_state()->winners[1] = 1;
    entry(1, 7, 10, 1);
    const centerprint_call &two = shown();
    EXPECT_EQ(two.line1, "vamu & uke  WINS !");
    // The 1 is printed beside the 4, so one streak above 2 brings out both.
    EXPECT_EQ(two.line2, "STREAK 4, 1");
    EXPECT_EQ(two.line3, "");

    // A streak of 2 or less is not shown.
    entry(0, 5, 40, 2);
    entry(1, 7, 10, 2);
    EXPECT_EQ(shown().line2, "");

    // A disqualification carries the streak on its third line.
    entry(0, 5, 40, 3);
    // SetUp left losers[1] at 1, so fighter 1 is the one disqualified.
    get_game_state()->result_kind = RESULT_DISQUALIFICATION;
    get_game_state()->winners[1] = -1;
    const centerprint_call &dq = shown();
    EXPECT_EQ(dq.line1, "DISQUALIFIED!");
    EXPECT_EQ(dq.line2, "vamu  WINS !");
    EXPECT_EQ(dq.line3, "STREAK 3");
    EXPECT_EQ(get_play_context()->selected_fighter, 1) << "the loser";
}

TEST_F(OnlineResults, ABeltUpgradeReplacesTheResults) {
    get_game_state()->result_note = NOTE_UPGRADE;
    // belt() calls 99 White, yet Blue is expected: the upgrade must look past the stored qi to the
    // 100 that this win reaches.
    entry(0, 5, 99, 0);
    const centerprint_call &p = shown();
    EXPECT_EQ(p.seconds, 100);
    EXPECT_EQ(p.line1, "UPGRADED!");
    EXPECT_EQ(p.line2, "vamu - Blue BELT");
    EXPECT_EQ(p.line3, "");

    get_game_state()->winners[1] = 1;
    entry(1, 7, 99, 0);
    EXPECT_EQ(shown().line2, "vamu - Blue BELT,uke - Blue BELT");

    // No one reached a new belt: the usual results.
    entry(0, 5, 40, 0);
    // The note still says upgrade, but 40 is far from 100, so the note alone does not bring up the
    // upgrade text.
    entry(1, 7, 40, 0);
    EXPECT_EQ(shown().line1, "vamu & uke  WINS !");
}

TEST_F(FlowTest, TheBenchmarkOptionReportsTheFrameRate) {
    int saved = option_table[OPT_BENCHMARK].value;
    option_table[OPT_BENCHMARK].value = 1;
    game_state *game = get_game_state();
    // Two seconds back, so 200 frames give a rate of about 100. The clock may tick before the
    // call, hence the checks below take 2 seconds or more.
    game->start_time = int32_t(std::time(nullptr)) - 2;
    game->frame_counter = 200;
    game->result_kind = RESULT_DRAW;
    show_match_results(game);
    // Restored before the first ASSERT, which would leave the test and keep the option on for
    // later ones.
    option_table[OPT_BENCHMARK].value = saved;
    ASSERT_EQ(flow.messages.size(), 1u);
    EXPECT_EQ(flow.messages[0].rfind("0 framerate ", 0), 0u) << flow.messages[0];
    double rate = 0, seconds = 0;
    ASSERT_EQ(std::sscanf(flow.messages[0].c_str(), "0 framerate %lf time %lf", &rate, &seconds),
              2);
    EXPECT_GE(seconds, 2);
    // Rate times seconds must give the 200 frames back, whatever time was measured; the margin of
    // about one frame takes up the rounding of the printed numbers.
    EXPECT_NEAR(rate * seconds, 200, 1e-6 * 200 + 1);
}

} // namespace
