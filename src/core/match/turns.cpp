/*
 * Runs the cycle of a turn: start_next_turn loads frames_left and ends the wait for input, and
 * enter_freeze closes the turn by bringing up the ghost preview and opening the next round of
 * editing. Online, enter_freeze goes through freeze_online, which also applies what the server
 * sent and renews the deadline that check_turn_timeout reads. The turn counter in the game state
 * walks the rules' length list round and round, and callers of next_turnframes share it.
 */
#include "core/match/turns.h"

#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/match/ghost_preview.h"
#include "core/match/received_state.h"
#include "core/match/received_values.h"
#include "core/sim/joint_motors.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"

#include "platform/options.h"

#include <algorithm>
#include <climits>

enum { MILLISECONDS_PER_SECOND = 1000 };

namespace {

enum { TURN_ALERT_QUEUE = 2 }; // the alert sounds only with more fighters queued than this

// The countdown of a turn of length frames: length + 1, the length taken as at least 1 (and
// small enough that the countdown fits).
int turn_countdown(int length) {
    if (length < 1) length = 1;
    // INT_MAX + 1 would overflow. A length of 0 counts down from 2, a length of 500 from 501.
    if (length > INT_MAX - 1) length = INT_MAX - 1;
    return length + 1;
}

} // namespace

int next_turnframes() {
    const game_rules *rules = get_live_rules();
    game_state *state = get_game_state();
    int count = rules->turnframes_count;
    // A count of at least 1 keeps the modulus below from dividing by zero.
    if (count < 1) count = 1;
    if (count > TURNFRAMES_MAX) count = TURNFRAMES_MAX;
    // Unsigned, so the counter can wrap and a negative one still gives a valid index. With 3
    // lengths and the counter at 7, entry 1 is used and the counter becomes 8.
    unsigned turn = unsigned(state->turn_counter);
    int length = rules->turnframes[turn % unsigned(count)];
    state->turn_counter = int32_t(turn + 1);
    return turn_countdown(length);
}

void start_next_turn(int frames) {
    game_state *state = get_game_state();
    const game_rules *rules = get_live_rules();
    // Explicit and opening lengths leave the turn counter alone; just the last branch uses up an
    // entry of the list.
    if (frames > 0)
        state->frames_left = turn_countdown(frames);
    else if (is_online() && state->frame_counter < rules->opening_frames)
        state->frames_left = turn_countdown(rules->opening_turnframes);
    else
        state->frames_left = next_turnframes();
    ghost_stop();
    clear_waiting_for_input();
}

int32_t turn_deadline_from_now() {
    // A reaction time of 3000000 seconds is 3000000000 ms, past the 32-bit range, and ends up as
    // INT32_MAX instead of a negative deadline.
    const int64_t deadline = int64_t(get_play_context()->current_time) +
                             int64_t(get_live_rules()->reactiontime) * MILLISECONDS_PER_SECOND;
    return int32_t(std::clamp<int64_t>(deadline, INT32_MIN, INT32_MAX));
}

namespace {

// Online: the states the server sent for the turn take effect once every fighter's is in;
// then the preview and the deadline for the next turn.
void freeze_online() {
    game_state *state = get_game_state();
    play_context *context = get_play_context();
    int fighters = match_fighter_count();
    bool complete = true;
    for (int i = 0; i < fighters; ++i)
        if ((get_player(i)->received_mask & RECEIVED_TURN_COMPLETE) != RECEIVED_TURN_COMPLETE)
            complete = false;
    if (complete) {
        for (int i = 0; i < fighters; ++i) apply_received_state(i);
        apply_object_received_state();
    }
    // Cleared even when the set was incomplete, so bits left from this turn cannot help complete
    // the next one.
    for (int i = 0; i < fighters; ++i) get_player(i)->received_mask = 0;
    state->game_flags = 0;

    int choice = get_ghost_choice();
    // Without an own slot the ghost option alone decides whether a preview shows; with one, the
    // selected fighter's preview starts first.
    if (context->own_slot < 0) {
        set_waiting_for_input();
        if (choice == GHOST_ALL)
            ghost_toggle_all();
        else if (choice == GHOST_ONE)
            ghost_toggle_one();
    } else {
        ghost_start(context->selected_fighter);
        if (choice == GHOST_ALL) ghost_toggle_all();
    }

    // A batch still being edited takes neither branch, so its turns share the deadline set when
    // the batch began.
    if (context->own_slot >= 0 && context->batch_state == BATCH_PENDING) {
        context->turn_deadline = turn_deadline_from_now();
        state->batch_start_frame = state->frame_counter;
        context->batch_state = BATCH_EDITING;
    } else if (context->own_slot < 0 || context->batch_state != BATCH_EDITING) {
        context->turn_deadline = turn_deadline_from_now();
    }
    turn_alert_stop();
}

} // namespace

void enter_freeze() {
    play_context *context = get_play_context();
    set_ghost_playback(0);
    if (is_online()) {
        freeze_online();
    } else if (get_ghost_choice() == GHOST_ALL || context->selected_fighter < 0) {
        ghost_start_all();
    } else {
        ghost_start(context->selected_fighter);
    }
    for (int i = 0; i < match_fighter_count(); ++i) clear_edit_counters(i);
    // Fired last, so scripts find the preview started and the edit counters already cleared.
    core_script.enter_freeze();
}

void turn_alert_start() {
    if (!option_table[OPT_TURNALERT].value ||
        get_play_context()->committed_fighter_count <= TURN_ALERT_QUEUE)
        return;
    core_sound.play_fight_alert();
    if (!core_window.has_input_focus()) core_window.start_turn_alert();
}

void turn_alert_stop() {
    if (option_table[OPT_TURNALERT].value) core_window.clear_turn_alert();
}
