/*
 * Drives turns of a headless match and checks what each step sends, prints and calls. The flow
 * fixture records outgoing lines, calls and messages in lists, which cases empty just before the
 * step under test so that entries from the setup don't count. Online cases start from
 * prepare_online_turn, queue moves, commit and compare the exact lines; a batch stays open over
 * several commits until one ends it and puts the world back at its start. Local cases commit,
 * pause or select directly and look at the preview and the freeze state.
 */
#include "core/content/players.h"
#include "core/match/ghost_preview.h"
#include "core/match/turn_commit.h"
#include "core/match/turns.h"
#include "core/record/replay_store.h"
#include "core/state/game_state.h"
#include "flow_test_support.h"
#include "headless_match.h"

#include "platform/options.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using lines = std::vector<std::string>;

TEST_F(FlowTest, ALocalMatchRunsTurnByTurnToItsResult) {
    game_state *game = get_game_state();
    ASSERT_FALSE(is_simulating()) << "a new match waits for the first turn";
    ASSERT_EQ(headless_preview(), "fighter 0");
    // 100 frames of 20-frame turns; before the last one fighter 0 has scored.
    EXPECT_EQ(play_committed_turns(4), 4);
    EXPECT_EQ(game->game_over, 0);
    EXPECT_TRUE(flow.prints.empty());
    // The score is set by hand before the last turn; with no points the result is a draw, as in
    // the second half.
    get_player(0)->points = 1000;
    EXPECT_EQ(play_committed_turns(3), 1);
    EXPECT_EQ(count_calls("exit_freeze"), 5) << "each commit runs the match on";
    EXPECT_EQ(game->game_over, 1);
    EXPECT_EQ(game->frame_counter, 100);
    EXPECT_GE(game->recorded_frames, 5) << "every turn's moves are recorded";
    EXPECT_TRUE(flow.sent.empty()) << "a local match sends nothing";
    ASSERT_EQ(flow.prints.size(), 1u);
    const centerprint_call &won = flow.prints[0];
    EXPECT_EQ(won.font, 2);
    EXPECT_EQ(won.color, 77);
    EXPECT_EQ(won.seconds, 3);
    EXPECT_EQ(won.line1, "vamu  WINS !");
    EXPECT_EQ(won.line2, "");
    EXPECT_EQ(get_play_context()->selected_fighter, 0);

    // The next match nobody scores: a draw by points.
    headless_start(&rules);
    flow.prints.clear();
    // Asks for more turns than the match has, so it runs to its end.
    play_committed_turns(10);
    ASSERT_EQ(flow.prints.size(), 1u);
    EXPECT_EQ(flow.prints[0].line1, "DRAW!");
    EXPECT_EQ(flow.prints[0].color, 16);
}

