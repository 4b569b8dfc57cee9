#include "core/base/ranmar.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

bool same_state(const ranmar &a, const ranmar &b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The generator's published check: seeds 1802 and 9373, 20000 numbers drawn, then the next
// six times 4096 * 4096 are these integers.
TEST(Ranmar, MatchesThePublishedTestSequence) {
    ranmar r;
    ranmar_init(r, 1802, 9373);
    for (int i = 0; i < 20000; ++i) ranmar_next(r);
    const double expected[] = {6533892, 14220222, 7275067, 6172232, 8354498, 10633180};
    for (double e : expected) EXPECT_EQ(ranmar_next(r) * 4096.0 * 4096.0, e);
}

TEST(Ranmar, InvalidSeedsFallBackToTheDefaults) {
    ranmar fallback;
    ranmar_init(fallback, 1231, 7354);
    const int seeds[][2] = {{0, 30082}, {31329, 0}, {-1, 100}, {100, -1}, {-5, 40000}};
    for (auto &seed : seeds) {
        ranmar r;
        ranmar_init(r, seed[0], seed[1]);
        EXPECT_TRUE(same_state(r, fallback)) << seed[0] << " " << seed[1];
    }
    // The ends of the valid ranges are seeds of their own.
    const int valid[][2] = {{0, 0}, {31328, 30081}, {0, 30081}};
    for (auto &seed : valid) {
        ranmar r;
        ranmar_init(r, seed[0], seed[1]);
        EXPECT_FALSE(same_state(r, fallback)) << seed[0] << " " << seed[1];
    }
}

TEST(Ranmar, DrawsStayInTheUnitInterval) {
    ranmar r;
    ranmar_init(r, 31328, 30081);
    double sum = 0;
    const int draws = 200000;
    for (int i = 0; i < draws; ++i) {
        float x = ranmar_next(r);
        ASSERT_GE(x, 0.0f);
        ASSERT_LT(x, 1.0f);
        sum += x;
    }
    EXPECT_NEAR(sum / draws, 0.5, 0.01);
}

TEST(Ranmar, RunInstanceStartsFromTheDefaultSeeds) {
    ranmar expected;
    ranmar_init_default(expected);
    ranmar direct;
    ranmar_init(direct, 17985, 21338);
    EXPECT_TRUE(same_state(expected, direct));
    // This program draws from the run's generator nowhere else, so it is still fresh.
    ranmar &run = ranmar_of_run();
    EXPECT_TRUE(same_state(run, expected));
    EXPECT_EQ(&run, &ranmar_of_run());
    EXPECT_EQ(ranmar_next(run), ranmar_next(expected));
}

} // namespace
