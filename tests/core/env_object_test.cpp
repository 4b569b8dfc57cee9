/*
 * Checks the environment objects and the hinges between them against a real ODE world. A test
 * fills a record, creates the object from it and, where placing matters, resets it: creation makes
 * the geom and, unless the object is static, a sleeping body, while the reset puts both in place
 * and wakes the body. Forces, thrust and mass changes work on the created object and its copy of
 * the record. Creation refuses sizes, masses or axes that the engine could not take and leaves
 * null pointers behind. Hinges are destroyed before the objects they join.
 */
#include "core/sim/env_object.h"

#include "core/state/mod_definition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// A real ODE world and space for each case.
class EnvObject : public testing::Test {
  protected:
    dWorldID world = nullptr;
    dSpaceID space = nullptr;
    int info = 0; // stands in for the object's geom_info row

    void SetUp() override {
        // ODE must be started before any world or space is made, and closed after both are gone.
        dInitODE2(0);
        world = dWorldCreate();
        space = dHashSpaceCreate(nullptr);
    }
    void TearDown() override {
        // Destroying the space also destroys geoms still in it, so a test that stopped halfway
        // leaves nothing for the next one.
        dSpaceDestroy(space);
        dWorldDestroy(world);
        dCloseODE();
    }

    env_object_record record(int shape, double d0, double d1, double d2, double mass) {
        env_object_record r;
        // Everything not set here is 0: no force, no thrust and no static flag, so the default
        // object has a body. Tests change single fields afterwards.
        std::memset(&r, 0, sizeof r);
        r.space = space;
        r.world = world;
        r.pos[0] = 1;
        r.pos[1] = -2;
        r.pos[2] = 0.75;
        r.shape = static_cast<body_shape>(shape);
        // A sphere uses only the first size as its radius, a box all three as full lengths, and a
        // cylinder the first as radius and the second as length.
        r.dims[0] = d0;
        r.dims[1] = d1;
        r.dims[2] = d2;
        r.category_bits = 0x20;
        r.collide_bits = 0x1FBF;
        r.user_data = &info;
        r.total_mass = mass;
        // Euler angles in radians, all different and not 0, so that a swapped or dropped angle
        // shows in the matrix.
        r.rot[0] = 0.3;
        r.rot[1] = -0.4;
        r.rot[2] = 1.2;
        return r;
    }
};

void expect_mass_equal(const dMass &a, const dMass &b) {
    EXPECT_DOUBLE_EQ(a.mass, b.mass);
    // The inertia tensor is stored like an ODE rotation, 3 rows of 4, so entries 0, 5 and 10 are
    // the moments about x, y and z.
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(a.I[i], b.I[i], 1e-12) << i;
}

// The expected mass comes from ODE's own functions for the same shape and total, so the test holds
// the object to the engine's formulas and not to fixed numbers.
TEST_F(EnvObject, EachShapeGetsItsGeomAndTheMassOdeComputesForIt) {
    struct shape_case {
        int shape;
        double dims[3];
        int geom_class;
    } cases[] = {
        {SHAPE_SPHERE, {0.3, 0, 0}, dSphereClass},
        {SHAPE_BOX, {0.2, 0.4, 0.6}, dBoxClass},
        {SHAPE_CYLINDER, {0.1, 0.5, 0}, dCapsuleClass},
    };
    for (const shape_case &c : cases) {
        env_object object;
        env_object_record r = record(c.shape, c.dims[0], c.dims[1], c.dims[2], 0.7);
        ASSERT_EQ(env_object_create(&object, &r), 0);
        ASSERT_NE(object.body, nullptr);
        EXPECT_EQ(dGeomGetClass(object.geom), c.geom_class);
        EXPECT_EQ(dGeomGetBody(object.geom), object.body);
        EXPECT_EQ(dGeomGetCategoryBits(object.geom), 0x20u);
        EXPECT_EQ(dGeomGetCollideBits(object.geom), 0x1FBFu);
        EXPECT_EQ(dGeomGetData(object.geom), &info);
        EXPECT_EQ(dBodyGetData(object.body), &info);
        // The body sleeps until the first reset, but the geom is enabled at once and can already
        // take part in collisions.
        EXPECT_FALSE(dBodyIsEnabled(object.body));
        EXPECT_TRUE(dGeomIsEnabled(object.geom));

        dMass expected, given;
        if (c.shape == SHAPE_SPHERE) {
            EXPECT_DOUBLE_EQ(dGeomSphereGetRadius(object.geom), 0.3);
            dMassSetSphereTotal(&expected, 0.7, 0.3);
        } else if (c.shape == SHAPE_BOX) {
            dVector3 lengths;
            dGeomBoxGetLengths(object.geom, lengths);
            EXPECT_DOUBLE_EQ(lengths[2], 0.6);
            dMassSetBoxTotal(&expected, 0.7, 0.2, 0.4, 0.6);
        } else {
            dReal radius, length;
            dGeomCapsuleGetParams(object.geom, &radius, &length);
            EXPECT_DOUBLE_EQ(radius, 0.1);
            EXPECT_DOUBLE_EQ(length, 0.5);
            // The capsule geom lies along local z, its mass along y: the smallest moment of
            // inertia is about y.
            dMassSetCapsuleTotal(&expected, 0.7, 2, 0.1, 0.5);
            EXPECT_LT(object.mass.I[5], object.mass.I[0]);
            EXPECT_DOUBLE_EQ(object.mass.I[0], object.mass.I[10]);
        }
        expect_mass_equal(object.mass, expected);
        // The mass is held both in the object and in the body. They have to agree, as ODE moves
        // the body by its own copy.
        dBodyGetMass(object.body, &given);
        expect_mass_equal(given, expected);
        env_object_destroy(&object);
        EXPECT_EQ(object.geom, nullptr);
    }
    // Destroying each object must take its geom out of the space; one left behind would still
    // collide.
    EXPECT_EQ(dSpaceGetNumGeoms(space), 0);
}

