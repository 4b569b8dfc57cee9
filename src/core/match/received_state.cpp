/*
 * Tells when the server's data for a turn is complete and moves it from the received records into
 * the live simulation. turn_state_complete only reads flags; the two apply functions write the
 * bodies and then clear their own received flags. A body state that is refused does not stop the
 * others.
 */
#include "core/match/received_state.h"

#include "core/content/players.h"
#include "core/match/match_result.h"
#include "core/match/received_values.h"
#include "core/record/replay_store.h"
#include "core/sim/slot_rows.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"

#include <algorithm>

namespace {

int match_fighters() {
    // At least one fighter is checked: with a count of 0 the loops of turn_state_complete would be
    // skipped and it would report a complete turn.
    return std::max(1, match_fighter_count());
}

bool holds_all(int32_t bits) {
    return (bits & RECEIVED_TURN_COMPLETE) == RECEIVED_TURN_COMPLETE;
}

} // namespace

int turn_state_complete() {
    int n = match_fighters();
    for (int i = 0; i < n; ++i)
        if (get_player(i)->ready != 1) return 0;
    // The bits needed add up to 0x13f. A "WORLD" line's 0x11f lacks RECEIVED_RESULT (0x20), so it
    // completes a turn only together with the result line; the hinge bits are not waited for.
    if (holds_all(get_game_state()->game_flags)) return 1;
    for (int i = 0; i < n; ++i)
        if (!holds_all(get_player(i)->received_mask)) return 0;
    return 1;
}

void apply_received_state(int fighter) {
    player_slot *p = get_built_slot(fighter);
    const received_values *received = get_received_values(fighter);
    if (!p || !received) return;
    game_state *game = get_game_state();
    const match_result *result = get_match_result();
    game->frame_counter = result->game_frame;
    game->game_over = result->win_flag;
    p->injury = float(result->injuries[fighter]);
    p->points = float(result->points[fighter]);
    int refused = 0;
    for (int b = 0; b < BODY_COUNT; ++b)
        refused |=
            set_body_state_checked(p->bodies[b], received->positions[b], received->quaternions[b],
                                   received->angular_velocities[b], received->linear_velocities[b]);
    if (refused) report_state_left_out("server", result->game_frame, fighter);
    // Cleared last, so this turn's bits do not count towards the fighter's next one.
    p->received_mask = 0;
}

void apply_object_received_state() {
    mod_definition *mod = get_mod_tables();
    int objects[ENV_OBJECT_COUNT];
    int count = list_moving_objects(objects);
    int refused = 0;
    for (int k = 0; k < count; ++k) {
        const env_object_def &def = mod->env_objects[objects[k]];
        refused |=
            set_body_state_checked(get_env_object(objects[k])->body, def.received_pos,
                                   def.received_quat, def.received_angvel, def.received_linvel);
    }
    if (refused) report_state_left_out("server", get_match_result()->game_frame, -1);
    mod->env_state_received = 0;
}
