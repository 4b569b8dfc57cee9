// Building a fighter into a player slot: 21 bodies with their geoms, 20 joint spheres held
// by geom transforms on their bodies, and 20 hinges, with masses and collision bits.
#pragma once

#include "core/state/mod_definition.h"

#include <ode/ode.h>

#include <cstdint>

// The joint that moves a body; any other index prints "selected_body missing joint for body
// nr %i\n" on the standard error stream and gives -1.
int body_to_joint(int body);
// The body a joint moves; -1 for any other index.
int joint_to_body(int joint);

// Clears the slot and builds it from the rows (21 body rows, 20 joint rows) into space,
// every part shifted by (ox, oy, oz), with the given category and collide bits, and counts
// it built. A row value that must not reach the engine (sides that do not fit the shape, a
// density, radius or axis of zero or less, a side, radius, density or body mass beyond the
// world's bounds, a body index outside 0..20, a place, anchor or range that is not finite)
// is refused with a message naming it and the built-in row's value is used (for a mass
// beyond the bounds: the built-in density).
// 0; 1 with a message when no world exists, rows are missing, the slot is outside 0..3 or
// the geom_info rows would run out (then nothing is built).
int build_player(const body_def *bodies, const joint_def *joints, int slot, const char *name,
                 dSpaceID space, double ox, double oy, double oz, uint32_t category,
                 uint32_t collide);

// Sets each body's mass from its own geom (sphere, box or capsule along its z axis) at the
// density of the slot's body row in the live mod (the built-in density when that is not
// above 0, or it is beyond its bound or the mass it makes outside the world's bounds; the
// built-in part's mass when the geom is too light at either) and keeps the slot's total mass.
// 1 at once for a geom of another class or a slot that was not built; else 0.
int recompute_masses(int slot);

// A body geom collides with the slot's collide bits, plus the ground for the parts whose
// built-in row may touch it (hands and feet). A joint transform always adds the ground.
void set_body_collide_bits(int slot, int body);
void set_joint_collide_bits(int slot, int joint);

// Attaches each of the slot's hinges between its row's two bodies.
void attach_player_joints(int slot, const joint_def *joints);

// Disables the slot's bodies, their geoms and its joint transforms; the disabled flag
// becomes 1.
void disable_player(int slot);
