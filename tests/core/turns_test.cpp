#include "core/match/turns.h"

#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/match/match_result.h"
#include "core/match/received_values.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "headless_match.h"
#include "platform/options.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> calls;
int ghost_choice_value = 1;

// The state the game server sent for the turn, told apart by its seed: fighter f's body b at
// (seed, f, 1 + b / 10), and the moving objects' state pending.
int received_seed = 0;

void give_received_state(int seed) {
    received_seed = seed;
    for (int f = 0; f < FIGHTER_COUNT; ++f) {
        received_values *received = get_received_values(f);
        for (int b = 0; b < BODY_COUNT; ++b) {
            const double position[3] = {double(seed), double(f), 1 + b / 10.0};
            std::memcpy(received->positions[b], position, sizeof position);
        }
    }
    get_mod_tables()->env_state_received = 1;
}

// Whether the bodies stand where the received state puts them and the objects took theirs.
bool received_in_place() {
    for (int f = 0; f < FIGHTER_COUNT; ++f)
        for (int b = 0; b < BODY_COUNT; ++b) {
            const dReal *p = dBodyGetPosition(get_player(f)->bodies[b]);
            if (p[0] != received_seed || p[1] != f || p[2] != 1 + b / 10.0) return false;
        }
    return get_mod_tables()->env_state_received == 0;
}

void record(const std::string &what) {
    calls.push_back(what);
}
// A preview call; "received" before it when the received state is in place by then.
void record_preview(const std::string &what) {
    if (received_in_place()) record("received");
    record(what);
}
void record_ghost_stop() {
    record("ghost_stop");
}
void record_ghost_start(int f) {
    record_preview("ghost_start " + std::to_string(f));
}
void record_ghost_start_all() {
    record_preview("ghost_start_all");
}
void record_toggle_one() {
    record_preview("toggle_one");
}
void record_toggle_all() {
    record_preview("toggle_all");
}
int recorded_choice() {
    return ghost_choice_value;
}
void record_playback(int on) {
    record("playback " + std::to_string(on));
}
void record_enter_freeze() {
    record("hook enter_freeze");
}
// A committed online turn shows as its GRIP line on the game-server socket.
int record_send(const char *line) {
    if (std::strncmp(line, "GRIP ", 5) == 0) record("turn sent");
    return 0;
}
void record_alert_stop() {
    record("alert_stop");
}

class Turns : public testing::Test {
  protected:
    game_rules rules{};
    int turn_alert_option = 0;

    void SetUp() override {
        reset_game_state();
        std::memset(get_play_context(), 0, sizeof(play_context));
        get_play_context()->own_slot = -1;
        rules_set_defaults(0, &rules);
        parse_turnframes("20,30,40", &rules);
        ASSERT_EQ(headless_start(&rules), 0);
        calls.clear();
        ghost_choice_value = 1;
        core_ghost_seam ghost{};
        ghost.ghost_stop = record_ghost_stop;
        ghost.ghost_start = record_ghost_start;
        ghost.ghost_start_all = record_ghost_start_all;
        ghost.ghost_toggle_one = record_toggle_one;
        ghost.ghost_toggle_all = record_toggle_all;
        ghost.ghost_choice = recorded_choice;
        ghost.set_ghost_playback = record_playback;
        set_core_ghost(&ghost);
        core_script_seam hooks{};
        hooks.enter_freeze = record_enter_freeze;
        set_core_script(&hooks);
        core_net_seam net{};
        net.send_line = record_send;
        set_core_net(&net);
        core_window_seam window{};
        window.clear_turn_alert = record_alert_stop;
        set_core_window(&window);
        turn_alert_option = option_table[OPT_TURNALERT].value;
        option_table[OPT_TURNALERT].value = 1;
    }

    void TearDown() override {
        option_table[OPT_TURNALERT].value = turn_alert_option;
        std::memset(get_play_context(), 0, sizeof(play_context));
        destroy_world();
    }
};

TEST_F(Turns, ATurnOfNFramesCountsDownFromNPlusOneThroughTheList) {
    game_state *state = get_game_state();
    const int expected[] = {21, 31, 41, 21, 31};
    for (int i = 0; i < 5; ++i) {
        start_next_turn(0);
        EXPECT_EQ(state->frames_left, expected[i]) << "turn " << i;
        EXPECT_EQ(state->turn_counter, i + 1);
    }
    EXPECT_EQ(state->waiting_for_input, 0);
    EXPECT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0], "ghost_stop");

    start_next_turn(7);
    EXPECT_EQ(state->frames_left, 8);
    EXPECT_EQ(state->turn_counter, 5) << "a given length takes nothing from the list";
    EXPECT_EQ(next_turnframes(), 41);
    EXPECT_EQ(state->turn_counter, 6);
}

