/*
 * Advances a match one frame at a time. check_turn_ready runs ahead of game_step: it counts the
 * live turn down and may start an online turn, leaving first_frame_flag for the recording done in
 * the frame that follows. game_step simulates only while the game isn't waiting for input, then
 * handles breaks and bleeding, and last either scores the match or waits out its end. A next match
 * is only marked in restart_due, never started here.
 */
#include "core/match/game_step.h"

#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/match/match_reset.h"
#include "core/match/match_result.h"
#include "core/match/received_state.h"
#include "core/match/scoring.h"
#include "core/match/turn_commit.h"
#include "core/match/turns.h"
#include "core/record/replay_store.h"
#include "core/record/replay_writer.h"
#include "core/record/world_snapshots.h"
#include "core/sim/blood_drops.h"
#include "core/sim/contact_records.h"
#include "core/sim/contacts.h"
#include "core/sim/damage.h"
#include "core/sim/joint_breaks.h"
#include "core/sim/joint_motors.h"
#include "core/sim/world.h"
#include "core/sim/world_forces.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "platform/options.h"

#include <algorithm>
#include <cstdio>

namespace {

// Set by check_turn_ready when an online turn starts in this pass: the replay recorder
// records that frame as a turn's first.
int first_frame_flag;
// Grows by one per online turn and is not reset here, so a reader compares two readings rather
// than expecting a count per match.
unsigned online_turns = 0;

// At least 1, so the loops over fighters still visit fighter 0 when the match reports none.
int match_players() {
    return std::max(1, match_fighter_count());
}

// The frame's input: replayed in replay mode, else recorded.
void replay_or_record_frame(const game_state *game, const play_context *play) {
    if (play->replay_mode != REPLAY_OFF) {
        replay_play_frame(game->frame_counter);
    } else if (play->batch_state == BATCH_OFF || play->batch_state == BATCH_PENDING) {
        record_replay_frame_if_room(first_frame_flag);
    } else if (play->batch_state == BATCH_EDITING &&
               game->frame_counter == game->batch_start_frame) {
        // While a batch is edited, only its start frame is recorded, into the batch's own record;
        // the other frames of the edit leave no record.
        record_replay_frame(1, REPLAY_BATCH_RECORD);
    }
}

// Says when the bodies begin to touch at more points than the solver is given, naming the
// frame; not again in the frames that follow while that lasts.
void report_contact_bound(int outcome, int frame) {
    // Kept between calls so that only the change from unbounded to bounded prints: outcomes no,
    // yes, yes, no, yes give a line at the second and the fifth.
    static bool bounded_before = false;
    bool bounded = outcome & STEP_CONTACTS_BOUNDED;
    if (bounded && !bounded_before)
        std::fprintf(stderr,
                     "frame %d: more than %d contact points among bodies that touch; the "
                     "points beyond are left out\n",
                     frame, ISLAND_CONTACT_POINTS_MAX);
    bounded_before = bounded;
}

// The order matters: input and thrusts come first, then the queued joint states become motors,
// then the snapshot is taken, and only then do the bodies move. The old frame number is kept in a
// local because the contact report comes after the counter has moved on.
void simulate_frame(game_state *game, const play_context *play) {
    const int frame = game->frame_counter;
    replay_or_record_frame(game, play);
    if (!game->game_over) core_script.enter_frame();
    apply_thrust(game->frame_counter);
    apply_queued_joint_states();
    // Stored before the step, so snapshot n is the world that frame n starts from; advance_replay
    // restores it under the same number.
    store_world_snapshot(game->frame_counter);
    store_emote_cache(game->frame_counter);
    // From here on the counter names the next frame: stepping frame 10 stores snapshot 10, while
    // breaks, scoring and the restart wait see 11.
    game->frame_counter += 1;
    clamp_velocities();
    core_sound.play_reaction_sounds(game);
    report_contact_bound(step_world(get_fighter_space()), frame);
    if (get_contact_record_count() > 0) contact_damage_pass();
    core_trails.update_trails();
}

// Online, breaks follow a schedule by frame number; offline they are worked out from forces, and
// only if the live rules allow dismemberment or fracture. No new break is made in a replay, while
// waiting for input or after the match's end.
void break_and_bleed(const game_state *game, const play_context *play) {
    int players = match_players();
    if (play->replay_mode == REPLAY_OFF && !game->waiting_for_input && !game->game_over) {
        if (is_online())
            apply_scheduled_breaks(game->frame_counter);
        else if (get_live_rules()->flags & (RULE_FLAG_DISMEMBERMENT | RULE_FLAG_FRACTURE))
            for (int i = 0; i < players; ++i) break_joints_by_force(i);
    }
    // Outside the test above, so joints already dismembered go on bleeding in replays, pauses and
    // finished matches.
    for (int i = 0; i < players; ++i)
        for (int j = 0; j < JOINT_COUNT; ++j)
            if (get_player(i)->joints[j].broken == JOINT_DISMEMBERED) bleed_dismembered_joint(i, j);
}

// A finished match: one hundred frames after its end the next match (or replay) is due. A
// restart already marked this frame (the shop scene) is kept; the wait then ends next frame.
void await_restart(game_state *game, const play_context *play) {
    // A restart_frame of 0 means no wait is running. The comparison is inclusive: for a match that
    // ended at 500, frame 600 still waits and 601 marks the restart.
    if (game->restart_frame == 0 ||
        game->restart_frame + RESTART_DELAY_FRAMES >= game->frame_counter ||
        game->restart_due != RESTART_NONE)
        return;
    if (play->replay_mode == REPLAY_CYCLING) {
        game->restart_due = RESTART_NEXT_REPLAY;
    } else {
        if (is_online() && first_snapshot_used() && play->online_match_count > 1)
            set_snapshot_playback(1);
        game->restart_due = RESTART_MATCH;
    }
    // Ends the wait, so the same match end can't mark a second restart once the caller has dealt
    // with the first.
    game->restart_frame = 0;
}

// Reached once per match end, in the frame whose scoring sets game_over; later frames take the
// await_restart branch instead.
void finish_match(game_state *game, const play_context *play) {
    if (play->replay_mode == REPLAY_OFF) core_script.end_game(game->result_kind);
    announce_match_end(game);
    for (int i = 0; i < FIGHTER_COUNT; ++i)
        if (game->losers[i] >= 0) motors_off(game->losers[i]);
    // An online match gets one closing record, if there is room; the count grows only when the
    // recorder reports success. Autosave comes after it.
    if (is_online() && play->replay_mode == REPLAY_OFF &&
        game->recorded_frames < REPLAY_FRAME_COUNT &&
        record_replay_frame(1, game->recorded_frames) > 0)
        game->recorded_frames += 1;
    if (play->replay_mode == REPLAY_OFF && option_table[OPT_AUTOSAVE].value) autosave_replay();
    game->restart_frame = game->frame_counter;
}

} // namespace

