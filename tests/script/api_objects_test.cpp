// The script functions of the environment objects, the blood drops and the room on a real
// Lua state over a world with three objects of our own (a moving box, a static sphere and a
// moving capsule): the index and size edges as tables, each setter checked in the definition
// and in both built objects through the engine's own getters, the drops that are in use, and
// the room's queue, spectators and downloads through the import's recorders.
#include "core/content/players.h"
#include "core/sim/blood_drops.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "script/script_import.h"
#include "script_world_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Runs short Lua snippets against a small physics world and compares what they return, raise or
// change with the C++ state behind them. The fixture fills three object definitions and builds the
// engine objects. The tests then either call script setters and read back through ODE getters, or
// plant state in C++ and read it through script getters. The spectator and download arrays are
// shared by the whole file: the import callbacks read them at call time, so a test fills them
// after SetUp has cleared them. The enumerators match the literal indices in the Lua strings.
enum { BOX = 0, SPHERE = 1, CAPSULE = 2, UNDEFINED = 5 };

// The spectator places and download lines the room's recorders answer with.
const char *spectators[32];
// A null entry means no line in that place; the recorder skips it.
const char *download_lines[3];

class api_objects_test : public script_world_test {
  protected:
    // The base SetUp comes first, then the definitions, and only then the build and reset, so the
    // objects exist with these shapes before a test body runs.
    void SetUp() override {
        script_world_test::SetUp();
        mod_definition *mod = get_mod_tables();
        add(mod->env_objects[BOX], SHAPE_BOX, 0, 0.4, 0.5, 0.6);
        add(mod->env_objects[SPHERE], SHAPE_SPHERE, ENV_FLAG_STATIC, 0.3, 0, 0);
        add(mod->env_objects[CAPSULE], SHAPE_CYLINDER, 0, 0.2, 0.8, 0);
        create_env_objects();
        reset_env_objects();
        // Both arrays outlive a single test, so without clearing them the names from one test
        // would show up in the next.
        std::memset(spectators, 0, sizeof spectators);
        std::memset(download_lines, 0, sizeof download_lines);
        script_import_seam table = {};
        // The lambdas capture nothing, which is why their data lives in file-level arrays. A null
        // result stands for an empty place, which the script reports as "player not a spectator".
        table.spectator_name = [](int index) { return spectators[index]; };
        table.download_jobs = [](char(*lines)[TEXT_RING_LINE_SIZE], int capacity) {
            int count = 0;
            // Gaps are closed up: lines are packed from index 0, and the count returned is of
            // lines copied, never more than capacity.
            for (const char *line : download_lines)
                if (line && count < capacity) std::strcpy(lines[count++], line);
            return count;
        };
        set_script_import(&table);
    }

    // The meaning of a, b and c depends on the shape: three side lengths for the box, only a
    // radius for the sphere, radius and length for the capsule. The y position varies with the
    // shape so the objects do not share a place. Later checks rely on the common mass of 0.5.
    static void add(env_object_def &o, int shape, int flag, double a, double b, double c) {
        o.defined = 1;
        o.shape = static_cast<body_shape>(shape);
        o.flag = flag;
        o.pos[0] = 2;
        o.pos[1] = 1 + shape;
        o.pos[2] = 1;
        o.sides[0] = a;
        o.sides[1] = b;
        o.sides[2] = c;
        o.mass = 0.5;
        o.visible = 1;
        o.bounce = 0.1;
    }

    // Works only on a box geom, since ODE's length getter is not defined for other classes;
    // callers pass the BOX objects.
    static double box_side(env_object *object, int axis) {
        dVector3 lengths;
        dGeomBoxGetLengths(object->geom, lengths);
        return lengths[axis];
    }
};