TEST_F(Turns, TheTurnsOfAMatchLastTheirLengthsInFrames) {
    headless_turn turn{};
    std::vector<headless_turn> script(4, turn);
    std::vector<int> played;
    for (const headless_turn &t : script) {
        headless_result r = headless_play({t}, false);
        played.push_back(r.frames_played);
    }
    EXPECT_EQ(played, (std::vector<int>{20, 30, 40, 20}));
    EXPECT_EQ(get_game_state()->frame_counter, 110);
    EXPECT_EQ(get_game_state()->turn_counter, 4);
}

TEST_F(Turns, OnlineTheTurnsBelowTheOpeningFramesHaveTheOpeningLength) {
    game_rules *live = get_live_rules();
    live->opening_frames = 100;
    live->opening_turnframes = 5;
    game_state *state = get_game_state();
    const struct {
        int multiplayer, frame, frames_left, turn_counter;
    } cases[] = {{1, 0, 6, 0}, {1, 99, 6, 0}, {1, 100, 21, 1}, {1, 150, 21, 1}, {0, 0, 21, 1}};
    for (const auto &c : cases) {
        get_play_context()->multiplayer = c.multiplayer;
        state->frame_counter = c.frame;
        state->turn_counter = 0;
        start_next_turn(0);
        EXPECT_EQ(state->frames_left, c.frames_left) << c.multiplayer << " at " << c.frame;
        EXPECT_EQ(state->turn_counter, c.turn_counter) << c.multiplayer << " at " << c.frame;
    }
}

TEST_F(Turns, NoTurnLengthIsZeroOrNegativeAndAnEmptyListIsNoDivisor) {
    game_rules *live = get_live_rules();
    game_state *state = get_game_state();
    const struct {
        int count, first, turn_counter, countdown;
    } cases[] = {
        {0, 0, 5, 2},   {0, 9, 3, 10},    {-4, 9, 0, 10},           {1, 0, 0, 2},
        {1, -50, 0, 2}, {99, 12, 64, 13}, {1, INT_MAX, 0, INT_MAX}, {3, 9, -1, 10},
    };
    for (const auto &c : cases) {
        std::memset(live->turnframes, 0, sizeof live->turnframes);
        live->turnframes_count = c.count;
        live->turnframes[0] = c.first;
        state->turn_counter = c.turn_counter;
        EXPECT_EQ(next_turnframes(), c.countdown) << c.count << " " << c.first;
    }
    get_play_context()->multiplayer = 1;
    live->opening_frames = 10;
    live->opening_turnframes = 0;
    state->frame_counter = 0;
    start_next_turn(0);
    EXPECT_EQ(state->frames_left, 2) << "an opening turn of 0 frames lasts 1";
    start_next_turn(INT_MAX);
    EXPECT_EQ(state->frames_left, INT_MAX);
}

TEST_F(Turns, OfflineTheFreezeStartsThePreviewAndFiresTheHook) {
    play_context *context = get_play_context();
    const struct {
        int selected, choice;
        const char *start;
    } cases[] = {{-1, 1, "ghost_start_all"}, {1, 1, "ghost_start 1"}, {0, 2, "ghost_start_all"}};
    for (const auto &c : cases) {
        calls.clear();
        context->selected_fighter = c.selected;
        ghost_choice_value = c.choice;
        get_player(0)->edit_counter = 3;
        get_player(1)->moves_sent = 1;
        enter_freeze();
        EXPECT_EQ(calls, (std::vector<std::string>{"playback 0", c.start, "hook enter_freeze"}));
        EXPECT_EQ(get_player(0)->edit_counter, 0);
        EXPECT_EQ(get_player(1)->moves_sent, 0);
    }
}

