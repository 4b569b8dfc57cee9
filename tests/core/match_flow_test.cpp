/*
 * Checks how a match passes between live play, replay, editing and free play by calling the flow
 * functions and reading the global game state, the play context and the call log in flow.
 * Committed turns fill the replay store, restart_match turns the match into a replay of that
 * store, and edit_from_replay cuts the store at the cursor and returns to live input. The state is
 * shared, so a test that changes options or the ghost mode puts the old values back before it goes
 * on.
 */
#include "core/content/option_by_name.h"
#include "core/content/players.h"
#include "core/match/game_step.h"
#include "core/match/match_flow.h"
#include "core/match/restart_wait.h"
#include "core/record/replay_store.h"
#include "core/record/world_snapshots.h"
#include "core/sim/joint_motors.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "flow_test_support.h"
#include "headless_match.h"

#include "platform/options.h"

#include <gtest/gtest.h>

namespace {

using lines = std::vector<std::string>;

TEST_F(FlowTest, ARestartShowsTheMatchJustPlayedAgain) {
    play_committed_turns(2);
    game_state *game = get_game_state();
    int recorded = game->recorded_frames;
    ASSERT_GT(recorded, 0);
    get_play_context()->selected_fighter = 0;
    ASSERT_EQ(headless_preview(), "fighter 0") << "the turn's end showed the preview";
    // Emptying the log here lets the exact comparison below cover just the calls that
    // restart_match makes.
    flow.calls.clear();
    EXPECT_EQ(restart_match(0), game);
    EXPECT_EQ(game->frame_counter, 0);
    EXPECT_EQ(game->replay_cursor, 0);
    EXPECT_EQ(game->waiting_for_input, 0);
    EXPECT_EQ(game->recorded_frames, recorded) << "the replay store is kept";
    EXPECT_EQ(get_play_context()->replay_mode, REPLAY_PLAYING);
    EXPECT_EQ(get_play_context()->selected_fighter, -1);
    EXPECT_EQ(flow.calls, (lines{"leave_game", "clear_speed_records", "step_recorder"}));
    EXPECT_EQ(headless_preview(), "off");

    // The replay plays the recorded frames back.
    for (int i = 0; i < 25; ++i) game_step(0);
    EXPECT_GE(game->replay_cursor, 2);
    EXPECT_EQ(get_play_context()->replay_mode, REPLAY_PLAYING) << "a replay stays a replay";
}

// The replay of a match of committed turns, restarted and stepped until the frame counter
// reaches frame.
void replay_up_to(int frame) {
    restart_match(0);
    game_state *game = get_game_state();
    // The loop ends only through the frame counter, which the restart has set to 0, so the caller
    // must name a frame the match can reach. A target of 0 plays no step.
    game->frames_left = 0;
    while (game->frame_counter < frame) game_step(0);
}

TEST_F(FlowTest, EditingAReplayCutsItAtTheCurrentFrame) {
    play_committed_turns(4);
    game_state *game = get_game_state();
    ASSERT_GE(game->recorded_frames, 4);
    int third = get_replay_frame(2)->frame;
    ASSERT_GT(third, get_replay_frame(1)->frame);

    // Standing on the frame of record 2 before it played: pausing plays it, so the replay is
    // cut one record earlier and the frame is recorded afresh.
    replay_up_to(third);
    ASSERT_EQ(game->replay_cursor, 2);
    get_play_context()->multiplayer = 1;
    edit_from_replay();
    EXPECT_EQ(game->recorded_frames, 2);
    EXPECT_EQ(game->replay_cursor, 2);
    EXPECT_FALSE(is_simulating()) << "the edit stands for input";
    EXPECT_EQ(headless_preview(), "fighter 0");
    EXPECT_EQ(get_play_context()->replay_mode, REPLAY_OFF);
    EXPECT_EQ(get_play_context()->multiplayer, 0);
    EXPECT_EQ(get_replay_frame(2)->frame, 0) << "the records after the cut are empty";
}

TEST_F(FlowTest, EditingAReplayPastARecordKeepsIt) {
    play_committed_turns(4);
    game_state *game = get_game_state();
    int third = get_replay_frame(2)->frame;
    // One frame further than in the test above, record 2 has been played and the cursor stands at
    // 3, so the cut keeps three records instead of two.
    replay_up_to(third + 1);
    ASSERT_EQ(game->replay_cursor, 3);
    edit_from_replay();
    EXPECT_EQ(game->recorded_frames, 3);
    EXPECT_EQ(get_replay_frame(2)->frame, third);
    EXPECT_EQ(get_play_context()->replay_mode, REPLAY_OFF);
}

TEST_F(FlowTest, NoEditWhileAGhostRunsOrTheMatchIsOver) {
    play_committed_turns(2);
    game_state *game = get_game_state();
    int recorded = game->recorded_frames;
    // Each round blocks the edit for one reason alone: with GHOST_OFF the match is over, with
    // GHOST_ONE it is not and only the ghost stands in the way.
    for (ghost_mode_id ghost : {GHOST_OFF, GHOST_ONE}) {
        replay_up_to(5);
        game->ghost_mode = ghost;
        game->game_over = ghost == GHOST_OFF;
        edit_from_replay();
        EXPECT_EQ(game->recorded_frames, recorded);
        EXPECT_EQ(get_play_context()->replay_mode, REPLAY_PLAYING);
        game->ghost_mode = GHOST_OFF;
        game->game_over = 0;
    }
}

TEST_F(FlowTest, SettingAnOptionByName) {
    // A result of 0 means the value was stored, 1 that no option has the name, and 2 that the
    // option is known but not changed this way. The row is the option named, or -1 when the name
    // matches none.
    struct option_case {
        const char *name;
        int value, result, row;
    };
    // Names are matched with their case: "shaders" is found and answers 2, while "Shaders" is as
    // unknown as the empty name.
    const option_case cases[] = {
        {"shaders", 1, 2, OPT_SHADERS},       {"fluid", 1, 2, OPT_FLUID},
        {"softshadow", 1, 2, OPT_SOFTSHADOW}, {"avatar", 5, 0, OPT_AVATAR},
        {"noreload", 1, 0, OPT_NORELOAD},     {"Shaders", 1, 1, -1},
        {"nosuchoption", 1, 1, -1},           {"", 1, 1, -1},
    };
    for (const option_case &c : cases) {
        SCOPED_TRACE(c.name);
        int before[OPTION_COUNT];
        for (int i = 0; i < OPTION_COUNT; ++i) before[i] = option_table[i].value;
        EXPECT_EQ(set_option_by_name(c.name, c.value), c.result);
        for (int i = 0; i < OPTION_COUNT; ++i) {
            // Only result 0 may touch the table, and only in the named row. For "avatar" with 5
            // that row must read 5, while "shaders" must leave even its own row as it was.
            int expected = c.result == 0 && i == c.row ? c.value : before[i];
            EXPECT_EQ(option_table[i].value, expected) << option_table[i].name;
            option_table[i].value = before[i];
        }
    }
    EXPECT_EQ(count_calls("redraw_chat"), 0);
    // This option is tested apart from the table because setting it also redraws the chat, exactly
    // once.
    int saved = option_table[OPT_CHATCACHE].value;
    EXPECT_EQ(set_option_by_name("chatcache", 2), 0);
    EXPECT_EQ(option_table[OPT_CHATCACHE].value, 2);
    EXPECT_EQ(count_calls("redraw_chat"), 1);
    option_table[OPT_CHATCACHE].value = saved;
}

TEST_F(FlowTest, FreePlayStartsALocalMatchOfTheFreePlayRules) {
    game_rules *freeplay = get_freeplay_rules();
    *freeplay = rules;
    freeplay->players = 2;
    flow.nickname = "Someone";
    play_context *play = get_play_context();
    // These leftovers of a replay and an online session are set on purpose, so the zeros expected
    // below must come from start_free_play.
    play->replay_mode = REPLAY_CYCLING;
    play->committed_fighter_count = 3;
    play->online_match_count = 4;
    start_free_play();
    EXPECT_EQ(play->replay_mode, REPLAY_OFF);
    EXPECT_EQ(play->multiplayer, 0);
    EXPECT_EQ(play->committed_fighter_count, 0);
    EXPECT_EQ(play->online_match_count, 0);
    EXPECT_STREQ(get_player(0)->name, "Someone");
    EXPECT_STREQ(get_player(1)->name, "uke");
    // The opponent begins with its joints held, while the player's own joints have nothing queued
    // yet.
    for (int j = 0; j < JOINT_COUNT; ++j) {
        EXPECT_EQ(get_player(1)->queued_states[j], MOTOR_HOLD) << j;
        EXPECT_EQ(get_player(0)->queued_states[j], MOTOR_NONE) << j;
    }
    // The log needs enough entries for the index size() - 2 below. Only its ends are fixed:
    // leave_game first, then new_game directly followed by clear_camera_keys.
    ASSERT_GE(flow.calls.size(), 3u);
    EXPECT_EQ(flow.calls.front(), "leave_game");
    EXPECT_EQ(flow.calls[flow.calls.size() - 2], "new_game");
    EXPECT_EQ(flow.calls.back(), "clear_camera_keys");
    EXPECT_FALSE(is_simulating()) << "the match waits for its first turn";
    EXPECT_EQ(headless_preview(), "fighter 0");
}

TEST_F(FlowTest, ReadyOrFreePlayAsksTheServerWhenConnected) {
    get_play_context()->multiplayer = 1;
    flow.server_connected = 1;
    ready_or_free_play();
    EXPECT_EQ(flow.sent, lines{"READY\n"});
    EXPECT_EQ(count_calls("new_game"), 0);
    // With the server gone the same call starts a local match and clears multiplayer. The sent
    // list stays at one entry because no second READY goes out.
    flow.server_connected = 0;
    ready_or_free_play();
    EXPECT_EQ(flow.sent.size(), 1u);
    EXPECT_EQ(count_calls("new_game"), 1);
    EXPECT_EQ(get_play_context()->multiplayer, 0);
}

TEST_F(FlowTest, AMultiplayerResetGivesTheDefaultNames) {
    rules_set_defaults(1, get_multiplayer_rules());
    set_player_name(0, "[tag]Someone");
    get_game_state()->win_tally[0] = 3;
    get_bout(0)->client_id = 9;
    reset_for_multiplayer();
    EXPECT_STREQ(get_player(0)->name, "vamu");
    EXPECT_STREQ(get_player(0)->lower_name, "vamu");
    EXPECT_STREQ(get_player(1)->name, "uke");
    EXPECT_EQ(get_game_state()->win_tally[0], 0);
    EXPECT_EQ(get_bout(0)->client_id, 0);
    EXPECT_EQ(get_play_context()->multiplayer, 1);
    EXPECT_EQ(count_calls("new_mp_game"), 1);
    EXPECT_EQ(flow.calls.back(), "clear_camera_keys");
}

TEST_F(FlowTest, TheAfterMatchPlaybackEndsWhereTheSnapshotsEnd) {
    world_snapshot *snapshots = alloc_world_snapshots();
    emote_cache *emotes = alloc_emote_cache();
    ASSERT_NE(snapshots, nullptr);
    ASSERT_NE(emotes, nullptr);
    // Snapshots exist for frames 0 to 2. Two advances bring the counter to 2, and the third finds
    // nothing at frame 3, switches the playback off and restarts the match at 0.
    for (int frame = 0; frame < 3; ++frame) store_world_snapshot(frame);
    set_snapshot_playback(1);
    game_state *game = get_game_state();
    game->frame_counter = 0;
    advance_replay();
    advance_replay();
    EXPECT_EQ(game->frame_counter, 2);
    EXPECT_EQ(snapshot_playback_on(), 1);
    EXPECT_EQ(count_calls("clear_speed_records"), 0);
    advance_replay();
    EXPECT_EQ(snapshot_playback_on(), 0);
    EXPECT_EQ(count_calls("clear_speed_records"), 1) << "the match restarts";
    EXPECT_EQ(game->frame_counter, 0);
    free_world_snapshots(snapshots);
    free_emote_cache(emotes);
}

TEST_F(FlowTest, ANewMatchEndsTheRestartWait) {
    set_restart_wait(12345);
    EXPECT_EQ(get_restart_wait(), 12345);
    headless_start(&rules);
    EXPECT_EQ(get_restart_wait(), 0);
}

} // namespace
