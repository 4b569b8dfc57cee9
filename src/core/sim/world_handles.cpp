/*
 * Keeps the one set of world handles, the geom_info table and the live and built-in mod
 * definitions as statics, reached through plain accessors. Rows come off the front of the table by
 * a running count and go back only all together, in clear_world_handles. That call destroys no
 * engine object and leaves both definitions as they are.
 */
#include "core/sim/world_handles.h"

#include <cstdio>
#include <cstring>

namespace {

world_handles handles;
int slots_built;

geom_info geom_info_table[GEOM_INFO_CAPACITY];
int geom_info_used;

mod_definition live_mod;
mod_definition default_mod;

} // namespace

void clear_geom_info_row(geom_info *row, int number) {
    *row = geom_info{};
    row->player = -1;
    row->part = -1;
    row->row = number;
}

geom_info *take_geom_info_rows(int count, const char *what) {
    // Comparing with the rows left, not adding to the used count, cannot overflow: with 500 used,
    // 12 fit and 13 are refused.
    if (count < 0 || count > GEOM_INFO_CAPACITY - geom_info_used) {
        std::fprintf(stderr, "geom_info table full: %s needs %d rows, %d of %d are free\n", what,
                     count, GEOM_INFO_CAPACITY - geom_info_used, GEOM_INFO_CAPACITY);
        return nullptr;
    }
    geom_info *rows = geom_info_table + geom_info_used;
    for (int i = 0; i < count; ++i) clear_geom_info_row(&rows[i], geom_info_used + i);
    geom_info_used += count;
    return rows;
}

int get_geom_info_rows() {
    return geom_info_used;
}

mod_definition *get_mod_tables() {
    return &live_mod;
}

mod_definition *get_default_mod() {
    return &default_mod;
}

dWorldID get_world() {
    return handles.world;
}

dSpaceID get_fighter_space() {
    return handles.fighter_space;
}

dSpaceID get_ghost_space() {
    return handles.ghost_space;
}

dJointGroupID get_contact_group() {
    return handles.contact_group;
}

dGeomID get_ground(int ghost) {
    return handles.grounds[ghost ? 1 : 0];
}

dGeomID get_pick_ray() {
    return handles.pick_ray;
}

int get_slots_built() {
    return slots_built;
}

void count_slot_built() {
    ++slots_built;
}

world_handles *edit_world_handles() {
    return &handles;
}

void clear_world_handles() {
    handles = world_handles{};
    // Row pointers taken earlier stay valid but now read player and part 0, not -1.
    std::memset(geom_info_table, 0, sizeof geom_info_table);
    geom_info_used = 0;
    slots_built = 0;
}
