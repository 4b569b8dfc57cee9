// The contact handler of both collision spaces: which geom pairs touch, the surface values
// each pair gets, grips and impact dismemberment at the moment of contact, the contact
// records (contact_records.h) that the frame's damage pass reads after the step, and the bound
// on the contact points that a step hands to the engine's solver. Main-thread data.
#pragma once

#include "core/sim/world.h"

#include <ode/ode.h>

#include <cstdint>

enum { CONTACT_POINTS_MAX = 8 }; // contact points per colliding geom pair

// Every contact point of a pair gets bounce and soft CFM.
enum { CONTACT_SURFACE_MODE = dContactBounce | dContactSoftCFM }; // 20

// The surface of a pair (geom_info rows, and whether each geom has a body): mode, mu,
// bounce, bounce velocity and soft CFM by the pair table; the live mod gives the world
// friction and whether objects carry their own values.
dSurfaceParameters contact_surface(const geom_info *i1, bool has_body1, const geom_info *i2,
                                   bool has_body2);

// The engine solves each island (bodies joined by joints or by the step's contacts) as one
// problem, in a time that grows with about the cube of its contact points: fighters piled
// into one another by a damaged replay frame touched at 815 points in one island, and one
// step took 8 s. In a step an island takes at most this many contact points (a step then
// takes 0.2 to 0.3 s); the points of a pair beyond it are left out. Matches stay below 40
// points an island, and a mod's sixteen boxes lying side by side make 170. Bodies without a
// geom_info row (the blood drops, which touch only the ground) are not counted.
enum { ISLAND_CONTACT_POINTS_MAX = 256 };

// One step's collision pass, kept by the contact handler. Until the pass has taken more
// points than the bound no island can hold more, and only the pairs are kept; from then on
// the islands, by the geom_info rows of their bodies (a row that is its own island heads
// one), and the contact points of each.
struct contact_pass {
    struct pair {
        int16_t row1, row2; // -1 for a body without a row
        int16_t points;
    };
    pair pairs[ISLAND_CONTACT_POINTS_MAX];
    int16_t pair_count;
    int16_t points_taken;
    bool islands_kept;
    int16_t island[GEOM_INFO_CAPACITY];
    int16_t points[GEOM_INFO_CAPACITY]; // of the island the row heads
    bool bounded;                       // points were left out
};

// A pass for the step that begins, without a contact point yet.
void begin_contact_pass(contact_pass *pass);

// The engine's near callback for the fighters' and the ghosts' spaces: filters the pair,
// makes up to 8 contact joints in the contact group, lands blood drops, marks impact
// dismemberment, makes grips and takes contact records. data is null, or the step's
// contact_pass, whose islands then take no more than ISLAND_CONTACT_POINTS_MAX points.
void near_callback(void *data, dGeomID g1, dGeomID g2);
