/*
 * Lets Lua scripts inspect and change the fighters: their bodies, joints, grips, RPG values,
 * colours, trails and part textures. A typical call checks its arguments, finds the fighter's
 * player_slot from argument 1, checks the remaining indices and only then reads or writes, so a
 * refused argument leaves the fighter as it was. Live values come from the slot's ODE bodies,
 * geoms and joints; the geometry setters also write the definition rows from which the world is
 * rebuilt. Joint states and breaks are handed over for the match to act on, not carried out here.
 * Results are left on the Lua stack, and the C++ return value is their count.
 */
#include "script/api_fighters.h"

#include "core/base/named_colors.h"
#include "core/content/game_rules.h"
#include "core/content/part_names.h"
#include "core/content/players.h"
#include "core/content/rpg_stats.h"
#include "core/match/game_step.h"
#include "core/match/shop_scene.h"
#include "core/sim/grips.h"
#include "core/sim/joint_motors.h"
#include "core/sim/ode_util.h"
#include "core/sim/slot_rows.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "core/state/player_slot.h"
#include "online/customs/custom_loading.h"
#include "platform/paths.h"
#include "platform/string_util.h"
#include "render/fighter_texture_loaders.h"
#include "render/trails.h"
#include "script/script_args.h"
#include "script/script_host.h"
#include "script/script_import.h"

#include <cmath>
#include <cstdio>
#include <lua.hpp>

