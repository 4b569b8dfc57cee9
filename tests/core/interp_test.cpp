/*
 * Checks interp_cubic4 against cubics whose value is known at every t. Each cubic is sampled at
 * 0..3 as floats, and the interpolated result is compared with the polynomial evaluated directly
 * in double.
 */
#include "core/base/interp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

struct cubic {
    double c0, c1, c2, c3;
    double at(double t) const { return c0 + t * (c1 + t * (c2 + t * c3)); }
};

// Samples of a cubic at 0..3 reproduce that cubic everywhere, and in particular hit the
// samples themselves at t = 0, 1, 2, 3.
TEST(InterpCubic4, ReproducesTheCubicThroughItsSamples) {
    const cubic cases[] = {
        {5, 0, 0, 0},
        {-1, 2, 0, 0},
        {0, 0, 1, 0},
        {0, 0, 0, 1},
        {3, -2, 0.5, -0.25},
        {100, 40, -30, 7},
        {-0.1, 0.02, 0.3, -0.004},
    };
    // The last value lies before the first sample, so extrapolation is checked as well.
    const float ts[] = {0, 0.25f, 0.5f, 1, 1.75f, 2, 3, -0.5f};
    for (const cubic &c : cases) {
        float p[4];
        for (int i = 0; i < 4; ++i) p[i] = static_cast<float>(c.at(i));
        double scale = 0;
        for (float x : p) scale = std::max(scale, static_cast<double>(std::fabs(x)));
        for (float t : ts) {
            double expected = c.at(t);
            // The tolerance grows with the largest sample, as float rounding does: a constant 5
            // allows 5.1e-6.
            EXPECT_NEAR(interp_cubic4(p[0], p[1], p[2], p[3], t), expected, 1e-6 * scale + 1e-7)
                << "cubic " << c.c0 << " " << c.c1 << " " << c.c2 << " " << c.c3 << " at " << t;
        }
    }
}

TEST(InterpCubic4, StartsExactlyAtTheFirstSample) {
    // Exact equality: at t = 0 the other three samples must leave no rounding behind.
    EXPECT_EQ(interp_cubic4(1.25f, 9, -4, 2, 0), 1.25f);
}

TEST(InterpCubic4, HitsTheMiddleSamplesAtOneAndTwo) {
    // Samples that lie on no low-order curve.
    const float p[4] = {-3.5f, 12.25f, 0.125f, 40};
    EXPECT_FLOAT_EQ(interp_cubic4(p[0], p[1], p[2], p[3], 1), p[1]);
    EXPECT_NEAR(interp_cubic4(p[0], p[1], p[2], p[3], 2), p[2], 1e-5);
}

} // namespace
