// Stances: named poses of a fighter's 21 bodies, kept in the play context, that place the
// fighters at the start of a match.
#pragma once

#include "core/state/stance.h"

enum { STANCE_APPLY_LIMIT = 16 }; // apply_stance takes stances 0..16 only

// Stores the built fighter's body positions and quaternions under name (at most 255
// characters) in the highest-numbered stance of that name, else the lowest free one, else
// stance 0. Nothing happens when the game has no players. 0, or 1 (with a message) for a
// fighter that was not built.
int capture_stance(int fighter, const char *name);

// Places the fighter in the stance: every hinge gets motor force 5 and velocity 0; each body
// goes to the stance's position shifted by x and z and so that body 3 lands at y_target, with
// the stance's quaternion and no velocity, force or torque; the fighter's stance index
// becomes the stance. 1 (nothing changes) for a stance outside 0..16 or without a name, a
// fighter that was not built, or (with a message) a pose with a quaternion of no length or a
// value that is not finite; else 0.
int apply_stance(int index, int fighter, double x_offset, double y_target, double z_offset);