void game_step(int) {
    game_state *game = get_game_state();
    play_context *play = get_play_context();
    if (!game->waiting_for_input) simulate_frame(game, play);

    // Offline replays count frames_left here because check_turn_ready returns early in replay
    // mode. With 3 left, the third call pauses; 0 means no countdown.
    if (!is_online() && play->replay_mode != REPLAY_OFF && game->frames_left != 0) {
        game->frames_left -= 1;
        if (game->frames_left == 0) toggle_pause(0);
    }

    break_and_bleed(game, play);

    if (game->game_over) {
        await_restart(game, play);
    } else {
        if (is_online())
            update_score_multi();
        else
            update_score_single();
        if (game->game_over) finish_match(game, play);
    }

    // A restart already due leaves live play, so the idle deadline no longer applies.
    if (game->restart_due == RESTART_NONE && game->exhibition_idle_deadline != 0 &&
        game->exhibition_idle_deadline < play->current_time && play->replay_mode == REPLAY_OFF &&
        !is_online()) {
        play->replay_mode = REPLAY_CYCLING;
        game->restart_due = RESTART_NEXT_REPLAY;
    }
}

void check_turn_ready() {
    game_state *game = get_game_state();
    const play_context *play = get_play_context();
    // Cleared on each pass, so the mark lasts for a single frame.
    first_frame_flag = 0;
    if (is_online() && core_net.server_connected() && turn_state_complete()) {
        // Both ready flags drop before the turn starts, so readiness for the old turn isn't
        // carried into the new one.
        for (int i = 0; i < FIGHTER_COUNT; ++i) get_player(i)->ready = get_player(i)->ready2 = 0;
        start_next_turn(0);
        first_frame_flag = 1;
        ++online_turns;
    }
    if (play->replay_mode != REPLAY_OFF) return;
    if (is_online() ? get_match_result()->win_flag != 0 : game->game_over != 0) return;
    if (game->frames_left != 0) {
        game->frames_left -= 1;
        if (game->frames_left == 0) {
            enter_freeze();
            core_sound.play_requested_sounds();
        }
        // The pass that reaches 0 also returns here, so the timeout is first checked on the pass
        // after the freeze.
        return;
    }
    check_turn_timeout();
}

unsigned online_turns_started() {
    return online_turns;
}