TEST_F(api_objects_test, IndicesSizesAndMassesAreRefusedWithTheirMessages) {
    struct row {
        const char *call;
        const char *error;
    };
    // Messages are compared exactly, including the newline that some calls add and others do not.
    // Index 5 is in range but has no definition, so it gets a different error from 16 or -1. 2^40
    // guards against narrowing: cut to 32 bits it would become 0, a valid object. In Lua 0/0 is
    // NaN and 1/0 is infinity, so those rows cover non-finite input.
    const row rows[] = {
        {"get_obj_pos(16)", "index out of range\n"},
        {"get_obj_pos(-1)", "index out of range\n"},
        {"set_obj_pos(2^40, 1, 1, 1)", "index out of range\n"},
        {"get_obj_pos(5)", "Environment object does not exist\n"},
        {"set_obj_color(5, 1, 1, 1, 1)", "Environment object does not exist\n"},
        {"get_obj_rot(5)", "Environment object does not exist"},
        {"get_obj_mass(5)", "Environment object does not exist"},
        {"get_obj_linear_vel(5)", "Environment object does not exist"},
        // A size reaches the engine only above 0, finite and within the world's bound.
        {"set_obj_sides(0, 1, 0, 1)", "This function cannot take in 0 values"},
        {"set_obj_sides(0, 1, -1, 1)", "This function cannot take in 0 values"},
        {"set_obj_sides(0, 0/0, 1, 1)", "This function cannot take in 0 values"},
        {"set_obj_sides(0, 1, 1/0, 1)", "This function cannot take in 0 values"},
        {"set_obj_sides(0, 1, 11, 1)", "object size out of range"},
        {"set_obj_sides(0, 1, 1e-5, 1)", "object size out of range"},
        {"set_obj_mass(0, 0)", "invalid mass"},
        {"set_obj_mass(0, -2)", "invalid mass"},
        {"set_obj_mass(0, 1e9)", "invalid mass"},
        {"set_obj_mass(0, 0/0)", "invalid mass"},
        {"set_obj_mass(0, 1e-9)", "invalid mass"}, // the engine stops on so light a body
        {"get_blood_age(256)", "blood index out of range"},
        {"get_blood_pos(-1)", "blood index out of range"},
        {"get_bout_info(0)", "player index out of range"},
        {"get_spectator_info(32)", "player index out of range"},
        {"get_spectator_info(0)", "player not a spectator"},
        {"get_player_info(2)", "player index out of range"},
        {"get_player_info(-1)", "player index out of range"},
    };
    // All rows share one world, so a refused call that still wrote something would leave its mark
    // for the checks after the loop. The call text is streamed to identify the failing row.
    for (const row &r : rows) EXPECT_EQ(error_of(r.call), r.error) << r.call;
    // The refused sizes and masses changed nothing.
    EXPECT_DOUBLE_EQ(box_side(get_env_object(BOX), 1), 0.5);
    // The definition is checked as well as the engine, because a setter could refuse the resize
    // yet already have stored the new side.
    EXPECT_DOUBLE_EQ(get_mod_tables()->env_objects[BOX].sides[1], 0.5);
    dMass mass;
    dBodyGetMass(get_env_object(BOX)->body, &mass);
    EXPECT_DOUBLE_EQ(mass.mass, 0.5);
}

