/*
 * Tests the double-precision vector and affine helpers: lengths, differences, a distance with a
 * cut-off, the composition of transforms and turning a point about a vertical line. Values that
 * come out exact are compared for equality; those that pass through a division, sine or cosine get
 * a tolerance of 1e-12. Composition is checked against a plain application of the matrices written
 * out here, one after the other.
 */
#include "core/base/vec3d.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const double pi = 3.14159265358979323846;

void expect_vec_near(const vec3d &actual, const vec3d &expected, double tolerance = 1e-12) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Each row holds three linear coefficients and then the translation in column 3. This is the
// reference that affine_compose is measured against.
vec3d apply(const affine3x4 &a, const vec3d &p) {
    const double(*m)[4] = a.m;
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

TEST(Vec3d, LengthsDifferenceAndDirection) {
    EXPECT_EQ(vec3d_length_xyz(3, 4, 12), 13);
    EXPECT_EQ(vec3d_length({-3, 4, -12}), 13);
    EXPECT_EQ(vec3d_length_sq({-3, 4, -12}), 169);
    vec3d d = vec3d_sub({1, 2, 3}, {4, -2, 3.5});
    EXPECT_EQ(d.x, -3);
    EXPECT_EQ(d.y, 4);
    EXPECT_EQ(d.z, -0.5);
    expect_vec_near(vec3d_normalized({0, 3, -4}), {0, 0.6, -0.8});
}

TEST(Vec3d, ResultsAreIndependentValues) {
    // Each call has a result of its own: an earlier one is not overwritten by a later one.
    vec3d first = vec3d_sub({1, 1, 1}, {0, 0, 0});
    vec3d second = vec3d_sub({5, 5, 5}, {0, 0, 0});
    EXPECT_EQ(first.x, 1);
    EXPECT_EQ(second.x, 5);
}

// The limit itself still counts: (3, 4, 0) apart is exactly 5 and stays 5, while 4.999 becomes 0.
TEST(Vec3d, DistanceBelowFiveCountsAsZero) {
    struct {
        vec3d a, b;
        double distance;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}, 0},          {{1, 1, 1}, {1, 1, 5.999}, 0},
        {{1, 1, 1}, {4, 5, 1}, 5},          {{-1, 2, 0}, {2, -2, 12}, 13},
        {{0, 0, 0}, {0, -4.9999999, 0}, 0},
    };
    for (auto &c : cases) EXPECT_EQ(vec3d_distance_min5(c.a, c.b), c.distance);
}

// Composing A with B must act on p like A(B(p)). Both orders of the two turns are tried, so
// swapped operands would show, and skew is no rotation, so a shortcut that relies on orthonormal
// rows would fail.
TEST(Affine, ComposeAppliesTheSecondTransformFirst) {
    const double c = std::cos(0.4), s = std::sin(0.4);
    const affine3x4 turn_z = {{{c, -s, 0, 1.5}, {s, c, 0, -2}, {0, 0, 1, 0.25}}};
    const affine3x4 turn_x = {{{1, 0, 0, -3}, {0, c, -s, 4}, {0, s, c, 7}}};
    const affine3x4 skew = {{{2, 0.5, 0, 0}, {0, 1, 0, 1}, {0.25, 0, 3, -1}}};
    const vec3d points[] = {{0, 0, 0}, {1, 2, 3}, {-4, 0.5, 9}};
    const affine3x4 *pairs[][2] = {
        {&turn_z, &turn_x}, {&turn_x, &turn_z}, {&skew, &turn_z}, {&turn_x, &skew}};
    for (auto &pair : pairs) {
        affine3x4 both = affine_compose(*pair[0], *pair[1]);
        for (const vec3d &p : points)
            expect_vec_near(apply(both, p), apply(*pair[0], apply(*pair[1], p)));
    }
}

// With angle 0 any error in finding a point's direction from the centre shows directly. The points
// lie on different sides, including dx = 0, where a plain dy / dx would divide by zero.
TEST(RotateAboutVertical, AngleZeroReturnsEveryPoint) {
    const vec3d centre = {2, -1, 0.5};
    const vec3d points[] = {
        {5, -1, 3}, {-4, -1, 3}, // level with the centre, either side
        {2, 7, -2}, {2, -9, -2}, // straight above and below (dx = 0)
        {3, 1, 0},  {-3, 2, 0},  {-1, -6, 0},
        {8, -3, 0}, {2, -1, 40}, // on the vertical line itself
    };
    for (const vec3d &p : points) {
        SCOPED_TRACE(testing::Message() << p.x << " " << p.y << " " << p.z);
        expect_vec_near(rotate_point_about_vertical(centre, p, 0), p);
    }
}

// First row: the offset from the centre is (3, 0), a quarter turn makes it (0, 3), and adding the
// centre gives (1, 5). The height 9 is the point's own; the centre's 5 plays no part.
TEST(RotateAboutVertical, TurnsCounterclockwiseSeenFromAbove) {
    struct {
        vec3d centre, point;
        double angle;
        vec3d turned;
    } cases[] = {
        {{1, 2, 5}, {4, 2, 9}, pi / 2, {1, 5, 9}},
        {{1, 2, 5}, {1, 5, 9}, pi / 2, {-2, 2, 9}},
        {{1, 2, 5}, {1, -1, 9}, pi / 2, {4, 2, 9}},
        {{1, 2, 5}, {-2, 2, 9}, pi, {4, 2, 9}},
        {{0, 0, 0}, {1, 1, 0}, -pi / 4, {std::sqrt(2.0), 0, 0}},
        {{0, 0, 0}, {-1, -1, 0}, pi / 4, {0, -std::sqrt(2.0), 0}},
        // dx is -0 here: the polar angle is still +90 degrees, not -90
        {{0, 0, 0}, {-0.0, 2, 1}, 0, {0, 2, 1}},
        {{0, 0, 0}, {-0.0, 2, 1}, pi / 2, {-2, 0, 1}},
        {{0, 0, 0}, {-0.0, -2, 1}, pi / 2, {2, 0, 1}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << " " << c.point.y << " by " << c.angle);
        expect_vec_near(rotate_point_about_vertical(c.centre, c.point, c.angle), c.turned);
    }
}

// On the axis the offset is zero and has no direction, yet an angle of 1.0 must leave x and y
// exact. The z that comes back is the point's -7, not the centre's 0.
TEST(RotateAboutVertical, CentreComesBackUnchanged) {
    vec3d p = rotate_point_about_vertical({3, 4, 0}, {3, 4, -7}, 1.0);
    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(p.y, 4);
    EXPECT_EQ(p.z, -7);
}

} // namespace
