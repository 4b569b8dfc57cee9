/*
 * Holds the match and its surroundings as two statics; the mode questions are worked out from them
 * at each call.
 */
#include "core/state/game_state.h"

#include <cstring>

namespace {

game_state state;
play_context context;

} // namespace

game_state *get_game_state() {
    return &state;
}

play_context *get_play_context() {
    return &context;
}

void reset_game_state() {
    // Zero also means GHOST_OFF and RESTART_NONE. The context is not wiped, so its multiplayer
    // mode and stances outlive a reset.
    std::memset(&state, 0, sizeof state);
    state.players = 2;
    state.ghost_length = 100;
    state.waiting_for_input = 1;
    context.replay_mode = REPLAY_CYCLING;
    context.own_slot = -1;
    context.own_client_id = -1;
    context.replay_save_flag = 0;
}

int is_simulating() {
    const game_state *game = get_game_state();
    return get_play_context()->replay_mode == REPLAY_OFF && game->ghost_mode == GHOST_OFF &&
           !game->waiting_for_input && !game->game_over;
}

bool is_online() {
    return get_play_context()->multiplayer == 1;
}
