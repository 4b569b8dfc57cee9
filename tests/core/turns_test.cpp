/*
 * Tests how a match passes from one turn to the next: which countdown a turn gets, what entering
 * the freeze does offline and online, and when a waiting online turn is committed by timeout. The
 * fixture starts a headless match with turn lengths 20, 30 and 40 and installs hooks that write
 * their calls as text into one shared log. The cases set fields of the global play context, game
 * state and live rules, call the function under test, then compare the log and the fields. As
 * those globals carry over from case to case, a case first puts back what the one before it may
 * have changed.
 */
#include "core/match/turn_commit.h"
#include "core/match/turns.h"

#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/match/ghost_preview.h"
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

// The tests compare this log as a whole vector, so a wrong order or an extra call fails as surely
// as a missing one.
std::vector<std::string> calls;

// The state the game server sent for the turn, told apart by its seed: fighter f's body b at
// (seed, f, 1 + b / 10), and the moving objects' state pending.
int received_seed = 0;

// Seed 2, fighter 1, body 3 gives the position (2, 1, 1.3). Three doubles are written per body,
// and the flag set at the end marks the moving objects' state as waiting to be taken.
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

// Whether fighter f's ghost stands where the received state put the fighter: the preview
// started from it.
bool ghost_took_received(int f) {
    // Ghosts share the player array with the fighters: with two fighters in the match, the ghost
    // of fighter 1 is slot 3.
    const player_slot *ghost = get_player(f + match_fighter_count());
    for (int b = 0; b < BODY_COUNT; ++b) {
        const dReal *p = dBodyGetPosition(ghost->bodies[b]);
        // An exact comparison against the same expression that wrote the value: a ghost that has
        // moved at all no longer matches.
        if (p[0] != received_seed || p[1] != f || p[2] != 1 + b / 10.0) return false;
    }
    return true;
}

void record(const std::string &what) {
    calls.push_back(what);
}
// The hook, with the preview it finds started.
void record_enter_freeze() {
    record("hook enter_freeze, preview " + headless_preview());
}
// A committed online turn shows as its GRIP line on the game-server socket, sent while the
// preview stood as noted.
int record_send(const char *line) {
    // Lines with another prefix are dropped, so the expected logs don't have to name them. The
    // preview is read at the moment of sending, which shows whether the commit stops it before or
    // after.
    if (std::strncmp(line, "GRIP ", 5) == 0) record("turn sent, preview " + headless_preview());
    return 0;
}
void record_alert_stop() {
    record("alert_stop");
}

class Turns : public testing::Test {
  protected:
    game_rules rules{};
    // The option table is global and outlives the fixture, so SetUp keeps the old value here and
    // TearDown puts it back.
    int turn_alert_option = 0;