TEST_F(FlowTest, CommittingOnlineSendsTheTurnsGripAndJointLines) {
    struct turn_case {
        const char *what;
        int own, left, right;
        std::vector<std::pair<int, int>> joints; // joint, queued state
        lines expected;
    };
    // A GRIP line is the fighter, then left and right grip; a JOINT line is the fighter, then
    // pairs of joint and state. Joints with nothing queued are left out: 3 forward and 19 relaxed
    // give 3 1 19 4.
    const turn_case cases[] = {
        {"no joint moved", 0, GRIP_NONE, GRIP_NONE, {}, {"GRIP 0;0 0\n", "JOINT 0;\n"}},
        {"grips and joints",
         1,
         GRIP_CLOSED,
         GRIP_OPEN,
         {{3, MOTOR_FWD}, {19, MOTOR_RELAX}},
         {"GRIP 1;1 2\n", "JOINT 1; 3 1 19 4\n"}},
        {"every joint",
         0,
         GRIP_OPEN,
         GRIP_NONE,
         {{0, 1},  {1, 2},  {2, 3},  {3, 4},  {4, 1},  {5, 2},  {6, 3},  {7, 4},  {8, 1},  {9, 2},
          {10, 3}, {11, 4}, {12, 1}, {13, 2}, {14, 3}, {15, 4}, {16, 1}, {17, 2}, {18, 3}, {19, 4}},
         {"GRIP 0;2 0\n", "JOINT 0; 0 1 1 2 2 3 3 4 4 1 5 2 6 3 7 4 8 1 9 2 10 3 11 4 12 1 13 2 "
                          "14 3 15 4 16 1 17 2 18 3 19 4\n"}},
    };
    for (const turn_case &c : cases) {
        SCOPED_TRACE(c.what);
        prepare_online_turn(c.own);
        player_slot *player = get_player(c.own);
        player->grip_request_left = c.left;
        player->grip_request_right = c.right;
        for (const auto &joint : c.joints) player->queued_states[joint.first] = joint.second;
        // Started after the moves are queued, so there is a running preview for the commit to
        // stop.
        ghost_start(c.own);
        flow.sent.clear();
        EXPECT_EQ(commit_turn(0), 0);
        EXPECT_EQ(flow.sent, c.expected);
        EXPECT_EQ(player->moves_sent, 1);
        EXPECT_EQ(headless_preview(), "off") << "the commit stops the preview";
        // Sent once: a second commit of the same turn sends nothing.
        EXPECT_EQ(commit_turn(0), 1);
        EXPECT_EQ(flow.sent.size(), c.expected.size());
    }
}

TEST_F(FlowTest, AnOnlineCommitIsRefusedUntilTheTurnIsTheOwnFighters) {
    struct refusal {
        const char *what;
        void (*arrange)();
    };
    const refusal cases[] = {
        {"spectating", [] { get_play_context()->own_slot = -1; }},
        {"the world simulates",
         [] {
             ghost_stop();
             get_game_state()->waiting_for_input = 0;
         }},
        {"the queue is not full", [] { get_play_context()->committed_fighter_count = 1; }},
        {"already ready", [] { get_player(0)->ready = 1; }},
        {"moves already sent", [] { get_player(0)->moves_sent = 1; }},
    };
    for (const refusal &c : cases) {
        SCOPED_TRACE(c.what);
        // Prepared anew for each row, so one condition at a time is broken and the return value 1
        // can be put down to it.
        prepare_online_turn(0);
        c.arrange();
        flow.sent.clear();
        EXPECT_EQ(commit_turn(0), 1);
        EXPECT_TRUE(flow.sent.empty());
    }
}

TEST_F(FlowTest, ABatchSendsBatchLinesAndEndsWithTheBatchLine) {
    game_rules *live = get_live_rules();
    live->batchframes = 5;
    // The limit for going on is t - 2, with t one more than the turn length: 10 gives 11 and so 9
    // frames. Frame 43 is 3 frames after 40 and stays inside; frame 60 is 20 after and does not.
    parse_turnframes("10", live);
    game_state *game = get_game_state();

    // Inside the batch's first t - 2 frames a commit with k 1 only runs the next turn.
    prepare_online_turn(0);
    get_play_context()->batch_state = BATCH_EDITING;
    game->batch_start_frame = 40;
    game->frame_counter = 43; // 3 frames in, below 11 - 2
    get_player(0)->queued_states[4] = MOTOR_HOLD;
    flow.sent.clear();
    EXPECT_EQ(commit_turn(1), 0);
    EXPECT_EQ(flow.sent, (lines{"B_GRIP 0;0 0\n", "B_JOINT 0; 4 3\n"}));
    EXPECT_EQ(get_player(0)->moves_sent, 0) << "the batch goes on";
    // batchframes 5 gives 6, one more, as with t above.
    EXPECT_EQ(game->frames_left, 6) << "a turn of batchframes";
    EXPECT_EQ(get_play_context()->batch_state, BATCH_EDITING);

    // Without k the batch ends: back to its start, then "BATCH".
    prepare_online_turn(0);
    get_play_context()->batch_state = BATCH_EDITING;
    game->batch_start_frame = 40;
    game->frame_counter = 43;
    flow.sent.clear();
    EXPECT_EQ(commit_turn(0), 0);
    EXPECT_EQ(flow.sent, (lines{"B_GRIP 0;0 0\n", "B_JOINT 0;\n", "BATCH 0;-1\n"}));
    EXPECT_EQ(game->frame_counter, 40) << "the world goes back to the batch's start";
    // Set when the batch ends and not before, since a commit with moves already sent is refused
    // and the batch could not go on.
    EXPECT_EQ(get_player(0)->moves_sent, 1);
    EXPECT_EQ(get_play_context()->batch_state, BATCH_PENDING);

    // With k past the batch's first t - 2 frames the batch ends too.
    prepare_online_turn(1);
    get_play_context()->batch_state = BATCH_EDITING;
    game->batch_start_frame = 40;
    game->frame_counter = 60;
    flow.sent.clear();
    EXPECT_EQ(commit_turn(1), 0);
    EXPECT_EQ(flow.sent, (lines{"B_GRIP 1;0 0\n", "B_JOINT 1;\n", "BATCH 1;-1\n"}));
}