namespace {

// ---- index checks ----

int arg_color(lua_State *lua, int index) {
    // The accepted range is 0 to NAMED_COLOR_COUNT - 1, so callers can index named_colors with the
    // result or store it as a colour without a check of their own.
    const int color = arg_int(lua, index);
    check_index(lua, color, NAMED_COLOR_COUNT, "color index out of range");
    return color;
}

int arg_hand(lua_State *lua, int index) {
    // Two values pass and the rest end the call with an error, so callers can index the slot's
    // per-hand arrays with the result, or treat everything that is not L_HAND as the right hand.
    const int hand = arg_int(lua, index);
    if (hand != R_HAND && hand != L_HAND) raise_error(lua, "invalid hand id");
    return hand;
}

void set_table_vector(lua_State *lua, const char *key, const dReal *v) {
    // With a key, lua_setfield pops the new table into the one beneath it on the stack. With a
    // null key the table stays on top and becomes the caller's own result, which is what
    // get_joint_pos2 needs.
    lua_createtable(lua, 0, 3);
    set_table_float(lua, "x", static_cast<float>(v[0]));
    set_table_float(lua, "y", static_cast<float>(v[1]));
    set_table_float(lua, "z", static_cast<float>(v[2]));
    if (key) lua_setfield(lua, -2, key);
}

// ---- bodies and joints ----

// A body's sizes as its geom holds them: sphere radius; box sides; capsule radius, length.
void geom_sides(dGeomID geom, dReal sides[3]) {
    // Clearing first means that sides a shape does not have read as 0: a sphere of radius 0.5
    // gives 0.5, 0, 0, and a geom of another class gives three zeros.
    sides[0] = sides[1] = sides[2] = 0;
    switch (dGeomGetClass(geom)) {
    case dSphereClass:
        sides[0] = dGeomSphereGetRadius(geom);
        break;
    case dBoxClass: {
        // ODE's vector type has four elements and sides has room for three, so the lengths go
        // through a local and only x, y and z are copied.
        dVector3 lengths;
        dGeomBoxGetLengths(geom, lengths);
        for (int i = 0; i < 3; ++i) sides[i] = lengths[i];
        break;
    }
    case dCCylinderClass:
        // The third side stays 0. ODE's capsule length leaves out the round caps, so radius 0.1
        // with length 0.3 is a capsule 0.5 long from end to end.
        dGeomCCylinderGetParams(geom, &sides[0], &sides[1]);
        break;
    default:
        break;
    }
}

int get_body_info(lua_State *lua) {
    check_arguments(lua, "Usage: body = get_body_info(integer player_index, integer body_index)\n",
                    "nn");
    player_slot *slot = arg_fighter(lua, CAPITAL_INDEX_MESSAGES);
    const int body = arg_body(lua, 2, CAPITAL_INDEX_MESSAGES);
    // The row can be null, in which case mod_name below becomes an empty string and the rest of
    // the table is still filled from the live body.
    const body_def *row = get_body_row(slot->slot_index, body);
    // The tables are made at their final sizes: a hook may read every body every frame.
    lua_createtable(lua, 0, 5);
    set_table_string(lua, "name", body_name(body));
    set_table_string(lua, "mod_name", row ? row->name : "");
    set_table_vector(lua, "pos", dBodyGetPosition(slot->bodies[body]));
    const dReal *rotation = dBodyGetRotation(slot->bodies[body]);
    static const char *const rotation_keys[16] = {"r0",  "r1",  "r2",  "r3", "r4",  "r5",
                                                  "r6",  "r7",  "r8",  "r9", "r10", "r11",
                                                  "r12", "r13", "r14", "r15"};
    lua_createtable(lua, 0, 16);
    for (int i = 0; i < 16; ++i) {
        // ODE keeps a rotation as three rows of four, 12 values in all. The script gets a full 4
        // by 4 matrix, so r12 to r14 are filled with 0 and r15 with 1; the test on i also keeps
        // the read inside ODE's array.
        const double value = i < 12 ? rotation[i] : i == 15 ? 1 : 0;
        set_table_float(lua, rotation_keys[i], static_cast<float>(value));
    }
    lua_setfield(lua, -2, "rot");
    dReal sides[3];
    // The sizes are taken from the geom and not from the definition row, so the script sees what
    // the collision world is using now.
    geom_sides(slot->body_geoms[body], sides);
    set_table_vector(lua, "sides", sides);
    return 1;
}

int get_joint_info(lua_State *lua) {
    check_arguments(lua, "Usage: get_joint_info(integer player_index, integer joint_index)\n",
                    "nn");
    player_slot *slot = arg_fighter(lua, CAPITAL_INDEX_MESSAGES);
    const int joint = arg_joint(lua, 2, CAPITAL_INDEX_MESSAGES);
    // The state is read once and used for both state and screen_state, so the number and its text
    // agree within one table.
    const int state = get_joint_state(slot->slot_index, joint);
    const joint_def *row = get_joint_row(slot->slot_index, joint);
    lua_newtable(lua);
    set_table_int(lua, "state", state);
    set_table_string(lua, "screen_state", motor_state_name(state));
    set_table_string(lua, "name", joint_name(joint));
    set_table_string(lua, "mod_name", row ? row->name : "");
    return 1;
}

int set_joint_state(lua_State *lua) {
    check_arguments(lua,
                    "Usage: set_joint_state(integer player_index, integer joint_index, integer "
                    "joint_state)\n",
                    "nnn");
    player_slot *slot = arg_fighter(lua);
    const int joint = arg_joint(lua, 2);
    const int state = arg_int(lua, 3);
    // A state outside MOTOR_FWD to MOTOR_RELAX is an error, but a valid state for a joint that is
    // no longer intact is dropped without one, so a script may set all joints without first asking
    // which are broken.
    if (state < MOTOR_FWD || state > MOTOR_RELAX) raise_error(lua, "invalid joint state");
    if (slot->joints[joint].broken == JOINT_INTACT)
        queue_joint_state(slot->slot_index, joint, state);
    return 0;
}

int get_joint_radius(lua_State *lua) {
    check_arguments(lua, "Usage: get_joint_radius(integer player_index, integer joint_index)\n",
                    "nn");
    player_slot *slot = arg_fighter(lua);
    const int joint = arg_joint(lua, 2);
    lua_pushnumber(lua, dGeomSphereGetRadius(slot->joint_spheres[joint]));
    return 1;
}

void joint_position(player_slot *slot, int joint, dVector3 position) {
    dMatrix3 rotation;
    // The point comes from joint_geoms because the position of the sphere in joint_spheres is an
    // offset in its body's frame, as set_joint_pos shows, and not a world point. The rotation is
    // filled in by the same call and dropped.
    geom_world_transform(slot->joint_geoms[joint], position, rotation);
}

int get_joint_pos(lua_State *lua) {
    check_arguments(
        lua, "Usage: x, y, z = get_joint_pos(integer player_index, integer joint_index)\n", "nn");
    player_slot *slot = arg_fighter(lua);
    dVector3 position;
    joint_position(slot, arg_joint(lua, 2), position);
    // push_vector answers how many values it pushed, which is also the number of results Lua has
    // to be told about.
    return push_vector(lua, position);
}

int get_joint_pos2(lua_State *lua) {
    check_arguments(lua, "Usage: get_joint_pos2(integer player_index, integer joint_index)\n",
                    "nn");
    player_slot *slot = arg_fighter(lua);
    dVector3 position;
    joint_position(slot, arg_joint(lua, 2), position);
    // The same point as get_joint_pos, but returned as one table with the keys x, y and z instead
    // of three numbers.
    set_table_vector(lua, nullptr, position);
    return 1;
}

int get_body_linear_vel(lua_State *lua) {
    check_arguments(
        lua, "Usage: x, y, z = get_body_linear_vel( integer player, integer bodypart )\n", "nn");
    player_slot *slot = arg_fighter(lua);
    // ODE hands back a pointer into the body itself, so the values are pushed at once and the
    // pointer is not kept.
    return push_vector(lua, dBodyGetLinearVel(slot->bodies[arg_body(lua, 2)]));
}

int get_body_angular_vel(lua_State *lua) {
    check_arguments(
        lua, "Usage: x, y, z = get_body_angular_vel( integer player, integer bodypart )\n", "nn");
    player_slot *slot = arg_fighter(lua);
    return push_vector(lua, dBodyGetAngularVel(slot->bodies[arg_body(lua, 2)]));
}

int set_body_force(lua_State *lua) {
    check_arguments(lua,
                    "Usage, set_body_force( integer player, integer bodypart, number x, number y, "
                    "number z )\n",
                    "nnnnn");
    player_slot *slot = arg_fighter(lua);
    const int body = arg_body(lua, 2);
    dReal force[3];
    // A vector that arg_vector refuses leaves the body alone, without an error. HUGE_VAL sets no
    // finite limit, unlike the positions further down, which are held to WORLD_EXTENT.
    // dBodySetForce replaces the force gathered for the coming step instead of adding to it, and
    // ODE clears it after stepping, so a lasting push has to be set again for each step.
    if (arg_vector(lua, 3, force, HUGE_VAL))
        dBodySetForce(slot->bodies[body], force[0], force[1], force[2]);
    return 0;
}

int set_body_torque(lua_State *lua) {
    check_arguments(lua,
                    "Usage, set_body_torque( integer player, integer bodypart, number x, number y, "
                    "number z )\n",
                    "nnnnn");
    player_slot *slot = arg_fighter(lua);
    const int body = arg_body(lua, 2);
    dReal torque[3];
    // This too overwrites what has been gathered: of two calls made before the same step, only the
    // second one's torque takes effect.
    if (arg_vector(lua, 3, torque, HUGE_VAL))
        dBodySetTorque(slot->bodies[body], torque[0], torque[1], torque[2]);
    return 0;
}

// An intact joint is marked to break by kind at the next match frame.
int mark_break(lua_State *lua, const char *usage, int kind) {
    check_arguments(lua, usage, "nn");
    player_slot *slot = arg_fighter(lua);
    joint_record &record = slot->joints[arg_joint(lua, 2)];
    // Only pending_break is written, so get_joint_dismember still answers false straight after
    // dismember_joint. Until broken changes, a later mark replaces an earlier one: dismember_joint
    // followed by fracture_joint leaves JOINT_FRACTURED pending.
    if (record.broken == JOINT_INTACT) record.pending_break = kind;
    return 0;
}

int dismember_joint(lua_State *lua) {
    return mark_break(lua, "Usage: dismember_joint(integer player_index, integer joint_index)\n",
                      JOINT_DISMEMBERED);
}

int fracture_joint(lua_State *lua) {
    return mark_break(lua, "Usage: fracture_joint(integer player_index, integer joint_index)\n",
                      JOINT_FRACTURED);
}

int push_broken(lua_State *lua, const char *usage, int kind) {
    check_arguments(lua, usage, "nn");
    player_slot *slot = arg_fighter(lua);
    // The comparison is with one exact kind, so a dismembered joint does not count as fractured,
    // and a break that is still pending counts as neither.
    lua_pushboolean(lua, slot->joints[arg_joint(lua, 2)].broken == kind);
    return 1;
}

int get_joint_dismember(lua_State *lua) {
    return push_broken(lua,
                       "Usage: bool dismembered = get_joint_dismember(integer player_index, "
                       "integer joint_index)\n",
                       JOINT_DISMEMBERED);
}

int get_joint_fracture(lua_State *lua) {
    return push_broken(
        lua,
        "Usage: bool fractured = get_joint_fracture(integer player_index, integer joint_index)\n",
        JOINT_FRACTURED);
}

// ---- grips ----

int get_grip_info(lua_State *lua) {
    check_arguments(lua, "Usage: get_grip_info( integer player_index, integer hand_id)\n", "nn");
    player_slot *slot = arg_fighter(lua);
    const bool left = arg_hand(lua, 2) == L_HAND;
    const int state = left ? slot->grip_state_left : slot->grip_state_right;
    const int request = left ? slot->grip_request_left : slot->grip_request_right;
    // The state in force decides, and the request is asked only when that state is GRIP_NONE. A
    // hand at GRIP_NONE with a closed request therefore answers 1, while one at GRIP_OPEN answers
    // 0 even if closing has been requested.
    lua_pushinteger(lua, state != GRIP_NONE ? state == GRIP_CLOSED : request == GRIP_CLOSED);
    return 1;
}

int set_grip_info(lua_State *lua) {
    check_arguments(lua,
                    "Usage: set_grip_info( integer player_index, integer hand_id, integer "
                    "grip_state)\n",
                    "nnn");
    player_slot *slot = arg_fighter(lua);
    const int hand = arg_hand(lua, 2);
    // The hand was checked above, so a bad hand id is an error even where the rules forbid
    // gripping; a valid request is then ignored silently.
    if (get_live_rules()->flags & RULE_FLAG_NO_GRIPPING) return 0;
    // Zero opens the hand and any other integer closes it; a script cannot ask for GRIP_NONE here.
    set_grip(slot->slot_index, hand, arg_int(lua, 3) ? GRIP_CLOSED : GRIP_OPEN);
    return 0;
}

// ---- RPG values ----

int set_rpg(lua_State *lua) {
    check_arguments(lua, "Usage: set_rpg(player, strength, speed, endurance, x, y, z)\n",
                    "nnnnnnn");
    rpg_stats &rpg = *get_rpg_stats(arg_fighter(lua)->slot_index);
    // The six values go in the record's own order, whatever the usage text names them.
    int32_t *const fields[] = {&rpg.speed, &rpg.endurance, &rpg.strength, &rpg.x, &rpg.y, &rpg.z};
    // Arguments 2 to 7 go to the fields strictly by position: set_rpg(0, 10, 20, 30, 1, 2, 3)
    // stores speed 10, endurance 20, strength 30 and then x 1, y 2, z 3.
    for (int i = 0; i < 6; ++i) *fields[i] = arg_int(lua, i + 2);
    return 0;
}

int get_rpg_info(lua_State *lua) {
    check_arguments(lua, "Usage: get_rpg_info(integer player)\n", "n");
    // The values go out under named keys, so a reader does not depend on the positional order that
    // set_rpg takes.
    const rpg_stats &rpg = *get_rpg_stats(arg_fighter(lua)->slot_index);
    lua_newtable(lua);
    set_table_int(lua, "x", rpg.x);
    set_table_int(lua, "y", rpg.y);
    set_table_int(lua, "z", rpg.z);
    set_table_int(lua, "speed", rpg.speed);
    set_table_int(lua, "endurance", rpg.endurance);
    set_table_int(lua, "strength", rpg.strength);
    return 1;
}

// ---- customisation colours ----

// The fighter of argument 1 and the colour of argument `at`, checked. The colour is read by
// the call: a caller stores it in a statement after it.
player_customs &colored_fighter(lua_State *lua, const char *usage, const char *kinds, int at,
                                int *color) {
    // The three checks run before a reference is handed out. The reference points into the slot
    // itself, so what a caller assigns through it changes the fighter directly.
    check_arguments(lua, usage, kinds);
    player_slot *slot = arg_fighter(lua);
    *color = arg_color(lua, at);
    return slot->customs;
}

int set_blood_color(lua_State *lua) {
    // The store has to be a separate statement. In a single assignment the right-hand side is
    // evaluated first since C++17, so the 0 set here would be stored instead of the script's
    // colour.
    int color = 0;
    player_customs &customs = colored_fighter(
        lua, "Usage: set_blood_color(integer player, integer color)", "nn", 2, &color);
    customs.blood_color = color;
    return 0;
}

void fill_joints(int32_t *colors, int color) {
    // Stores the same colour index for each joint, so the array passed in must hold at least
    // JOINT_COUNT entries.
    for (int joint = 0; joint < JOINT_COUNT; ++joint) colors[joint] = color;
}

int set_joint_force_color(lua_State *lua) {
    int color = 0;
    player_customs &customs = colored_fighter(
        lua, "Usage: set_joint_force_color(integer player, integer color)", "nn", 2, &color);
    fill_joints(customs.force_colors, color);
    return 0;
}

int set_joint_relax_color(lua_State *lua) {
    int color = 0;
    player_customs &customs = colored_fighter(
        lua, "Usage: set_joint_relax_color(integer player, integer color)", "nn", 2, &color);
    fill_joints(customs.relax_colors, color);
    return 0;
}

int set_selected_joint_force_color(lua_State *lua) {
    int color = 0;
    player_customs &customs = colored_fighter(
        lua, "Usage: set_selected_joint_force_color(integer player, integer joint, integer color)",
        "nnn", 3, &color);
    // arg_joint runs while the index is being worked out, before the store, so a joint out of
    // range raises its error with no colour changed.
    customs.force_colors[arg_joint(lua, 2)] = color;
    return 0;
}

int set_selected_joint_relax_color(lua_State *lua) {
    int color = 0;
    player_customs &customs = colored_fighter(
        lua, "Usage: set_selected_joint_relax_color(integer player, integer joint, integer color)",
        "nnn", 3, &color);
    customs.relax_colors[arg_joint(lua, 2)] = color;
    return 0;
}

int set_joint_color(lua_State *lua) {
    int relax = 0;
    player_customs &customs =
        colored_fighter(lua, "Usage: set_joint_color(integer player, integer relax, integer force)",
                        "nnn", 2, &relax);
    // The force colour is checked before the first fill. If it were read between the two fills, a
    // bad value would leave the relax colours changed and the force colours old.
    const int force = arg_color(lua, 3);
    fill_joints(customs.relax_colors, relax);
    fill_joints(customs.force_colors, force);
    return 0;
}

int get_joint_color(lua_State *lua) {
    check_arguments(lua, "Usage: table = get_joint_color(integer player, integer joint)", "nn");
    player_slot *slot = arg_fighter(lua);
    const int joint = arg_joint(lua, 2);
    // Two tables are stacked here, the outer one first. The relax and force fields go into the
    // inner one, then the last lua_setfield stores that under joint in the outer one, which
    // remains as the result. A script reads the value as result.joint.relax.
    lua_newtable(lua);
    lua_newtable(lua);
    lua_pushnumber(lua, slot->customs.relax_colors[joint]);
    lua_setfield(lua, -2, "relax");
    lua_pushnumber(lua, slot->customs.force_colors[joint]);
    lua_setfield(lua, -2, "force");
    lua_setfield(lua, -2, "joint");
    return 1;
}

int set_body_color(lua_State *lua) {
    int color = 0;
    player_customs &customs = colored_fighter(
        lua, "Usage: set_body_color(integer player, integer body_index, integer color)", "nnn", 3,
        &color);
    // Here the colour is argument 3 and the body argument 2; the body is checked only now, but
    // still before anything is written.
    customs.body_colors[arg_body(lua, 2)] = color;
    return 0;
}

// The torso's bodies: BREAST, CHEST, R_PECS and L_PECS.
constexpr int TORSO_BODIES[] = {1, 2, 5, 8};

int set_torso_color(lua_State *lua) {
    int color = 0;
    player_customs &customs = colored_fighter(
        lua, "Usage: set_torso_color(integer player, integer color)\n", "nn", 2, &color);
    // The four entries change together because set_vamushop reports the torso colour from entry 1
    // alone.
    for (int body : TORSO_BODIES) customs.body_colors[body] = color;
    return 0;
}

int set_ghost_color(lua_State *lua) {
    check_arguments(lua, "Usage: set_ghost_color(integer player, integer color)", "nn");
    player_slot *slot = arg_fighter(lua);
    const int color = arg_color(lua, 2);
    // A fighter's ghost has its own slot, one whole player count further on: with 2 players,
    // fighter 1 has its ghost in slot 3. The colour is stored there and not with the fighter, and
    // if that slot does not exist nothing is stored.
    player_slot *ghost = get_player(slot->slot_index + get_game_state()->players);
    if (ghost) ghost->customs.ghost_color = color;
    return 0;
}

int set_ground_impact_color(lua_State *lua) {
    int color = 0;
    player_customs &customs = colored_fighter(
        lua, "Usage: set_ground_impact_color(integer player, integer color)", "nn", 2, &color);
    customs.ground_impact_color = color;
    return 0;
}

int set_timex_color(lua_State *lua) {
    int color = 0;
    player_customs &customs = colored_fighter(
        lua, "Usage: set_timex_color(integer player, integer color)", "nn", 2, &color);
    customs.timex_color = color;
    return 0;
}

int get_color_info(lua_State *lua) {
    check_arguments(lua, "Usage: color_table = get_color_info(integer color_index)\n", "n");
    const named_color &color = named_colors[arg_color(lua, 1)];
    lua_newtable(lua);
    set_table_string(lua, "name", color.name);
    set_table_float(lua, "r", color.rgb[0]);
    set_table_float(lua, "g", color.rgb[1]);
    set_table_float(lua, "b", color.rgb[2]);
    return 1;
}

// ---- body and joint geometry ----

// The slot's live definition rows, which a later rebuild of the world is made from; null when
// the slot has none of its own.
body_def *body_row(const player_slot *slot, int body) {
    // The null test has to come before the indexing. Taking the address of an element of a null
    // array would give a pointer that is not null for a body above 0, and the callers' own null
    // tests would let it through.
    body_def *rows = get_mod_tables()->body_defs[slot->slot_index];
    return rows ? &rows[body] : nullptr;
}

joint_def *joint_row(const player_slot *slot, int joint) {
    joint_def *rows = get_mod_tables()->joint_defs[slot->slot_index];
    return rows ? &rows[joint] : nullptr;
}

void copy_floats(float *to, const double *from) {
    // Exactly three elements are copied. The rows hold floats and the script's numbers are
    // doubles, so a row can differ from the live world in the last digits.
    for (int i = 0; i < 3; ++i) to[i] = static_cast<float>(from[i]);
}

int set_joint_radius(lua_State *lua) {
    check_arguments(lua,
                    "Usage: set_joint_radius(integer player_index, integer joint_index, number "
                    "radius)\n",
                    "nnn");
    player_slot *slot = arg_fighter(lua);
    const int joint = arg_joint(lua, 2);
    const double radius = lua_tonumber(lua, 3);
    // Only a radius the engine can take: above 0, finite and within the world's bound.
    if (!within_bound(radius, MOD_SIZE_LIMIT)) raise_error(lua, "invalid radius");
    // The sphere changes the running world and the row makes the change last through a rebuild.
    // For a slot without rows only the sphere changes, so the new radius is not carried into the
    // next build.
    dGeomSphereSetRadius(slot->joint_spheres[joint], radius);
    if (joint_def *row = joint_row(slot, joint)) row->radius = static_cast<float>(radius);
    // After a radius change the live rules carry this mod name in place of their former one; the
    // copy is bounded by RULE_TEXT_SIZE.
    n_strncpyz(get_live_rules()->mod, "custom_creation", RULE_TEXT_SIZE);
    return 0;
}

int set_joint_pos(lua_State *lua) {
    check_arguments(lua,
                    "Usage: set_joint_pos(integer player_index, integer joint_index, number x, "
                    "number y, number z)\n",
                    "nnnnn");
    player_slot *slot = arg_fighter(lua);
    const int joint = arg_joint(lua, 2);
    double pos[3];
    // Leaving here, before the first write, keeps the row, the sphere and the hinge in step when
    // the point is refused.
    if (!arg_vector(lua, 3, pos, WORLD_EXTENT)) return 0;
    // The row takes the point in world coordinates, just as the script gave it; only the sphere
    // needs it converted.
    if (joint_def *row = joint_row(slot, joint)) copy_floats(row->pos, pos);
    // The sphere sits on its body in the body's own frame, as the fighter's build puts it.
    if (dBodyID body = dGeomGetBody(slot->joint_geoms[joint])) {
        dVector3 local;
        // Converts the world point to the body's frame. For an unrotated body at (1, 0, 2) the
        // point (1, 0, 2.5) becomes (0, 0, 0.5).
        dBodyGetPosRelPoint(body, pos[0], pos[1], pos[2], local);
        dGeomSetPosition(slot->joint_spheres[joint], local[0], local[1], local[2]);
    }
    // ODE expects a hinge anchor in world coordinates, so pos is passed and not local. Without
    // this the joint would keep turning about its old point while its sphere sat at the new one. A
    // joint may have no hinge, hence the test.
    if (slot->hinges[joint]) dJointSetHingeAnchor(slot->hinges[joint], pos[0], pos[1], pos[2]);
    return 0;
}

int set_body_pos(lua_State *lua) {
    check_arguments(lua,
                    "Usage: set_body_pos(integer player_index, integer body_index, number x, "
                    "number y, number z)\n",
                    "nnnnn");
    player_slot *slot = arg_fighter(lua);
    const int body = arg_body(lua, 2);
    double pos[3];
    if (!arg_vector(lua, 3, pos, WORLD_EXTENT)) return 0;
    if (body_def *row = body_row(slot, body)) copy_floats(row->pos, pos);
    // Only this one body is moved. Bodies hinged to it stay where they are, so a large move leaves
    // the hinges pulled apart, an error for ODE's solver to work on in the steps that follow.
    dBodySetPosition(slot->bodies[body], pos[0], pos[1], pos[2]);
    return 0;
}

int set_body_sides(lua_State *lua) {
    check_arguments(lua,
                    "Usage: set_body_sides(integer player_index, integer body_index, number x, "
                    "number y, number z)\n",
                    "nnnnn");
    player_slot *slot = arg_fighter(lua);
    const int body = arg_body(lua, 2);
    // Unlike set_body_pos, this call cannot do without a row: the row's shape decides which of the
    // three sides count.
    body_def *row = body_row(slot, body);
    double sides[3];
    // Nothing for a negative size, and the sides the shape uses reach the engine only above 0
    // and within the world's bound.
    if (!row || !arg_vector(lua, 3, sides, HUGE_VAL)) return 0;
    // Zero passes this test because a shape may leave some sides unused: a sphere can be given as
    // 0.5, 0, 0. A box with those sides is stopped by the shape test on the next line.
    if (sides[0] < 0 || sides[1] < 0 || sides[2] < 0) return 0;
    if (!shape_sides_fit(row->shape, sides[0], sides[1], sides[2])) return 0;
    // The row is written first because the resize call is not passed the sizes.
    copy_floats(row->sides, sides);
    resize_body_geom(slot->slot_index, body, 0);
    return 0;
}

int set_body_rotation(lua_State *lua) {
    check_arguments(lua,
                    "Usage: set_body_rotation(integer player_index, integer body_index, number x, "
                    "number y, number z)\n",
                    "nnnnn");
    player_slot *slot = arg_fighter(lua);
    const int body = arg_body(lua, 2);
    // The live body is not turned by this call, so get_body_info goes on reporting the body's
    // current rotation. Without a row there is nowhere to keep the angles and the call does
    // nothing.
    body_def *row = body_row(slot, body);
    double angles[3];
    // Taken when the world is next built; body 4 (THORAX) keeps its own.
    if (row && body != 4 && arg_vector(lua, 3, angles, HUGE_VAL)) copy_floats(row->rot, angles);
    return 0;
}

int indicate_joint(lua_State *lua) {
    check_arguments(lua, "Usage: set_joint_color(integer player, integer joint, int indicate)\n",
                    "nnn");
    player_slot *slot = arg_fighter(lua);
    const int joint = arg_joint(lua, 2);
    // A non-zero third argument marks the joint and 0 puts the COLOR_HOLD colour there. The RGB
    // values are copied into the slot's indicator_colors, apart from the customs, so the relax and
    // force colours stay as they were.
    const named_color &color = named_colors[arg_int(lua, 3) ? COLOR_NEPTUNE : COLOR_HOLD];
    for (int i = 0; i < 3; ++i) slot->indicator_colors[joint][i] = color.rgb[i];
    return 0;
}

// ---- what a hand holds ----

int get_grip_lock(lua_State *lua) {
    check_arguments(lua, "Usage: get_grip_lock(integer player_index, integer hand_id)\n", "nn");
    player_slot *slot = arg_fighter(lua);
    const int hand = arg_hand(lua, 2);
    // A null grip joint means the hand holds nothing; info then stays null and the answer is -1.
    dJointID grip = slot->grip_joints[hand];
    const geom_info *info = nullptr;
    if (grip) {
        const int object = slot->grip_targets[hand];
        // A target of 0 or more is the index of an environment object, whose geom carries the
        // description. A negative one means the hand holds a body, which is the second one
        // attached to the grip joint; ODE gives null there for a joint attached to the static
        // world. Both casts rely on the user data being a geom_info.
        if (object >= 0) {
            const env_object *held = get_env_object(object);
            if (held && held->geom) info = static_cast<const geom_info *>(dGeomGetData(held->geom));
        } else if (dBodyID other = dJointGetBody(grip, 1)) {
            info = static_cast<const geom_info *>(dBodyGetData(other));
        }
    }
    // The single -1 also covers a held thing that carries no description. Scripts must test the
    // first value before using the others, which are nil in this case.
    if (!info) {
        lua_pushinteger(lua, -1);
        return 1;
    }
    lua_pushinteger(lua, info->player);
    lua_pushinteger(lua, info->kind);
    lua_pushinteger(lua, info->part);
    // info can only have been set through a grip, so grip is not null here. The results are
    // player, kind and part, followed by the x, y and z of the anchor in world coordinates.
    dVector3 anchor;
    dJointGetHingeAnchor(grip, anchor);
    return 3 + push_vector(lua, anchor);
}

// ---- gradients ----

// The bodies that take gradients: all but the head and the torso (0, 1, 2, 5 and 8).
bool takes_gradient(int body) {
    // Body 3 has to stay among those accepted: FIRST_GRADIENT_BODY names it, and both
    // set_gradient_color and set_vamushop read the current gradient from it.
    return body != 0 && body != 1 && body != 2 && body != 5 && body != 8;
}

int set_gradient(lua_State *lua, const char *usage,
                 int32_t (player_customs::*colors)[CUSTOMS_PART_COUNT]) {
    // colors is a pointer to a member of player_customs, so the same loop fills either the primary
    // or the secondary array, depending on which script function called.
    int color = 0;
    player_customs &customs = colored_fighter(lua, usage, "nn", 2, &color);
    for (int body = 0; body < BODY_COUNT; ++body)
        if (takes_gradient(body)) (customs.*colors)[body] = color;
    // The textures are loaded once, after the loop, when all the entries already hold the new
    // colour.
    load_player_body_textures(arg_int(lua, 1));
    return 0;
}

int set_gradient_primary_color(lua_State *lua) {
    return set_gradient(lua, "Usage: set_gradient_primary_color(integer player, integer color)",
                        &player_customs::gradient_colors_1);
}

int set_gradient_secondary_color(lua_State *lua) {
    return set_gradient(lua, "Usage: set_gradient_secondary_color(integer player, integer color)",
                        &player_customs::gradient_colors_2);
}

// The first body the gradients are written to: its pair tells whether a call changes anything.
constexpr int FIRST_GRADIENT_BODY = 3;

int set_gradient_color(lua_State *lua) {
    int first = 0;
    player_customs &customs = colored_fighter(
        lua, "Usage: set_gradient_color(number player, number color1, number color2)\n", "nnn", 2,
        &first);
    const int second = arg_color(lua, 3);
    // One body can answer for all of them because the gradient setters here give each gradient
    // body the same colours. A repeated call with an unchanged pair ends here and skips the
    // texture work for every part.
    if (customs.gradient_colors_1[FIRST_GRADIENT_BODY] == first &&
        customs.gradient_colors_2[FIRST_GRADIENT_BODY] == second)
        return 0;
    const int fighter = arg_int(lua, 1);
    const float *a = named_colors[first].rgb, *b = named_colors[second].rgb;
    const float white[3] = {1, 1, 1};
    for (int body = 0; body < BODY_COUNT; ++body) {
        if (!takes_gradient(body)) continue;
        customs.gradient_colors_1[body] = first;
        customs.gradient_colors_2[body] = second;
        // White takes away a tint left by an earlier call. After colours 5 and 5 the part is
        // tinted with colour 5; a following call with 3 and 7 would otherwise show its gradient
        // through that tint.
        tint_part_texture(fighter, body, white);
        make_part_colour_texture(fighter, body, a, b);
        // One colour makes no gradient: the part is drawn in that colour's tint.
        if (first == second) tint_part_texture(fighter, body, a);
    }
    return 0;
}

// ---- trails ----

// The fighter's trails in the shop's order: left hand, right hand, left leg, right leg.
constexpr const char *TRAIL_KEYS[TRAIL_COUNT] = {"lh", "rh", "ll", "rl"};
// The loops below count to TRAIL_COUNT and pass the same number to get_trail as a limb, so the two
// counts must be equal.
static_assert(int(TRAIL_COUNT) == int(TRAIL_LIMBS), "a customisation's trail per limb trail");

// The trail's first colour (RGBA) when the trail is customised: true, else false. Before the
// renderer has made its trails there is none.
bool customised_trail_colour(int fighter, int limb, float rgba[4]) {
    // rgba is written only when the answer is true; on false the caller has to supply its own
    // default.
    const trail *t = get_trail(fighter, limb);
    if (!t || !t->customised) return false;
    float second[4];
    // trail_get_colours fills two colours, so the second needs somewhere to go even though it is
    // dropped.
    trail_get_colours(t, rgba, second);
    return true;
}

// The trail shown or hidden, in the RGB; nothing without the renderer's trails.
void show_trail(int fighter, int limb, int shown, const float rgb[3]) {
    trail *t = get_trail(fighter, limb);
    if (!t) return;
    // The new colour is applied even when the trail is being hidden.
    t->shown = shown;
    trail_recolour_vertices(t, rgb);
}

int set_vamushop(lua_State *lua) {
    check_arguments(lua, "Usage: set_vamushop(integer player)", "n");
    player_slot *slot = arg_fighter(lua);
    // Nothing on the fighter is changed from here on: the call gathers its customisation colours
    // into one flat table for the script.
    const player_customs &customs = slot->customs;
    // The ghost colour is the one set_ghost_color gives: the ghost slot's.
    const player_slot *ghost = get_player(slot->slot_index + get_game_state()->players);
    lua_newtable(lua);
    set_table_int(lua, "blood_color", customs.blood_color);
    // Body 1 stands for the whole torso, and FIRST_GRADIENT_BODY below for all gradient parts.
    // After a script has coloured single bodies with set_body_color, the torso value tells only
    // about body 1.
    set_table_int(lua, "torso_color", customs.body_colors[1]);
    // Without a ghost slot the fighter's own ghost_color is given, so the key is present either
    // way.
    set_table_int(lua, "ghost_color", (ghost ? ghost : slot)->customs.ghost_color);
    set_table_int(lua, "impact_color", customs.ground_impact_color);
    set_table_int(lua, "grad_sec_color", customs.gradient_colors_2[FIRST_GRADIENT_BODY]);
    set_table_int(lua, "grad_pri_color", customs.gradient_colors_1[FIRST_GRADIENT_BODY]);
    for (int limb = 0; limb < TRAIL_COUNT; ++limb) {
        float rgba[4] = {1, 1, 1, 1};
        // A trail that is absent or not customised is reported as opaque white, so the table has
        // all 16 trail keys, four limbs by four components.
        if (!customised_trail_colour(slot->slot_index, limb, rgba))
            rgba[0] = rgba[1] = rgba[2] = rgba[3] = 1;
        char key[16];
        for (int c = 0; c < 4; ++c) {
            // Indexing the literal picks the component's letter: limb 0 with c at 2 gives
            // lh_trail_b, 10 characters and a terminator in a buffer of 16.
            std::snprintf(key, sizeof key, "%s_trail_%c", TRAIL_KEYS[limb], "rgba"[c]);
            set_table_float(lua, key, rgba[c]);
        }
    }
    return 1;
}

int arg_limb(lua_State *lua, int index, const char *message) {
    // Limbs are numbered as in TRAIL_KEYS, so 0 is lh and 3 is rl. The message is a parameter
    // because add_trail_particle reports a bad index in other words than the colour setters.
    const int limb = arg_int(lua, index);
    check_index(lua, limb, TRAIL_COUNT, message);
    return limb;
}

constexpr const char *TRAIL_RANGE = "trails part out of range";

// The trail is shown when its colour is not 0, in that colour's RGB.
void color_trail(int fighter, int limb, int color) {
    // Colour 0 hides the trail, though its RGB is passed along as well. Both callers have already
    // checked color, which the table lookup depends on.
    show_trail(fighter, limb, color != 0, named_colors[color].rgb);
}

int set_trail_color(lua_State *lua) {
    int color = 0;
    // The call is made for its checks and for the colour. The returned customs are ignored, as the
    // colour goes to the renderer's trail and not into the customisation record.
    colored_fighter(lua, "Usage: set_trail_color(integer player, integer color)", "nn", 2, &color);
    for (int limb = 0; limb < TRAIL_COUNT; ++limb) color_trail(arg_int(lua, 1), limb, color);
    return 0;
}

int set_separate_trail_color(lua_State *lua) {
    int color = 0;
    colored_fighter(
        lua, "Usage: set_separate_trail_color(integer player, integer bodypart, integer color)",
        "nnn", 3, &color);
    // arg_limb is evaluated before color_trail is entered, so a limb out of range stops the call
    // before any trail changes.
    color_trail(arg_int(lua, 1), arg_limb(lua, 2, TRAIL_RANGE), color);
    return 0;
}

int set_separate_trail_color_2(lua_State *lua) {
    check_arguments(lua,
                    "Usage: set_separate_trail_color_2(integer player, integer bodypart, integer "
                    "r, integer g, integer b, integer a)",
                    "nnnnnn");
    player_slot *slot = arg_fighter(lua);
    const int limb = arg_limb(lua, 2, TRAIL_RANGE);
    const float rgb[3] = {arg_float(lua, 3), arg_float(lua, 4), arg_float(lua, 5)};
    // The trail is shown whatever the colour: RGB 0, 0, 0 does not hide it, as colour index 0 does
    // in color_trail.
    show_trail(slot->slot_index, limb, 1, rgb); // the alpha is read, not used
    return 0;
}

int add_trail_particle(lua_State *lua) {
    check_arguments(lua,
                    "Usage: add_trail_particle(integer player, integer emitter_id, number pt1_x, "
                    "number pt1_y, number pt1_z, number pt2_x, number pt2_y, number pt2_z)",
                    "nnnnnnnn");
    player_slot *slot = arg_fighter(lua);
    const int limb = arg_limb(lua, 2, "Emitter index out of range");
    double a[3], b[3];
    // The end points are arguments 3 to 5 and 6 to 8. If either is refused the whole segment is
    // dropped without an error, so a trail does not get half of one.
    if (!arg_vector(lua, 3, a, WORLD_EXTENT) || !arg_vector(lua, 6, b, WORLD_EXTENT)) return 0;
    const float first[3] = {float(a[0]), float(a[1]), float(a[2])};
    const float second[3] = {float(b[0]), float(b[1]), float(b[2])};
    // With no trail for this limb the segment is simply discarded.
    if (trail *t = get_trail(slot->slot_index, limb)) trail_add_segment(t, first, second, 1);
    return 0;
}

// ---- textures ----

// Both loaders answer one integer: 0 when the image loaded, 1 when it did not (also for a
// name that is refused).
int push_loaded(lua_State *lua, int failed) {
    // Any non-zero result from a loader is turned into 1, so scripts can compare with exactly 0 or
    // 1.
    lua_pushinteger(lua, failed ? 1 : 0);
    return 1;
}

int set_body_texture(lua_State *lua) {
    check_arguments(lua,
                    "Usage: set_body_texture(int body, int number) where body=bodyparts and "
                    "number=texture number\n",
                    "nn");
    const int body = arg_body(lua, 1);
    // There is no player argument: the row is looked up for fighter 0, and the image is loaded for
    // fighter 0 too.
    const body_def *row = get_body_row(0, body);
    // The longest int, -2147483648, takes 11 characters and the terminator one more, so the 16
    // extra bytes are enough for the number.
    char name[DEF_NAME_SIZE + 16]; // a definition name and a number always fit
    // A row named ARM with number 3 gives ARM3; without a row the name is the number alone.
    std::snprintf(name, sizeof name, "%s%d", row ? row->name : "", arg_int(lua, 2));
    // The definition name comes from the mod: it names a file only when it is a plain name.
    if (!check_plain_name(name, MK_FILE_NAME_MAX, "texture name")) return push_loaded(lua, 1);
    return push_loaded(lua, load_part_image(0, body, "customise/data/script", name));
}

int get_head_info(lua_State *lua) {
    // There is no check_arguments here because it would refuse the call without an argument;
    // arg_body still keeps the index within the bodies. As in set_body_texture, the fighter is
    // number 0.
    const int body = arg_body(lua, 1); // a call without its argument asks for the head
    return push_loaded(lua, load_part_texture(0, body, "data/script/customise"));
}

int uninit_vamushop(lua_State *) {
    stop_vamushop();
    return 0;
}

} // namespace