TEST_F(api_objects_test, SettersWriteTheDefinitionAndBothObjects) {
    // Each definition has two built objects, and most setters must reach both; the loops over own
    // and copy catch a setter that updates just one.
    env_object *own = get_env_object(BOX), *copy = get_env_object_copy(BOX);
    const env_object_def &def = get_mod_tables()->env_objects[BOX];

    run("set_obj_pos(0, 3, -1, 2)");
    for (env_object *object : {own, copy}) EXPECT_DOUBLE_EQ(dGeomGetPosition(object->geom)[1], -1);
    EXPECT_DOUBLE_EQ(def.pos[0], 3);
    EXPECT_EQ(value_of("select(3, get_obj_pos(0))"), "2");
    // Neither call raises an error: NaN and a finite but huge coordinate are dropped silently, so
    // x stays at the 3 set before.
    run("set_obj_pos(0, 0/0, 0, 0) set_obj_pos(0, 1e300, 0, 0)"); // never reach the engine
    EXPECT_DOUBLE_EQ(dGeomGetPosition(own->geom)[0], 3);

    run("set_obj_sides(0, 1, 2, 3)");
    for (env_object *object : {own, copy}) EXPECT_DOUBLE_EQ(box_side(object, 2), 3);
    EXPECT_DOUBLE_EQ(def.sides[1], 2);
    // Surplus sizes are discarded, not stored: the sphere keeps only its radius and reads back
    // "0.7 0 0", the capsule keeps two values and reads back "0.25 1.5 0".
    run("set_obj_sides(1, 0.7, 5, 5) set_obj_sides(2, 0.25, 1.5, 9)");
    EXPECT_DOUBLE_EQ(dGeomSphereGetRadius(get_env_object_copy(SPHERE)->geom), 0.7);
    EXPECT_EQ(value_of("table.concat({get_obj_sides(1)}, ' ')"), "0.7 0 0");
    EXPECT_EQ(value_of("table.concat({get_obj_sides(2)}, ' ')"), "0.25 1.5 0");

    run("set_obj_mass(0, 2.5)");
    for (env_object *object : {own, copy}) {
        dMass mass;
        dBodyGetMass(object->body, &mass);
        EXPECT_DOUBLE_EQ(mass.mass, 2.5);
    }
    EXPECT_DOUBLE_EQ(def.mass, 2.5);
    EXPECT_EQ(value_of("get_obj_mass(0)"), "2.5");
    EXPECT_EQ(error_of("set_obj_mass(1, 3)"), "no error"); // a static object: nothing
    // For a static object the getter answers 0 even though its definition still holds the
    // fixture's 0.5, so the two values must not be expected to agree.
    EXPECT_EQ(value_of("get_obj_mass(1)"), "0");
    EXPECT_DOUBLE_EQ(get_mod_tables()->env_objects[SPHERE].mass, 0.5);

    run("set_obj_rot(0, 0, 0, math.pi / 2)");
    // ODE stores the rotation as three rows of four, so r[0] is the cosine (0 at a quarter turn)
    // and r[1] is plus or minus the sine. Taking the absolute value leaves the direction of the
    // turn unchecked.
    const dReal *r = dGeomGetRotation(copy->geom);
    EXPECT_NEAR(r[0], 0, 1e-9); // a quarter turn about z
    EXPECT_NEAR(std::fabs(r[1]), 1, 1e-9);
    EXPECT_NEAR(def.rot[2], 1.5707963, 1e-6);
    // The script's matrix has 16 entries counted from 1, four more than ODE's 12; entry 16 is the
    // 1 in the corner of a 4x4 transform and entry 13 a 0 beside it.
    EXPECT_EQ(value_of("get_obj_rot(0)[16]"), "1");
    EXPECT_EQ(value_of("get_obj_rot(0)[13]"), "0");

    run("set_obj_force(0, 0, 0, 5)");
    // ODE clears a body's accumulated force when the world steps; no step runs here, so the force
    // is still readable.
    for (env_object *object : {own, copy}) EXPECT_DOUBLE_EQ(dBodyGetForce(object->body)[2], 5);
    EXPECT_FLOAT_EQ(def.force[2], 5);
    run("set_obj_force(0, 1/0, 0, 0)");
    EXPECT_DOUBLE_EQ(dBodyGetForce(own->body)[0], 0);

    run("set_obj_flag(0, 3) set_obj_vis(0, 0.9) set_obj_color(0, 0.1, 0.2, 0.3, 0.4)");
    EXPECT_EQ(own->record.flags, 3);
    EXPECT_EQ(copy->record.flags, 0); // the ghost copy keeps its own
    EXPECT_EQ(value_of("get_obj_flag(0)"), "3");
    // Visibility is held as a whole number, so 0.9 is cut down to 0 rather than rounded to 1.
    EXPECT_EQ(copy->record.visible, 0);
    EXPECT_FLOAT_EQ(copy->record.color[3], 0.4f);
    EXPECT_FLOAT_EQ(def.color[1], 0.2f);

    run("set_obj_bounce(0, 0.8)");
    EXPECT_EQ(get_mod_tables()->env_contact_set, 1);
    // The bounce is kept in the data attached to the geom, so it is read from there and not from
    // the body.
    EXPECT_DOUBLE_EQ(static_cast<geom_info *>(dGeomGetData(copy->geom))->bounce, 0.8);
    EXPECT_EQ(value_of("get_obj_bounce(0)"), "0.8");
}

