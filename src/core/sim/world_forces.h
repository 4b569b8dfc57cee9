// The world's forces: gravity, the mod's constant pushes on the fighters' bodies and objects,
// and the mod's periodic thrusts. A force set here acts in the next step only: the engine
// clears accumulated forces after each step. Main-thread data.
#pragma once

// Gravity from the live rules; every body row with a force pushes its body, fighter 0 (and
// its ghost) mirrored in y, fighter 1 (and its ghost) as given; the fighters' objects push
// with their own forces.
void set_world_forces();

// For each fighter (its ghost while the ghost preview runs): every body row with a thrust
// period p > 0 sets its body's force to the thrust on frames that are multiples of p; then
// the objects of the same set apply their thrusts for the frame.
void apply_thrust(int frame);
