// The guarded physics step of a frame and the velocity clamp before it: the step size the
// match was tuned for and the bounds that keep the world finite. The match step and the ghost
// preview both step the world through here. Main-thread data.
#pragma once

#include "core/sim/ode_util.h"

#include <ode/ode.h>

// The physics step of every frame, in single precision as the match was tuned for it.
constexpr float STEP_SIZE = 0.006f;

// A clamped body's angular speed per axis; linear speeds beyond the drag limit count as the
// drag speed in the drag only.
constexpr double ANGULAR_SPEED_LIMIT = 150;
constexpr double DRAG_SPEED_LIMIT = 100;
constexpr double DRAG_SPEED_CLAMPED = 10;

// Bounds that keep the world finite whatever a mod, a replay or a server gives it. A force,
// torque or gravity component beyond FORCE_LIMIT (or not finite) is cut back to it before
// the step. A step that leaves any body beyond WORLD_EXTENT (the world's bound on every
// place), SPEED_LIMIT, SPIN_LIMIT or QUATERNION_LIMIT (ode_util.h), or not finite, is undone.
// None of them is reached by a match of sane values.
constexpr double FORCE_LIMIT = 1e12;

// What a guarded step did: STEP_DONE, or the bits of what it bounded.
enum step_outcome {
    STEP_DONE = 0,
    STEP_UNDONE = 1,           // a body left the bounds: the step was undone
    STEP_CONTACTS_BOUNDED = 2, // bodies touching at more points than ISLAND_CONTACT_POINTS_MAX
};

// The guarded physics step of one frame: collides space with near_callback in one contact
// pass (which bounds the contact points of each island), steps the world by STEP_SIZE and
// empties the contact group. Forces, torques and gravity are bounded first, and a body that
// enters the step beyond the bounds is put at rest inside them. When the step leaves a body
// beyond the bounds, every body goes back to its state before the step, the bodies that left
// come to rest, and the step's contact records and joint feedback are dropped. The
// step_outcome bits.
int step_world(dSpaceID space);

// Blood drag, then for every built and enabled slot's bodies: an angular velocity beyond
// +-150 on an axis is cut back (with no torque); otherwise the default drag.
void clamp_velocities();
