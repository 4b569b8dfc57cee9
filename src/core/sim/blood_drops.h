// The pool of 256 blood drops: small physics bodies that wounds throw and that leave stains
// where they touch the floor. A drop with life 0 is not in use; nothing counts a thrown
// drop's life down, so it stays in use until the blood is reset or its slot is taken again.
// The drops are taken in turn. Also the default blood colour, the blood amount that the
// floor hits add up and their count. Main-thread data.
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
// body disabled, its size |2 sin(tan i)| 0.01 + 0.005; the default blood colour becomes
// named colour 20. 0, or 1 when no world exists or the geom_info rows would run out.
int create_blood_drop_bodies();

// With the world: destroys the drops' bodies and geoms and clears the records.
void destroy_blood_drop_bodies();

// No blood: the amount 0, every drop parked at (0, i + 20, i + 2), disabled and out of use,
// the next drop to throw is drop 0.
void reset_blood();

// A drop of the fighter's blood for part, thrown from position (moved by the drop's base
// size on each axis) along direction at speed: its size is the base size times size_factor,
// raised to 0.01 below it and cut to 0.03 above 0.05. Its colour is the fighter's blood
// colour (0: the default). The slot after 255 is 0 again. Nothing for a fighter that is not
// a slot.
void spawn_blood_at_body(int fighter, int part, const double position[3], const double direction[3],
                         double speed, double size_factor);
// A drop of the fighter's blood for part, at rest at (x, y, z), keeping the slot's size and
// colour; this one never takes slot 255 (its turn goes to slot 0).
void spawn_blood_at_joint(int fighter, int part, double x, double y, double z);

// Every drop's body disabled; every drop in use enabled again.
void disable_blood_bodies();
void enable_blood_bodies();
// The default drag for every drop in use.
void apply_blood_drag();

// A drop touched the floor at a speed: one more floor hit, and the amount grows by the drop's
// size times speed times 100. The drop is then stained into the floor by the caller.
void count_floor_hit(int drop, double speed);

// The colour of drops of colour index 0; set_all_blood_color_refs gives every drop index.
void set_default_blood_color(const float rgb[3]);
const float *get_default_blood_color();
void set_all_blood_color_refs(int index);
// The colour a drop's stain or sprite takes: the thrower's current blood colour when it has
// one (clamped to 1 per channel with clamp set, and kept as the drop's own), else the
// default.
void blood_drop_color(blood_drop *drop, int clamp, float rgb[3]);

double get_blood_amount();
// The amount := value, and no floor hits counted.
void set_blood_amount(double value);
int get_floor_hit_count();
