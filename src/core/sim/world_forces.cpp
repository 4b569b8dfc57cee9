#include "core/sim/world_forces.h"

#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/sim/slot_rows.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"

#include <algorithm>

namespace {

// The fighters of the match, 1 or 2; slot f and its ghost f + fighters belong to fighter f.
int fighter_count() {
    return std::max(1, match_fighter_count());
}

} // namespace

void set_world_forces() {
    dWorldID world = get_world();
    if (!world) return;
    const float *g = get_live_rules()->gravity;
    dWorldSetGravity(world, g[0], g[1], g[2]);

    int fighters = fighter_count();
    for (int slot = 0; slot < 2 * fighters; ++slot) {
        player_slot *p = get_built_slot(slot);
        if (!p) continue;
        // The fighters face each other along y: fighter 0 takes the push mirrored, so that
        // a mod pushes both the same way relative to their facing. A ghost goes with its
        // fighter, whatever the fighter count.
        double y_sign = slot % fighters == 0 ? -1 : 1;
        for (int b = 0; b < BODY_COUNT; ++b) {
            const float *force = get_body_row(slot, b)->force;
            if (force[0] == 0 && force[1] == 0 && force[2] == 0) continue;
            dBodySetForce(p->bodies[b], force[0], y_sign * force[1], force[2]);
        }
    }
    for (int i = 0; i < ENV_OBJECT_COUNT; ++i) env_object_apply_force(get_env_object(i));
}

void apply_thrust(int frame) {
    int ghosts = get_game_state()->ghost_mode != GHOST_OFF;
    int fighters = fighter_count();
    for (int i = 0; i < fighters; ++i) {
        int slot = ghosts ? i + fighters : i;
        player_slot *p = get_built_slot(slot);
        if (!p) continue;
        for (int b = 0; b < BODY_COUNT; ++b) {
            const body_def *row = get_body_row(slot, b);
            int period = row->thrust_frames;
            if (period <= 0 || frame % period != 0) continue;
            dBodySetForce(p->bodies[b], row->thrust[0], row->thrust[1], row->thrust[2]);
        }
    }
    for (int i = 0; i < ENV_OBJECT_COUNT; ++i)
        env_object_apply_thrust(ghosts ? get_env_object_copy(i) : get_env_object(i), frame);
}