TEST_F(EnvObject, ResetPlacesTurnsAndWakesTheObject) {
    env_object object;
    env_object_record r = record(SHAPE_BOX, 0.5, 0.5, 0.5, 0.1);
    ASSERT_EQ(env_object_create(&object, &r), 0);
    // Each value differs from what the reset must produce, so every check below fails if the reset
    // skips that part.
    dBodySetLinearVel(object.body, 3, 0, 0);
    dBodySetAngularVel(object.body, 0, 2, 0);
    dBodySetPosition(object.body, 9, 9, 9);
    env_object_reset(&object);

    // The position is read through the geom, which follows its body, so this also shows that the
    // two are still linked.
    const dReal *pos = dGeomGetPosition(object.geom);
    EXPECT_DOUBLE_EQ(pos[0], 1);
    EXPECT_DOUBLE_EQ(pos[1], -2);
    EXPECT_DOUBLE_EQ(pos[2], 0.75);
    dMatrix3 expected;
    dRFromEulerAngles(expected, 0.3, -0.4, 1.2);
    const dReal *rotation = dBodyGetRotation(object.body);
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(rotation[i], expected[i], 1e-12) << i;
    EXPECT_TRUE(dBodyIsEnabled(object.body));
    EXPECT_EQ(dBodyGetLinearVel(object.body)[0], 0);
    EXPECT_EQ(dBodyGetAngularVel(object.body)[1], 0);
    env_object_destroy(&object);
}

// A static object is a geom alone, so the world cannot move it. The force and thrust calls must
// accept the missing body, and clearing must still zero the force in the record.
TEST_F(EnvObject, AStaticObjectHasNoBodyAndIgnoresForces) {
    env_object object;
    env_object_record r = record(SHAPE_SPHERE, 0.4, 0, 0, 0.2);
    r.flags = ENV_FLAG_STATIC;
    r.force[2] = 5;
    // With a period of 1 every frame is a thrust frame, so the call for frame 0 gets as far as the
    // missing body instead of returning early.
    r.thrust_frames = 1;
    ASSERT_EQ(env_object_create(&object, &r), 0);
    EXPECT_EQ(object.body, nullptr);
    EXPECT_EQ(dGeomGetBody(object.geom), nullptr);
    env_object_reset(&object);
    EXPECT_DOUBLE_EQ(dGeomGetPosition(object.geom)[1], -2);
    env_object_apply_force(&object);
    env_object_apply_thrust(&object, 0);
    env_object_clear_force(&object);
    EXPECT_EQ(object.record.force[2], 0);
    env_object_destroy(&object);
}