TEST_F(FlowTest, TheEndOfABatchPutsTheWorldBackAtItsStart) {
    get_live_rules()->batchframes = 5;
    game_state *game = get_game_state();
    prepare_online_turn(0);
    get_play_context()->batch_state = BATCH_EDITING;
    game->frame_counter = game->batch_start_frame = 40;
    // Queued before the frame is recorded, so the record holds these first moves as well as the
    // positions.
    get_player(0)->queued_states[2] = MOTOR_FWD;
    get_player(0)->grip_request_left = GRIP_CLOSED;
    ASSERT_GT(record_replay_frame(1, REPLAY_BATCH_RECORD), 0);
    dBodyID chest = get_player(0)->bodies[1];
    const dReal *at = dBodyGetPosition(chest);
    // Copied because dBodyGetPosition returns a pointer to the body's own position, which changes
    // once the body is moved.
    const double start[3] = {at[0], at[1], at[2]};

    // The batch's turns move the world on; the commit that ends it goes back.
    dBodySetPosition(chest, start[0] + 1, start[1], start[2] + 2);
    game->frame_counter = 47;
    // Emptied so that the checks below can tell restored moves from moves that were never touched.
    get_player(0)->queued_states[2] = MOTOR_NONE;
    get_player(0)->grip_request_left = GRIP_NONE;
    flow.sent.clear();
    EXPECT_EQ(commit_turn(0), 0);
    // The lines carry the moves as they stood at the commit, none, and not the first moves
    // restored by it. So the lines have to be made before the world goes back.
    EXPECT_EQ(flow.sent, (lines{"B_GRIP 0;0 0\n", "B_JOINT 0;\n", "BATCH 0;-1\n"}));
    EXPECT_EQ(game->frame_counter, 40);
    at = dBodyGetPosition(chest);
    for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(at[k], start[k]) << k;
    EXPECT_EQ(get_player(0)->queued_states[2], MOTOR_FWD) << "the batch's first moves again";
    EXPECT_EQ(get_player(0)->grip_request_left, GRIP_CLOSED);
}

TEST_F(FlowTest, AFailedSendLosesTheContact) {
    prepare_online_turn(0);
    // Any value other than 0 will do; it lets the check at the end see the queue place emptied.
    get_bout(0)->client_id = 5;
    flow.send_fails = 1;
    testing::internal::CaptureStderr();
    commit_turn(0);
    std::string errors = testing::internal::GetCapturedStderr();
    // Position 0 means that the failed GRIP line is the first error; more may follow.
    EXPECT_EQ(errors.find("Unable to net_send_buf GRIP 0;0 0\n"), 0u) << errors;
    EXPECT_NE(std::find(flow.messages.begin(), flow.messages.end(),
                        "4 Disconnected. Lost contact with server"),
              flow.messages.end());
    EXPECT_GE(count_calls("disconnect_server"), 1);
    EXPECT_EQ(get_bout(0)->client_id, 0) << "the queue is emptied";
}

