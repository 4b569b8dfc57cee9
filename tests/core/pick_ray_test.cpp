// The pick ray in a real world with no window: aimed at a known part it finds that part at
// its distance, a ray that misses or ends before the part finds none, and a parked ray finds
// nothing.
#include "core/content/players.h"
#include "core/sim/ode_util.h"
#include "core/sim/pick_ray.h"
#include "core/sim/world.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class PickRay : public testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(init_world(), 0); }
    void TearDown() override { destroy_world(); }
};

// A point of a fighter's body or joint geom: its centre.
void geom_centre(dGeomID geom, double out[3]) {
    dVector3 p;
    dMatrix3 r;
    geom_world_transform(geom, p, r);
    for (int i = 0; i < 3; ++i) out[i] = p[i];
}

struct pick_case {
    const char *name;
    bool joints;     // the fighter's joint geoms, else its body geoms
    int part;        // the part aimed at
    double from[3];  // the ray's origin, relative to the part's centre
    double to[3];    // the point it goes through, relative to the part's centre
    double limit;    // hits count below this distance
    int expected;    // the part found, or -1
    double distance; // the hit's distance when one is found
};

// The head is a sphere of radius 0.2 on top of the fighter; the arms lie level, so a ray
// straight down meets a hand first. A joint sphere lies inside its two bodies, so a ray
// through its centre meets it first among the joints.
const pick_case pick_cases[] = {
    {"straight down onto the head", false, 0, {0, 0, 5}, {0, 0, 0}, 100000, 0, 4.8},
    {"straight down onto the left hand", false, L_HAND, {0, 0, 5}, {0, 0, 0}, 100000, L_HAND, -1},
    {"through the lumbar joint from the front", true, 2, {0, -5, 0}, {0, 0, 0}, 100000, 2, -1},
    {"away from the head", false, 0, {0, 0, 5}, {0, 0, 10}, 100000, -1, 0},
    {"past the head", false, 0, {0, 1, 5}, {0, 1, 0}, 100000, -1, 0},
    {"the head beyond the bound", false, 0, {0, 0, 5}, {0, 0, 0}, 4, -1, 0},
};

TEST_F(PickRay, FindsTheNearestPartItMeetsWithinTheBound) {
    player_slot *p = get_player(0);
    for (const pick_case &c : pick_cases) {
        SCOPED_TRACE(c.name);
        const dGeomID *geoms = c.joints ? p->joint_geoms : p->body_geoms;
        const int count = c.joints ? JOINT_COUNT : BODY_COUNT;
        double centre[3], from[3], to[3];
        geom_centre(geoms[c.part], centre);
        for (int i = 0; i < 3; ++i) {
            from[i] = centre[i] + c.from[i];
            to[i] = centre[i] + c.to[i];
        }
        ASSERT_EQ(aim_pick_ray(from, to), 0);
        EXPECT_DOUBLE_EQ(dGeomRayGetLength(get_pick_ray()), PICK_RAY_LENGTH);
        double best = c.limit;
        EXPECT_EQ(nearest_pick_hit(geoms, count, &best), c.expected);
        if (c.expected < 0)
            EXPECT_EQ(best, c.limit) << "a miss leaves the bound";
        else if (c.distance > 0)
            EXPECT_NEAR(best, c.distance, 1e-6);
        else
            EXPECT_LT(best, 5);
    }
}

TEST_F(PickRay, SkipsMissingGeomsAndFindsNothingOnceParked) {
    player_slot *p = get_player(0);
    double head[3], above[3];
    geom_centre(p->body_geoms[0], head);
    above[0] = head[0], above[1] = head[1], above[2] = head[2] + 5;
    ASSERT_EQ(aim_pick_ray(above, head), 0);
    // The head's geom missing: the ray goes on to the breast below it.
    dGeomID geoms[BODY_COUNT];
    for (int b = 0; b < BODY_COUNT; ++b) geoms[b] = p->body_geoms[b];
    geoms[0] = nullptr;
    double best = 100000;
    EXPECT_EQ(nearest_pick_hit(geoms, BODY_COUNT, &best), 1);
    EXPECT_GT(best, 4.8);
    park_pick_ray();
    EXPECT_EQ(dGeomRayGetLength(get_pick_ray()), 0);
    best = 100000;
    EXPECT_EQ(nearest_pick_hit(p->body_geoms, BODY_COUNT, &best), -1);
}

TEST_F(PickRay, TwoEqualPointsOrNoWorldLeaveTheRayAsItWas) {
    double head[3];
    geom_centre(get_player(0)->body_geoms[0], head);
    park_pick_ray();
    EXPECT_EQ(aim_pick_ray(head, head), 1);
    EXPECT_EQ(dGeomRayGetLength(get_pick_ray()), 0);
    destroy_world();
    const double above[3] = {head[0], head[1], head[2] + 5};
    EXPECT_EQ(aim_pick_ray(above, head), 1);
    park_pick_ray();
    const dGeomID none[1] = {nullptr};
    double best = 100000;
    EXPECT_EQ(nearest_pick_hit(none, 1, &best), -1);
}

} // namespace