// Scripts reach a function by the name in its row, so a new function needs a row here as well. The
// null row carries the end of the table and has to stay last, since the array is passed around
// without a count.
const script_function fighter_functions[] = {
    {"get_body_info", get_body_info},
    {"get_joint_info", get_joint_info},
    {"set_joint_state", set_joint_state},
    {"get_joint_radius", get_joint_radius},
    {"get_joint_pos", get_joint_pos},
    {"get_joint_pos2", get_joint_pos2},
    {"get_body_linear_vel", get_body_linear_vel},
    {"get_body_angular_vel", get_body_angular_vel},
    {"set_body_force", set_body_force},
    {"set_body_torque", set_body_torque},
    {"dismember_joint", dismember_joint},
    {"fracture_joint", fracture_joint},
    {"get_joint_dismember", get_joint_dismember},
    {"get_joint_fracture", get_joint_fracture},
    {"get_grip_info", get_grip_info},
    {"set_grip_info", set_grip_info},
    {"set_rpg", set_rpg},
    {"get_rpg_info", get_rpg_info},
    {"set_blood_color", set_blood_color},
    {"set_joint_force_color", set_joint_force_color},
    {"set_joint_relax_color", set_joint_relax_color},
    {"set_selected_joint_force_color", set_selected_joint_force_color},
    {"set_selected_joint_relax_color", set_selected_joint_relax_color},
    {"set_joint_color", set_joint_color},
    {"get_joint_color", get_joint_color},
    {"set_body_color", set_body_color},
    {"set_torso_color", set_torso_color},
    {"set_ghost_color", set_ghost_color},
    {"set_ground_impact_color", set_ground_impact_color},
    {"set_timex_color", set_timex_color},
    {"get_color_info", get_color_info},
    {"uninit_vamushop", uninit_vamushop},
    {"set_joint_radius", set_joint_radius},
    {"set_joint_pos", set_joint_pos},
    {"set_body_pos", set_body_pos},
    {"set_body_sides", set_body_sides},
    {"set_body_rotation", set_body_rotation},
    {"indicate_joint", indicate_joint},
    {"get_grip_lock", get_grip_lock},
    {"set_gradient_primary_color", set_gradient_primary_color},
    {"set_gradient_secondary_color", set_gradient_secondary_color},
    {"set_gradient_color", set_gradient_color},
    {"set_vamushop", set_vamushop},
    {"set_trail_color", set_trail_color},
    {"set_separate_trail_color", set_separate_trail_color},
    {"set_separate_trail_color_2", set_separate_trail_color_2},
    {"add_trail_particle", add_trail_particle},
    {"set_body_texture", set_body_texture},
    {"get_head_info", get_head_info},
    {nullptr, nullptr},
};