TEST_F(api_objects_test, VelocitiesOfMovingAndStaticObjects) {
    // Six different values make a swapped axis, or linear and angular velocity exchanged, show up
    // in the result.
    dBodySetLinearVel(get_env_object(CAPSULE)->body, 1, 2, 3);
    dBodySetAngularVel(get_env_object(CAPSULE)->body, 4, 5, 6);
    EXPECT_EQ(value_of("table.concat({get_obj_linear_vel(2)}, ' ')"), "1 2 3");
    EXPECT_EQ(value_of("table.concat({get_obj_angular_vel(2)}, ' ')"), "4 5 6");
    EXPECT_EQ(value_of("table.concat({get_obj_angular_vel(1)}, ' ')"), "0 0 0");
    EXPECT_EQ(value_of("table.concat({get_obj_linear_vel(1)}, ' ')"), "0 0 0");
}

TEST_F(api_objects_test, BloodDropsInUse) {
    EXPECT_EQ(value_of("get_num_blood_particles()"), "256");
    EXPECT_EQ(value_of("next(get_active_bloods())"), "nil");
    // A nonzero life puts a drop in use. Drop 7 is set before drop 3, yet the list comes back as
    // 3,7: it follows the index order and its keys start at 0.
    get_blood_drop(7)->life = 50;
    get_blood_drop(3)->life = 12;
    EXPECT_EQ(value_of("get_active_bloods()[0] .. ',' .. get_active_bloods()[1]"), "3,7");
    EXPECT_EQ(value_of("get_active_bloods()[2]"), "nil");
    EXPECT_EQ(value_of("get_blood_age(3)"), "12");
    blood_drop *drop = get_blood_drop(7);
    drop->size = 0.02f;
    dGeomSetPosition(drop->geom, 1, 2, 3);
    EXPECT_EQ(value_of("math.abs(get_blood_radius(7) - 0.02) < 1e-6"), "true");
    // The height reported is not the geom's own z: it is lowered by 0.1 and raised by the drop's
    // size, here 3 - 0.1 + 0.02 = 2.92. The tolerance allows for the size being a float.
    EXPECT_EQ(value_of("math.abs(select(3, get_blood_pos(7)) - (3 - 0.1 + 0.02)) < 1e-6"), "true");
    dBodySetLinearVel(drop->body, 0, -1, 0);
    EXPECT_EQ(value_of("select(2, get_blood_vel(7))"), "-1");
}

TEST_F(api_objects_test, TheRoomsQueueSpectatorsAndDownloads) {
    std::strcpy(get_bout(0)->name, "alice");
    std::strcpy(get_bout(1)->name, "bob");
    get_bout(1)->record.server_values[0] = 7;
    // This count bounds the bout calls: with 2, indices 0 and 1 answer and 2 is out of range.
    get_play_context()->committed_fighter_count = 2;
    EXPECT_EQ(value_of("table.concat(get_bouts(), ',')"), "alice,bob");
    EXPECT_EQ(value_of("get_bout_info(1).nick .. get_bout_info(1).games_played"), "bob7");
    EXPECT_EQ(error_of("get_bout_info(2)"), "player index out of range");

    spectators[0] = "carol";
    spectators[1] = "dave";
    // The list stops at the first empty place, index 2, but a lookup by index still finds the name
    // at 3.
    spectators[3] = "erin"; // after an empty place: not listed
    EXPECT_EQ(value_of("table.concat(get_spectators(), ',')"), "carol,dave");
    EXPECT_EQ(value_of("get_spectator_info(3).nick"), "erin");
    EXPECT_EQ(error_of("get_spectator_info(2)"), "player not a spectator");

    download_lines[0] = "alice";
    download_lines[1] = "https://example.invalid/a.tga custom/a/a.tga 0";
    // The result joins the length 2 to the first entry; unlike the blood list, this table counts
    // from 1.
    EXPECT_EQ(value_of("#get_downloads() .. get_downloads()[1]"), "2alice");

    EXPECT_EQ(value_of("get_master().master.nick"), "");
    get_player(1)->points = 12.5f;
    get_player(1)->body_texture = 3;
    // The expected text is the score "12.5" followed directly by the texture number "3", not the
    // number 12.53.
    EXPECT_EQ(value_of("get_player_info(1).score .. get_player_info(1).num_textures"), "12.53");
    EXPECT_EQ(value_of("get_player_info(0).name"), get_player(0)->name);
    EXPECT_EQ(error_of("get_customs(1, 2) set_decal('x')"), "no error");
}

} // namespace
