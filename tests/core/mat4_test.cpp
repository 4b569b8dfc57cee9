#include "core/base/mat4.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

float at(const mat4 &a, int r, int c) {
    return a.m[r + 4 * c];
}

void expect_mat_eq(const mat4 &actual, const mat4 &expected) {
    for (int i = 0; i < 16; ++i) EXPECT_EQ(actual.m[i], expected.m[i]) << "element " << i;
}

// The textbook product, every term, summed in the order k = 0..3.
mat4 naive_product(const mat4 &a, const mat4 &b) {
    mat4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += at(a, r, k) * at(b, k, c);
            out.m[r + 4 * c] = sum;
        }
    return out;
}

// Gauss-Jordan elimination in exact rationals; the matrix arrives as 16 hexadecimal floats in
// column-major order and the inverse leaves the same way (as decimal doubles).
const char *exact_inverse_script = R"(import sys
from fractions import Fraction
v = [Fraction(float.fromhex(x)) for x in sys.argv[1:17]]
m = [[v[r + 4 * c] for c in range(4)] + [Fraction(int(r == c)) for c in range(4)] for r in range(4)]
for col in range(4):
    pivot = next((r for r in range(col, 4) if m[r][col] != 0), None)
    if pivot is None:
        print("singular")
        sys.exit(0)
    m[col], m[pivot] = m[pivot], m[col]
    m[col] = [x / m[col][col] for x in m[col]]
    for r in range(4):
        if r != col:
            m[r] = [x - m[r][col] * y for x, y in zip(m[r], m[col])]
print(" ".join(repr(float(m[r][4 + c])) for c in range(4) for r in range(4)))
)";

std::vector<double> exact_inverse(const mat4 &a) {
    write_file("inverse.py", exact_inverse_script);
    std::string command = "python3 inverse.py";
    for (float x : a.m) {
        char hex[64];
        std::snprintf(hex, sizeof hex, " %a", static_cast<double>(x));
        command += hex;
    }
    int status = -1;
    std::istringstream out(run_command(command, &status));
    EXPECT_EQ(status, 0);
    std::vector<double> inverse;
    for (double x; out >> x;) inverse.push_back(x);
    return inverse;
}

