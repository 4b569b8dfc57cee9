// The 52 tunable parameters of a flame: their table (name, range, default, editor page) and the
// one setter that keeps a flame record's raw and scaled forms together. The customisation
// readers, the flame editor and the flame cache set parameters only through set_flame_param,
// so the emitter always finds the scaled value that belongs to the raw one. No window.
#pragma once

#include "core/state/player_customs.h"

// The parameters by row number.
enum flame_param_id {
    FLAME_BODYPART = 0,
    FLAME_TIMESTEP = 1,
    FLAME_DAMPING = 2,
    FLAME_BLEND = 3,
    FLAME_SINK = 4,
    FLAME_COLOR_R = 5, // g, b, a follow
    FLAME_COLOR_RANDOM = 9,
    FLAME_TARGET_COLOR_R = 10, // g, b, a follow
    FLAME_TARGET_COLOR_RANDOM = 14,
    FLAME_TARGET_COLOR_SCALE = 15,
    FLAME_AGE_START = 16,
    FLAME_AGE_LIMIT = 17,
    FLAME_AGE_SIGMA = 18,
    FLAME_EMIT_SCALE = 19,
    FLAME_EMIT_AMOUNT = 20,
    FLAME_SIZE = 21,
    FLAME_SIZE_RANDOM = 22,
    FLAME_TARGET_SIZE = 23,
    FLAME_TARGET_SIZE_SCALE = 24,
    FLAME_TARGET_SIZE_RANDOM = 25,
    FLAME_RANDOM_DISPLACE_X = 26, // y, z follow
    FLAME_RANDOM_DISPLACE_RANDOM = 29,
    FLAME_ROTATABLE = 30,
    FLAME_GRAVITY_X = 31, // y, z follow
    FLAME_VELOCITY_X = 34, // y, z follow
    FLAME_VELOCITY_RANDOM = 37,
    FLAME_ORBIT = 38,
    FLAME_ORBIT_BODYPART = 39,
    FLAME_ORBIT_MAGNITUDE = 40,
    FLAME_ORBIT_EPSILON = 41,
    FLAME_GRAVITATE = 42,
    FLAME_GRAVITATE_MAGNITUDE = 43,
    FLAME_GRAVITATE_EPSILON = 44,
    FLAME_GRAVITATE_MAX_RADIUS = 45,
    FLAME_FOLLOW = 46,
    FLAME_FOLLOW_MAGNITUDE = 47,
    FLAME_FOLLOW_EPSILON = 48,
    FLAME_SINK_BODY = 49,
    FLAME_SINK_BODY_BODYPART = 50,
    FLAME_SINK_BODY_RADIUS = 51,
};

struct flame_param_row {
    const char *name; // null in the end row
    float min, max, default_value;
    int id;   // the row number plus one
    int page; // the flame editor's page
};

// FLAME_PARAM_COUNT rows in parameter order, then an end row whose name is null.
extern const flame_param_row flame_param_rows[FLAME_PARAM_COUNT + 1];

// Parameter 0..51 of record := value: the raw form is value truncated to an integer, the scaled
// form the parameter's own scaling of value (e.g. emit_amount 50 scales to 30 x 0.5^2 = 7.5).
// An infinite or NaN value, or one whose scaled form would overflow, counts as 0; a value
// outside the row's range is held to it (min..max) first. Any other parameter changes nothing.
void set_flame_param(flame_record *record, int param, float value);

// Every raw and scaled value 0: a flame that emits nothing.
void clear_flame(flame_record *record);
