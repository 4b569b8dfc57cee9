// The contact handler of both collision spaces: which geom pairs touch, the surface values
// each pair gets, grips and impact dismemberment at the moment of contact, the contact
// records that the frame's damage pass reads after the step, and the bound on the contact
// points that a step hands to the engine's solver. Main-thread data.
#pragma once

#include "core/sim/world.h"

#include <ode/ode.h>

#include <cstdint>

enum {
    CONTACT_POINTS_MAX = 8,       // contact points per colliding geom pair
    CONTACT_RECORD_CAPACITY = 16, // contact records per step; later contacts score nothing
};

// Every contact point of a pair gets bounce and soft CFM.
enum { CONTACT_SURFACE_MODE = dContactBounce | dContactSoftCFM }; // 20

// One contact that may score. The engine fills feedback during the step.
struct contact_record {
    dJointFeedback feedback; // force and torque on the first body, then on the second
    int32_t part1;           // combined part index of the first geom; -1 objects and ground
    int32_t part2;
    int32_t player1; // slot of the first geom; -1 objects and ground
    int32_t player2;
    double spray[3];       // first body's linear velocity x the second's: the blood direction
    double position[3];    // the contact point
    double relative_speed; // |v1 - v2|, or 0 below 5 or when a geom has no body
    uint8_t other_kind;    // geom_kind of the side that is not a fighter (GEOM_GROUND = 5)
};

// The 16 records and the number taken in this step.
contact_record *get_contact_records();
int get_contact_record_count();
// The next free record, counted as taken, or null when all 16 are taken. It keeps what it
// held: the filler writes every field but the other kind, which stays when both sides are
// fighters.
contact_record *take_contact_record();
// No record taken (the damage pass and the match reset empty the table).
void clear_contact_records();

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
