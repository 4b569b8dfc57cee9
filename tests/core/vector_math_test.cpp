/*
 * Tests the float vector and 3x3 matrix helpers: normalizing, packing normals into texture range,
 * products and rotations. Two conventions differ from the textbook and are pinned here: the matrix
 * product transposes its second operand, and rotations turn in the negative sense about their
 * axis. Callers depend on both, so a change of sign or order has to fail here. Inputs with exact
 * float results are compared for equality, the others within a small tolerance.
 */
#include "core/base/vector_math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const float pi = 3.14159265358979f;

void expect_vec_near(vec3f actual, vec3f expected, float tolerance = 1e-6f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void expect_vec_eq(vec3f actual, vec3f expected) {
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.z, expected.z);
}

float dot(vec3f a, vec3f b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The right-handed product, x cross y = z. The rotation test reads the direction of a turn from
// its sign.
vec3f cross(vec3f a, vec3f b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A matrix with no symmetry, so any swap of rows, columns or operands shows.
const mat3 a_mat = {{1, 2, 3, 4, 5, 6, 7, 8, 10}};
// Small integers and halves: the products below are exact in float, so they can be compared with
// EXPECT_EQ.
const mat3 b_mat = {{2, -1, 0, 3, 0.5f, 4, -2, 1, 1}};

// A zero vector has no direction; dividing by its length would give NaN. Both the in-place and the
// returning forms must give zeros instead.
TEST(Normalize, ZeroVectorStaysZeroAndReportsZeroFactor) {
    vec3f v = {0, 0, 0};
    EXPECT_EQ(fvec3_normalize(v), 0.0f);
    expect_vec_eq(v, {0, 0, 0});
    expect_vec_eq(fvec3_normalized({0, 0, 0}), {0, 0, 0});
    vec3f w = {0, 0, 0};
    vec3f_normalize(w);
    expect_vec_eq(w, {0, 0, 0});
    expect_vec_eq(vec3f_normalized({0, 0, 0}), {0, 0, 0});
}

TEST(Normalize, ScalesToUnitLengthAndReturnsTheFactor) {
    vec3f v = {3, 0, -4};
    // The return value is the factor applied, not the length: (3, 0, -4) has length 5, so it is 1
    // / 5.
    EXPECT_FLOAT_EQ(fvec3_normalize(v), 0.2f);
    expect_vec_near(v, {0.6f, 0, -0.8f});
    expect_vec_near(fvec3_normalized({0, 2, 0}), {0, 1, 0});

    vec3f w = {0, 0, 2};
    vec3f_normalize(w);
    expect_vec_eq(w, {0, 0, 1});
    expect_vec_near(vec3f_normalized({-2, 2, 1}), {-2.0f / 3, 2.0f / 3, 1.0f / 3});
}

TEST(Normalize, UnitVectorIsLeftUntouched) {
    vec3f v = {1, 0, 0};
    vec3f_normalize(v);
    expect_vec_eq(v, {1, 0, 0});
}

// The vector is normalized first, then each component c becomes c * 0.5 + 0.5. (0, 0, 5) becomes
// (0, 0, 1) and then (0.5, 0.5, 1). The zero vector stays zero and lands in the middle of the
// range.
TEST(PackNormal, MapsDirectionsIntoTheTextureRange) {
    struct {
        vec3f in, packed;
    } cases[] = {
        {{0, 0, 5}, {0.5f, 0.5f, 1}},
        {{-3, 0, 0}, {0, 0.5f, 0.5f}},
        {{0, -0.25f, 0}, {0.5f, 0, 0.5f}},
        {{0, 0, 0}, {0.5f, 0.5f, 0.5f}},
    };
    for (auto &c : cases) {
        vec3f v = c.in;
        vec3f_pack_normal(v);
        expect_vec_near(v, c.packed);
    }
}

TEST(Vec3fAdd, AddsComponentwise) {
    expect_vec_eq(vec3f_add({1, 2, 3}, {-4, 0.5f, 3}), {-3, 2.5f, 6});
}

// The nine elements are stored row by row. The first result uses row (1, 2, 3): 1 - 2 + 6 = 5. The
// transpose uses column (1, 4, 7): 1 - 4 + 14 = 11.
TEST(Mat3, MultipliesVectorsByTheMatrixAndItsTranspose) {
    expect_vec_eq(mat3_mul_vec3(a_mat, {1, -1, 2}), {5, 11, 19});
    expect_vec_eq(mat3t_mul_vec3(a_mat, {1, -1, 2}), {11, 13, 17});
}

// Element 1, for instance, is (2, 3, -2) from b dotted with (2, 5, 8) from a: 4 + 15 - 16 = 3.
TEST(Mat3, ProductIsTransposeOfSecondTimesFirst) {
    // Element (i, j) is column i of b dotted with column j of a.
    mat3 expected = {{0, 3, 4, 8, 8.5f, 10, 23, 28, 34}};
    mat3 product = mat3_mul(a_mat, b_mat);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(product.m[i], expected.m[i]) << "element " << i;
}

TEST(Mat3, ScaleMultipliesEveryElement) {
    mat3 scaled = mat3_scale(a_mat, -0.5f);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(scaled.m[i], a_mat.m[i] * -0.5f);
}

TEST(Rotation, TurnsInTheNegativeSenseAboutTheAxis) {
    // A quarter turn about +z takes +x to -y (and +y to +x).
    vec3f v = {1, 0, 0};
    vec3_rotate_by_vector(v, {0, 0, pi / 2});
    expect_vec_near(v, {0, -1, 0});
    vec3f w = {0, 1, 0};
    // The last two arguments are the cosine and then the sine; 0 and 1 make a quarter turn with no
    // rounding, hence the exact comparison.
    vec3_rotate_axis(w, {0, 0, 1}, 0, 1);
    expect_vec_eq(w, {1, 0, 0});
}

// No axis can be derived from a zero vector, so the input must come back bit for bit rather than
// as NaN.
TEST(Rotation, ZeroRotationVectorLeavesTheVector) {
    vec3f v = {0.3f, -2, 7};
    vec3_rotate_by_vector(v, {0, 0, 0});
    expect_vec_eq(v, {0.3f, -2, 7});
}

// The angle is the length of r in radians: (2, 1, -2) turns by 3. The dot product of the parts
// across the axis fixes the size of the turn, but cosine is the same for both directions, so the
// cross product along k is needed to fix the sign.
TEST(Rotation, KeepsLengthAndAxisComponentAndTurnsByTheLengthOfTheVector) {
    struct {
        vec3f v, r;
    } cases[] = {
        {{1, 2, 3}, {0.3f, -0.4f, 1.2f}},
        {{-5, 0.5f, 2}, {2, 1, -2}},
        {{0, 0, 1}, {1, 0, 0}},
    };
    for (auto &c : cases) {
        vec3f k = fvec3_normalized(c.r);
        float angle = std::sqrt(dot(c.r, c.r));
        vec3f turned = c.v;
        vec3_rotate_by_vector(turned, c.r);
        EXPECT_NEAR(dot(turned, turned), dot(c.v, c.v), 1e-4f);
        EXPECT_NEAR(dot(turned, k), dot(c.v, k), 1e-5f);
        // The parts across the axis: the turn from before to after is -angle about k.
        vec3f before = vec3f_add(c.v, {-k.x * dot(c.v, k), -k.y * dot(c.v, k), -k.z * dot(c.v, k)});
        vec3f after = vec3f_add(
            turned, {-k.x * dot(turned, k), -k.y * dot(turned, k), -k.z * dot(turned, k)});
        float across = dot(before, before);
        EXPECT_NEAR(dot(before, after), across * std::cos(angle), 1e-4f);
        EXPECT_NEAR(dot(cross(before, after), k), -across * std::sin(angle), 1e-4f);
    }
}

TEST(Rotation, MatrixRotationTurnsEachColumn) {
    mat3 m = {{1, 0, 0, 0, 1, 0, 0, 0, 1}};
    // The columns sit in elements 0, 3, 6 and so on: the first, (1, 0, 0), becomes (0, -1, 0),
    // which puts the -1 in element 3.
    mat3_rotate_by_vector_nz(m, {0, 0, pi / 2});
    // Columns were x, y, z; they become -y, x, z.
    const mat3 expected = {{0, 1, 0, -1, 0, 0, 0, 0, 1}};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(m.m[i], expected.m[i], 1e-6f) << "element " << i;

    mat3 n = a_mat;
    // In terms of rows, the old third row moves up to second, and the old second row goes to
    // third, negated.
    mat3_rotate_axis(n, {1, 0, 0}, 0, 1);
    // About +x, negative sense: (x, y, z) -> (x, z, -y) for every column.
    const mat3 expected_n = {{1, 2, 3, 7, 8, 10, -4, -5, -6}};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(n.m[i], expected_n.m[i]) << "element " << i;
}

TEST(Rotation, MatrixRotationByZeroVectorDoesNothing) {
    mat3 m = a_mat;
    mat3_rotate_by_vector_nz(m, {0, 0, 0});
    for (int i = 0; i < 9; ++i) EXPECT_EQ(m.m[i], a_mat.m[i]);
}

} // namespace
