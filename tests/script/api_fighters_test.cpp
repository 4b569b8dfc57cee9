// The script functions of the fighters on a real Lua state over the built world: the usage
// texts and index messages as a table, the joint states, breaks, grips, RPG values and
// colours with their edge cases, and a script that plays a whole match through the script
// functions alone (joints chosen and set, turns run, the result read).
#include "core/base/named_colors.h"
#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/content/rpg_stats.h"
#include "core/match/game_step.h"
#include "core/match/match_flow.h"
#include "core/sim/grips.h"
#include "core/sim/slot_rows.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "core/state/player_slot.h"
#include "online/customs/customs_import.h"
#include "render/trails.h"
#include "script/script_host.h"
#include "script/script_state.h"
#include "script_world_fixture.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <cstring>
#include <lua.hpp>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Runs Lua chunks against the built world and checks the effect in the C++ structures, or sets a
// slot by hand and reads it back through Lua. The inherited run executes a chunk, value_of gives
// an expression's result as text and error_of gives the message a chunk raises. Numbers therefore
// come back as strings such as "3". Tables of refused calls cover the messages, single scenarios
// cover the stored state, and the last test joins the functions into a full match.
class api_fighters_test : public script_world_test {};

// The fighters' textures are rebuilt from their customisation by the renderer's loaders: how
// often the uke's first joint texture was asked for.
int rebuilds = 0;

// Zeroes the counter before hooking the loader, so a test calls this before the script calls it
// wants counted. The counter sits at namespace scope because the lambda captures nothing.
void install_rebuild_recorder() {
    rebuilds = 0;
    customs_import_seam table = {};
    table.load_joint_texture = [](int fighter, int joint, const char *) {
        // Counting one joint of fighter 1 makes a rebuild add one, however many joint textures it
        // loads. Calls for fighter 0 leave the count alone.
        if (fighter == 1 && joint == 0) ++rebuilds;
        return 1;
    };
    set_customs_import(&table);
}

// The renderer's limb trails, made without a window (their texture objects stay empty).
class api_trails_test : public api_fighters_test {
  protected:
    void SetUp() override {
        api_fighters_test::SetUp();
        // The world has to exist first. A failed ASSERT in SetUp makes gtest skip the test body
        // but still run TearDown.
        ASSERT_EQ(init_trails(), 0);
    }
    void TearDown() override {
        // Undoes SetUp in reverse order. One test below frees the trails itself, so there this is
        // a second call with nothing left to free.
        free_trails();
        api_fighters_test::TearDown();
    }
};

// Fighter's trail of limb, customised in colours (0.5, 0.25, 0, 0.6) and (0, 0, 1, 0.15).
trail *customised_trail(int fighter, int limb) {
    trail *t = get_trail(fighter, limb);
    // 0.5 and 0.25 are exact in binary, so later checks can compare them as text or for equality.
    // 0.6 is not exact as a float and needs a tolerance once it reaches Lua as a double. The two
    // colours differ in every channel, which shows which of them a reader picked.
    const float first[4] = {0.5f, 0.25f, 0, 0.6f}, second[4] = {0, 0, 1, 0.15f};
    trail_set_colours(t, first, second);
    return t;
}

// The trail customised with one segment drawn (two points given, then aged a frame), so that
// its drawn vertices show a recolouring.
trail *drawn_trail(int fighter, int limb) {
    trail *t = customised_trail(fighter, limb);
    const float p0[3] = {0, 0, 1}, q0[3] = {0, 0, 0.5f}, p1[3] = {1, 0, 1}, q1[3] = {1, 0, 0.5f};
    // The first pair of points only becomes the trail's last points. The second call joins them to
    // the new pair, so both calls are needed for one segment of four vertices.
    trail_add_segment(t, p0, q0, 1);
    trail_add_segment(t, p1, q1, 1);
    // Ageing also lowers the vertex alpha, from 0.6 to 0.6 - 1/TRAIL_LIFETIME, a value the
    // recolouring test relies on.
    trail_age(t, 1);
    return t;
}