// Some of these values are positive and are still refused. A box of 1e200 a side has a volume past
// the range of a double, and a sphere of radius 1e10 and mass 1e300 a moment of about 4e319. NaN
// compares false with everything, so the check has to ask for greater than 0 and not reject what
// is 0 or less.
TEST_F(EnvObject, SizesAndMassesThatAreNotPositiveNeverReachTheEngine) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct bad_case {
        int shape;
        double d0, d1, d2, mass;
    } cases[] = {
        {SHAPE_SPHERE, 0, 1, 1, 1},
        {SHAPE_SPHERE, -0.1, 0, 0, 1},
        {SHAPE_BOX, 1, 1, 0, 1},
        {SHAPE_BOX, 1, -1, 1, 1},
        {SHAPE_CYLINDER, 0.1, 0, 0, 1},
        {SHAPE_CYLINDER, 0, 0.5, 0, 1},
        {SHAPE_BOX, 1, 1, 1, 0},
        {SHAPE_BOX, 1, 1, 1, -2},
        {SHAPE_SPHERE, nan, 0, 0, 1},
        {SHAPE_SPHERE, 1, 0, 0, nan},
        {SHAPE_BOX, 1e200, 1e200, 1e200, 1},
        {SHAPE_SPHERE, 1e10, 0, 0, 1e300},
        {3, 1, 1, 1, 1},
    };
    for (const bad_case &c : cases) {
        // Left uninitialised on purpose of the check below: creation must set both pointers to
        // null itself, even when it refuses, or the reset and destroy calls would follow garbage.
        env_object object;
        env_object_record r = record(c.shape, c.d0, c.d1, c.d2, c.mass);
        testing::internal::CaptureStderr();
        EXPECT_EQ(env_object_create(&object, &r), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Environment object refused: its sizes and mass must be positive\n");
        EXPECT_EQ(object.geom, nullptr);
        EXPECT_EQ(object.body, nullptr);
        env_object_reset(&object);   // harmless on a refused object
        env_object_destroy(&object); // likewise
    }
    EXPECT_EQ(dSpaceGetNumGeoms(space), 0);
}

