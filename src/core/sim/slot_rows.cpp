/*
 * Turns slot, joint and body numbers into pointers, preferring the live mod's rows to the built-in
 * tables. Row lookups don't require a built slot, so they also work while a fighter is being
 * built.
 */
#include "core/sim/slot_rows.h"

#include "core/content/default_fighter.h"
#include "core/content/players.h"
#include "core/sim/world.h"

#include <cmath>

player_slot *get_built_slot(int slot) {
    if (slot < 0 || slot >= get_slots_built()) return nullptr;
    return get_player(slot);
}

const joint_def *get_joint_row(int slot, int joint) {
    if (slot < 0 || slot >= PLAYER_SLOT_COUNT || joint < 0 || joint >= JOINT_COUNT) return nullptr;
    const joint_def *rows = get_mod_tables()->joint_defs[slot];
    return rows ? &rows[joint] : &default_joint_table[joint];
}

const body_def *get_body_row(int slot, int body) {
    if (slot < 0 || slot >= PLAYER_SLOT_COUNT || body < 0 || body >= BODY_COUNT) return nullptr;
    const body_def *rows = get_mod_tables()->body_defs[slot];
    return rows ? &rows[body] : &default_body_table[body];
}

double get_joint_sphere_radius(int slot, int joint) {
    const joint_def *row = get_joint_row(slot, joint);
    if (!row) return 0;
    double radius = row->radius;
    // A radius of 0, below 0 or NaN falls back here, so valid indices get a usable size.
    return std::isfinite(radius) && radius > 0 ? radius : default_joint_table[joint].radius;
}
