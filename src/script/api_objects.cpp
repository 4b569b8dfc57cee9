/*
 * Gives scripts their access to environment objects, blood drops and room information. An object
 * call passes through arg_object, which either raises a Lua error or hands back the definition row
 * and both built forms; readers then take their values from the object's own form, while setters
 * validate the whole input before they store it. Blood calls go through arg_blood in the same way,
 * and the room calls turn lists held elsewhere into fresh Lua tables. Each function leaves its
 * results on the Lua stack and returns how many there are. The table at the end binds the
 * functions to their script names.
 */
#include "script/api_objects.h"

#include "core/content/players.h"
#include "core/match/game_step.h"
#include "core/sim/blood_drops.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "script/script_args.h"
#include "script/script_host.h"
#include "script/script_import.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <lua.hpp>

namespace {

// ---- environment objects ----

constexpr const char *OBJECT_RANGE = "index out of range\n";
// The two spellings of a missing object: the setters' and most readers', and the bare one
// of get_obj_rot, the velocity readers, get_obj_flag, get_obj_vis, get_obj_bounce and
// get_obj_mass.
constexpr const char *OBJECT_MISSING = "Environment object does not exist\n";
constexpr const char *OBJECT_MISSING_BARE = "Environment object does not exist";

// One object: its definition row and its two built forms (each with a geom).
struct object_ref {
    // Points into the live mod tables, so a write through it changes the definition itself and not
    // a local copy.
    env_object_def *def;
    // Readers use own alone; copy is the ghost, which setters keep in step except for the flag.
    env_object *own, *copy;
};

// The object of argument 1, checked and built, after the count and kinds of its arguments.
object_ref arg_object(lua_State *lua, const char *usage, const char *kinds,
                      const char *missing = OBJECT_MISSING) {
    check_arguments(lua, usage, kinds);
    const int index = arg_int(lua, 1);
    // Must come before the lookups below, which use the index as an array position.
    check_index(lua, index, ENV_OBJECT_COUNT, OBJECT_RANGE);
    object_ref ref = {&get_mod_tables()->env_objects[index], get_env_object(index),
                      get_env_object_copy(index)};
    // A defined row with either geom unbuilt counts as missing, so callers may use both geoms
    // untested. Bodies are not checked here, which is why the velocity and mass functions test
    // them for null.
    if (!ref.def->defined || !ref.own->geom || !ref.copy->geom) raise_error(lua, missing);
    return ref;
}

// Asks the geom and not the stored record: in ODE a geom attached to a body reports that body's
// present position, so movement by the simulation shows.
int get_obj_pos(lua_State *lua) {
    object_ref ref = arg_object(lua, "Usage: x, y, z = get_obj_pos(object_index)\n", "n");
    return push_vector(lua, dGeomGetPosition(ref.own->geom));
}

int set_obj_pos(lua_State *lua) {
    object_ref ref = arg_object(lua, "Usage: set_obj_pos(object_index, x, y, z)\n", "nnnn");
    double pos[3];
    // All three coordinates are read and checked before anything is written, so a bad z cannot
    // leave an object with only x and y changed. A refused position returns quietly, with no
    // error.
    if (!arg_vector(lua, 2, pos, WORLD_EXTENT)) return 0;
    for (env_object *object : {ref.own, ref.copy}) {
        std::memcpy(object->record.pos, pos, sizeof pos);
        // Where the geom is attached to a body, ODE moves the body along with it.
        dGeomSetPosition(object->geom, pos[0], pos[1], pos[2]);
    }
    std::memcpy(ref.def->pos, pos, sizeof pos);
    return 0;
}

// The sides a shape uses, the others 0: a box's three, a sphere's radius, a capsule's radius
// and length.
void used_sides(int shape, const double sides[3], double out[3]) {
    // The last comparison yields 1 for a sphere and 0 for any other shape. A capsule with sides
    // {0.5, 2, 7} has 2 used sides and so gives {0.5, 2, 0}.
    const int used = shape == SHAPE_BOX ? 3 : shape == SHAPE_CYLINDER ? 2 : shape == SHAPE_SPHERE;
    for (int i = 0; i < 3; ++i) out[i] = i < used ? sides[i] : 0;
}

// Works from the stored sizes, which hold all three numbers a script gave, and blanks the ones the
// shape ignores. A sphere set with 2, 3, 4 reads back as 2, 0, 0.
int get_obj_sides(lua_State *lua) {
    object_ref ref =
        arg_object(lua, "Usage: side1, side2, side3 = get_obj_sides(object_index)\n", "n");
    double sides[3];
    used_sides(ref.own->record.shape, ref.own->record.dims, sides);
    return push_vector(lua, sides);
}

// Picks the ODE call by the geom's class, because each class has its own size setter; a geom of
// another class keeps its size.
void resize_geom(dGeomID geom, const double sides[3]) {
    switch (dGeomGetClass(geom)) {
    case dBoxClass:
        dGeomBoxSetLengths(geom, sides[0], sides[1], sides[2]);
        break;
    case dCapsuleClass:
        dGeomCapsuleSetParams(geom, sides[0], sides[1]);
        break;
    case dSphereClass:
        dGeomSphereSetRadius(geom, sides[0]);
        break;
    default:
        break;
    }
}

int set_obj_sides(lua_State *lua) {
    object_ref ref =
        arg_object(lua, "Usage: set_obj_sides(object_index, side1, side2, side3)\n", "nnnn");
    double sides[3];
    // Every size must be above 0: a zero or negative one makes an invalid geom in the engine.
    for (int i = 0; i < 3; ++i) {
        // Sides are arguments 2 to 4, after the object index. The check applies to all three, so
        // even a sphere needs positive numbers for the two sides it does not use.
        sides[i] = lua_tonumber(lua, i + 2);
        // Written as !(x > 0) so that NaN fails too, since every ordered comparison with NaN is
        // false. Infinity passes that test and needs the second one.
        if (!(sides[i] > 0) || !std::isfinite(sides[i]))
            raise_error(lua, "This function cannot take in 0 values");
    }
    // The last check before the first write: an error raised here leaves the definition, records
    // and geoms as they were.
    if (!shape_sides_fit(ref.own->record.shape, sides[0], sides[1], sides[2]))
        raise_error(lua, "object size out of range");
    for (env_object *object : {ref.own, ref.copy}) {
        std::memcpy(object->record.dims, sides, sizeof sides);
        resize_geom(object->geom, sides);
    }
    std::memcpy(ref.def->sides, sides, sizeof sides);
    return 0;
}

int get_obj_rot(lua_State *lua) {
    object_ref ref = arg_object(lua, "Usage: rot_table[16] = get_obj_rot(object_index)\n", "n",
                                OBJECT_MISSING_BARE);
    // ODE stores a rotation as three rows of four numbers, the fourth in each row being padding,
    // hence 12 values to read.
    const dReal *rotation = dGeomGetRotation(ref.own->geom);
    lua_newtable(lua);
    for (int i = 0; i < 16; ++i) {
        // Entries 12 to 14 become 0 and entry 15 becomes 1, which completes a 4 by 4 matrix. Lua
        // keys run from 1, so the closing 1 sits at key 16.
        lua_pushnumber(lua, i < 12 ? rotation[i] : i == 15 ? 1 : 0);
        lua_rawseti(lua, -2, i + 1);
    }
    return 1;
}

int set_obj_rot(lua_State *lua) {
    object_ref ref =
        arg_object(lua, "Usage: set_obj_rot(object_index, anglex, angley, anglez)\n", "nnnn");
    double angles[3];
    // With HUGE_VAL as the bound no finite angle is too large; only NaN and infinities are turned
    // away.
    if (!arg_vector(lua, 2, angles, HUGE_VAL)) return 0;
    dMatrix3 rotation;
    // The angles are in radians, as ODE takes them. The geoms need the matrix, while the records
    // and the definition keep the three angles.
    dRFromEulerAngles(rotation, angles[0], angles[1], angles[2]);
    for (env_object *object : {ref.own, ref.copy}) {
        std::memcpy(object->record.rot, angles, sizeof angles);
        dGeomSetRotation(object->geom, rotation);
    }
    std::memcpy(ref.def->rot, angles, sizeof angles);
    return 0;
}

// Narrows to float, the form in which the definition and the records hold a force.
void copy_floats(float *to, const double *from, int count) {
    for (int i = 0; i < count; ++i) to[i] = static_cast<float>(from[i]);
}

int set_obj_force(lua_State *lua) {
    object_ref ref =
        arg_object(lua, "Usage: set_obj_force(object_index, forcex, forcey, forcez)\n", "nnnn");
    double force[3];
    if (!arg_vector(lua, 2, force, FORCE_LIMIT)) return 0;
    copy_floats(ref.def->force, force, 3);
    for (env_object *object : {ref.own, ref.copy}) {
        copy_floats(object->record.force, force, 3);
        // Runs after the record is filled, since the call receives only the object and no force of
        // its own.
        env_object_apply_force(object);
    }
    return 0;
}

int set_obj_color(lua_State *lua) {
    object_ref ref = arg_object(lua, "Usage: set_obj_color(object_index, r, g, b, a)\n", "nnnnn");
    float color[4];
    // Arguments 2 to 5 are r, g, b and a. The colour goes to the definition and both records only;
    // no geom or body is touched.
    for (int i = 0; i < 4; ++i) color[i] = arg_float(lua, i + 2);
    std::memcpy(ref.def->color, color, sizeof color);
    for (env_object *object : {ref.own, ref.copy})
        std::memcpy(object->record.color, color, sizeof color);
    return 0;
}

// Reads one vector of a body through the ODE getter passed in, or gives 0, 0, 0 for a null body,
// so a static object reads as motionless. Both branches need the same pointer type, so this
// compiles only where dReal is double.
int push_body_vector(lua_State *lua, dBodyID body, const dReal *(*read)(dBodyID)) {
    const double zero[3] = {0, 0, 0};
    return push_vector(lua, body ? read(body) : zero);
}

int get_obj_linear_vel(lua_State *lua) {
    object_ref ref =
        arg_object(lua, "Usage: x, y, z = get_obj_lvel(object_index)\n", "n", OBJECT_MISSING_BARE);
    return push_body_vector(lua, ref.own->body, dBodyGetLinearVel);
}

int get_obj_angular_vel(lua_State *lua) {
    object_ref ref =
        arg_object(lua, "Usage: x, y, z = get_obj_avel(object_index)\n", "n", OBJECT_MISSING_BARE);
    return push_body_vector(lua, ref.own->body, dBodyGetAngularVel);
}

int get_obj_flag(lua_State *lua) {
    object_ref ref =
        arg_object(lua, "Usage: flag = get_obj_flag(object_index)\n", "n", OBJECT_MISSING_BARE);
    lua_pushnumber(lua, ref.own->record.flags);
    return 1;
}

int set_obj_flag(lua_State *lua) {
    object_ref ref = arg_object(lua, "Usage: set_obj_flag(object_index, flag)\n", "nn");
    // The fraction is dropped, so 2.9 is stored as 2.
    const int flag = arg_int(lua, 2);
    ref.def->flag = flag;
    ref.own->record.flags = flag; // the ghost copy keeps its own
    return 0;
}

int get_obj_vis(lua_State *lua) {
    object_ref ref = arg_object(lua, "Usage: visibility = get_obj_vis(object_index)\n", "n",
                                OBJECT_MISSING_BARE);
    lua_pushnumber(lua, ref.own->record.visible);
    return 1;
}

int set_obj_vis(lua_State *lua) {
    object_ref ref = arg_object(lua, "Usage: set_obj_vis(object_index, visibility)\n", "nn");
    const int visible = arg_int(lua, 2);
    // One value goes to all three places, unlike the flag, so the object and its ghost show or
    // hide together.
    ref.def->visible = ref.own->record.visible = ref.copy->record.visible = visible;
    return 0;
}

int get_obj_bounce(lua_State *lua) {
    object_ref ref =
        arg_object(lua, "Usage: bounce = get_obj_bounce(object_index)\n", "n", OBJECT_MISSING_BARE);
    lua_pushnumber(lua, ref.own->record.bounce);
    return 1;
}

int set_obj_bounce(lua_State *lua) {
    object_ref ref = arg_object(lua, "Usage: set_obj_bounce(object_index, bouncyness)\n", "nn");
    const double bounce = lua_tonumber(lua, 2);
    if (!std::isfinite(bounce)) return 0; // a contact never takes a bounce that is no number
    // Set only once the bounce has been accepted, so a refused value leaves this mark as it was.
    get_mod_tables()->env_contact_set = 1;
    ref.def->bounce = ref.own->record.bounce = ref.copy->record.bounce = bounce;
    // Each geom's attached data holds a bounce besides the one in the record; both must change or
    // they would disagree. A geom with no data attached is passed over.
    for (env_object *object : {ref.own, ref.copy})
        if (auto *info = static_cast<geom_info *>(dGeomGetData(object->geom)))
            info->bounce = bounce;
    return 0;
}

int get_obj_mass(lua_State *lua) {
    object_ref ref =
        arg_object(lua, "Usage: mass = get_obj_mass(object_index)\n", "n", OBJECT_MISSING_BARE);
    dMass mass;
    // Without a body, mass stays unfilled; the push below then takes the 0 and does not read it.
    if (ref.own->body) dBodyGetMass(ref.own->body, &mass);
    lua_pushnumber(lua, ref.own->body ? mass.mass : 0);
    return 1;
}

int set_obj_mass(lua_State *lua) {
    object_ref ref = arg_object(lua, "Usage: set_obj_mass(object_index, mass)\n", "nn");
    // Returns quietly, with no error, before the total is even looked at.
    if (!ref.own->body || !ref.copy->body) return 0; // a static object has no mass
    const double total = lua_tonumber(lua, 2);
    // The object's own record refuses a total that is not above 0, or beyond the bounds; the
    // copy has the same shape and sides, so it takes what the first took.
    if (env_object_set_mass(ref.own, total) || env_object_set_mass(ref.copy, total))
        raise_error(lua, "invalid mass");
    ref.def->mass = total;
    // The engine's bodies are updated here from the mass each record has just worked out, a step
    // that a refused total does not reach.
    for (env_object *object : {ref.own, ref.copy}) dBodySetMass(object->body, &object->mass);
    return 0;
}

// ---- blood drops ----

const blood_drop &arg_blood(lua_State *lua, const char *usage) {
    // Returns a reference to the drop itself and not a copy. Any index in range is accepted,
    // including that of a drop whose life has run out; get_active_bloods tells which are alive.
    check_arguments(lua, usage, "n");
    const int index = arg_int(lua, 1);
    check_index(lua, index, BLOOD_DROP_COUNT, "blood index out of range");
    return *get_blood_drop(index);
}

// Gives the number of places for drops, not the number now alive.
int get_num_blood_particles(lua_State *lua) {
    lua_pushinteger(lua, BLOOD_DROP_COUNT);
    return 1;
}

int get_active_bloods(lua_State *lua) {
    lua_newtable(lua);
    int key = 0;
    for (int i = 0; i < BLOOD_DROP_COUNT; ++i)
        if (get_blood_drop(i)->life > 0) {
            lua_pushinteger(lua, i);
            // Keys start at 0, unlike the other lists here. With drops 3 and 7 alive the table is
            // [0] = 3, [1] = 7, so a script using ipairs would see only the 7.
            lua_rawseti(lua, -2, key++);
        }
    return 1;
}

// The age is the drop's life value, the same one get_active_bloods compares with 0.
int get_blood_age(lua_State *lua) {
    lua_pushnumber(lua, arg_blood(lua, "Usage: age = get_blood_age(integer blood_index)\n").life);
    return 1;
}

int get_blood_radius(lua_State *lua) {
    lua_pushnumber(lua,
                   arg_blood(lua, "Usage: radius = get_blood_radius(integer blood_index)\n").size);
    return 1;
}

int get_blood_pos(lua_State *lua) {
    const blood_drop &drop = arg_blood(lua, "Usage: x,y,z = get_blood_pos(integer blood_index)\n");
    double pos[3] = {0, 0, 0};
    if (drop.geom) std::memcpy(pos, dGeomGetPosition(drop.geom), sizeof pos);
    // For a drop of size 0.03 this takes 0.07 off z. It applies without a geom as well, where z
    // then starts from 0.
    pos[2] -= 0.1 - drop.size; // the drop's geom is larger than the drop it shows
    return push_vector(lua, pos);
}

int get_blood_vel(lua_State *lua) {
    const blood_drop &drop = arg_blood(lua, "Usage: x,y,z = get_blood_vel(integer blood_index)\n");
    return push_body_vector(lua, drop.body, dBodyGetLinearVel);
}

// ---- the room ----

constexpr const char *PLAYER_RANGE = "player index out of range";

// Clamps the count to 0..BOUT_LIST_SIZE, so neither the loop in get_bouts nor the index check in
// get_bout_info can go past the list.
int committed_bouts() {
    const int count = get_play_context()->committed_fighter_count;
    return count < 0 ? 0 : count > BOUT_LIST_SIZE ? BOUT_LIST_SIZE : count;
}

int get_bouts(lua_State *lua) {
    lua_newtable(lua);
    for (int i = 0; i < committed_bouts(); ++i) {
        lua_pushstring(lua, get_bout(i)->name);
        lua_rawseti(lua, -2, i + 1);
    }
    return 1;
}

int get_bout_info(lua_State *lua) {
    check_arguments(lua, "Usage: get_bout_info(integer bout_index)\n", "n");
    // Indices count from 0 while get_bouts fills keys from 1, so the name at key 3 belongs to
    // index 2.
    const int index = arg_int(lua, 1);
    check_index(lua, index, committed_bouts(), PLAYER_RANGE);
    const bout_entry *entry = get_bout(index);
    lua_newtable(lua);
    set_table_string(lua, "nick", entry->name);
    // The number the server sends after the rank: the fighter's games in a row.
    set_table_int(lua, "games_played", entry->record.server_values[0]);
    return 1;
}

int get_downloads(lua_State *lua) {
    // Static, so one buffer serves every call and is overwritten by the next; this relies on calls
    // coming from one thread. Lua makes its own copy of each string pushed.
    static char lines[TEXT_RING_LINES][TEXT_RING_LINE_SIZE];
    const int count = script_import.download_jobs(lines, TEXT_RING_LINES);
    lua_newtable(lua);
    // Bounded by the buffer as well as by the count, in case the count returned exceeds the lines
    // there is room for.
    for (int i = 0; i < count && i < TEXT_RING_LINES; ++i) {
        // Forces an end on each line, so lua_pushstring cannot read beyond it.
        lines[i][TEXT_RING_LINE_SIZE - 1] = 0;
        lua_pushstring(lua, lines[i]);
        lua_rawseti(lua, -2, i + 1);
    }
    return 1;
}

// The game-server room's spectators: 32 places.
constexpr int SPECTATOR_PLACES = 32;

// Turns a null name into an empty one, so callers need test only the first character.
const char *spectator(int index) {
    const char *name = script_import.spectator_name(index);
    return name ? name : "";
}

int get_spectators(lua_State *lua) {
    lua_newtable(lua);
    // The list ends at the first empty place, or after the last one.
    for (int i = 0; i < SPECTATOR_PLACES && *spectator(i); ++i) {
        lua_pushstring(lua, spectator(i));
        lua_rawseti(lua, -2, i + 1);
    }
    return 1;
}

int get_spectator_info(lua_State *lua) {
    check_arguments(lua, "Usage: get_spectator_info(integer spec_index)\n", "n");
    const int index = arg_int(lua, 1);
    check_index(lua, index, SPECTATOR_PLACES, PLAYER_RANGE);
    // An index within range may still name an empty place, which gets an error of its own.
    if (!*spectator(index)) raise_error(lua, "player not a spectator");
    lua_newtable(lua);
    set_table_string(lua, "nick", spectator(index));
    return 1;
}

int get_player_info(lua_State *lua) {
    check_arguments(lua, "Usage: get_player_info(integer player_index)\n", "n");
    const int index = arg_int(lua, 1);
    // Only fighters of the current match can be asked for; the check precedes get_player, which is
    // given the index as it is.
    check_index(lua, index, match_fighter_count(), PLAYER_RANGE);
    const player_slot *slot = get_player(index);
    lua_newtable(lua);
    set_table_string(lua, "name", slot->name);
    set_table_float(lua, "injury", slot->injury);
    set_table_float(lua, "score", slot->points);
    set_table_int(lua, "num_textures", slot->body_texture);
    return 1;
}

// No line of the game server names the room master, so the name stays empty.
int get_master(lua_State *lua) {
    lua_newtable(lua);
    // The second table is filled on top of the first, then lua_setfield pops it into the first.
    // One value remains: {master = {nick = ""}}.
    lua_newtable(lua);
    set_table_string(lua, "nick", "");
    lua_setfield(lua, -2, "master");
    return 1;
}

// Stands behind get_customs and set_decal, so scripts that call them run on without an error.
// Arguments are not read and nothing is returned.
int ignore_call(lua_State *) {
    return 0;
}

} // namespace

