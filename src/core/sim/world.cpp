/*
 * Builds and tears down the physics world: two collision spaces, a ground plane in each, the
 * fighters with their ghosts, the mod's objects and hinges, and the pick ray. init_world prepares
 * the default mod and hands it to create_world, which copies the given mod into the live tables
 * that the later steps read. Each object and hinge exists twice, once per space, and both copies
 * share one info row. Objects can be rebuilt or reset without rebuilding the world.
 */
#include "core/sim/world.h"

#include "core/content/default_fighter.h"
#include "core/content/mod_reader.h"
#include "core/content/part_names.h"
#include "core/content/players.h"
#include "core/sim/blood_drops.h"
#include "core/sim/env_object.h"
#include "core/sim/fighter_build.h"
#include "core/sim/stances.h"
#include "core/state/game_state.h"
#include "platform/counted_alloc.h"

#include <cstdio>
#include <cstring>

namespace {

const double world_cfm = 0.2;
// With an ERP of 0.1 the engine corrects about a tenth of a joint's positional error in each step.
const double world_erp = 0.1;
const double ground_bounce = 0.1;

// Where create_world builds each fighter and, the same, its ghost.
const double start_offsets[2][3] = {{0, 0, -0.05}, {0, -1, 0}};
const int start_color_index[2] = {3, 5};
const uint32_t fighter_categories[2] = {CATEGORY_FIGHTER_0, CATEGORY_FIGHTER_1};
const uint32_t fighter_collide[2] = {COLLIDE_FIGHTER_0, COLLIDE_FIGHTER_1};
const uint32_t ghost_categories[2] = {CATEGORY_GHOST_0, CATEGORY_GHOST_1};
const uint32_t ghost_collide[2] = {COLLIDE_GHOST_0, COLLIDE_GHOST_1};

// The objects and hinges of the live mod in the fighters' space, and their copies in the
// ghosts' space.
env_object env_objects[ENV_OBJECT_COUNT], env_object_copies[ENV_OBJECT_COUNT];
env_joint env_joints[ENV_JOINT_COUNT], env_joint_copies[ENV_JOINT_COUNT];

// The rows of the objects (0..15) and their hinges (16..31), taken once per world when the
// first object is made, so that building the objects again never uses up the table.
geom_info *env_rows;

// Editable copies of the built-in tables. init_world copies by the size of these arrays, so the
// built-in tables must have the extra last row as well.
body_def default_body_rows[BODY_COUNT + 1];
joint_def default_joint_rows[JOINT_COUNT + 1];

} // namespace

int init_world() {
    mod_definition &default_mod = *get_default_mod();
    std::memset(&default_mod, 0, sizeof default_mod);
    std::memcpy(default_joint_rows, default_joint_table, sizeof default_joint_rows);
    std::memcpy(default_body_rows, default_body_table, sizeof default_body_rows);
    // The four slots share the same two arrays, so changing a default row changes it for all of
    // them. The equal pointers also make capture_start_stances store a single stance.
    for (int s = 0; s < PLAYER_SLOT_COUNT; ++s) {
        default_mod.body_defs[s] = default_body_rows;
        default_mod.joint_defs[s] = default_joint_rows;
    }
    copy_default_tables(&default_mod);
    reset_game_state(); // build_player clears each slot, its ground-time window included
    return create_world(&default_mod);
}

namespace {

void create_ground(int ghost, dSpaceID space) {
    // The plane has its normal along +z and distance 0, so the ground is z = 0.
    dGeomID ground = edit_world_handles()->grounds[ghost] = dCreatePlane(space, 0, 0, 1, 0);
    geom_info *info = take_geom_info_rows(1, "a ground plane");
    if (info) {
        info->kind = GEOM_GROUND;
        info->mu = get_mod_tables()->friction;
        info->bounce = ground_bounce;
        dGeomSetData(ground, info);
    }
    dGeomSetCategoryBits(ground, CATEGORY_GROUND);
    // The engine tests a pair when either geom's collide bits match the other's category, so the
    // ground is hit by geoms that ask for CATEGORY_GROUND.
    dGeomSetCollideBits(ground, 0);
}

// Rows are chosen by slot, while the name, start offset and colour are chosen by fighter. With two
// players, slot 3 uses the mod's rows for slot 3 but the offset and colour of fighter 1.
int build_slot(int slot, int fighter, dSpaceID space, uint32_t category, uint32_t collide) {
    const mod_definition &live_mod = *get_mod_tables();
    const body_def *bodies =
        live_mod.body_defs[slot] ? live_mod.body_defs[slot] : default_body_table;
    const joint_def *joints =
        live_mod.joint_defs[slot] ? live_mod.joint_defs[slot] : default_joint_table;
    const double *offset = start_offsets[fighter];
    if (build_player(bodies, joints, slot, default_fighter_name(fighter), space, offset[0],
                     offset[1], offset[2], category, collide))
        return 1;
    player_slot *p = get_player(slot);
    p->color_index = p->display_color_index = start_color_index[fighter];
    return 0;
}

void capture_start_stances(int players) {
    // Clearing the names frees the entries, so the captures below fill them from 0 upwards. INIT0
    // and INIT1 therefore land in stances 0 and 1, which is what the stance_index assignment
    // relies on.
    for (stance &s : get_play_context()->stances) s.name[0] = '\0';
    const mod_definition &live_mod = *get_mod_tables();
    // Compares pointers, not contents: two separate tables with equal rows still get a stance
    // each.
    if (live_mod.body_defs[0] == live_mod.body_defs[1]) {
        capture_stance(0, "INIT");
        return;
    }
    for (int i = 0; i < players; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "INIT%d", i);
        capture_stance(i, name);
        get_player(i)->stance_index = i;
    }
}

} // namespace

