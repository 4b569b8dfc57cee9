// The handles of the physics world that exists: the world, the fighters' and the ghosts' hash
// spaces, the contact group, one ground plane in each space and the pick ray; the geom_info
// rows that every geom carries, the collision categories, the live mod definition the world
// was built from and the count of player slots built. create_world and destroy_world
// (world.h) fill and clear them; the parts of the world (the fighters, their stances, the
// blood drops) and everything above read them here. Main-thread data.
#pragma once

#include "core/state/mod_definition.h"
#include "core/state/player_slot.h"

#include <ode/ode.h>

#include <cstdint>

// Collision categories C0 to C13: C0 = 0 and Ck = 2^(k-1). Two geoms may touch when the
// category bits of either meet the collide bits of the other.
constexpr uint32_t collide_category(int k) {
    return k < 1 || k > 13 ? 0 : 1u << (k - 1);
}

enum : uint32_t {
    CATEGORY_FIGHTER_0 = collide_category(1),
    CATEGORY_FIGHTER_1 = collide_category(2),
    CATEGORY_ENV_DYNAMIC = collide_category(5), // moving objects, fighters' space
    CATEGORY_ENV_STATIC = collide_category(6),  // static objects, both spaces
    CATEGORY_BLOOD = collide_category(7),
    CATEGORY_GROUND = collide_category(8),
    CATEGORY_GHOST_0 = collide_category(9),
    CATEGORY_GHOST_1 = collide_category(10),
    CATEGORY_GHOST_ENV = collide_category(13), // moving objects, ghosts' space

    // A fighter touches the other fighter and the objects; its hands and feet carry these
    // bits in their category too, so they also touch their own fighter's other parts.
    COLLIDE_FIGHTER_0 = CATEGORY_FIGHTER_1 | CATEGORY_ENV_DYNAMIC | CATEGORY_ENV_STATIC, // 0x32
    COLLIDE_FIGHTER_1 = CATEGORY_FIGHTER_0 | CATEGORY_ENV_DYNAMIC | CATEGORY_ENV_STATIC, // 0x31
    COLLIDE_ENV_DYNAMIC = 0x1FFF & ~CATEGORY_BLOOD,                                      // 0x1FBF
    COLLIDE_BLOOD = CATEGORY_GROUND,
    COLLIDE_GHOST_0 = CATEGORY_GHOST_ENV | CATEGORY_ENV_STATIC | CATEGORY_GHOST_1, // 0x1220
    COLLIDE_GHOST_1 = CATEGORY_GHOST_ENV | CATEGORY_ENV_STATIC | CATEGORY_GHOST_0, // 0x1120
    COLLIDE_GHOST_ENV = CATEGORY_ENV_STATIC | CATEGORY_GROUND | CATEGORY_GHOST_0 |
                        CATEGORY_GHOST_1 | collide_category(11) | collide_category(12) |
                        CATEGORY_GHOST_ENV, // 0x1FA0
    // The mask of the two bodies and the joint sphere of a dismembered joint.
    COLLIDE_ALL = collide_category(1) | collide_category(2) | collide_category(3) |
                  collide_category(4) | collide_category(5) | collide_category(6) |
                  collide_category(8), // 0xBF
};

// What every geom (and every fighter body) carries as its user data.
enum geom_kind : int32_t {
    GEOM_BODY = 0,
    GEOM_JOINT_SPHERE = 1,
    GEOM_ENV_OBJECT = 2,
    GEOM_ENV_JOINT = 3,
    GEOM_BLOOD_DROP = 4,
    GEOM_GROUND = 5,
};

struct geom_info {
    player_slot *owner; // a fighter part's slot; null for objects, drops and ground
    int32_t player;     // slot 0..3, -1 for objects, drops and ground
    geom_kind kind;
    int32_t index;    // body index (a joint sphere's: its body); object or joint index
    int32_t relation; // a body's moving joint; a joint sphere's joint
    int32_t part;     // body 0..20, joint sphere 21 + joint; -1 for everything else
    int32_t row;      // the row's own number
    int32_t drop;     // a blood drop's index 0..255
    double mu;        // contact friction of this geom
    double bounce;    // contact bounce of this geom
};

// Rows for two full fighters and their ghosts (41 each), the ground, 16 objects, 16
// object joints and 256 blood drops fit with room to spare.
enum { GEOM_INFO_CAPACITY = 512 };

// Takes count consecutive rows, cleared (each knowing its number, with player and part -1),
// or gives null with a message naming what when they would pass the capacity; then nothing
// is taken.
geom_info *take_geom_info_rows(int count, const char *what);
int get_geom_info_rows(); // rows in use

// Clears a row as take_geom_info_rows does, giving it number (an object made again clears
// its row again).
void clear_geom_info_row(geom_info *row, int number);

mod_definition *get_mod_tables();  // the live definition the world was built from
mod_definition *get_default_mod(); // the built-in fighter's definition

dWorldID get_world(); // null while no world exists
dSpaceID get_fighter_space();
dSpaceID get_ghost_space();
dJointGroupID get_contact_group();
dGeomID get_ground(int ghost); // the ground plane of the fighters' (0) or ghosts' (1) space
// The pick ray: PICK_RAY_LENGTH long at start, aimed and parked by pick_ray.h.
constexpr double PICK_RAY_LENGTH = 100;
dGeomID get_pick_ray();

// Player slots built so far (0 to 4); build_player counts each slot it builds.
int get_slots_built();
void count_slot_built();

// The handles create_world makes, for it and destroy_world to fill; the getters above read them.
struct world_handles {
    dWorldID world;
    dSpaceID fighter_space, ghost_space;
    dJointGroupID contact_group;
    dGeomID grounds[2]; // the fighters' space's, then the ghosts'
    dGeomID pick_ray;
};
world_handles *edit_world_handles();

// Every handle null, no geom_info row in use (all of them zeroed) and no slot built.
void clear_world_handles();