// The string in a row becomes the Lua global. Registration walks the rows until it meets a null
// name, so new rows go above the last one.
const script_function object_functions[] = {
    {"get_obj_pos", get_obj_pos},
    {"set_obj_pos", set_obj_pos},
    {"get_obj_sides", get_obj_sides},
    {"set_obj_sides", set_obj_sides},
    {"get_obj_rot", get_obj_rot},
    {"set_obj_rot", set_obj_rot},
    {"set_obj_force", set_obj_force},
    {"set_obj_color", set_obj_color},
    {"get_obj_linear_vel", get_obj_linear_vel},
    {"get_obj_angular_vel", get_obj_angular_vel},
    {"get_obj_flag", get_obj_flag},
    {"set_obj_flag", set_obj_flag},
    {"get_obj_vis", get_obj_vis},
    {"set_obj_vis", set_obj_vis},
    {"get_obj_bounce", get_obj_bounce},
    {"set_obj_bounce", set_obj_bounce},
    {"get_obj_mass", get_obj_mass},
    {"set_obj_mass", set_obj_mass},
    {"get_num_blood_particles", get_num_blood_particles},
    {"get_active_bloods", get_active_bloods},
    {"get_blood_age", get_blood_age},
    {"get_blood_radius", get_blood_radius},
    {"get_blood_pos", get_blood_pos},
    {"get_blood_vel", get_blood_vel},
    {"get_bouts", get_bouts},
    {"get_bout_info", get_bout_info},
    {"get_downloads", get_downloads},
    {"get_spectators", get_spectators},
    {"get_spectator_info", get_spectator_info},
    {"get_player_info", get_player_info},
    {"get_master", get_master},
    {"get_customs", ignore_call},
    {"set_decal", ignore_call},
    {nullptr, nullptr},
};
