/*
 * Turns the player's edits into a started turn offline, or into server lines online, and keeps the
 * pause and the selected fighter between turns. commit_turn picks the path: offline it goes
 * straight to start_next_turn, online it sends the moves through send_turn_moves, and a batching
 * turn goes through commit_batch_turn. The ready and moves_sent flags of the own slot block a
 * second commit, so check_turn_timeout can call commit_turn frame after frame and is refused while
 * either is set.
 */
#include "core/match/turn_commit.h"

#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/match/ghost_preview.h"
#include "core/match/online_flow.h"
#include "core/match/turns.h"
#include "core/record/replay_store.h"
#include "core/sim/joint_motors.h"
#include "core/sim/slot_rows.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"

#include <cstdio>

namespace {

enum { TURN_LINE_SIZE = 2048 }; // a GRIP or JOINT line, terminator included
enum { SELECT_CHANNEL = 6, SELECT_SOUND = 28 };
enum { FIRST_PART = 0 };

bool all_fighters_ready() {
    for (int i = 0; i < match_fighter_count(); ++i)
        if (get_player(i)->ready != 1) return false;
    return true;
}

// A batch's turn: its lines, then either the next turn of the batch or its end.
int commit_batch_turn(int k, int own) {
    game_state *game = get_game_state();
    play_context *play = get_play_context();
    player_slot *player = get_player(own);
    send_turn_moves(own, 1);
    next_turnframes(); // the turn-length list moves on; the length is not used
    if (k == 1) {
        int length = next_turnframes();
        // next_turnframes gives the listed length plus 1: a listed 10 makes length 11, and the
        // batch goes on while fewer than 9 frames have passed since its start.
        if (game->frame_counter - game->batch_start_frame < length - 2) {
            // send_turn_moves has just set the flag; left set, it would make commit_turn refuse
            // the next turn of the batch.
            player->moves_sent = 0;
            start_next_turn(get_live_rules()->batchframes);
            return 0;
        }
    }
    // Turns played inside the batch have moved the frame counter on; a batch that ends on its
    // first frame needs no jump.
    if (game->frame_counter != game->batch_start_frame)
        jump_to_replay_frame(game->batch_start_frame);
    char line[TURN_LINE_SIZE];
    std::snprintf(line, sizeof line, "BATCH %i;-1\n", own);
    send_server_line(line);
    // Set here as well, because send_turn_moves returns before setting it when its first line
    // fails.
    player->moves_sent = 1;
    // freeze_online looks for this state at the next freeze, records the new batch's start frame
    // there and goes back to BATCH_EDITING.
    play->batch_state = BATCH_PENDING;
    return 0;
}

} // namespace

int commit_turn(int k) {
    play_context *play = get_play_context();
    if (!is_online()) {
        core_script.exit_freeze();
        // k doubles as a frame count: 1 gives a one-frame turn (frames_left 2), 0 takes the next
        // listed length.
        start_next_turn(k);
        return 0;
    }
    int own = play->own_slot;
    if (own < 0 || own >= FIGHTER_COUNT || is_simulating() || !have_all_fighters()) return 1;
    const player_slot *player = get_player(own);
    if (player->ready == 1 || player->moves_sent) return 1;
    if (get_live_rules()->batchframes != 0 && play->batch_state == BATCH_EDITING)
        return commit_batch_turn(k, own);
    send_turn_moves(own, 0);
    ghost_stop();
    if (all_fighters_ready())
        for (int i = 0; i < match_fighter_count(); ++i) get_player(i)->ready = 0;
    return 0;
}

void send_turn_moves(int fighter, int batch) {
    if (fighter < 0 || fighter >= FIGHTER_COUNT) return;
    player_slot *player = get_player(fighter);
    const char *prefix = batch ? "B_" : "";
    char line[TURN_LINE_SIZE];
    std::snprintf(line, sizeof line, "%sGRIP %i;%i %i\n", prefix, fighter,
                  player->grip_request_left, player->grip_request_right);
    if (send_server_line(line) != 0) return;

    // used is the write position, so each append starts on the previous terminator: fighter 0 with
    // joint 2 in state 1 and joint 5 in state 3 gives "JOINT 0; 2 1 5 3".
    int used = std::snprintf(line, sizeof line, "%sJOINT %i;", prefix, fighter);
    for (int j = 0; j < JOINT_COUNT; ++j)
        if (player->queued_states[j] != MOTOR_NONE)
            used += std::snprintf(line + used, sizeof line - used, " %i %i", j,
                                  player->queued_states[j]);
    std::snprintf(line + used, sizeof line - used, "\n");
    player->moves_sent = 1;
    send_server_line(line);
}

game_state *toggle_pause(int frames) {
    game_state *game = get_game_state();
    const play_context *play = get_play_context();
    if (is_online() && play->replay_mode == REPLAY_OFF) return game;
    if (game->ghost_mode != GHOST_OFF) ghost_stop();
    // From here the flag holds the new state, so the test below asks whether the game has just
    // resumed.
    game->waiting_for_input = !game->waiting_for_input;
    game->frames_left = frames;
    for (int i = 0; i < match_fighter_count(); ++i) clear_edit_counters(i);
    if (!game->waiting_for_input) {
        core_script.exit_freeze();
        return game;
    }
    if (play->replay_mode != REPLAY_OFF) {
        replay_play_frame(game->frame_counter);
        core_sound.play_requested_sounds();
    }
    ghost_toggle_one();
    core_script.enter_freeze();
    return game;
}

int set_selected_parts(int fighter, int part) {
    player_slot *p = get_built_slot(fighter);
    // A part of -1 is accepted; anything lower is refused like a part above 21.
    if (!p || part < -1 || part > 21) return 1;
    p->selected_parts[0] = p->selected_parts[1] = part;
    return 0;
}

void choose_fighter(int fighter) {
    get_play_context()->selected_fighter = fighter;
    core_sound.play_sound(SELECT_CHANNEL, SELECT_SOUND, 1, 0);
    set_selected_parts(fighter, FIRST_PART);
    ghost_start(fighter);
}

void set_selected_player(int fighter) {
    get_play_context()->selected_fighter = fighter;
    set_selected_parts(fighter, FIRST_PART);
}

void check_turn_timeout() {
    play_context *context = get_play_context();
    if (!is_online() || context->turn_deadline == 0 || !have_all_fighters()) return;
    if (context->selected_fighter < 0) commit_turn(0);
    if (context->current_time > context->turn_deadline) {
        commit_turn(0);
        // Cleared so that a passed deadline commits once; freeze_online sets the next one.
        context->turn_deadline = 0;
    }
}