int create_world(const mod_definition *mod) {
    if (get_world()) destroy_world();
    mod_definition &live_mod = *get_mod_tables();
    // The caller may pass the live tables themselves to rebuild the same mod. Otherwise this
    // copies the row pointers and not the rows, so the row arrays must stay valid while the mod is
    // live.
    if (mod != &live_mod) live_mod = *mod;
    // The handlers go in before the engine is initialised, so that its memory is taken and freed
    // through the same set of functions.
    dSetAllocHandler(counted_malloc);
    dSetReallocHandler(counted_realloc);
    dSetFreeHandler(counted_free);
    dInitODE2(0);
    world_handles &w = *edit_world_handles();
    w.world = dWorldCreate();
    w.fighter_space = dHashSpaceCreate(0);
    w.ghost_space = dHashSpaceCreate(0);
    w.contact_group = dJointGroupCreate(0);
    dWorldSetCFM(w.world, world_cfm);
    dWorldSetERP(w.world, world_erp);
    create_ground(0, w.fighter_space);
    create_ground(1, w.ghost_space);

    // The ghost slots follow the fighters, so only 1 or 2 fighters fit in the four slots.
    game_state *state = get_game_state();
    if (state->players < 1) state->players = 1;
    if (state->players > 2) state->players = 2;
    int players = state->players;
    int failed = 0;
    // A failure is remembered but doesn't stop the loop. The world stays up and the result is 1.
    for (int i = 0; i < players; ++i)
        failed |= build_slot(i, i, w.fighter_space, fighter_categories[i], fighter_collide[i]);
    for (int j = 0; j < players; ++j) {
        // One player uses slot 0 with its ghost in slot 1; two players use slots 0 and 1 with
        // ghosts in 2 and 3.
        int s = players + j;
        if (build_slot(s, j, w.ghost_space, ghost_categories[j], ghost_collide[j])) {
            failed = 1;
            continue;
        }
        get_player(s)->ghost = 1;
        disable_player(s);
    }
    // Taken while the bodies still stand where they were built, before any step can move them.
    capture_start_stances(players);

    create_env_objects();
    create_blood_drop_bodies();
    w.pick_ray = dCreateRay(w.fighter_space, PICK_RAY_LENGTH);
    dGeomRaySet(w.pick_ray, 3, 0.2, 2, 1, 1, 1);
    // With both masks 0 the ray asks for no collisions in the space's pass. Picking calls dCollide
    // on it directly, which does not consult these bits.
    dGeomSetCategoryBits(w.pick_ray, 0);
    dGeomSetCollideBits(w.pick_ray, 0);
    return failed;
}

void destroy_world() {
    if (!get_world()) return;
    // Objects, fighter bodies and blood drops go while the world and spaces still exist.
    // Destroying the spaces then frees the geoms left in them, the pick ray among them, and the
    // engine is closed last.
    destroy_env_objects();
    for (int s = 0; s < PLAYER_SLOT_COUNT; ++s) {
        player_slot *p = get_player(s);
        for (dBodyID body : p->bodies)
            if (body) dBodyDestroy(body);
        // Zeroing the slot also drops its handles to bodies, hinges and geoms, which would dangle
        // once the world is gone.
        std::memset(p, 0, sizeof *p);
    }
    destroy_blood_drop_bodies();
    const world_handles &w = *edit_world_handles();
    dJointGroupDestroy(w.contact_group);
    dSpaceDestroy(w.fighter_space);
    dSpaceDestroy(w.ghost_space);
    dWorldDestroy(w.world);
    dCloseODE();
    clear_world_handles();
    // The next world must take fresh rows instead of writing through this pointer.
    env_rows = nullptr;
}