// The messages are compared whole, so the closing newline that some usage texts have and others
// lack is part of the contract, as is "Player" against "player" in the index messages.
TEST_F(api_fighters_test, ShortCallsRaiseTheirUsageAndBadIndicesTheirMessages) {
    struct row {
        const char *call;
        const char *error;
    };
    // A usage text answers a wrong type as well as a short call: get_joint_pos2(0, 'neck') has
    // both arguments, but the second is not a number. The index rows sit just outside the valid
    // range: 20 for joints 0 to 19, 125 for colours 0 to 124, and 0 and 5 for joint states 1 to 4.
    const row rows[] = {
        {"get_body_info(0)",
         "Usage: body = get_body_info(integer player_index, integer body_index)\n"},
        {"get_joint_info(0)", "Usage: get_joint_info(integer player_index, integer joint_index)\n"},
        {"set_joint_state(0, 1)", "Usage: set_joint_state(integer player_index, integer "
                                  "joint_index, integer joint_state)\n"},
        {"get_joint_radius(0)",
         "Usage: get_joint_radius(integer player_index, integer joint_index)\n"},
        {"get_joint_pos(0)",
         "Usage: x, y, z = get_joint_pos(integer player_index, integer joint_index)\n"},
        {"get_joint_pos2(0, 'neck')",
         "Usage: get_joint_pos2(integer player_index, integer joint_index)\n"},
        {"get_body_linear_vel(0)",
         "Usage: x, y, z = get_body_linear_vel( integer player, integer bodypart )\n"},
        {"get_body_angular_vel(0)",
         "Usage: x, y, z = get_body_angular_vel( integer player, integer bodypart )\n"},
        {"set_body_force(0, 1, 2, 3)", "Usage, set_body_force( integer player, integer bodypart, "
                                       "number x, number y, number z )\n"},
        {"set_body_torque(0, 1, 2, 3)", "Usage, set_body_torque( integer player, integer bodypart, "
                                        "number x, number y, number z )\n"},
        {"dismember_joint(0)",
         "Usage: dismember_joint(integer player_index, integer joint_index)\n"},
        {"fracture_joint(0)", "Usage: fracture_joint(integer player_index, integer joint_index)\n"},
        {"get_joint_dismember(0)", "Usage: bool dismembered = get_joint_dismember(integer "
                                   "player_index, integer joint_index)\n"},
        {"get_joint_fracture(0)",
         "Usage: bool fractured = get_joint_fracture(integer player_index, integer joint_index)\n"},
        {"get_grip_info(0)", "Usage: get_grip_info( integer player_index, integer hand_id)\n"},
        {"set_grip_info(0, 11)",
         "Usage: set_grip_info( integer player_index, integer hand_id, integer grip_state)\n"},
        {"set_rpg(0, 1, 2, 3)", "Usage: set_rpg(player, strength, speed, endurance, x, y, z)\n"},
        {"get_rpg_info()", "Usage: get_rpg_info(integer player)\n"},
        {"set_blood_color(0)", "Usage: set_blood_color(integer player, integer color)"},
        {"set_joint_force_color(0)", "Usage: set_joint_force_color(integer player, integer color)"},
        {"set_joint_relax_color(0)", "Usage: set_joint_relax_color(integer player, integer color)"},
        {"set_selected_joint_force_color(0, 1)",
         "Usage: set_selected_joint_force_color(integer player, integer joint, integer color)"},
        {"set_selected_joint_relax_color(0, 1)",
         "Usage: set_selected_joint_relax_color(integer player, integer joint, integer color)"},
        {"set_joint_color(0, 1)",
         "Usage: set_joint_color(integer player, integer relax, integer force)"},
        {"get_joint_color(0)", "Usage: table = get_joint_color(integer player, integer joint)"},
        {"set_body_color(0, 1)",
         "Usage: set_body_color(integer player, integer body_index, integer color)"},
        {"set_torso_color(0)", "Usage: set_torso_color(integer player, integer color)\n"},
        {"set_ghost_color(0)", "Usage: set_ghost_color(integer player, integer color)"},
        {"set_ground_impact_color(0)",
         "Usage: set_ground_impact_color(integer player, integer color)"},
        {"set_timex_color(0)", "Usage: set_timex_color(integer player, integer color)"},
        {"get_color_info()", "Usage: color_table = get_color_info(integer color_index)\n"},
        // The index messages, negatives and the other spellings included.
        {"get_body_info(2, 0)", "Player index out of range"},
        {"get_body_info(0, 21)", "Body index out of range"},
        {"get_joint_info(0, -1)", "Joint index out of range"},
        {"get_joint_pos(-1, 0)", "player index out of range"},
        {"get_joint_pos(0, 20)", "joint index out of range"},
        {"get_body_linear_vel(0, 21)", "body index out of range"},
        {"set_body_force(0, -3, 1, 1, 1)", "body index out of range"},
        {"get_grip_info(0, 10)", "invalid hand id"},
        {"set_joint_state(0, 5, 0)", "invalid joint state"},
        {"set_joint_state(0, 5, 5)", "invalid joint state"},
        {"set_blood_color(0, 125)", "color index out of range"},
        {"get_color_info(125)", "color index out of range"},
        {"get_color_info(-1)", "color index out of range"},
        {"set_selected_joint_force_color(0, 20, 3)", "joint index out of range"},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the streamed
    // call tells which row failed.
    for (const row &r : rows) EXPECT_EQ(error_of(r.call), r.error) << r.call;
}

// No game step runs in this test, so it sees what the calls queue and not what the simulation
// later makes of it.
TEST_F(api_fighters_test, JointStatesAndBreaks) {
    player_slot *vamu = get_player(0);
    run("set_joint_state(0, JOINTS.R_KNEE, JOINT_STATE.HOLD)");
    // The Lua constants are checked against the C++ side here: JOINTS.R_KNEE has to be 16 and
    // JOINT_STATE.HOLD has to map to MOTOR_HOLD.
    EXPECT_EQ(vamu->queued_states[16], MOTOR_HOLD);
    // The queued state is visible to the script at once, before a frame has been simulated.
    EXPECT_EQ(value_of("get_joint_info(0, 16).state"), "3");
    EXPECT_EQ(value_of("get_joint_info(0, 16).screen_state"), "MOTOR_HOLD");

    // Written straight into the slot, because the script's own functions only leave a request in
    // pending_break.
    vamu->joints[5].broken = JOINT_DISMEMBERED;
    // Starting from MOTOR_NONE makes the next check meaningful: had the call with state 1 gone
    // through, the queue would no longer hold this value.
    vamu->queued_states[5] = MOTOR_NONE;
    run("set_joint_state(0, 5, 1)"); // a broken joint is left alone
    EXPECT_EQ(vamu->queued_states[5], MOTOR_NONE);
    EXPECT_EQ(value_of("get_joint_dismember(0, 5)"), "true");
    // Both questions are answered from the one field broken, so a dismembered joint does not also
    // count as fractured.
    EXPECT_EQ(value_of("get_joint_fracture(0, 5)"), "false");

    vamu->joints[6].broken = JOINT_FRACTURED;
    run("dismember_joint(0, 6)"); // a fractured joint stays as it is
    EXPECT_EQ(vamu->joints[6].pending_break, 0);
    // Each function leaves its own kind of break in pending_break. Joints 7 and 8 are used because
    // 5 and 6 were broken by hand above.
    run("dismember_joint(0, 7) fracture_joint(0, 8)");
    EXPECT_EQ(vamu->joints[7].pending_break, JOINT_DISMEMBERED);
    EXPECT_EQ(vamu->joints[8].pending_break, JOINT_FRACTURED);
}

TEST_F(api_fighters_test, GripsForcesAndRpgValues) {
    player_slot *uke = get_player(1);
    uke->grip_state_left = GRIP_NONE;
    uke->grip_request_left = GRIP_CLOSED; // about to grip in the next frame
    // Hand 12 is the left one. Its state is still GRIP_NONE, so the 1 can only come from the
    // pending request.
    EXPECT_EQ(value_of("get_grip_info(1, 12)"), "1");
    EXPECT_EQ(value_of("get_grip_info(1, 11)"), "0");
    // Hand 11 is the right one, and setting it writes the request field, not the current grip
    // state.
    run("set_grip_info(1, 11, 1)");
    EXPECT_EQ(uke->grip_request_right, GRIP_CLOSED);

    run("set_body_force(0, 3, 1, 2, 3)");
    // ODE keeps the force on the body until the world is stepped, so it can be read back here. The
    // pointer gives x, y, z in order, which puts the script's last number, 3, at index 2.
    const dReal *force = dBodyGetForce(get_player(0)->bodies[3]);
    EXPECT_EQ(force[2], 3);
    // 0/0 is NaN and 1/0 is infinity in Lua. One bad component rejects the whole call: if the
    // valid 5 for z had got through, the force below would no longer read 3.
    run("set_body_force(0, 3, 0/0, 5, 5) set_body_torque(0, 3, 1/0, 0, 0)"); // never reach ODE
    EXPECT_EQ(dBodyGetForce(get_player(0)->bodies[3])[2], 3);
    EXPECT_EQ(dBodyGetTorque(get_player(0)->bodies[3])[0], 0);

    // The first three numbers land in speed, endurance and strength, in that order, so the 30
    // reads back as strength. The stats are whole numbers: 60.9 loses its fraction and is stored
    // as 60.
    run("set_rpg(1, 10, 20, 30, 40, 50, 60.9)");
    const rpg_stats *rpg = get_rpg_stats(1);
    EXPECT_EQ(rpg->speed, 10);
    EXPECT_EQ(rpg->endurance, 20);
    EXPECT_EQ(rpg->strength, 30);
    EXPECT_EQ(rpg->z, 60);
    EXPECT_EQ(value_of("get_rpg_info(1).strength"), "30");
}

TEST_F(api_fighters_test, ColoursGoIntoTheCustomisation) {
    // The order matters: set_joint_color gives every joint force colour 4, then the selected
    // setter replaces joint 2's with 9. The other way round, the 9 would be lost.
    run("set_torso_color(0, 7) set_joint_color(0, 3, 4) set_selected_joint_force_color(0, 2, 9)");
    const player_customs &customs = get_player(0)->customs;
    // The torso colour covers bodies 1, 2, 5 and 8 together, while body 3, checked next, keeps its
    // 0.
    for (int body : {1, 2, 5, 8}) EXPECT_EQ(customs.body_colors[body], 7);
    EXPECT_EQ(customs.body_colors[3], 0);
    EXPECT_EQ(customs.relax_colors[19], 3);
    EXPECT_EQ(customs.force_colors[2], 9);
    EXPECT_EQ(value_of("get_joint_color(0, 2).joint.force"), "9");
    run("set_ghost_color(1, 12)");
    // The ghost colour is not kept in the fighter's own slot: player 1's goes to slot 3.
    EXPECT_EQ(get_player(3)->customs.ghost_color, 12);
    // Index 124 is the last valid colour, so this also ties the script's upper limit to
    // NAMED_COLOR_COUNT.
    EXPECT_EQ(value_of("get_color_info(124).name"), named_colors[NAMED_COLOR_COUNT - 1].name);
}

// Every setter of one colour stores the colour it is given, in each place it names.
std::vector<int> blood_place(const player_customs &c) {
    return {c.blood_color};
}
// Copies the whole array, so the test fails if the setter misses even one joint.
std::vector<int> force_places(const player_customs &c) {
    return {c.force_colors, c.force_colors + JOINT_COUNT};
}
std::vector<int> relax_places(const player_customs &c) {
    return {c.relax_colors, c.relax_colors + JOINT_COUNT};
}
std::vector<int> impact_place(const player_customs &c) {
    return {c.ground_impact_color};
}
std::vector<int> timex_place(const player_customs &c) {
    return {c.timex_color};
}

TEST_F(api_fighters_test, EachColourSetterStoresTheColourItIsGiven) {
    struct row {
        const char *call;
        int color;
        // Returning a vector lets a single field and an array of JOINT_COUNT entries go through
        // the same loop.
        std::vector<int> (*places)(const player_customs &);
    };
    // Each row uses a different colour, so a value left by an earlier row cannot pass for the one
    // expected.
    const row rows[] = {
        {"set_blood_color(0, 5)", 5, blood_place},
        {"set_joint_force_color(0, 6)", 6, force_places},
        {"set_joint_relax_color(0, 8)", 8, relax_places},
        {"set_ground_impact_color(0, 10)", 10, impact_place},
        {"set_timex_color(0, 11)", 11, timex_place},
    };
    for (const row &r : rows) {
        run(r.call);
        for (int stored : r.places(get_player(0)->customs)) EXPECT_EQ(stored, r.color) << r.call;
    }
    // Read after all the rows have run, so it also shows that the relax setter and the later ones
    // left the force colours at 6. Joint 19 is the last one.
    EXPECT_EQ(value_of("get_joint_color(0, 19).joint.force"), "6");
    EXPECT_EQ(value_of("get_joint_color(0, 19).joint.relax"), "8");
}

TEST_F(api_fighters_test, GeometrySettersCheckTheirCountsAndSizes) {
    struct row {
        const char *call;
        const char *error;
    };
    // The 0/0 radius has a row of its own because NaN fails every comparison: a plain test for
    // radius <= 0 would let it through.
    const row rows[] = {
        // The count of the arguments each actually reads.
        {"set_joint_radius(0, 1)", "Usage: set_joint_radius(integer player_index, integer "
                                   "joint_index, number radius)\n"},
        {"indicate_joint(0, 1)",
         "Usage: set_joint_color(integer player, integer joint, int indicate)\n"},
        {"set_joint_radius(0, 1, 0)", "invalid radius"},
        {"set_joint_radius(0, 1, -0.1)", "invalid radius"},
        {"set_joint_radius(0, 1, 0/0)", "invalid radius"},
        {"set_joint_radius(0, 1, 50)", "invalid radius"},
        {"set_joint_radius(0, 20, 0.1)", "joint index out of range"},
        {"set_body_sides(0, 21, 1, 1, 1)", "body index out of range"},
        {"get_grip_lock(0, 10)", "invalid hand id"},
        {"set_vamushop(2)", "player index out of range"},
        {"set_separate_trail_color(0, 4, 1)", "trails part out of range"},
        {"set_separate_trail_color_2(0, -1, 1, 1, 1, 1)", "trails part out of range"},
        {"add_trail_particle(0, 4, 0, 0, 0, 1, 1, 1)", "Emitter index out of range"},
        {"set_trail_color(0, 125)", "color index out of range"},
        {"set_gradient_color(0, 3, 125)", "color index out of range"},
        {"set_body_texture(21, 1)", "body index out of range"},
        {"get_head_info(-1)", "body index out of range"},
    };
    for (const row &r : rows) EXPECT_EQ(error_of(r.call), r.error) << r.call;
    player_slot *vamu = get_player(0);
    EXPECT_DOUBLE_EQ(dGeomSphereGetRadius(vamu->joint_spheres[1]),
                     get_joint_row(0, 1)->radius); // the refused radii changed nothing

    // An accepted radius has to reach both the ODE sphere and the joint's row, or the simulation
    // and the row data would disagree. 0.25 is exact as a float and as a double, so both can be
    // compared closely.
    run("set_joint_radius(0, 1, 0.25)");
    EXPECT_DOUBLE_EQ(dGeomSphereGetRadius(vamu->joint_spheres[1]), 0.25);
    EXPECT_FLOAT_EQ(get_joint_row(0, 1)->radius, 0.25f);
    // Changing a fighter's geometry from a script also renames the live rules' mod.
    EXPECT_STREQ(get_live_rules()->mod, "custom_creation");

    run("set_joint_pos(0, 16, 1.2, 0.3, 0.6)");
    dVector3 anchor;
    // The anchor is read from the ODE hinge itself, so the test shows that the constraint moved
    // and not just the row.
    dJointGetHingeAnchor(vamu->hinges[16], anchor);
    EXPECT_NEAR(anchor[1], 0.3, 1e-6);
    EXPECT_FLOAT_EQ(get_joint_row(0, 16)->pos[2], 0.6f);
    // select(2, ...) returns y and z, but the subtraction keeps only the first of them, y. The
    // tolerance allows for 0.3 not being exact in binary.
    EXPECT_EQ(value_of("math.abs(select(2, get_joint_pos(0, 16)) - 0.3) < 1e-6"), "true");

    // Only the first call may take effect. The refused ones, a NaN and a far too distant 1e9, both
    // pass 0 for y, so a y that is still 2 proves that neither moved the body.
    run("set_body_pos(0, 3, 1, 2, 3) set_body_pos(0, 3, 0/0, 0, 0) set_body_pos(0, 3, 1e9, 0, 0)");
    EXPECT_DOUBLE_EQ(dBodyGetPosition(vamu->bodies[3])[1], 2);
    EXPECT_FLOAT_EQ(get_body_row(0, 3)->pos[2], 3);

    // Body 3 is a box: a negative size, or a zero or oversized one it uses, does nothing.
    const float *sides = get_body_row(0, 3)->sides;
    // A real copy is needed: sides points into the live row, so comparing through it alone would
    // compare the row with itself.
    const float before[3] = {sides[0], sides[1], sides[2]};
    run("set_body_sides(0, 3, 0.3, -0.1, 0.3) set_body_sides(0, 3, 0.3, 0, 0.3) "
        "set_body_sides(0, 3, 0.3, 20, 0.3)");
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(sides[i], before[i]);
    // An accepted size comes last, to show that the refusals above depended on the values and that
    // body 3 can be resized. The third number, 0.1, is then read back from the ODE box as its z
    // length.
    run("set_body_sides(0, 3, 0.3, 0.2, 0.1)");
    EXPECT_EQ(value_of("math.abs(get_body_info(0, 3).sides.y - 0.2) < 1e-6"), "true");
    dVector3 lengths;
    dGeomBoxGetLengths(vamu->body_geoms[3], lengths);
    EXPECT_NEAR(lengths[2], 0.1, 1e-6);
    run("set_body_sides(0, 0, 0.15, 0, 0)"); // the head is a sphere: only its radius counts
    EXPECT_NEAR(dGeomSphereGetRadius(vamu->body_geoms[0]), 0.15, 1e-6);

    run("set_body_rotation(0, 3, 0.1, 0.2, 0.3) set_body_rotation(0, 4, 1, 1, 1)");
    EXPECT_FLOAT_EQ(get_body_row(0, 3)->rot[1], 0.2f);
    EXPECT_FLOAT_EQ(get_body_row(0, 4)->rot[0], 0); // the thorax keeps its own

    // The flag picks between two fixed colours: 1 gives COLOR_NEPTUNE and 0 gives COLOR_HOLD. One
    // channel of each is compared.
    run("indicate_joint(0, 2, 1) indicate_joint(0, 3, 0)");
    EXPECT_FLOAT_EQ(vamu->indicator_colors[2][2], named_colors[COLOR_NEPTUNE].rgb[2]);
    EXPECT_FLOAT_EQ(vamu->indicator_colors[3][0], named_colors[COLOR_HOLD].rgb[0]);
}

TEST_F(api_fighters_test, GripLockNamesWhatTheHandHolds) {
    // A hand that holds nothing gives a single -1 in place of the six values read below.
    EXPECT_EQ(value_of("get_grip_lock(0, 12)"), "-1");
    const dReal contact[3] = {1, 0, 2};
    // Fighter 0's left hand takes hold of fighter 1's body 3. It is an ASSERT because the checks
    // below read the hinge this creates.
    ASSERT_EQ(grip_on_contact(0, 1, L_HAND, 3, contact), 0);
    // Globals, not locals, because run and value_of execute separate chunks and a local would be
    // gone by the next call.
    run("P, K, PART, X, Y, Z = get_grip_lock(0, 12)");
    EXPECT_EQ(value_of("P .. ',' .. K .. ',' .. PART"), "1,0,3");
    dVector3 anchor;
    dJointGetHingeAnchor(get_player(0)->grip_joints[L_HAND], anchor);
    // std::to_string prints six decimals, so the anchor's z arrives in the Lua text slightly
    // rounded, hence the tolerance of 1e-5.
    EXPECT_EQ(value_of("math.abs(Z - " + std::to_string(anchor[2]) + ") < 1e-5"), "true");
    // The right hand still reports -1, so the grip is looked up per hand and not per fighter.
    EXPECT_EQ(value_of("get_grip_lock(0, 11)"), "-1");
}

TEST_F(api_fighters_test, GradientColoursGoIntoTheCustomisationAndRebuildTheTextures) {
    install_rebuild_recorder();
    // Fighter 1 is used because the recorder counts only that fighter's loads.
    run("set_gradient_primary_color(1, 9)");
    const player_customs &uke = get_player(1)->customs;
    EXPECT_EQ(uke.gradient_colors_1[3], 9);
    // The gradient leaves out the head and the four torso bodies, the same ones that
    // set_torso_color paints.
    for (int body : {0, 1, 2, 5, 8}) EXPECT_EQ(uke.gradient_colors_1[body], 0) << body;
    // One setter call means one rebuild, and the secondary setter below brings the count to 2.
    EXPECT_EQ(rebuilds, 1);
    run("set_gradient_secondary_color(1, 4)");
    EXPECT_EQ(uke.gradient_colors_2[20], 4);
    EXPECT_EQ(rebuilds, 2);
    // The gradients the renderer makes of a pair: api_looks_test.cpp.
    run("set_gradient_color(0, 9, 4)");
    // With only a player index, set_vamushop returns a table of the current looks. The pair was
    // given as primary 9, then secondary 4.
    EXPECT_EQ(value_of("set_vamushop(0).grad_sec_color"), "4");
    EXPECT_EQ(value_of("set_vamushop(0).grad_pri_color"), "9");
}

TEST_F(api_trails_test, TrailColoursShowHideAndRecolourTheTrails) {
    trail *uke[TRAIL_LIMBS];
    // Every limb needs a drawn segment, since the recolouring is checked on vertices that already
    // exist and not just on the colour for later ones.
    for (int limb = 0; limb < TRAIL_LIMBS; ++limb) uke[limb] = drawn_trail(1, limb);
    run("set_trail_color(1, 0)"); // colour 0: the four trails are hidden
    for (trail *t : uke) {
        EXPECT_EQ(t->shown, 0);
        for (int v = 0; v < 4; ++v) EXPECT_EQ(t->vertices[v].color[0], named_colors[0].rgb[0]) << v;
    }
    run("set_separate_trail_color(1, 2, 9)"); // one trail shown again in colour 9
    EXPECT_EQ(uke[2]->shown, 1);
    // Limb 1 stays hidden, so the separate setter touches only the trail it names.
    EXPECT_EQ(uke[1]->shown, 0);
    EXPECT_FLOAT_EQ(uke[2]->vertices[0].color[1], named_colors[9].rgb[1]);

    // The last four numbers are red, green, blue and alpha. The alpha of 0 is chosen to differ
    // clearly from what the vertices hold.
    run("set_separate_trail_color_2(1, 3, 0.5, 0.25, 1, 0)");
    EXPECT_EQ(uke[3]->shown, 1);
    for (int v = 0; v < 4; ++v) {
        SCOPED_TRACE(v);
        EXPECT_FLOAT_EQ(uke[3]->vertices[v].color[0], 0.5f);
        EXPECT_FLOAT_EQ(uke[3]->vertices[v].color[1], 0.25f);
        EXPECT_FLOAT_EQ(uke[3]->vertices[v].color[2], 1);
    }
    // The alpha is read, not used: the vertices keep theirs.
    EXPECT_FLOAT_EQ(uke[3]->vertices[0].color[3], 0.6f - 1.0f / float(TRAIL_LIFETIME));
    EXPECT_EQ(get_trail(0, 3)->shown, 1) << "the other fighter's trail is left alone";
}

TEST_F(api_trails_test, TrailParticlesBecomeSegmentsOnlyWhenFinite) {
    trail *t = customised_trail(0, 1);
    // The six numbers are two points, (0.5, 0, 0) and (0, 0, 2), the two edges of the ribbon at
    // this moment.
    run("add_trail_particle(0, 1, 0.5, 0, 0, 0, 0, 2)");
    ASSERT_TRUE(t->has_last);
    EXPECT_EQ(t->free_count, TRAIL_CAPACITY) << "the first points only become the last points";
    EXPECT_EQ(t->last_first[0], 0.5f);
    EXPECT_EQ(t->last_second[2], 2);
    // One that is not finite never reaches the trail.
    run("add_trail_particle(0, 1, 0/0, 0, 0, 0, 0, 2) "
        "add_trail_particle(0, 1, 0, 0, 0, 1/0, 0, 2)");
    // The last points matter as much as the segment count: a NaN kept here would become the old
    // edge of the next segment.
    EXPECT_EQ(t->last_first[0], 0.5f);
    EXPECT_EQ(t->free_count, TRAIL_CAPACITY);
    // Joins the kept points to (1.5, 0, 0) and (1, 0, 2) and uses up one free segment. The x
    // values 1.5 and 0.5 below tell the new edge from the old one.
    run("add_trail_particle(0, 1, 1.5, 0, 0, 1, 0, 2)");
    ASSERT_EQ(t->free_count, TRAIL_CAPACITY - 1);
    const trail_segment &s = t->segments[0];
    // The script passes no width, so each of its segments gets 1.
    EXPECT_EQ(s.width, 1);
    EXPECT_FLOAT_EQ(s.vertices[0].x, 1.5f); // first new
    EXPECT_FLOAT_EQ(s.vertices[3].x, 0.5f); // first old
    EXPECT_FLOAT_EQ(s.vertices[1].z, 2);    // second new
    EXPECT_EQ(get_trail(0, 0)->free_count, TRAIL_CAPACITY) << "only limb 1's trail";
}

TEST_F(api_trails_test, TheShopReadsTheFirstColourOfACustomisedTrail) {
    customised_trail(0, 2); // the left leg's
    EXPECT_EQ(value_of("math.abs(set_vamushop(0).ll_trail_a - 0.6) < 1e-6"), "true");
    EXPECT_EQ(value_of("set_vamushop(0).ll_trail_r"), "0.5");
    // The trail's second colour has blue 1, so a 0 here shows that the first colour was read.
    EXPECT_EQ(value_of("set_vamushop(0).ll_trail_b"), "0");
    EXPECT_EQ(value_of("set_vamushop(0).rh_trail_g"), "1"); // not customised
    EXPECT_EQ(value_of("set_vamushop(0).rh_trail_a"), "1");
}

// Without a window the renderer may have made no trails (its graphics' start stops at fonts
// that do not load): the trail functions then change nothing and the shop reads white.
TEST_F(api_trails_test, WithoutTheRenderersTrailsTheTrailFunctionsDoNothing) {
    free_trails();
    ASSERT_EQ(get_trail(0, 0), nullptr);
    // All four functions run in one chunk, where an error in one would stop those after it, so "no
    // error" covers them all.
    EXPECT_EQ(error_of("set_trail_color(0, 5) set_separate_trail_color(1, 1, 5) "
                       "set_separate_trail_color_2(1, 0, 1, 1, 1, 1) "
                       "add_trail_particle(0, 0, 0, 0, 0, 1, 1, 1)"),
              "no error");
    EXPECT_EQ(value_of("set_vamushop(0).lh_trail_r"), "1");
    EXPECT_EQ(value_of("set_vamushop(1).rl_trail_a"), "1");
}

TEST_F(api_fighters_test, AScriptPlaysAWholeMatch) {
    // TURNS, plan and START are globals so that later chunks can reach them. TURNS picks the move:
    // FORWARD on the first call, BACK on the second, and so on. START is taken once, while the
    // file loads, so the match has to be set up before that.
    write_file("data/script/fight.lua", R"lua(
TURNS = 0
function plan()
    select_player(0)
    local state = (TURNS % 2 == 0) and JOINT_STATE.FORWARD or JOINT_STATE.BACK
    for j = 0, 19 do set_joint_state(0, j, state) end
    set_joint_state(1, JOINTS.NECK, JOINT_STATE.RELAX)
    set_grip_info(0, BODYPARTS.R_HAND, 1)
    TURNS = TURNS + 1
    run_frames(10)
end
START = get_body_info(0, BODYPARTS.R_HAND).pos
)lua");
    game_rules *rules = get_freeplay_rules();
    // The defaults go in first, because they would overwrite the values set below.
    rules_set_defaults(0, rules);
    rules->players = 2;
    // 60 match frames in turns of 10 give six turns, which is where the 6 in the check on TURNS
    // comes from.
    rules->matchframes = 60;
    rules->turnframes[0] = 10;
    rules->turnframes_count = 1;
    // Starts the match from the rules just filled in, and must come before load_script so that
    // START records the hand's opening position.
    start_free_play();
    ASSERT_EQ(load_script(host, "fight.lua"), 0);
    game_state *game = get_game_state();
    // The limit of 1000 steps makes a match that gets stuck fail at the ASSERT below instead of
    // looping forever.
    for (int step = 0; step < 1000 && !game->game_over; ++step) {
        // The script plans when the game asks for input or the turn has run out of frames. Only
        // then can check_turn_ready start the next turn, so the planning comes first.
        if (game->waiting_for_input || game->frames_left == 0) run("plan()");
        check_turn_ready();
        // Both conditions are read again because the calls above may have changed them, and a pass
        // with no frames to run must not step the world.
        if (game->frames_left > 0 && !game->game_over) game_step(0);
    }
    ASSERT_TRUE(game->game_over);
    EXPECT_EQ(value_of("get_world_state().match_frame"), "60");
    // At least six, not exactly six, because plan runs on two different conditions and may be
    // called more than once around a turn's end.
    EXPECT_GE(std::stoi(value_of("TURNS")), 6);
    const std::string winner = value_of("get_world_state().winner");
    // The physics decides the result, so any of the three possible values is accepted.
    EXPECT_TRUE(winner == "-1" || winner == "0" || winner == "1") << winner;
    // The moves moved the fighter.
    run("NOW = get_body_info(0, BODYPARTS.R_HAND).pos");
    // The x and z shifts are added together, and more than 0.01 in total counts as movement.
    EXPECT_NE(value_of("math.abs(NOW.x - START.x) + math.abs(NOW.z - START.z) > 0.01"), "false");
}

} // namespace
