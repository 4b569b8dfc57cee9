// The pool of 256 blood drops: small physics bodies that wounds throw and that leave stains
// where they touch the floor. A drop with life 0 is not in use.
#pragma once

#include <ode/ode.h>

#include <cstdint>

enum { BLOOD_DROP_COUNT = 256 };

struct blood_drop {
    dGeomID geom; // a sphere of radius 0.1 in the fighters' space
    dBodyID body;
    int32_t life;        // 50 when thrown, 0 when not in use
    int32_t color_index; // the thrower's blood colour; 0 = the default colour
    float rgb[3];        // the colour when thrown
    int32_t part;        // the bleeding joint or body
    int32_t player;
    float size;
    float base_size;
};

// Drop i (0..255), or null.
blood_drop *get_blood_drop(int i);

// Once per world: a body and a sphere geom for every drop, parked at (0, 10, i + 1) with the
// body disabled. 0, or 1 when no world exists or the geom_info rows would run out.
int create_blood_drop_bodies();

// With the world: destroys the drops' bodies and geoms and clears the records.
void destroy_blood_drop_bodies();

// No blood: the amount 0, every drop parked at (0, i + 20, i + 2), disabled and out of use,
// the next drop to throw is drop 0.
void reset_blood();