namespace {

env_object_record object_record(const env_object_def &def, geom_info *info, dSpaceID space,
                                uint32_t category, uint32_t collide) {
    env_object_record r{};
    r.space = space;
    r.world = get_world();
    std::memcpy(r.pos, def.pos, sizeof r.pos);
    r.shape = def.shape;
    std::memcpy(r.dims, def.sides, sizeof r.dims);
    r.category_bits = category;
    r.collide_bits = collide;
    r.user_data = info;
    r.total_mass = def.mass;
    std::memcpy(r.color, def.color, sizeof r.color);
    r.visible = def.visible;
    r.material = def.material;
    std::memcpy(r.rot, def.rot, sizeof r.rot);
    r.flags = def.flag;
    std::memcpy(r.force, def.force, sizeof r.force);
    r.thrust_frames = def.thrust_frames;
    std::memcpy(r.thrust, def.thrust, sizeof r.thrust);
    r.bounce = def.bounce;
    r.friction = def.friction;
    return r;
}

// Rows are used again whenever the objects are rebuilt, so old values are cleared before the new
// kind and index go in. k counts within the block: object i has row i, hinge j has row
// ENV_OBJECT_COUNT + j.
geom_info *env_row(int k, geom_kind kind, int index) {
    geom_info *info = &env_rows[k];
    clear_geom_info_row(info, info->row);
    info->kind = kind;
    info->index = index;
    return info;
}

// The object's definition as it may reach the engine: sides or a place beyond the world's
// bounds or a mass outside them are replaced by the reset ones (a box of ENV_OBJECT_SIDE,
// ENV_OBJECT_MASS, standing at the origin), with a message naming them.
env_object_def checked_object(const env_object_def &given, int i) {
    env_object_def def = given;
    // Only the sides that the shape uses are measured, so an unused large value doesn't replace
    // the object.
    double largest = largest_used_side(def.shape, def.sides[0], def.sides[1], def.sides[2]);
    if (largest > MOD_SIZE_LIMIT) {
        std::fprintf(stderr, "environment object %d: side %g beyond the bound %g, built-in used\n",
                     i + 1, largest, MOD_SIZE_LIMIT);
        def.shape = SHAPE_BOX;
        def.sides[0] = def.sides[1] = def.sides[2] = ENV_OBJECT_SIDE;
    }
    if (def.mass > MOD_MASS_LIMIT) {
        std::fprintf(stderr, "environment object %d: mass %g beyond the bound %g, built-in used\n",
                     i + 1, def.mass, MOD_MASS_LIMIT);
        // A mass of 0 or less takes neither branch and is passed on unchanged.
        def.mass = ENV_OBJECT_MASS;
    } else if (def.mass > 0 && def.mass < MOD_MASS_MIN) {
        std::fprintf(stderr, "environment object %d: mass %g below the bound %g, built-in used\n",
                     i + 1, def.mass, MOD_MASS_MIN);
        def.mass = ENV_OBJECT_MASS;
    }
    if (!place_within(def.pos)) {
        std::fprintf(stderr, "environment object %d: place beyond the bound %g, built-in used\n",
                     i + 1, WORLD_EXTENT);
        def.pos[0] = def.pos[1] = 0;
        def.pos[2] = ENV_OBJECT_HEIGHT;
    }
    return def;
}

void create_env_object(int i) {
    const env_object_def def = checked_object(get_mod_tables()->env_objects[i], i);
    geom_info *info = env_row(i, GEOM_ENV_OBJECT, i);
    info->mu = def.friction;
    info->bounce = def.bounce;
    // A static object has the same category in both spaces and no collide bits, so contacts with
    // it depend on the other geom asking for them.
    bool is_static = (def.flag & ENV_FLAG_STATIC) != 0;
    env_object_record own = object_record(def, info, get_fighter_space(),
                                          is_static ? CATEGORY_ENV_STATIC : CATEGORY_ENV_DYNAMIC,
                                          is_static ? 0u : COLLIDE_ENV_DYNAMIC);
    env_object_record copy = object_record(def, info, get_ghost_space(),
                                           is_static ? CATEGORY_ENV_STATIC : CATEGORY_GHOST_ENV,
                                           is_static ? 0u : COLLIDE_GHOST_ENV);
    // An object is kept only as a pair: if the ghost space's copy fails, the first one is
    // destroyed again. object_made checks both halves.
    if (env_object_create(&env_objects[i], &own)) return;
    if (env_object_create(&env_object_copies[i], &copy)) env_object_destroy(&env_objects[i]);
}

bool object_made(int i) {
    return i >= 0 && i < ENV_OBJECT_COUNT && env_objects[i].geom && env_object_copies[i].geom;
}

void create_env_joint(int j) {
    const env_joint_def &def = get_mod_tables()->env_joints[j];
    if (!object_made(def.object_a) || !object_made(def.object_b)) {
        std::fprintf(stderr, "environment joint %d joins objects that were not made\n", j + 1);
        return;
    }
    geom_info *info = env_row(ENV_OBJECT_COUNT + j, GEOM_ENV_JOINT, j);
    env_joint_record r{};
    r.world = get_world();
    for (int k = 0; k < 3; ++k) r.anchor[k] = def.pos[k];
    std::memcpy(r.axis, def.axis, sizeof r.axis);
    // The mod lists the high stop first and the low stop second.
    r.high_stop = def.range[0];
    r.low_stop = def.range[1];
    r.strength = def.strength;
    r.velocity = def.velocity;
    if (env_joint_create(&env_joints[j], &r, &env_objects[def.object_a],
                         &env_objects[def.object_b]))
        return;
    // The same record serves the copy; only the two objects it joins differ.
    if (env_joint_create(&env_joint_copies[j], &r, &env_object_copies[def.object_a],
                         &env_object_copies[def.object_b])) {
        env_joint_destroy(&env_joints[j]);
        return;
    }
    dJointSetData(env_joints[j].joint, info);
    dJointSetData(env_joint_copies[j].joint, info);
}

} // namespace

