/*
 * Checks how the physics world is built, torn down and rebuilt around ODE, by comparing live
 * bodies, geoms and hinges with the static tables they were made from. The fixture builds a
 * default world before a test and destroys it afterwards; tests that need other content call
 * create_world again with changed tables. The world, the four player slots, the blood drops and
 * the geom_info table are shared global state, so a test looks at them through accessors. Row
 * counts serve throughout as a bookkeeping check: a build that leaks or double-books rows shifts
 * the total. The two index-mapping tests at the end use plain TEST because they need no world.
 */
#include "core/content/default_fighter.h"
#include "core/content/players.h"
#include "core/sim/blood_drops.h"
#include "core/sim/fighter_build.h"
#include "core/sim/ode_util.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "own_tables.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

namespace {

// Sum over the 21 bodies of one fighter, rounded to seven decimals, which is why comparisons with
// it allow 1e-6. It also shows that refused rows were replaced by built-in ones of the right
// weight.
const double default_total_mass = 0.0635469;
const int rows_per_fighter = BODY_COUNT + JOINT_COUNT;
// Four slots, two grounds and the blood drops; the default mod has no objects.
const int default_rows = 4 * rows_per_fighter + 2 + BLOOD_DROP_COUNT;
// Where each slot is moved from the table's place. A ghost repeats its fighter's offset: slots 0
// and 2 sink by 0.05 in z, slots 1 and 3 shift by -1 in y.
const double offsets[PLAYER_SLOT_COUNT][3] = {{0, 0, -0.05}, {0, -1, 0}, {0, 0, -0.05}, {0, -1, 0}};

// Each test starts from a newly built world. TearDown also runs after tests that have already
// destroyed theirs, so it relies on destroy_world being harmless when called twice.
class World : public testing::Test {
  protected:
    void SetUp() override { init_world(); }
    void TearDown() override { destroy_world(); }
};

// Failures are reported at these lines, not at the caller's, so callers in loops set a
// SCOPED_TRACE to name the slot or joint. A tolerance of 0 demands exact equality.
void expect_near3(const dReal *got, double x, double y, double z, double tolerance) {
    EXPECT_NEAR(got[0], x, tolerance);
    EXPECT_NEAR(got[1], y, tolerance);
    EXPECT_NEAR(got[2], z, tolerance);
}

TEST_F(World, BuildsTwoFightersAndTwoDisabledGhosts) {
    EXPECT_EQ(get_slots_built(), 4);
    EXPECT_EQ(get_geom_info_rows(), default_rows);
    // Each fighter: 21 body geoms and 20 transforms; plus the ground, and in the fighters'
    // space the blood drops and the pick ray.
    EXPECT_EQ(dSpaceGetNumGeoms(get_fighter_space()), 2 * rows_per_fighter + 1 + 256 + 1);
    // 2 * 41 + 1 = 83: the ghosts' space holds their parts and its own ground, but neither blood
    // drops nor the pick ray.
    EXPECT_EQ(dSpaceGetNumGeoms(get_ghost_space()), 2 * rows_per_fighter + 1);

    const char *names[] = {"vamu", "uke", "vamu", "uke"};
    const int colors[] = {3, 5, 3, 5};
    for (int s = 0; s < PLAYER_SLOT_COUNT; ++s) {
        SCOPED_TRACE(s);
        player_slot *p = get_player(s);
        bool ghost = s >= 2;
        EXPECT_STREQ(p->name, names[s]);
        EXPECT_EQ(p->slot_index, s);
        EXPECT_EQ(p->color_index, colors[s]);
        EXPECT_EQ(p->display_color_index, colors[s]);
        EXPECT_EQ(p->ghost, ghost ? 1 : 0);
        EXPECT_EQ(p->disabled, ghost ? 1 : 0);
        dSpaceID space = ghost ? get_ghost_space() : get_fighter_space();
        for (int b = 0; b < BODY_COUNT; ++b) {
            // Body and geom have separate enabled flags in ODE: one stops the stepping, the other
            // the collision. A ghost must have both off.
            EXPECT_EQ(dBodyIsEnabled(p->bodies[b]), ghost ? 0 : 1);
            EXPECT_EQ(dGeomIsEnabled(p->body_geoms[b]), ghost ? 0 : 1);
            EXPECT_EQ(dGeomGetSpace(p->body_geoms[b]), space);
            EXPECT_EQ(dGeomGetBody(p->body_geoms[b]), p->bodies[b]);
            const dReal *pos = dBodyGetPosition(p->bodies[b]);
            // The table holds single-precision values while the offsets here are doubles, so the
            // comparison leaves room for rounding.
            const float *row = default_body_table[b].pos;
            expect_near3(pos, row[0] + offsets[s][0], row[1] + offsets[s][1],
                         row[2] + offsets[s][2], 1e-6);
        }
        for (int j = 0; j < JOINT_COUNT; ++j) {
            EXPECT_EQ(dGeomGetSpace(p->joint_geoms[j]), space);
            // The sphere is wrapped in a geom transform, and ODE requires a wrapped geom to be in
            // no space of its own. Only the transform is in the space and attached to the body.
            EXPECT_EQ(dGeomGetSpace(p->joint_spheres[j]), nullptr);
            EXPECT_EQ(dGeomGetBody(p->joint_geoms[j]), p->bodies[joint_sphere_body[j]]);
            EXPECT_EQ(dGeomIsEnabled(p->joint_geoms[j]), ghost ? 0 : 1);
        }
    }
}

TEST_F(World, GeomInfoRowsDescribeEveryPart) {
    // Collects each row met. insert().second is false for a row seen before, so two parts sharing
    // a row fail at once.
    std::set<const geom_info *> seen;
    for (int s = 0; s < PLAYER_SLOT_COUNT; ++s) {
        player_slot *p = get_player(s);
        for (int b = 0; b < BODY_COUNT; ++b) {
            SCOPED_TRACE(testing::Message() << "slot " << s << " body " << b);
            auto *info = static_cast<const geom_info *>(dGeomGetData(p->body_geoms[b]));
            ASSERT_NE(info, nullptr);
            // Body and geom carry the same row as user data, so code holding either one reaches
            // the same description.
            EXPECT_EQ(dBodyGetData(p->bodies[b]), info);
            EXPECT_TRUE(seen.insert(info).second);
            EXPECT_EQ(info->owner, p);
            EXPECT_EQ(info->player, s);
            EXPECT_EQ(info->kind, GEOM_BODY);
            EXPECT_EQ(info->index, b);
            // relation is a joint number in both kinds of row. It is not unique among bodies:
            // bodies 0 and 1 both map to joint 0.
            EXPECT_EQ(info->relation, body_to_joint(b));
            // part numbers the whole fighter in one range: bodies take 0 to 20, joints 21 to 40,
            // and a ground has -1.
            EXPECT_EQ(info->part, b);
            EXPECT_DOUBLE_EQ(info->mu, 0.3);
            EXPECT_DOUBLE_EQ(info->bounce, 0.1);
        }
        for (int j = 0; j < JOINT_COUNT; ++j) {
            SCOPED_TRACE(testing::Message() << "slot " << s << " joint " << j);
            auto *info = static_cast<const geom_info *>(dGeomGetData(p->joint_geoms[j]));
            ASSERT_NE(info, nullptr);
            // The transform and the sphere inside it share one row, so a joint costs one row
            // although it has two geoms.
            EXPECT_EQ(dGeomGetData(p->joint_spheres[j]), info);
            EXPECT_TRUE(seen.insert(info).second);
            EXPECT_EQ(info->owner, p);
            EXPECT_EQ(info->player, s);
            EXPECT_EQ(info->kind, GEOM_JOINT_SPHERE);
            // In a joint's row, index is the body that carries the sphere, not the joint; the
            // joint number is in relation.
            EXPECT_EQ(info->index, joint_sphere_body[j]);
            EXPECT_EQ(info->relation, j);
            EXPECT_EQ(info->part, BODY_COUNT + j);
        }
    }
    for (int g = 0; g < 2; ++g) {
        auto *info = static_cast<const geom_info *>(dGeomGetData(get_ground(g)));
        ASSERT_NE(info, nullptr);
        EXPECT_TRUE(seen.insert(info).second);
        EXPECT_EQ(info->kind, GEOM_GROUND);
        // Grounds belong to nobody, so player is -1 and owner is null. Code reading owner has to
        // check the kind or the player first.
        EXPECT_EQ(info->player, -1);
        EXPECT_EQ(info->owner, nullptr);
        EXPECT_EQ(info->part, -1);
        EXPECT_DOUBLE_EQ(info->mu, 10000);
        EXPECT_DOUBLE_EQ(info->bounce, 0.1);
    }
    // Every row handed out is used exactly once and knows its own number.
    for (int i = 0; i < BLOOD_DROP_COUNT; ++i)
        EXPECT_TRUE(
            seen.insert(static_cast<const geom_info *>(dGeomGetData(get_blood_drop(i)->geom)))
                .second);
    // 4 * 41 parts, 2 grounds and 256 drops make 422 rows. Equality means no row was taken without
    // being attached to something.
    EXPECT_EQ(int(seen.size()), get_geom_info_rows());
    // The set orders pointers by address, so its first element is the lowest row. The subtraction
    // gives a row number only because the rows lie in one array and row 0 is in use.
    const geom_info *first = *seen.begin();
    for (const geom_info *info : seen) EXPECT_EQ(info->row, info - first);
}

TEST_F(World, JointsSitAtTheirAnchorsWithTheirRows) {
    for (int s = 0; s < PLAYER_SLOT_COUNT; ++s) {
        player_slot *p = get_player(s);
        for (int j = 0; j < JOINT_COUNT; ++j) {
            SCOPED_TRACE(testing::Message() << "slot " << s << " joint " << j);
            const joint_def &row = default_joint_table[j];
            double ax = row.pos[0] + offsets[s][0], ay = row.pos[1] + offsets[s][1],
                   az = row.pos[2] + offsets[s][2];
            dVector3 sphere;
            dMatrix3 rotation;
            // The joint geom hangs on a body, so its world place combines the body's pose with the
            // sphere's offset inside it. Comparing with the anchor checks both together.
            geom_world_transform(p->joint_geoms[j], sphere, rotation);
            expect_near3(sphere, ax, ay, az, 1e-6);
            EXPECT_NEAR(dGeomSphereGetRadius(p->joint_spheres[j]), row.radius, 1e-7);

            dJointID hinge = p->hinges[j];
            // The order of the two bodies matters: ODE measures the hinge angle from one to the
            // other, so swapping them would reverse the sense of the stops.
            EXPECT_EQ(dJointGetBody(hinge, 0), p->bodies[row.body1]);
            EXPECT_EQ(dJointGetBody(hinge, 1), p->bodies[row.body2]);
            // ODE writes the joint's forces through this pointer during a step, so the slot's
            // feedback array must stay in place as long as the joint exists.
            EXPECT_EQ(dJointGetFeedback(hinge), &p->feedback[j]);
            dVector3 anchor, axis;
            dJointGetHingeAnchor(hinge, anchor);
            expect_near3(anchor, ax, ay, az, 1e-6);
            dJointGetHingeAxis(hinge, axis);
            // An axis is a direction, so the slot's offset is not added. ODE normalises it, so
            // this match also needs unit-length axes in the table.
            expect_near3(axis, row.axis[0], row.axis[1], row.axis[2], 1e-9);
            // range[0] is the high stop and range[1] the low one. Swapping them would leave the
            // hinge with its low stop above its high one.
            EXPECT_FLOAT_EQ(dJointGetHingeParam(hinge, dParamHiStop), row.range[0]);
            EXPECT_FLOAT_EQ(dJointGetHingeParam(hinge, dParamLoStop), row.range[1]);
            EXPECT_FLOAT_EQ(dJointGetHingeParam(hinge, dParamFudgeFactor), 0.05);
            EXPECT_FLOAT_EQ(dJointGetHingeParam(hinge, dParamStopERP), 0.1);
            EXPECT_FLOAT_EQ(dJointGetHingeParam(hinge, dParamCFM), 0.5);
            EXPECT_FLOAT_EQ(dJointGetHingeParam(hinge, dParamStopCFM), 0.5);

            // The slot keeps its own copy of the healthy and fractured limits, in the same
            // high-then-low order, beside what was given to ODE.
            const joint_record &record = p->joints[j];
            EXPECT_FLOAT_EQ(record.range_high, row.range[0]);
            EXPECT_FLOAT_EQ(record.range_low, row.range[1]);
            EXPECT_FLOAT_EQ(record.fractured_high, row.fractured_range[0]);
            EXPECT_FLOAT_EQ(record.fractured_low, row.fractured_range[1]);
            EXPECT_EQ(record.broken, JOINT_INTACT);
        }
    }
    // World-wide defaults. The hinges set their own CFM of 0.5, so the 0.2 here does not govern
    // them.
    EXPECT_DOUBLE_EQ(dWorldGetCFM(get_world()), 0.2);
    EXPECT_DOUBLE_EQ(dWorldGetERP(get_world()), 0.1);
}

// The mass ODE gives the built-in row's shape at its density, from the table, not the geom.
double table_mass(int b, dMass *mass) {
    const body_def &row = default_body_table[b];
    // The meaning of sides depends on the shape: a sphere uses only sides[0] as its radius, a box
    // all three as full edge lengths, a capsule sides[0] as radius and sides[1] as length.
    switch (row.shape) {
    case SHAPE_SPHERE:
        dMassSetSphere(mass, row.density, row.sides[0]);
        break;
    case SHAPE_BOX:
        dMassSetBox(mass, row.density, row.sides[0], row.sides[1], row.sides[2]);
        break;
    default:
        dMassSetCapsule(mass, row.density, CAPSULE_MASS_DIRECTION, row.sides[0], row.sides[1]);
    }
    // Returning the scalar mass lets the caller add up a total while the inertia stays available
    // in the struct.
    return mass->mass;
}

// The volume formulas, worked out by python from the table's shapes and sizes.
double python_total_mass() {
    std::string script = "import math\nt = 0\n";
    for (int b = 0; b < BODY_COUNT; ++b) {
        const body_def &row = default_body_table[b];
        char line[256];
        // Indexed by row.shape, so the order must follow the shape constants: sphere, box,
        // capsule. The capsule formula is a full sphere for the two caps plus a cylinder of length
        // b.
        const char *formula[] = {"4 / 3 * math.pi * a ** 3", "a * b * c",
                                 "math.pi * a * a * (4 / 3 * a + b)"};
        // 17 significant digits carry a double through text without loss, so Python computes with
        // exactly the table's numbers.
        std::snprintf(line, sizeof line, "a, b, c, d = %.17g, %.17g, %.17g, %.17g\nt += d * (%s)\n",
                      row.sides[0], row.sides[1], row.sides[2], row.density, formula[row.shape]);
        script += line;
    }
    // repr prints enough digits to read the same double back, which the 1e-12 comparison of the
    // totals needs.
    script += "print(repr(t))\n";
    write_file("mass.py", script);
    int status = -1;
    std::string out = run_command("python3 mass.py", &status);
    // A failed run is reported here first; std::stod then throws if the output holds no number,
    // which ends the test.
    EXPECT_EQ(status, 0);
    return std::stod(out);
}

TEST_F(World, DefaultFighterMasses) {
    // An independent route to the total: the other expected masses come from ODE's own functions
    // and would share any mistake made in choosing them.
    double python_total = python_total_mass();
    EXPECT_NEAR(python_total, default_total_mass, 1e-6);
    for (int s = 0; s < PLAYER_SLOT_COUNT; ++s) {
        SCOPED_TRACE(s);
        player_slot *p = get_player(s);
        EXPECT_NEAR(p->total_mass, default_total_mass, 1e-6);
        EXPECT_NEAR(p->total_mass, python_total, 1e-12);
        double sum = 0;
        for (int b = 0; b < BODY_COUNT; ++b) {
            dMass got, want;
            dBodyGetMass(p->bodies[b], &got);
            sum += table_mass(b, &want);
            EXPECT_DOUBLE_EQ(got.mass, want.mass) << "body " << b;
            // ODE stores a 3x3 matrix as three rows of four. Elements 3, 7 and 11 are padding and
            // mean nothing, so they are skipped.
            for (int k = 0; k < 12; ++k)
                if (k % 4 != 3) {
                    EXPECT_NEAR(got.I[k], want.I[k], 1e-15);
                }
        }
        EXPECT_DOUBLE_EQ(p->total_mass, sum);
    }
    // The head: a sphere of radius 0.2 at density 0.25.
    dMass head, sphere;
    dBodyGetMass(get_player(0)->bodies[0], &head);
    dMassSetSphere(&sphere, 0.25, 0.2f);
    EXPECT_DOUBLE_EQ(head.mass, sphere.mass);
    // 0.2 cubed is 0.008, giving about 0.0083776. The tolerance covers the radius being a float:
    // 0.2f is slightly above 0.2.
    EXPECT_NEAR(head.mass, 4.0 / 3 * M_PI * 0.008 * 0.25, 1e-9);
    // A thigh's capsule geom lies along z, but its mass is spread along y: least inertia
    // about y, equal about x and z.
    dMass thigh;
    dBodyGetMass(get_player(0)->bodies[15], &thigh);
    // In the padded layout, elements 0, 5 and 10 are the diagonal: inertia about x, y and z.
    EXPECT_LT(thigh.I[5], thigh.I[0]);
    EXPECT_DOUBLE_EQ(thigh.I[0], thigh.I[10]);
}

TEST_F(World, DestroyClearsAllFourSlots) {
    destroy_world();
    EXPECT_EQ(get_world(), nullptr);
    EXPECT_EQ(get_fighter_space(), nullptr);
    EXPECT_EQ(get_ghost_space(), nullptr);
    EXPECT_EQ(get_contact_group(), nullptr);
    EXPECT_EQ(get_ground(0), nullptr);
    EXPECT_EQ(get_ground(1), nullptr);
    EXPECT_EQ(get_pick_ray(), nullptr);
    EXPECT_EQ(get_slots_built(), 0);
    EXPECT_EQ(get_geom_info_rows(), 0);
    player_slot cleared;
    // memcmp looks at padding bytes too, so a slot passes only if its whole memory is zero, not
    // merely its named fields.
    std::memset(&cleared, 0, sizeof cleared);
    for (int s = 0; s < PLAYER_SLOT_COUNT; ++s)
        EXPECT_EQ(std::memcmp(get_player(s), &cleared, sizeof cleared), 0) << "slot " << s;
    for (int i = 0; i < BLOOD_DROP_COUNT; ++i) {
        // The drop records outlive the world: the accessor still returns them, and null handles
        // mark them as empty.
        EXPECT_EQ(get_blood_drop(i)->body, nullptr);
        EXPECT_EQ(get_blood_drop(i)->geom, nullptr);
    }
    destroy_world(); // a second time does nothing
    EXPECT_EQ(get_world(), nullptr);
}

// Run under the address-sanitizer tree, LeakSanitizer reports anything a cycle leaves.
TEST_F(World, HundredRebuildsKeepTheSameSizes) {
    // ASSERT is used so that the first bad cycle stops the test instead of repeating the same
    // failure up to a hundred times.
    for (int cycle = 0; cycle < 100; ++cycle) {
        destroy_world();
        ASSERT_EQ(create_world(get_default_mod()), 0);
        ASSERT_EQ(get_geom_info_rows(), default_rows) << "cycle " << cycle;
        ASSERT_EQ(get_slots_built(), 4) << "cycle " << cycle;
        // 258 is the ground, the 256 blood drops and the pick ray.
        ASSERT_EQ(dSpaceGetNumGeoms(get_fighter_space()), 2 * rows_per_fighter + 258);
        ASSERT_EQ(dSpaceGetNumGeoms(get_ghost_space()), 2 * rows_per_fighter + 1);
    }
    // create_world over a standing world ends the old one first.
    for (int cycle = 0; cycle < 3; ++cycle) {
        // No destroy_world comes before this call. Rows left over from the standing world would
        // show as a total above 422.
        ASSERT_EQ(create_world(get_default_mod()), 0);
        ASSERT_EQ(get_geom_info_rows(), default_rows);
        ASSERT_EQ(get_slots_built(), 4);
    }
}

TEST_F(World, GeomInfoCapacityIsChecked) {
    // 512 - 422 = 90 rows are free in the default world.
    int free_rows = GEOM_INFO_CAPACITY - get_geom_info_rows();
    testing::internal::CaptureStderr();
    // Asking for 91 is refused as a whole: null comes back, no partial grant is made and the count
    // stays where it was.
    EXPECT_EQ(take_geom_info_rows(free_rows + 1, "a test"), nullptr);
    EXPECT_EQ(get_geom_info_rows(), default_rows);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "geom_info table full: a test needs " + std::to_string(free_rows + 1) + " rows, " +
                  std::to_string(free_rows) + " of 512 are free\n");

