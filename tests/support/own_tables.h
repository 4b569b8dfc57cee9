// A mod definition with body and joint tables of its own, copied from the built-in ones, for
// the tests that change rows: every slot uses the same two tables.
#pragma once

#include "core/content/default_fighter.h"
#include "core/sim/world.h"
#include "core/state/mod_definition.h"

#include <cstring>

struct own_tables {
    body_def bodies[BODY_COUNT + 1];
    joint_def joints[JOINT_COUNT + 1];
    mod_definition def;

    own_tables() {
        std::memcpy(bodies, default_body_table, sizeof bodies);
        std::memcpy(joints, default_joint_table, sizeof joints);
        def = *get_default_mod();
        for (int s = 0; s < PLAYER_SLOT_COUNT; ++s) {
            def.body_defs[s] = bodies;
            def.joint_defs[s] = joints;
        }
    }
};
