// Turning the step's contacts into injury, points, bruises, blood and disqualification: the
// damage factors, the dojo and the ground rules, and the ground-impact records that the
// player rings show. Main-thread data.
#pragma once

#include "core/state/game_state.h"

#include <ode/ode.h>

#include <cstdint>

constexpr double BLOOD_SPRAY_FORCE_SQ = 0.1; // a blood spray needs a squared force above this
constexpr double DAMAGE_FORCE_SQ_MIN = 1;    // damage needs at least this squared force
constexpr double DAMAGE_SPEED_MIN = 1;       // and at least this relative speed

// Turns every record taken in this step into damage, disqualification and blood; then no
// record is taken.
void contact_damage_pass();

// One side of a contact: the fighter f (-1: not a fighter, 0 at once) hit with part against
// the other fighter (or -1), other_is_ground when the other side is the ground, the squared
// force, the relative speed and the contact position. Counts ground touches for
// disqualification, bruises the part and scores the damage; gives the damage.
float contact_damage_side(int fighter, int other, int part, int other_is_ground, double force_sq,
                          double speed, const double position[3]);

// 1 when the live rules have a dojo (a dojo size above 0).
int dojo_exists();
// 1 when (x, y) lies outside the live rules' dojo; never with a dojo size of 0 or an unknown
// dojo type. A point exactly on the edge is inside.
int outside_dojo(double x, double y);
// 1 when the part may touch the ground under the live rules' sumo value.
int may_touch_ground(int part);
// 1 unless the part's row (body 0..20, joint sphere 21..40) in the slot's live rows holds
// the ground flag 0x20; 0 for a slot or part out of range.
int part_counts_for_dq(int slot, int part);
// Damage per squared force for the combined part index; 0 outside 0..40.
float damage_factor(int part);

// Adds the body's linear speed to the fighter's ground impulse sum.
void ground_impulse(int fighter, dBodyID body);

// Where a fighter touched the ground for the last time; drawn as the player's ring.
struct ground_impact {
    int32_t frame; // -1 none
    double position[3];
    int32_t color;     // a colour index
    int32_t countdown; // 99 when stored; the drawing counts it down
};

// The record of fighter 0 or 1, or null.
ground_impact *get_ground_impact(int fighter);
// The full record at the frame counter, at the game state's disqualification position.
void store_ground_impact(game_state *game, int fighter, int slot);
// Only the position and the colour.
void store_ground_touch(int fighter, const double position[3]);
// Both records zero, then frame -1 for each fighter of the match.
void clear_ground_impacts();