    // The state is reset and the context zeroed before the match starts, since the match is built
    // on them. The log is cleared after the start, so nothing logged on the way in counts towards
    // a test.
    void SetUp() override {
        reset_game_state();
        std::memset(get_play_context(), 0, sizeof(play_context));
        // Zero would name slot 0 as the player's own; -1 means no own slot, as for a spectator.
        get_play_context()->own_slot = -1;
        rules_set_defaults(0, &rules);
        parse_turnframes("20,30,40", &rules);
        ASSERT_EQ(headless_start(&rules), 0);
        calls.clear();
        set_ghost_choice(1);
        // Each seam struct starts zeroed and gets one function, so its other hooks stay null.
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

    // Each case starts with the preview stopped, its stored path playing back, and the
    // player's choice of preview.
    static void start_case(int choice) {
        calls.clear();
        ghost_stop();
        // Switched on so that a later reading of 0 proves that the freeze switched it off.
        set_ghost_playback(1);
        set_ghost_choice(choice);
    }

    void TearDown() override {
        option_table[OPT_TURNALERT].value = turn_alert_option;
        std::memset(get_play_context(), 0, sizeof(play_context));
        destroy_world();
    }
};

// A turn of length N sets frames_left to N + 1, and the turn counter picks the entry modulo the
// list's length. Counters 0 to 4 pick 20, 30, 40, 20, 30, hence 21, 31, 41, 21, 31.
TEST_F(Turns, ATurnOfNFramesCountsDownFromNPlusOneThroughTheList) {
    game_state *state = get_game_state();
    const int expected[] = {21, 31, 41, 21, 31};
    for (int i = 0; i < 5; ++i) {
        // The preview has to be running before each turn, or finding it off afterwards would prove
        // nothing.
        ghost_start(0);
        start_next_turn(0);
        EXPECT_EQ(state->frames_left, expected[i]) << "turn " << i;
        EXPECT_EQ(state->turn_counter, i + 1);
        EXPECT_EQ(headless_preview(), "off") << "a turn stops the preview";
    }
    EXPECT_EQ(state->waiting_for_input, 0);

    // A length passed in bypasses the list and leaves the counter at 5. The next call therefore
    // still takes entry 5 % 3 = 2, which is 40, returns 41 and moves the counter to 6.
    start_next_turn(7);
    EXPECT_EQ(state->frames_left, 8);
    EXPECT_EQ(state->turn_counter, 5) << "a given length takes nothing from the list";
    EXPECT_EQ(next_turnframes(), 41);
    EXPECT_EQ(state->turn_counter, 6);
}

// Each turn is played by a call of its own, so frames_played is per turn while frame_counter runs
// on: 20 + 30 + 40 + 20 = 110. The extra 1 in the countdown is not a played frame.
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

// The opening length applies online while the frame is below opening_frames: at frame 99 the
// countdown is 5 + 1 = 6 and the list is not used up. Frame 100 is already outside and takes 20
// from the list, giving 21 and counter 1. Offline the opening is ignored even at frame 0.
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
    // A count of 0 or -4 reads entry 0, so 9 gives 10. Lengths of 0 and -50 are raised to 1 and
    // give 2. INT_MAX is kept, since adding 1 would overflow. With count 99, counter 64 must still
    // land on entry 0 (12 gives 13), and so must counter -1 with count 3: the other entries are
    // zero and would give 2.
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
    // A given length also wins over the opening one, and INT_MAX again gets no extra 1.
    start_next_turn(INT_MAX);
    EXPECT_EQ(state->frames_left, INT_MAX);
}

TEST_F(Turns, OfflineTheFreezeStartsThePreviewAndFiresTheHook) {
    play_context *context = get_play_context();
    // Choice 1 previews the selected fighter, or all of them when none is selected (-1). Choice 2
    // previews all whatever the selection.
    const struct {
        int selected, choice;
        const char *preview;
    } cases[] = {{-1, 1, "all"}, {1, 1, "fighter 1"}, {0, 2, "all"}};
    for (const auto &c : cases) {
        start_case(c.choice);
        context->selected_fighter = c.selected;
        // Nonzero beforehand, so that the zeros checked below show the freeze resetting the
        // fighters' edit state.
        get_player(0)->edit_counter = 3;
        get_player(1)->moves_sent = 1;
        enter_freeze();
        EXPECT_EQ(ghost_playback_on(), 0);
        EXPECT_EQ(calls, (std::vector<std::string>{std::string("hook enter_freeze, preview ") +
                                                   c.preview}));
        EXPECT_EQ(get_game_state()->waiting_for_input, 0) << "the preview runs";
        EXPECT_EQ(get_player(0)->edit_counter, 0);
        EXPECT_EQ(get_player(1)->moves_sent, 0);
    }
}

