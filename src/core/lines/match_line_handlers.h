// The handlers that the rows of the cmd_keyword table (match_lines.h) name, in the forms of
// match_line_state.h, grouped by the file that holds them, and the small checks they
// share. Only the table and the handlers' own tests use this header.
#pragma once

#include "core/lines/match_line_state.h"
#include "core/record/replay_store.h"
#include "core/state/player_slot.h"

// The checks every index taken from a line passes before use.
inline bool line_fighter_ok(int fighter) {
    return fighter >= 0 && fighter < FIGHTER_COUNT;
}
inline bool line_joint_ok(int joint) {
    return joint >= 0 && joint < JOINT_COUNT;
}
inline bool line_body_ok(int body) {
    return body >= 0 && body < BODY_COUNT;
}

// The replay frame that the replay column's lines fill, or null once a replay holds more
// frames than the store.
inline replay_frame *frame_being_filled(const match_line_state *state) {
    return get_replay_frame(state->frame_index);
}

// A "nothing" cell of the table: the line is accepted and has no effect.
int accept_line(match_line_state *state, int number, char *payload);

// match_setup_lines.cpp: the match description and its names.
int newgame_server_line(match_line_state *state, int number, char *payload);
int newgame_replay_line(match_line_state *state, int number, char *payload);
int teams_line(match_line_state *state, int number, char *payload);
int engage_line(match_line_state *state, int number, char *payload);
int run_line(match_line_state *state, int number, char *payload);
int id_line(match_line_state *state, int number, char *payload);
int bout_server_line(match_line_state *state, int number, char *payload);
int bout_replay_line(match_line_state *state, int number, char *payload);
int fight_line(match_line_state *state, int number, char *payload);
int fightname_line(match_line_state *state, int number, char *payload);
int author_line(match_line_state *state, int number, char *payload);
int version_line(match_line_state *state, int number, char *payload);
int cam_line(match_line_state *state, int number, char *payload);

// session_lines.cpp: the game-server session.
int connect_line(match_line_state *state, int number, char *payload);
int specs_line(match_line_state *state, int number, char *payload);
int clients_line(match_line_state *state, int number, char *payload);
int mulkevan_line(match_line_state *state, int number, char *payload);
int forward_line(match_line_state *state, int number, char *payload);
int disconnect_line(match_line_state *state, int number, char *payload);
int kick_line(match_line_state *state, int number, char *payload);
int echo_line(match_line_state *state, int number, char *payload);

// turn_lines.cpp: the moves of a turn, the breaks and the frame lines.
int joint_server_line(match_line_state *state, int number, char *payload);
int joint_replay_line(match_line_state *state, int number, char *payload);
int batch_joint_line(match_line_state *state, int number, char *payload);
int grip_server_line(match_line_state *state, int number, char *payload);
int grip_replay_line(match_line_state *state, int number, char *payload);
int batch_grip_line(match_line_state *state, int number, char *payload);
int batch_line(match_line_state *state, int number, char *payload);
int ready_line(match_line_state *state, int number, char *payload);
int break_line(match_line_state *state, int number, char *payload);
int discl_line(match_line_state *state, int number, char *payload);
int crush_server_line(match_line_state *state, int number, char *payload);
int crush_replay_line(match_line_state *state, int number, char *payload);
int fract_server_line(match_line_state *state, int number, char *payload);
int fract_replay_line(match_line_state *state, int number, char *payload);
int size_line(match_line_state *state, int number, char *payload);
int frame_server_line(match_line_state *state, int number, char *payload);
int frame_replay_line(match_line_state *state, int number, char *payload);

// state_lines.cpp: the bodies' and the objects' state.
int pos_server_line(match_line_state *state, int number, char *payload);
int pos_replay_line(match_line_state *state, int number, char *payload);
int qat_server_line(match_line_state *state, int number, char *payload);
int qat_replay_line(match_line_state *state, int number, char *payload);
int linvel_server_line(match_line_state *state, int number, char *payload);
int linvel_replay_line(match_line_state *state, int number, char *payload);
int angvel_server_line(match_line_state *state, int number, char *payload);
int angvel_replay_line(match_line_state *state, int number, char *payload);
int hingefmax_line(match_line_state *state, int number, char *payload);
int hingevel_line(match_line_state *state, int number, char *payload);
int world_line(match_line_state *state, int number, char *payload);
int epos_line(match_line_state *state, int number, char *payload);
int eqat_line(match_line_state *state, int number, char *payload);
int eangvel_line(match_line_state *state, int number, char *payload);
int elinvel_line(match_line_state *state, int number, char *payload);
int p_pos_server_block(match_line_state *state, int number, const int32_t *list, int list_len);
int p_pos_replay_block(match_line_state *state, int number, const int32_t *list, int list_len);
int p_qat_server_block(match_line_state *state, int number, const int32_t *list, int list_len);
int p_qat_replay_block(match_line_state *state, int number, const int32_t *list, int list_len);
int p_linvel_server_block(match_line_state *state, int number, const int32_t *list, int list_len);
int p_linvel_replay_block(match_line_state *state, int number, const int32_t *list, int list_len);
int p_angvel_server_block(match_line_state *state, int number, const int32_t *list, int list_len);
int p_angvel_replay_block(match_line_state *state, int number, const int32_t *list, int list_len);
int p_env_server_block(match_line_state *state, int number, const int32_t *list, int list_len);
int p_env_replay_block(match_line_state *state, int number, const int32_t *list, int list_len);

// result_lines.cpp: the results the game server sends.
int win_line(match_line_state *state, int number, char *payload);
int win2_line(match_line_state *state, int number, char *payload);
int game_line(match_line_state *state, int number, char *payload);
int lost_line(match_line_state *state, int number, char *payload);

// chat_lines.cpp: talk and messages.
int say_line(match_line_state *state, int number, char *payload);
int whisper_line(match_line_state *state, int number, char *payload);
int centerprint_line(match_line_state *state, int number, char *payload);
int emote_server_line(match_line_state *state, int number, char *payload);
int emote_replay_line(match_line_state *state, int number, char *payload);
int shout_line(match_line_state *state, int number, char *payload);
int announce_line(match_line_state *state, int number, char *payload);

// custom_lines.cpp: the other fighters' customisations, the player's equipment and money.
// A line of a custom_line_kind (custom_lines.h) for fighter 0 or 1 goes to its reader;
// custom_line<kind> is the table's cell for that kind.
int apply_custom_line(int kind, int number, char *payload);
template <int kind> int custom_line(match_line_state *, int number, char *payload) {
    return apply_custom_line(kind, number, payload);
}
int ghost_line(match_line_state *state, int number, char *payload);
int money_line(match_line_state *state, int number, char *payload);
int ugc_line(match_line_state *state, int number, char *payload);

// rpg_lines.cpp: the fighters' RPG values.
int rpg_line(match_line_state *state, int number, char *payload);

// room_list_lines.cpp: the room list's column.
int room_newgame_line(match_line_state *state, int number, char *payload);
int room_mulkevan_line(match_line_state *state, int number, char *payload);
int room_server_line(match_line_state *state, int number, char *payload);
int room_info_line(match_line_state *state, int number, char *payload);
int room_clients_line(match_line_state *state, int number, char *payload);
int room_desc_line(match_line_state *state, int number, char *payload);
