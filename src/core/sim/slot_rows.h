// The small lookups of a fighter slot and its rows in the live mod, for everything that moves,
// sizes or reads a built fighter. Main-thread data.
#pragma once

#include "core/state/mod_definition.h"
#include "core/state/player_slot.h"

// The slot when it is built, else null.
player_slot *get_built_slot(int slot);
// The slot's joint and body rows of the live mod (the built-in rows when the mod has none);
// null for a slot outside 0..3 or an index out of range.
const joint_def *get_joint_row(int slot, int joint);
const body_def *get_body_row(int slot, int body);
// The joint row's sphere radius, or the built-in one when the row's is not above 0; 0 for a
// bad index.
double get_joint_sphere_radius(int slot, int joint);
