// The scaled fighter layout: factors of 1 move the default figure and resize nothing; other
// factors stretch each row as its group says, arms out from the shoulders.
#include "core/content/body_layout.h"
#include "core/content/default_fighter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct layout {
    body_def bodies[BODY_COUNT + 1];
    joint_def joints[JOINT_COUNT + 1];
};

layout build(float a, float b, float c) {
    layout out = {};
    build_scaled_body_layout(out.bodies, out.joints, a, b, c);
    return out;
}

} // namespace

TEST(body_layout, UnitFactorsMoveTheDefaultFigureAndBringTheHandsIn) {
    const layout l = build(1, 1, 1);
    for (int j = 0; j < JOINT_COUNT; ++j) {
        const joint_def &d = default_joint_table[j];
        EXPECT_FLOAT_EQ(l.joints[j].pos[0], d.pos[0]) << j;
        EXPECT_FLOAT_EQ(l.joints[j].pos[1], d.pos[1] - 1) << j;
        EXPECT_NEAR(l.joints[j].pos[2], d.pos[2] - (j == 0 ? 0.15f : 0.05f), 1e-6) << j;
        EXPECT_FLOAT_EQ(l.joints[j].radius, d.radius) << j;
        EXPECT_STREQ(l.joints[j].name, d.name);
    }
    for (int i = 0; i < BODY_COUNT; ++i) {
        const body_def &d = default_body_table[i];
        const float inset = i == 11 ? 0.05f : i == 12 ? -0.05f : 0;
        EXPECT_NEAR(l.bodies[i].pos[0], d.pos[0] + inset, 1e-6) << i;
        EXPECT_FLOAT_EQ(l.bodies[i].pos[1], d.pos[1] - 1) << i;
        EXPECT_NEAR(l.bodies[i].pos[2], d.pos[2] - (i == 0 ? 0.13f : 0.05f), 1e-6) << i;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(l.bodies[i].sides[k], d.sides[k], 1e-6) << i;
        EXPECT_EQ(l.bodies[i].shape, d.shape);
    }
}

TEST(body_layout, EachGroupStretchesByItsOwnFactors) {
    // a = 4 (thickness), b = 2 (height), c = 0.5 (width and reach).
    const layout l = build(4, 2, 0.5f);
    struct body_case {
        int body;
        float pos[3], sides[3];
    } bodies[] = {
        // The head keeps its size; its height follows the neck's.
        {0, {1, -0.3f, (2.65f - 0.08f) * 0.5f - 0.05f}, {0.2f, 0, 0}},
        // The breast: thickness, height, width.
        {1, {1, -0.2f, 2.2f * 0.5f - 0.05f}, {0.8f, 0.2f, 0.15f}},
        // The right triceps reaches out from the right shoulder at 0.65.
        {7, {0.65f + (0.05f - 0.65f) * 0.5f, -0.2f, 2.3f * 0.5f - 0.05f}, {0.2f, 0.2f, 0.4f}},
        // The left hand: out from the left shoulder, then in; its x side stays.
        {12,
         {1.35f + (2.35f - 1.35f) * 0.5f - 0.05f, -0.3f, 2.3f * 0.5f - 0.05f},
         {0.22f, 0.44f, 0.88f}},
        // A foot only sinks, and its depth follows the thickness.
        {19, {0.8f, -0.2f, 0.05f}, {0.8f, 1, 0.32f}},
        // A thigh capsule: radius 0.48, and a length that would be negative stays 0.01.
        {15, {0.8f, 0, 1.1f * 0.5f - 0.05f}, {0.48f, 0.01f, 0}},
    };
    for (const body_case &c : bodies)
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(l.bodies[c.body].pos[k], c.pos[k], 1e-5) << c.body << " pos " << k;
            EXPECT_NEAR(l.bodies[c.body].sides[k], c.sides[k], 1e-5) << c.body << " side " << k;
        }
    struct joint_case {
        int joint;
        float pos[3];
    } joints[] = {
        {0, {1, -0.2f, (2.5f - 0.1f) * 0.5f - 0.05f}},
        {6, {0.65f + (0.25f - 0.65f) * 0.5f, -0.2f, 2.3f * 0.5f - 0.05f}},
        {11, {1.35f + (2.2f - 1.35f) * 0.5f, -0.2f, 2.3f * 0.5f - 0.05f}},
        {5, {0.65f, -0.2f, 2.3f * 0.5f - 0.05f}}, // the shoulder itself stays
    };
    for (const joint_case &c : joints)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(l.joints[c.joint].pos[k], c.pos[k], 1e-5) << c.joint << " " << k;
    EXPECT_FLOAT_EQ(l.joints[3].radius, 0.28f); // 0.14 x sqrt(4)

    // A longer reach keeps a capsule's length positive: (2r + l) c - 2 r a.
    const layout tall = build(1, 1, 2);
    EXPECT_NEAR(tall.bodies[17].sides[1], (0.26f + 0.3f) * 2 - 0.26f, 1e-5);
}

TEST(body_layout, TheEndRowsAreLeftAlone) {
    layout l = {};
    l.bodies[BODY_COUNT].shape = -1;
    l.joints[JOINT_COUNT].id = 77;
    build_scaled_body_layout(l.bodies, l.joints, 2, 2, 2);
    EXPECT_EQ(l.bodies[BODY_COUNT].shape, -1);
    EXPECT_EQ(l.joints[JOINT_COUNT].id, 77);
}