TEST_F(FlowTest, PausingFlipsTheFreezeAndOnlineLiveIsLeftAlone) {
    // The match frozen with fighter 0's preview: the pause stops it and runs the match on.
    game_state *game = get_game_state();
    ASSERT_EQ(headless_preview(), "fighter 0");
    get_player(0)->edit_counter = 4;
    EXPECT_EQ(toggle_pause(7), game);
    EXPECT_EQ(headless_preview(), "off");
    EXPECT_TRUE(is_simulating());
    EXPECT_EQ(game->frames_left, 7);
    EXPECT_EQ(get_player(0)->edit_counter, 0);
    EXPECT_EQ(flow.calls, (lines{"exit_freeze"}));

    // Paused again: the match stands and the selected fighter's preview shows.
    flow.calls.clear();
    toggle_pause(0);
    EXPECT_FALSE(is_simulating());
    EXPECT_EQ(headless_preview(), "fighter 0");
    EXPECT_EQ(flow.calls, (lines{"enter_freeze"}));

    flow.calls.clear();
    // The match stands frozen with its preview at this point, so a toggle that got through would
    // stop the preview and call exit_freeze.
    get_play_context()->multiplayer = 1;
    const int waiting = game->waiting_for_input;
    toggle_pause(3);
    EXPECT_EQ(game->waiting_for_input, waiting) << "online live play has no pause";
    EXPECT_EQ(headless_preview(), "fighter 0");
    EXPECT_TRUE(flow.calls.empty());
}

TEST_F(FlowTest, TheTurnAlertNeedsTheOptionAndAQueueBeyondTheMatch) {
    struct alert_case {
        int option, queued, focused;
        lines expected;
    };
    // Two in the queue are just the match's own fighters; a third is someone waiting and raises
    // the alert. start_turn_alert comes on top only while flow.focused is 0.
    const alert_case cases[] = {
        {0, 4, 0, {}},
        {1, 2, 0, {}},
        {1, 3, 1, {"fight_alert"}},
        {1, 3, 0, {"fight_alert", "start_turn_alert"}},
    };
    // The option table is global, so the value is put back at the end for the tests that follow.
    int saved = option_table[OPT_TURNALERT].value;
    for (const alert_case &c : cases) {
        option_table[OPT_TURNALERT].value = c.option;
        get_play_context()->committed_fighter_count = c.queued;
        flow.focused = c.focused;
        flow.calls.clear();
        turn_alert_start();
        EXPECT_EQ(flow.calls, c.expected) << c.option << " " << c.queued << " " << c.focused;
        flow.calls.clear();
        turn_alert_stop();
        // Stopping depends on the option alone: with 2 queued nothing was raised, yet the alert is
        // still cleared.
        EXPECT_EQ(flow.calls, c.option ? lines{"clear_turn_alert"} : lines{});
    }
    option_table[OPT_TURNALERT].value = saved;
}

TEST_F(FlowTest, ChoosingAFighterSelectsItAndStartsItsPreview) {
    choose_fighter(1);
    EXPECT_EQ(get_play_context()->selected_fighter, 1);
    EXPECT_EQ(get_player(1)->selected_parts[0], 0);
    EXPECT_EQ(headless_preview(), "fighter 1");
    set_selected_player(0);
    EXPECT_EQ(get_play_context()->selected_fighter, 0);
    EXPECT_EQ(headless_preview(), "fighter 1") << "selecting alone starts no preview";
    EXPECT_TRUE(flow.calls.empty());
}

} // namespace