TEST_F(EnvObject, SetMassRecomputesByShapeAndRefusesNonPositiveTotals) {
    env_object object;
    env_object_record r = record(SHAPE_CYLINDER, 0.1, 0.5, 0, 0.7);
    ASSERT_EQ(env_object_create(&object, &r), 0);
    EXPECT_EQ(env_object_set_mass(&object, 2), 0);
    dMass expected;
    // The first 2 is the new total mass, the second the y axis.
    dMassSetCapsuleTotal(&expected, 2, 2, 0.1, 0.5);
    expect_mass_equal(object.mass, expected);
    EXPECT_EQ(object.record.total_mass, 2);
    // Infinity is above 0 but not finite, so it is refused too. After each refusal the mass, the
    // inertia and the record must still be those of the last good call.
    for (double bad : {0.0, -1.0, std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(env_object_set_mass(&object, bad), 1);
        expect_mass_equal(object.mass, expected);
        EXPECT_EQ(object.record.total_mass, 2);
    }
    env_object_destroy(&object);
}

TEST_F(EnvObject, ForceThrustAndClear) {
    env_object object;
    env_object_record r = record(SHAPE_BOX, 0.5, 0.5, 0.5, 0.1);
    r.force[0] = 1.5;
    r.thrust_frames = 4;
    r.thrust[2] = 9;
    ASSERT_EQ(env_object_create(&object, &r), 0);
    env_object_apply_force(&object);
    EXPECT_EQ(dBodyGetForce(object.body)[0], 1.5);
    // Thrust fires on frames that the period divides: 6 % 4 is 2, so nothing happens, and 8 % 4 is
    // 0.
    env_object_apply_thrust(&object, 6); // not a multiple of 4: the force stays
    EXPECT_EQ(dBodyGetForce(object.body)[0], 1.5);
    env_object_apply_thrust(&object, 8);
    // Thrust replaces the force on the body and does not add to it, which is why the 1.5 along x
    // is gone once the 9 along z is set. No step is taken here, as a step would clear the forces
    // as well.
    EXPECT_EQ(dBodyGetForce(object.body)[0], 0);
    EXPECT_EQ(dBodyGetForce(object.body)[2], 9);
    env_object_clear_force(&object);
    EXPECT_EQ(dBodyGetForce(object.body)[2], 0);
    // Clearing zeroes the force in the record too, so applying it again adds nothing.
    env_object_apply_force(&object);
    EXPECT_EQ(dBodyGetForce(object.body)[0], 0); // the constant force is gone too
    env_object_destroy(&object);
}

TEST_F(EnvObject, HingeJoinsTwoObjectsOrAnObjectAndTheWorld) {
    env_object a, b, fixed;
    env_object_record ra = record(SHAPE_BOX, 0.5, 0.5, 0.5, 0.1);
    env_object_record rb = record(SHAPE_SPHERE, 0.2, 0, 0, 0.1);
    env_object_record rf = record(SHAPE_BOX, 1, 1, 1, 1);
    // Without a body of its own, this object stands for the world when it is joined.
    rf.flags = ENV_FLAG_STATIC;
    ASSERT_EQ(env_object_create(&a, &ra), 0);
    ASSERT_EQ(env_object_create(&b, &rb), 0);
    ASSERT_EQ(env_object_create(&fixed, &rf), 0);
    // The objects must be in place before the hinge is made, because ODE stores the anchor
    // relative to the bodies.
    env_object_reset(&a);
    env_object_reset(&b);

    env_joint_record jr = {world, {1, -2, 1}, {0, 0, 1}, 0.5f, -0.25f, 3, 0.5f};
    env_joint hinge, to_world;
    ASSERT_EQ(env_joint_create(&hinge, &jr, &a, &b), 0);
    EXPECT_EQ(dJointGetBody(hinge.joint, 0), a.body);
    EXPECT_EQ(dJointGetBody(hinge.joint, 1), b.body);
    dVector3 anchor, axis;
    dJointGetHingeAnchor(hinge.joint, anchor);
    dJointGetHingeAxis(hinge.joint, axis);
    EXPECT_NEAR(anchor[2], 1, 1e-12);
    EXPECT_NEAR(axis[2], 1, 1e-12);
    struct param_case {
        int param;
        double value;
    } params[] = {{dParamLoStop, -0.25}, {dParamHiStop, 0.5},       {dParamFMax, 3},
                  {dParamVel, 0.5},      {dParamFudgeFactor, 0.05}, {dParamStopERP, 0.1},
                  {dParamCFM, 0.9},      {dParamStopCFM, 0.9}};
    for (const param_case &p : params)
        EXPECT_NEAR(dJointGetHingeParam(hinge.joint, p.param), p.value, 1e-7) << p.param;

    // Moving a body moves the anchor with it; the reset puts the anchor back.
    dBodySetPosition(b.body, 5, 5, 5);
    env_joint_reset(&hinge);
    dJointGetHingeAnchor(hinge.joint, anchor);
    EXPECT_NEAR(anchor[0], 1, 1e-12);
    EXPECT_NEAR(anchor[1], -2, 1e-12);

    ASSERT_EQ(env_joint_create(&to_world, &jr, &a, &fixed), 0);
    // ODE shows an attachment to the world as a null body, so the static object does not appear in
    // the joint.
    EXPECT_EQ(dJointGetBody(to_world.joint, 1), nullptr);
    // One step makes the engine solve both hinges while they share object a.
    dWorldStep(world, 0.01);

    env_joint_destroy(&hinge);
    env_joint_destroy(&to_world);
    EXPECT_EQ(hinge.joint, nullptr);
    env_object_destroy(&a);
    env_object_destroy(&b);
    env_object_destroy(&fixed);
}

TEST_F(EnvObject, AHingeWithoutAxisOrBetweenOneObjectIsRefused) {
    env_object a;
    env_object_record ra = record(SHAPE_BOX, 0.5, 0.5, 0.5, 0.1);
    ASSERT_EQ(env_object_create(&a, &ra), 0);
    env_joint_record zero_axis = {world, {0, 0, 0}, {0, 0, 0}, 0, 0, 0, 0};
    // The z part alone would be a usable axis, so this shows that a single NaN is enough to refuse
    // it.
    env_joint_record nan_axis = {world, {0, 0, 0}, {NAN, 0, 1}, 0, 0, 0, 0};
    env_joint_record good = {world, {0, 0, 0}, {1, 0, 0}, 0, 0, 0, 0};
    env_joint joint;
    const char *message = "Environment object joint refused: it needs an axis and two different "
                          "objects\n";
    for (const env_joint_record *r : {&zero_axis, &nan_axis}) {
        testing::internal::CaptureStderr();
        // A null second object stands for the world in these calls, leaving the axis as the reason
        // for the refusal. The last case has a good axis and fails because both ends are the same
        // object.
        EXPECT_EQ(env_joint_create(&joint, r, &a, nullptr), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), message);
        EXPECT_EQ(joint.joint, nullptr);
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(env_joint_create(&joint, &good, &a, &a), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), message);
    // The refused joint holds a null pointer, and destroying it must do nothing.
    env_joint_destroy(&joint);
    env_object_destroy(&a);
}

} // namespace
