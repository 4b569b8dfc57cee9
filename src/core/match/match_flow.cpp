/*
 * Moves the program between free play, script games, online matches and replays. The functions
 * that start a game leave the old one first, clear what it left behind, build the match through
 * new_game and only then tell the scripts. restart_match runs the current match again as a replay,
 * advance_replay shows stored snapshots without simulating, and edit_from_replay turns a replay
 * into live play at its current frame.
 */
#include "core/match/match_flow.h"

#include "core/content/game_rules.h"
#include "core/content/part_names.h"
#include "core/content/players.h"
#include "core/match/ghost_preview.h"
#include "core/match/match_reset.h"
#include "core/match/new_game.h"
#include "core/match/online_flow.h"
#include "core/match/scoring.h"
#include "core/match/turn_commit.h"
#include "core/record/replay_store.h"
#include "core/record/world_snapshots.h"
#include "core/sim/engage.h"
#include "core/sim/grips.h"
#include "core/sim/joint_motors.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"

#include "platform/string_util.h"

namespace {

// Every fighter but fighter 0 holds all its joints.
void hold_other_fighters(int players) {
    // Bounded by the fighter table as well as the player count; with one player nothing is set.
    for (int i = 1; i < players && i < FIGHTER_COUNT; ++i) set_all_joint_states(i, MOTOR_HOLD);
}

void copy_default_name(int fighter) {
    player_slot *player = get_player(fighter);
    n_strncpyz(player->name, default_fighter_name(fighter), PLAYER_NAME_SIZE);
    n_strncpyz(player->lower_name, default_fighter_name(fighter), PLAYER_NAME_SIZE);
}

} // namespace

void start_free_play() {
    play_context *play = get_play_context();
    game_rules *rules = get_freeplay_rules();
    play->replay_mode = REPLAY_OFF;
    core_script.leave_game();
    // Teams are put into the rules before new_game receives them.
    if (rules->teams > 1) assign_teams(rules);
    core_blood.clear_blood();
    core_customs.clear_all_customs();
    // Online counts are zeroed so that an earlier session doesn't carry over into offline play.
    play->committed_fighter_count = 0;
    play->staged_fighter_count = 0;
    play->online_match_count = 0;
    set_local_names(core_account.nickname());
    new_game(rules);
    hold_other_fighters(rules->players);
    core_script.new_game();
    core_camera.clear_camera_keys();
}

void start_script_game(const char *path) {
    core_script.leave_game();
    core_script.new_game();
    core_script.load_script(path);
    core_chat.chat_clear_all();
    core_customs.clear_all_customs();
    core_blood.clear_blood();
    new_game(get_freeplay_rules());
    hold_other_fighters(get_game_state()->players);
    // The match has just been built from the free-play rules, so the 100-frame length is set after
    // it, on the live rules.
    set_rule_both("matchframes", "100", get_live_rules());
    // Called a second time because the script was loaded after the first call, and the match has
    // been built since.
    core_script.new_game();
}

void reset_for_multiplayer() {
    core_script.leave_game();
    core_blood.clear_blood();
    core_customs.clear_all_customs();
    clear_bout_list();
    get_play_context()->online_match_count = 0;
    for (int i = 0; i < FIGHTER_COUNT; ++i) {
        get_game_state()->win_tally[i] = 0;
        copy_default_name(i);
    }
    new_game(get_multiplayer_rules(), {.online = true});
    get_play_context()->title_shown_flag = 0;
    core_script.new_mp_game();
    core_camera.clear_camera_keys();
}

void ready_or_free_play() {
    if (game_server_connected())
        send_ready();
    else
        start_free_play();
}

game_state *restart_match(int keep_positions) {
    game_state *game = get_game_state();
    play_context *play = get_play_context();
    if (!is_online()) core_script.leave_game();
    play->selected_fighter = -1;
    core_hud.clear_speed_records();
    // Brings the fighters' slots back before the reset. It also makes the game wait for input,
    // which is why the wait is cleared further down.
    ghost_stop();
    reset_match(keep_positions);
    core_camera.step_recorder();
    // Only live play changes mode; a cycling replay list goes on cycling.
    if (play->replay_mode == REPLAY_OFF) play->replay_mode = REPLAY_PLAYING;
    clear_waiting_for_input();
    return game;
}

void restart_and_clear_blood() {
    restart_match(0);
    core_blood.clear_blood();
}

void advance_replay() {
    game_state *game = get_game_state();
    int frame = game->frame_counter;
    restore_world_snapshot(frame);
    play_emote_cache(frame);
    core_sound.sound_log_play(frame);
    core_trails.update_trails();
    game->frame_counter += 1;
    if (is_online() && !game->game_over && update_score_multi()) announce_match_end(game);
    // With snapshots 0..499, showing 499 moves the counter to 500, which is unused: snapshot
    // playback ends and the match restarts as a simulated replay.
    if (!world_snapshot_used(game->frame_counter)) {
        set_snapshot_playback(0);
        restart_match(0);
    }
}

void edit_from_replay() {
    game_state *game = get_game_state();
    play_context *play = get_play_context();
    if (game->ghost_mode != GHOST_OFF || game->game_over) return;
    game->restart_frame = 0;
    if (!game->waiting_for_input) toggle_pause(0);
    // Applies this frame's recorded input first, so editing starts from the moves the replay had
    // here. The cursor is read only afterwards.
    replay_play_frame(game->frame_counter);
    apply_grips();
    core_sound.play_requested_sounds();
    int cursor = game->replay_cursor;
    if (cursor >= REPLAY_FRAME_COUNT) return;
    play->multiplayer = 0;
    if (cursor > 0) {
        const replay_frame *before = get_replay_frame(cursor - 1);
        // A record for the current frame is cut too, as live play will record that frame anew.
        // With the cursor at 5 and the counter at 120, record 4 for frame 120 cuts from 4; if it
        // is for frame 110, the cut is at 5.
        truncate_replay(before && before->frame == game->frame_counter ? cursor - 1 : cursor);
    }
    play->replay_mode = REPLAY_OFF;
    // Must follow the switch to live play, because ghost_set_mode ignores calls in replay mode.
    // The preview is off here, so row 0 starts fighter 0's.
    ghost_set_mode(0);
}

void disable_replay_save() {
    get_play_context()->replay_save_flag = 0;
}