TEST(Mat4, SetFillsInIndexOrderWhichIsColumnMajor) {
    mat4 a = mat4_set(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(a.m[i], i);
    EXPECT_EQ(at(a, 1, 3), 13); // the translation's y
}

TEST(Mat4, IdentityScalingTransposeScaleAndDivide) {
    expect_mat_eq(mat4_identity(), mat4_set(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
    expect_mat_eq(mat4_scaling({2, -3, 0.5f}),
                  mat4_set(2, 0, 0, 0, 0, -3, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1));

    mat4 a = mat4_set(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    expect_mat_eq(mat4_transpose(a),
                  mat4_set(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15));
    mat4 scaled = mat4_scale(a, -2), halved = mat4_divide(a, 4);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(scaled.m[i], -2.0f * i);
        EXPECT_EQ(halved.m[i], i / 4.0f);
    }
    // Dividing by exactly 0 or 1 copies.
    expect_mat_eq(mat4_divide(a, 0), a);
    expect_mat_eq(mat4_divide(a, 1), a);
}

TEST(Mat4, TransformPointUsesTheUpperRowsOnly) {
    // A bottom row that would matter to a projective transform, which this ignores.
    mat4 a = mat4_set(1, 2, 3, 7, 4, 5, 6, 9, 7, 8, 10, 11, 0.5f, -1, 2, 13);
    vec3f p = mat4_transform_point(a, 1, -1, 2);
    EXPECT_EQ(p.x, 1 - 4 + 14 + 0.5f);
    EXPECT_EQ(p.y, 2 - 5 + 16 - 1);
    EXPECT_EQ(p.z, 3 - 6 + 20 + 2);
}

// Every pairing of affine and non-affine operands, including bottom rows that are nearly
// affine (a fast path taken on them would drop real terms), agrees with the full product.
TEST(Mat4, ProductMatchesTheFullProductForEveryKindOfOperand) {
    const float bottom_rows[][4] = {
        {0, 0, 0, 1},     // affine
        {0, 0, 0, 2},     // w scaled
        {0, 0, 0.25f, 1}, // projective term
        {-1, 0.5f, 2, 0}, // general
    };
    std::mt19937 random(113);
    std::uniform_real_distribution<float> element(-4, 4);
    auto make = [&](const float *bottom) {
        mat4 a;
        for (float &x : a.m) x = element(random);
        for (int c = 0; c < 4; ++c) a.m[3 + 4 * c] = bottom[c];
        return a;
    };
    for (auto &a_bottom : bottom_rows)
        for (auto &b_bottom : bottom_rows)
            for (int draw = 0; draw < 20; ++draw) {
                mat4 a = make(a_bottom), b = make(b_bottom);
                SCOPED_TRACE(testing::Message() << "bottom rows a " << a_bottom[3] << " b "
                                                << b_bottom[3] << " draw " << draw);
                expect_mat_eq(mat4_mul(a, b), naive_product(a, b));
            }
}

TEST(Mat4, AffineProductKeepsAnExactBottomRow) {
    mat4 a = mat4_set(0.3f, 0.1f, -0.7f, 0, 1.1f, 0.2f, 0.9f, 0, -0.4f, 1.3f, 0.6f, 0, 5, 6, 7, 1);
    mat4 product = a;
    for (int i = 0; i < 50; ++i) product = mat4_mul(product, a);
    EXPECT_EQ(product.m[3], 0.0f);
    EXPECT_EQ(product.m[7], 0.0f);
    EXPECT_EQ(product.m[11], 0.0f);
    EXPECT_EQ(product.m[15], 1.0f);
}

// The affine bottom row is taken as the constants (0, 0, 0, 1), not multiplied out, so an
// infinity in the other operand stays where it is instead of spreading NaN (0 * inf).
TEST(Mat4, AffineOperandsContributeTheirConstantsOnly) {
    const float inf = std::numeric_limits<float>::infinity();
    mat4 affine = mat4_set(1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 1);
    mat4 wide = mat4_set(inf, 1, 1, 2, 1, 1, 1, 3, 1, 1, 1, 4, 1, 1, 1, 5);
    mat4 left = mat4_mul(affine, wide);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(at(left, 3, c), at(wide, 3, c)) << "column " << c;

    // An infinite translation on the left meets the right operand's zeros below its
    // rotation part.
    mat4 far = affine, far_wide = wide;
    far.m[12] = far_wide.m[12] = inf;
    far_wide.m[0] = 1;
    for (const mat4 *a : {&far, &far_wide}) {
        mat4 product = mat4_mul(*a, affine);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(at(product, r, c), at(*a, r, 0) * at(affine, 0, c) +
                                                 at(*a, r, 1) * at(affine, 1, c) +
                                                 at(*a, r, 2) * at(affine, 2, c))
                    << r << " " << c;
    }
    EXPECT_EQ(mat4_mul(far, affine).m[15], 1.0f);
}

TEST(Mat4, InverseMatchesTheExactInverse) {
    const float c30 = std::cos(0.5235988f), s30 = std::sin(0.5235988f);
    const mat4 cases[] = {
        // general, with a bottom row of its own
        mat4_set(2, 0.5f, -1, 0.25f, 1, 3, 0, -0.5f, 0.75f, -2, 4, 1, 1.5f, 0, -1, 2),
        // rotation about z with a translation
        mat4_set(c30, s30, 0, 0, -s30, c30, 0, 0, 0, 0, 1, 0, 10, -20, 3.5f, 1),
        // scales far apart with a translation
        mat4_set(1000, 0, 0, 0, 0, 0.001f, 0, 0, 0, 0, 8, 0, -7, 0.25f, 64, 1),
        // a perspective projection (near 0.1, far 100)
        mat4_set(1.4f, 0, 0, 0, 0, 1.8f, 0, 0, 0, 0, -1.002002f, -1, 0, 0, -0.2002002f, 0),
        // a shear whose determinant is exactly 1
        mat4_set(1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 3, 0, 0, 0, 1),
    };
    for (const mat4 &a : cases) {
        std::vector<double> exact = exact_inverse(a);
        ASSERT_EQ(exact.size(), 16u);
        double largest = 0;
        for (double x : exact) largest = std::max(largest, std::fabs(x));
        mat4 inverse = mat4_inverse(a);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(inverse.m[i], exact[i], 2e-6 * largest) << "element " << i;
    }
}

TEST(Mat4, SingularMatrixHasTheIdentityAsInverse) {
    const mat4 cases[] = {
        // column 3 is column 0 plus column 1
        mat4_set(1, 2, 3, 4, 5, 6, 7, 8, 2, -1, 0, 3, 6, 8, 10, 12),
        // a projection onto the plane z = 0
        mat4_set(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1),
        mat4_set(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
    };
    for (const mat4 &a : cases) {
        EXPECT_TRUE(exact_inverse(a).empty()); // singular in exact arithmetic too
        expect_mat_eq(mat4_inverse(a), mat4_identity());
    }
}

TEST(Mat4, InverseTransposeIsTheTransposedInverse) {
    mat4 a = mat4_set(2, 0.5f, -1, 0.25f, 1, 3, 0, -0.5f, 0.75f, -2, 4, 1, 1.5f, 0, -1, 2);
    mat4 expected = mat4_transpose(mat4_inverse(a));
    expect_mat_eq(mat4_inverse_transpose(a), expected);
    mat4_invert_transpose(a);
    expect_mat_eq(a, expected);
}

} // namespace
