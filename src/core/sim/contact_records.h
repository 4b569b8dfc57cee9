// The contact records: the contacts of one step that may score, taken by the contact handler
// (contacts.h) as the fighters touch and read by the damage pass (damage.h) after the step.
// Main-thread data.
#pragma once

#include <ode/ode.h>

#include <cstdint>

enum { CONTACT_RECORD_CAPACITY = 16 }; // contact records per step; later contacts score nothing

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
