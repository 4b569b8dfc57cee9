// The 52 tunable parameters of a flame: their table (name, range, default, editor page) and the
// one setter that keeps a flame record's raw and scaled forms together. The customisation
// readers, the flame editor and the flame cache set parameters only through set_flame_param,
// so the emitter always finds the scaled value that belongs to the raw one. No window.
#pragma once

#include "core/state/player_customs.h"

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