void create_env_objects() {
    destroy_env_objects();
    if (!get_world()) return;
    const mod_definition &live_mod = *get_mod_tables();
    bool any = false;
    for (const env_object_def &def : live_mod.env_objects) any = any || def.defined;
    // A hinge needs two objects, so without any object there is nothing to build and no rows are
    // taken.
    if (!any) return;
    if (!env_rows)
        env_rows = take_geom_info_rows(ENV_OBJECT_COUNT + ENV_JOINT_COUNT, "the objects");
    if (!env_rows) return;
    for (int i = 0; i < ENV_OBJECT_COUNT; ++i)
        if (live_mod.env_objects[i].defined) create_env_object(i);
    // Hinges come after all the objects, because each looks up its two objects by index and is
    // skipped if either is absent.
    for (int j = 0; j < ENV_JOINT_COUNT; ++j)
        if (live_mod.env_joints[j].defined) create_env_joint(j);
}

void destroy_env_objects() {
    // Hinges are destroyed before the objects they connect, the reverse of building.
    for (int j = 0; j < ENV_JOINT_COUNT; ++j) {
        if (env_joints[j].joint) env_joint_destroy(&env_joints[j]);
        if (env_joint_copies[j].joint) env_joint_destroy(&env_joint_copies[j]);
    }
    for (int i = 0; i < ENV_OBJECT_COUNT; ++i) {
        if (env_objects[i].geom) env_object_destroy(&env_objects[i]);
        if (env_object_copies[i].geom) env_object_destroy(&env_object_copies[i]);
    }
    // Emptied entries have null geom and joint handles, which is how the other functions here
    // recognise an absent object or hinge.
    for (env_joint &joint : env_joints) joint = env_joint{};
    for (env_joint &joint : env_joint_copies) joint = env_joint{};
    for (env_object &object : env_objects) object = env_object{};
    for (env_object &object : env_object_copies) object = env_object{};
}

// Acts on the existing pairs without creating or destroying anything, so handles and info rows
// stay the same. Both spaces are reset together to keep the copies matching.
void reset_env_objects() {
    for (int i = 0; i < ENV_OBJECT_COUNT; ++i) {
        if (env_objects[i].geom) env_object_reset(&env_objects[i]);
        if (env_object_copies[i].geom) env_object_reset(&env_object_copies[i]);
    }
    for (int j = 0; j < ENV_JOINT_COUNT; ++j) {
        if (env_joints[j].joint) env_joint_reset(&env_joints[j]);
        if (env_joint_copies[j].joint) env_joint_reset(&env_joint_copies[j]);
    }
    get_mod_tables()->env_state_received = 0;
}

// A valid index gives a pointer even when no object was made there, so callers must check its
// geom. The storage is static: the pointer survives a rebuild, but the contents change.
env_object *get_env_object(int i) {
    return i >= 0 && i < ENV_OBJECT_COUNT ? &env_objects[i] : nullptr;
}

env_object *get_env_object_copy(int i) {
    return i >= 0 && i < ENV_OBJECT_COUNT ? &env_object_copies[i] : nullptr;
}

// As with objects, a null joint handle marks an entry that holds no hinge.
env_joint *get_env_joint(int j) {
    return j >= 0 && j < ENV_JOINT_COUNT ? &env_joints[j] : nullptr;
}