TEST_F(Turns, OnlineTheFreezeAppliesTheReceivedTurnAndSetsTheDeadline) {
    play_context *context = get_play_context();
    game_state *state = get_game_state();
    // The reaction time is in seconds and the clock in milliseconds: 5000 + 20 * 1000 gives the
    // 25000 expected below.
    get_live_rules()->reactiontime = 20;
    context->multiplayer = 1;
    context->current_time = 5000;
    match_result *result = get_match_result();
    result->game_frame = 40; // the frame the received state is at
    result->win_flag = 0;
    // The spectator (no own slot) toggles the preview of its choice, a player starts its
    // fighter's first; a complete received turn is in place before the preview copies it.
    // Whoever previews, the preview runs: the game does not wait for input.
    const struct {
        int masks[2], own, selected, choice;
        batch_state_id batch;
        const char *preview;
        bool received;
        int deadline, batch_after;
    } cases[] = {
        {{0x13f, 0x1ff}, -1, -1, 1, BATCH_OFF, "fighter 0", true, 25000, BATCH_OFF},
        {{0x13f, 0x03f}, -1, -1, 2, BATCH_OFF, "all", false, 25000, BATCH_OFF},
        {{0, 0}, 0, 0, 1, BATCH_PENDING, "fighter 0", false, 25000, BATCH_EDITING},
        {{0, 0}, 1, 1, 2, BATCH_EDITING, "all", false, 123, BATCH_EDITING},
    };
    int seed = 0;
    for (const auto &c : cases) {
        start_case(c.choice);
        // A new seed per case, so positions left over from an earlier case cannot pass for this
        // one's.
        give_received_state(++seed);
        state->frame_counter = 40;
        for (int i = 0; i < 2; ++i) get_player(i)->received_mask = c.masks[i];
        state->game_flags = RECEIVED_LOST;
        state->waiting_for_input = 0;
        state->batch_start_frame = 0;
        context->own_slot = c.own;
        context->selected_fighter = c.selected;
        context->batch_state = c.batch;
        // 123 is a marker: reading it back means that the freeze set no deadline.
        context->turn_deadline = 123;
        enter_freeze();
        const std::vector<std::string> expected = {
            "alert_stop", std::string("hook enter_freeze, preview ") + c.preview};
        EXPECT_EQ(calls, expected) << "own " << c.own;
        EXPECT_EQ(ghost_playback_on(), 0);
        EXPECT_EQ(ghost_took_received(0), c.received) << "own " << c.own;
        // Taking the state clears the flag; a state that was not taken stays pending.
        EXPECT_EQ(get_mod_tables()->env_state_received, c.received ? 0 : 1);
        EXPECT_EQ(context->turn_deadline, c.deadline) << "own " << c.own;
        EXPECT_EQ(context->batch_state, c.batch_after) << "own " << c.own;
        // The start frame is recorded on the step from pending to editing and otherwise keeps the
        // 0 set above.
        EXPECT_EQ(state->batch_start_frame, c.batch == BATCH_PENDING ? 40 : 0);
        EXPECT_EQ(state->waiting_for_input, 0);
        EXPECT_EQ(get_player(0)->received_mask, 0);
        EXPECT_EQ(get_player(1)->received_mask, 0);
        EXPECT_EQ(state->game_flags, 0);
    }
}

// The clock must be past the deadline, not at it: 1500 against 1000 commits, 1000 does not. With
// no fighter selected the turn is committed at once, and before the deadline that leaves the
// deadline standing. A timeout sets it to 0, which means no deadline.
TEST_F(Turns, AnOnlineTurnTimesOutAtItsDeadline) {
    play_context *context = get_play_context();
    // A commit sends the turn and then stops the ghost preview.
    const std::vector<std::string> committed = {"turn sent, preview fighter 0", "preview off"};
    const std::vector<std::string> kept = {"preview fighter 0"};
    const struct {
        int multiplayer, deadline, fighters_in, selected, now;
        std::vector<std::string> commits;
        int deadline_after;
    } cases[] = {
        {1, 1000, 2, 0, 1500, committed, 0},    // timed out
        {1, 1000, 2, 0, 1000, kept, 1000},      // at the deadline: not yet
        {1, 1000, 2, -1, 900, committed, 1000}, // nobody to edit: at once
        {1, 1000, 2, -1, 1500, committed, 0},   // both: the second finds the moves sent
        {1, 0, 2, 0, 1500, kept, 0},            // no deadline
        {1, 1000, 1, 0, 1500, kept, 1000},      // the queue is not full
        {0, 1000, 2, 0, 1500, kept, 1000},      // offline
    };
    for (const auto &c : cases) {
        start_case(1);
        ghost_start(0);
        context->multiplayer = c.multiplayer;
        context->turn_deadline = c.deadline;
        context->committed_fighter_count = c.fighters_in;
        context->selected_fighter = c.selected;
        context->current_time = c.now;
        context->own_slot = 0;
        get_game_state()->waiting_for_input = 1;
        // A commit marks the moves as sent, and a fighter so marked sends nothing more. Without
        // this reset the cases after the first commit would log no turn.
        get_player(0)->moves_sent = 0;
        check_turn_timeout();
        // Logged last, so that both expected lists end with the state the preview was left in.
        record("preview " + headless_preview());
        EXPECT_EQ(calls, c.commits) << c.multiplayer << " " << c.deadline << " " << c.now;
        EXPECT_EQ(context->turn_deadline, c.deadline_after);
    }
}

} // namespace

// The sum must be formed in more than 32 bits and then clamped. 2000000000 + 1000000 * 1000 is
// 3000000000, above INT32_MAX (2147483647); 3000000 * 1000 exceeds it before the clock is even
// added. The negative case is held at INT32_MIN in the same way.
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
    // No fixture cleans up here, so the globals are put back by hand for the tests that follow.
    get_live_rules()->reactiontime = 0;
    context->current_time = 0;
}