    // Leave fewer rows than a fighter needs: the build is refused and changes nothing.
    ASSERT_NE(take_geom_info_rows(free_rows - rows_per_fighter + 1, "a test"), nullptr);
    // Taking 90 - 41 + 1 = 50 rows left 40, one short of a fighter. The copy of slot 1 records the
    // standing fighter that the refused build must not touch.
    player_slot before = *get_player(1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(build_player(default_body_table, default_joint_table, 1, "x", get_fighter_space(), 0,
                           0, 0, CATEGORY_FIGHTER_1, COLLIDE_FIGHTER_1),
              1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "geom_info table full: a fighter needs 41 rows, 40 of 512 are free\n");
    // Row space has to be checked before anything is written to the slot; otherwise a refused
    // build would lose the handles of the fighter already there.
    EXPECT_EQ(std::memcmp(get_player(1), &before, sizeof before), 0);
    EXPECT_EQ(get_slots_built(), 4);
    // 512 - 41 + 1 = 472: the rows taken by hand remain taken, and the refused build added none.
    EXPECT_EQ(get_geom_info_rows(), GEOM_INFO_CAPACITY - rows_per_fighter + 1);
}

TEST_F(World, PlayerCountIsKeptToOneOrTwo) {
    const struct {
        int given, fighters;
    } cases[] = {{INT_MIN, 1}, {-3, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 2}, {100, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.given);
        // The count is read from the game state when the world is created, and the limited value
        // is written back, so later readers see the number really built.
        get_game_state()->players = c.given;
        EXPECT_EQ(create_world(get_default_mod()), 0);
        EXPECT_EQ(get_game_state()->players, c.fighters);
        // Each fighter brings one ghost, so one player fills two slots and two players fill four.
        EXPECT_EQ(get_slots_built(), 2 * c.fighters);
        // One player gives 82 + 2 + 256 = 340 rows, two give 164 + 258 = 422.
        EXPECT_EQ(get_geom_info_rows(), 2 * c.fighters * rows_per_fighter + 2 + 256);
        for (int s = 0; s < PLAYER_SLOT_COUNT; ++s)
            EXPECT_EQ(get_player(s)->bodies[0] != nullptr, s < 2 * c.fighters) << "slot " << s;
        // Fighters come first and ghosts follow directly, so the first ghost's slot depends on the
        // count: slot 1 with one player, slot 2 with two.
        EXPECT_EQ(get_player(c.fighters)->ghost, 1);
        destroy_world();
    }
}

TEST_F(World, EnvObjectAccessorsAreBounded) {
    // The valid range is 0 to 15. Both accessors must test the lower bound as well as the upper
    // one, since the index is signed.
    for (int i : {INT_MIN, -256, -1, 16, 17, 255, 256, INT_MAX}) {
        EXPECT_EQ(get_env_object(i), nullptr) << i;
        EXPECT_EQ(get_env_object_copy(i), nullptr) << i;
    }
    for (int i : {0, 7, 15}) {
        // A valid index gives a record even when the mod defines no object there. Callers tell an
        // empty one by its null geom, not by a null pointer.
        EXPECT_NE(get_env_object(i), nullptr);
        EXPECT_NE(get_env_object_copy(i), nullptr);
        EXPECT_NE(get_env_object(i), get_env_object_copy(i));
        EXPECT_EQ(get_env_object(i)->geom, nullptr); // the default mod has no objects
    }
    for (int i : {-1, 256}) EXPECT_EQ(get_blood_drop(i), nullptr);
}

TEST_F(World, RowsThatMustNotReachTheEngineAreRefused) {
    // Starts from tables of its own, so the damage below does not reach the built-in rows that
    // serve as the fallback.
    own_tables t;
    t.bodies[0].sides[0] = 0;     // head: a sphere of radius 0
    t.bodies[1].density = -1;     // breast
    t.bodies[2].sides[1] = -0.15; // chest: a box with a negative side
    t.bodies[3].shape = SHAPE_BOX;
    // NaN compares false with everything, so a test for "side <= 0" would let it through. The
    // check must ask whether the side is above 0 and refuse otherwise.
    t.bodies[3].sides[2] = NAN; // stomach: not a number
    t.bodies[15].sides[1] = 0;  // r_thigh: a capsule of length 0
    // An unknown shape has no valid sides, so it is reported with the same message as a bad size.
    t.bodies[16].shape = 7;     // l_thigh: no such shape
    t.bodies[17].density = 0;   // l_leg
    t.joints[0].radius = 0;     // neck
    t.joints[1].axis[0] = 0;    // chest: no axis at all
    t.joints[1].axis[2] = 0;
    // BODY_COUNT is 21, the first index past the allowed 0 to 20.
    t.joints[2].body1 = BODY_COUNT; // lumbar: no such body
    t.bodies[5].rot[1] = INFINITY;  // r_pecs
    t.joints[3].range[1] = NAN;     // abs
    // The second fighter and its ghost keep the built-in rows.
    for (int s : {1, 3}) {
        t.def.body_defs[s] = get_default_mod()->body_defs[s];
        t.def.joint_defs[s] = get_default_mod()->joint_defs[s];
    }
    testing::internal::CaptureStderr();
    // Bad rows do not fail the build: each is reported and replaced, and create_world still
    // returns 0.
    EXPECT_EQ(create_world(&t.def), 0);
    std::string messages = testing::internal::GetCapturedStderr();
    // Slots 0 and 2 use the changed rows: each message comes once per slot.
    const char *expected = "body head: sides not above 0 for its shape, built-in used\n"
                           "body breast: density not above 0, built-in used\n"
                           "body chest: sides not above 0 for its shape, built-in used\n"
                           "body stomach: sides not above 0 for its shape, built-in used\n"
                           "body r_pecs: place not finite, built-in used\n"
                           "body r_thigh: sides not above 0 for its shape, built-in used\n"
                           "body l_thigh: sides not above 0 for its shape, built-in used\n"
                           "body l_leg: density not above 0, built-in used\n"
                           "joint neck: radius not above 0, built-in used\n"
                           "joint chest: axis of no length, built-in used\n"
                           "joint lumbar: body outside 0..20, built-in used\n"
                           "joint abs: anchor or range not finite, built-in used\n";
    // Bodies are reported in table order and then joints, so r_pecs, row 5, comes before r_thigh,
    // row 15, although it was changed later above.
    EXPECT_EQ(messages, std::string(expected) + expected);
    for (int s = 0; s < PLAYER_SLOT_COUNT; ++s) {
        SCOPED_TRACE(s);
        player_slot *p = get_player(s);
        // The total comes out right only if the refused sizes, densities and shapes were all
        // replaced, in the changed slots as in the untouched ones.
        EXPECT_NEAR(p->total_mass, default_total_mass, 1e-6);
        EXPECT_FLOAT_EQ(dGeomSphereGetRadius(p->body_geoms[0]), 0.2f);
        dVector3 sides;
        dGeomBoxGetLengths(p->body_geoms[2], sides);
        expect_near3(sides, 0.5, 0.15, 0.2, 1e-7);
        EXPECT_EQ(dGeomGetClass(p->body_geoms[16]), dCapsuleClass);
        EXPECT_FLOAT_EQ(dGeomSphereGetRadius(p->joint_spheres[0]), 0.11f);
        dVector3 axis;
        dJointGetHingeAxis(p->hinges[1], axis);
        expect_near3(axis, 0, 0, 1, 1e-12);
        EXPECT_EQ(dJointGetBody(p->hinges[2], 0), p->bodies[2]);
        EXPECT_FLOAT_EQ(dJointGetHingeParam(p->hinges[3], dParamLoStop), -0.6f);
        // The first quaternion component is cos(angle / 2), so 1 means no turn: the infinite angle
        // was dropped with its row.
        EXPECT_EQ(dBodyGetQuaternion(p->bodies[5])[0], 1);
    }
}

TEST_F(World, RotatedBodyTurnsAboutItsJointSphere) {
    own_tables t;
    t.bodies[6].rot[2] = 0.5f;  // r_biceps about z, around the shoulder's sphere
    t.bodies[19].rot[0] = 0.3f; // r_foot: turned about its own centre
    ASSERT_EQ(create_world(&t.def), 0);
    player_slot *p = get_player(0);
    dMatrix3 want;
    // The table's three angles are radians passed to ODE's Euler function in order, so comparing
    // with that function also fixes the sign convention.
    dRFromEulerAngles(want, 0, 0, 0.5f);
    const dReal *got = dBodyGetRotation(p->bodies[6]);
    for (int k = 0; k < 12; ++k)
        if (k % 4 != 3) {
            EXPECT_NEAR(got[k], want[k], 1e-12);
        }
    dVector3 sphere;
    dMatrix3 unused;
    geom_world_transform(p->joint_geoms[5], sphere, unused);
    const float *anchor = default_joint_table[5].pos;
    // The sphere must stay at the joint's anchor, here lowered by slot 0's 0.05. The body's centre
    // is what moves to make room for the turn.
    expect_near3(sphere, anchor[0], anchor[1], anchor[2] - 0.05, 1e-9);
    // The biceps's centre moved on a circle about the shoulder's sphere.
    const dReal *centre = dBodyGetPosition(p->bodies[6]);
    const float *row = default_body_table[6].pos;
    // A turn about z keeps the distance in the x-y plane. Slot 0 has no offset in x or y, so the
    // table's values can be used directly.
    EXPECT_NEAR(std::hypot(centre[0] - anchor[0], centre[1] - anchor[1]),
                std::hypot(row[0] - anchor[0], row[1] - anchor[1]), 1e-6);
    // A centre that never moved would pass the distance check above, so this one demands a real
    // displacement.
    EXPECT_GT(std::fabs(centre[1] - (row[1])), 0.05);

    dRFromEulerAngles(want, 0.3f, 0, 0);
    got = dBodyGetRotation(p->bodies[19]);
    for (int k = 0; k < 12; ++k)
        if (k % 4 != 3) {
            EXPECT_NEAR(got[k], want[k], 1e-12);
        }
    // Turned about its own centre, the foot keeps the table's position apart from the slot's -0.05
    // in z.
    expect_near3(dBodyGetPosition(p->bodies[19]), 0.8, 0.9, 0.05, 1e-6);
}

// Sixteen objects (every fourth static) in a ring of sixteen hinges, one hinge naming an
// object that does not exist.
TEST_F(World, FullModFitsAndRebuildsInTheSameRows) {
    mod_definition def = *get_default_mod();
    for (int i = 0; i < ENV_OBJECT_COUNT; ++i) {
        env_object_def &o = def.env_objects[i];
        o.defined = 1;
        // Objects 3, 7, 11 and 15 are static. They get a geom but no body, as checked further
        // down.
        o.flag = i % 4 == 3 ? ENV_FLAG_STATIC : 0;
        o.shape = SHAPE_BOX;
        o.pos[0] = i, o.pos[1] = 5, o.pos[2] = 1;
        o.sides[0] = o.sides[1] = o.sides[2] = 0.5;
        o.mass = 0.1;
        o.friction = 2;
        o.bounce = 0.3;
        env_joint_def &j = def.env_joints[i];
        j.defined = 1;
        j.object_a = i;
        // The modulo closes the ring: joint 14 joins objects 14 and 15, and joint 15 would join 15
        // with 0.
        j.object_b = (i + 1) % ENV_OBJECT_COUNT;
        j.axis[2] = 1;
    }
    // Object indices run from 0 to 15, so 16 names nothing. The message counts joints from 1 and
    // therefore calls index 15 "joint 16".
    def.env_joints[15].object_b = 16;
    testing::internal::CaptureStderr();
    ASSERT_EQ(create_world(&def), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "environment joint 16 joins objects that were not made\n");
    // 422 + 16 + 16 = 454 rows. The refused joint still counts, and the copies of the objects add
    // none of their own.
    const int rows = default_rows + ENV_OBJECT_COUNT + ENV_JOINT_COUNT;
    EXPECT_EQ(get_geom_info_rows(), rows);
    EXPECT_LE(rows, GEOM_INFO_CAPACITY);

    get_mod_tables()->env_state_received = 1;
    reset_env_objects();
    EXPECT_EQ(get_mod_tables()->env_state_received, 0);
    for (int i = 0; i < ENV_OBJECT_COUNT; ++i) {
        SCOPED_TRACE(i);
        for (env_object *o : {get_env_object(i), get_env_object_copy(i)}) {
            ASSERT_NE(o->geom, nullptr);
            expect_near3(dGeomGetPosition(o->geom), i, 5, 1, 1e-12);
            auto *info = static_cast<const geom_info *>(dGeomGetData(o->geom));
            EXPECT_EQ(info->kind, GEOM_ENV_OBJECT);
            EXPECT_EQ(info->index, i);
            EXPECT_DOUBLE_EQ(info->mu, 2);
            EXPECT_DOUBLE_EQ(info->bounce, 0.3);
            EXPECT_EQ(o->body == nullptr, i % 4 == 3);
            if (!o->body) continue;
            // Hinges i - 1 and i, but the last one was not made.
            int hinges = (i > 0) + (i < 15);
            // Object 0 has only hinge 0 because hinge 15 is missing; the other objects with a body
            // have two.
            ASSERT_EQ(dBodyGetNumJoints(o->body), hinges);
            for (int k = 0; k < hinges; ++k) {
                auto *row =
                    static_cast<const geom_info *>(dJointGetData(dBodyGetJoint(o->body, k)));
                // Hinges carry a geom_info row as user data too, which is why joints count towards
                // the table's capacity.
                ASSERT_NE(row, nullptr);
                EXPECT_EQ(row->kind, GEOM_ENV_JOINT);
            }
        }
        EXPECT_EQ(dGeomGetSpace(get_env_object(i)->geom), get_fighter_space());
        EXPECT_EQ(dGeomGetSpace(get_env_object_copy(i)->geom), get_ghost_space());
    }
    // Building the objects again reuses their rows.
    testing::internal::CaptureStderr();
    // Were 32 fresh rows taken each time, the second rebuild would need 454 + 64 = 518, more than
    // the 512 there are. The captured messages are discarded.
    for (int k = 0; k < 10; ++k) create_env_objects();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(get_geom_info_rows(), rows);
    destroy_env_objects();
    for (int i = 0; i < ENV_OBJECT_COUNT; ++i) EXPECT_EQ(get_env_object(i)->geom, nullptr);
}

TEST_F(World, PickRayStartsAboveTheFighters) {
    dGeomID ray = get_pick_ray();
    ASSERT_NE(ray, nullptr);
    EXPECT_EQ(dGeomGetClass(ray), dRayClass);
    EXPECT_EQ(dGeomGetSpace(ray), get_fighter_space());
    EXPECT_DOUBLE_EQ(dGeomRayGetLength(ray), 100);
    dVector3 start, direction;
    dGeomRayGet(ray, start, direction);
    expect_near3(start, 3, 0.2, 2, 1e-12);
    // ODE stores a ray's direction at unit length, so a diagonal (1, 1, 1) reads back as about
    // 0.577 in each component.
    double unit = 1 / std::sqrt(3.0);
    expect_near3(direction, unit, unit, unit, 1e-12);
    // ODE pairs two geoms in a space only if the category bits of one meet the collide bits of the
    // other. With both at 0 the ray hits nothing in a space collision, although it is in the
    // fighters' space.
    EXPECT_EQ(dGeomGetCategoryBits(ray), 0u);
    EXPECT_EQ(dGeomGetCollideBits(ray), 0u);
}

TEST(JointToBody, EveryJointMovesABodyThatLeadsBackToIt) {
    // Mostly the joint number plus one, but joints 1 to 3 and the pair 16 and 17 are out of order,
    // so the mapping cannot be replaced by arithmetic.
    const int expected[JOINT_COUNT] = {0,  3,  4,  2,  5,  6,  7,  8,  9,  10,
                                       11, 12, 13, 14, 15, 16, 18, 17, 19, 20};
    for (int j = 0; j < JOINT_COUNT; ++j) {
        EXPECT_EQ(joint_to_body(j), expected[j]) << j;
        EXPECT_EQ(body_to_joint(joint_to_body(j)), j) << j;
    }
    // Outside 0 to 19 the result is -1, which callers must check before using it as an index.
    for (int j : {-1, 20}) EXPECT_EQ(joint_to_body(j), -1);
}

TEST(BodyToJoint, TableAndOutsideIndices) {
    // The reverse mapping loses one body: 0 and 1 both give joint 0, so going from body 1 to its
    // joint and back ends at body 0.
    const int expected[BODY_COUNT] = {0,  0,  3,  1,  2,  4,  5,  6,  7,  8, 9,
                                      10, 11, 12, 13, 14, 15, 17, 16, 18, 19};
    for (int b = 0; b < BODY_COUNT; ++b) EXPECT_EQ(body_to_joint(b), expected[b]) << b;
    for (int b : {-1, 21}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(body_to_joint(b), -1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "selected_body missing joint for body nr " + std::to_string(b) + "\n");
    }
}

TEST_F(World, BloodDropsAreParkedAndReset) {
    for (int i = 0; i < BLOOD_DROP_COUNT; ++i) {
        SCOPED_TRACE(i);
        blood_drop *d = get_blood_drop(i);
        // New drops stand in a column at y = 10, from height 1 to 256, so no two share a place.
        // The tolerance is 0 because these whole numbers are stored exactly.
        expect_near3(dBodyGetPosition(d->body), 0, 10, i + 1, 0);
        EXPECT_EQ(dBodyIsEnabled(d->body), 0);
        EXPECT_EQ(dGeomGetBody(d->geom), d->body);
        EXPECT_EQ(dGeomGetSpace(d->geom), get_fighter_space());
        EXPECT_DOUBLE_EQ(dGeomSphereGetRadius(d->geom), 0.1);
        EXPECT_EQ(d->life, 0);
        // The size follows from the index alone and so is the same on every run. It lies between
        // 0.005, which drop 0 has, and 0.025, and is separate from the geom's fixed radius of 0.1.
        float size = float(std::fabs(2 * std::sin(std::tan(double(i)))) * 0.01 + 0.005);
        EXPECT_FLOAT_EQ(d->size, size);
        EXPECT_FLOAT_EQ(d->base_size, size);
        dMass mass;
        dBodyGetMass(d->body, &mass);
        EXPECT_DOUBLE_EQ(mass.mass, 0.1);
        auto *info = static_cast<const geom_info *>(dGeomGetData(d->geom));
        EXPECT_EQ(info->kind, GEOM_BLOOD_DROP);
        EXPECT_EQ(info->index, i);
        EXPECT_EQ(info->drop, i);
        EXPECT_EQ(info->player, -1);
    }
    // Makes one drop look as if it were in use, so that the checks after reset_blood cover real
    // clearing and not just values left from the build.
    get_blood_drop(5)->life = 50;
    get_blood_drop(5)->color_index = 4;
    get_blood_drop(5)->part = 9;
    dBodyEnable(get_blood_drop(5)->body);
    reset_blood();
    for (int i = 0; i < BLOOD_DROP_COUNT; ++i) {
        blood_drop *d = get_blood_drop(i);
        // A reset parks the drops elsewhere than the build does, spread along y as well: drop 0 at
        // (0, 20, 2), drop 255 at (0, 275, 257).
        expect_near3(dBodyGetPosition(d->body), 0, i + 20, i + 2, 0);
        EXPECT_EQ(dBodyIsEnabled(d->body), 0);
        // After a reset the geom is off as well as the body, so a parked drop takes no part in
        // collision.
        EXPECT_EQ(dGeomIsEnabled(d->geom), 0);
        EXPECT_EQ(d->life, 0);
        EXPECT_EQ(d->color_index, 0);
        EXPECT_EQ(d->part, 0);
    }
}

} // namespace
