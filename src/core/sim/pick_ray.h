// The pick ray's aim and its hits: the world's pick ray (world.h) is aimed from the eye
// through the point under the mouse, tested against a fighter's geoms, and parked again at
// length 0, so that between picks it touches nothing. Which fighters and parts a pick may
// choose is the caller's; this module only answers where the ray meets them, with no window.
// Main thread only.
#pragma once

#include <ode/ode.h>

// Aims the pick ray from origin towards point (unit direction), PICK_RAY_LENGTH long: 0, or 1
// when there is no world or the two points coincide; the ray then stays as it was.
int aim_pick_ray(const double origin[3], const double point[3]);

// The pick ray back to length 0.
void park_pick_ray();

// Of count geoms (a null one is skipped), the one the aimed ray hits nearest at a positive
// distance below *best: its index, with *best lowered to that distance; -1 when none is, and
// *best stays.
int nearest_pick_hit(const dGeomID *geoms, int count, double *best);
