/*
 * Keeps constant string tables indexed by slot, joint, body or motor state, and reads them through
 * one bounds-checked template. The results point at string literals, so they stay valid for the
 * whole run and must not be freed.
 */
#include "core/content/part_names.h"

#include "core/state/mod_definition.h"

namespace {

const char *const default_fighter_names[] = {"vamu", "uke", "GHOST1", "GHOST2", "RED", "BLUE"};

const char *const joint_names[] = {
    "NECK",     "SPLEX",      "LUMBAR",  "ABS",     "R_AXILLA", "R_SHOULDER", "R_ELBOW",
    "L_AXILLA", "L_SHOULDER", "L_ELBOW", "R_WRIST", "L_WRIST",  "R_GLUTE",    "L_GLUTE",
    "R_HIP",    "L_HIP",      "R_KNEE",  "L_KNEE",  "R_ANCHOR", "L_ANCHOR",   "JOINTS",
};

const char *const body_names[] = {
    "HEAD",    "BREAST",   "CHEST",     "STOMACH", "THORAX", "R_PECS",    "R_BICEPS", "R_TRICEPS",
    "L_PECS",  "L_BICEPS", "L_TRICEPS", "R_HAND",  "L_HAND", "R_BUTT",    "L_BUTT",   "R_THIGH",
    "L_THIGH", "L_LEG",    "R_LEG",     "R_FOOT",  "L_FOOT", "BODYPARTS",
};

const char *const motor_state_names[] = {"MOTOR_NONE", "MOTOR_FWD", "MOTOR_BACK", "MOTOR_HOLD",
                                         "MOTOR_RELAX"};

// The arrays take their length from their initialisers, so these checks stop the build when a row
// is added or lost; they do not notice two rows swapped.
static_assert(sizeof joint_names / sizeof *joint_names == JOINT_COUNT + 1, "joints and an end row");
static_assert(sizeof body_names / sizeof *body_names == BODY_COUNT + 1, "bodies and an end row");

// N is deduced from the array, so each table brings its own bound: with six fighter names, index 5
// gives "BLUE" while 6 and -1 give "NONE".
template <int N> const char *table_name(const char *const (&table)[N], int index) {
    return index >= 0 && index < N ? table[index] : "NONE";
}

} // namespace

const char *default_fighter_name(int slot) {
    return table_name(default_fighter_names, slot);
}

const char *joint_name(int index) {
    return table_name(joint_names, index);
}

const char *body_name(int index) {
    return table_name(body_names, index);
}

const char *motor_state_name(int state) {
    return table_name(motor_state_names, state);
}