TEST_F(Turns, OnlineTheFreezeAppliesTheReceivedTurnAndSetsTheDeadline) {
    play_context *context = get_play_context();
    game_state *state = get_game_state();
    get_live_rules()->reactiontime = 20;
    context->multiplayer = 1;
    context->current_time = 5000;
    match_result *result = get_match_result();
    result->game_frame = 40; // the frame the received state is at
    result->win_flag = 0;
    const struct {
        int masks[2], own, selected, choice;
        batch_state_id batch;
        std::vector<std::string> calls;
        int deadline, batch_after, waiting;
    } cases[] = {
        {{0x13f, 0x1ff},
         -1,
         -1,
         1,
         BATCH_OFF,
         {"received", "toggle_one", "alert_stop"},
         25000,
         BATCH_OFF,
         1},
        {{0x13f, 0x03f}, -1, -1, 2, BATCH_OFF, {"toggle_all", "alert_stop"}, 25000, BATCH_OFF, 1},
        {{0, 0}, 0, 0, 1, BATCH_PENDING, {"ghost_start 0", "alert_stop"}, 25000, BATCH_EDITING, 0},
        {{0, 0},
         1,
         1,
         2,
         BATCH_EDITING,
         {"ghost_start 1", "toggle_all", "alert_stop"},
         123,
         BATCH_EDITING,
         0},
    };
    int seed = 0;
    for (const auto &c : cases) {
        calls.clear();
        give_received_state(++seed);
        state->frame_counter = 40;
        for (int i = 0; i < 2; ++i) get_player(i)->received_mask = c.masks[i];
        state->game_flags = RECEIVED_LOST;
        state->waiting_for_input = 0;
        state->batch_start_frame = 0;
        context->own_slot = c.own;
        context->selected_fighter = c.selected;
        context->batch_state = c.batch;
        context->turn_deadline = 123;
        ghost_choice_value = c.choice;
        enter_freeze();
        std::vector<std::string> expected = {"playback 0"};
        expected.insert(expected.end(), c.calls.begin(), c.calls.end());
        expected.push_back("hook enter_freeze");
        EXPECT_EQ(calls, expected) << "own " << c.own;
        EXPECT_EQ(context->turn_deadline, c.deadline) << "own " << c.own;
        EXPECT_EQ(context->batch_state, c.batch_after) << "own " << c.own;
        EXPECT_EQ(state->batch_start_frame, c.batch == BATCH_PENDING ? 40 : 0);
        EXPECT_EQ(state->waiting_for_input, c.waiting);
        EXPECT_EQ(get_player(0)->received_mask, 0);
        EXPECT_EQ(get_player(1)->received_mask, 0);
        EXPECT_EQ(state->game_flags, 0);
    }
}

TEST_F(Turns, AnOnlineTurnTimesOutAtItsDeadline) {
    play_context *context = get_play_context();
    const struct {
        int multiplayer, deadline, fighters_in, selected, now;
        std::vector<std::string> commits;
        int deadline_after;
    } cases[] = {
        // A commit sends the turn and stops the ghost preview.
        {1, 1000, 2, 0, 1500, {"turn sent", "ghost_stop"}, 0},    // timed out
        {1, 1000, 2, 0, 1000, {}, 1000},                          // at the deadline: not yet
        {1, 1000, 2, -1, 900, {"turn sent", "ghost_stop"}, 1000}, // nobody to edit: at once
        {1, 1000, 2, -1, 1500, {"turn sent", "ghost_stop"}, 0},   // both: the second finds
                                                                  // the moves sent
        {1, 0, 2, 0, 1500, {}, 0},                                // no deadline
        {1, 1000, 1, 0, 1500, {}, 1000},                          // the queue is not full
        {0, 1000, 2, 0, 1500, {}, 1000},                          // offline
    };
    for (const auto &c : cases) {
        calls.clear();
        context->multiplayer = c.multiplayer;
        context->turn_deadline = c.deadline;
        context->committed_fighter_count = c.fighters_in;
        context->selected_fighter = c.selected;
        context->current_time = c.now;
        context->own_slot = 0;
        get_game_state()->waiting_for_input = 1;
        get_player(0)->moves_sent = 0;
        check_turn_timeout();
        EXPECT_EQ(calls, c.commits) << c.multiplayer << " " << c.deadline << " " << c.now;
        EXPECT_EQ(context->turn_deadline, c.deadline_after);
    }
}

} // namespace

TEST(TurnDeadline, AnyReactionTimeGivesADeadlineOnTheClock) {
    play_context *context = get_play_context();
    const struct {
        int32_t now, reaction, deadline;
    } cases[] = {
        {5000, 20, 25000},
        {2000000000, 1000000, INT32_MAX}, // past the clock's end: held at its end
        {1000, 3000000, INT32_MAX},       // the product alone leaves the int range
        {-5000, -3000000, INT32_MIN},
    };
    for (const auto &c : cases) {
        context->current_time = c.now;
        get_live_rules()->reactiontime = c.reaction;
        EXPECT_EQ(turn_deadline_from_now(), c.deadline) << c.now << " + " << c.reaction << " s";
    }
    get_live_rules()->reactiontime = 0;
    context->current_time = 0;
}
