// The flames' particle layer: its domains, source state and actions, value by value.
#include "render/particles/particles.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Every test starts with freshly made contexts, so source state set by one test does not reach the
// next. One test frees the contexts itself, and the teardown then frees them a second time.
class particle_layer_test : public testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(init_particle_contexts(), 0); }
    void TearDown() override { free_particle_contexts(); }

    // One particle at p in context 0 with the current source state.
    static void put(float x, float y, float z) { particle_source(0, 1, point_domain(x, y, z)); }
};

// The heights come in list order. Callers with more than one survivor sort them first, so that
// they don't depend on where a kill leaves the remaining particles.
std::vector<float> heights(int context) {
    std::vector<float> z;
    for (int i = 0; i < particle_count(context); ++i)
        z.push_back(particle_list(context)[i].position[2]);
    return z;
}

} // namespace

TEST_F(particle_layer_test, EachDomainHoldsWhatItShould) {
    // The normal is deliberately not of unit length; which side of the plane a point is on must
    // not depend on it.
    const float origin[3] = {0, 0, 0}, up[3] = {0, 0, 5}, far[3] = {2, -1, 3};
    struct within_case {
        particle_domain domain;
        float p[3];
        bool inside;
    };
    // A plane stands for the half space on the side of its normal, with the plane itself included.
    // A sphere with an inner radius is a shell: with radii 2 and 1, a point at 1.5 is inside and
    // one at 0.5 is not.
    const within_case cases[] = {
        {point_domain(1, 2, 3), {1, 2, 3}, true},
        {point_domain(1, 2, 3), {1, 2, 3.001f}, false},
        {plane_domain(origin, up), {4, -4, 0}, true}, // on the plane
        {plane_domain(origin, up), {0, 0, 0.01f}, true},
        {plane_domain(origin, up), {0, 0, -0.01f}, false},
        {box_domain(far, origin), {2, -1, 0}, true}, // a corner, corners given in any order
        {box_domain(far, origin), {1, -0.5f, 3.01f}, false},
        {sphere_domain(origin, 2, 1), {0, 1.5f, 0}, true},
        {sphere_domain(origin, 2, 1), {0, 0.5f, 0}, false}, // inside the inner radius
        {sphere_domain(origin, 2, 1), {2.01f, 0, 0}, false},
    };
    for (const within_case &c : cases)
        EXPECT_EQ(domain_within(c.domain, c.p), c.inside)
            << c.domain.kind << " " << c.p[0] << " " << c.p[1] << " " << c.p[2];

    // Drawn points lie in their domain, and a box's and a shell's spread fill them.
    const particle_domain drawn[] = {box_domain(far, origin), sphere_domain(far, 1, 0.5f),
                                     point_domain(3, 3, 3)};
    for (const particle_domain &d : drawn) {
        float lo = 1e9f, hi = -1e9f;
        for (int i = 0; i < 2000; ++i) {
            float p[3];
            domain_generate(d, p);
            ASSERT_TRUE(domain_within(d, p)) << d.kind;
            lo = std::fmin(lo, p[0]);
            hi = std::fmax(hi, p[0]);
        }
        // A point domain has no spread. The box covers x from 0 to 2 and the shell x from 1 to 3,
        // so both are 2 wide and 2000 draws should span more than 1.6 of it.
        if (d.kind != DOMAIN_POINT) {
            EXPECT_GT(hi - lo, 1.6f) << d.kind;
        }
    }
}

TEST_F(particle_layer_test, TheSameSeedMakesTheSamePoints) {
    const float a[3] = {-1, -1, -1}, b[3] = {1, 1, 1};
    // The seeding is part of the lambda, so both calls start the generator from the same state and
    // must give the same 60 floats exactly.
    auto draw = [&] {
        seed_particles(1802, 9373);
        std::vector<float> out;
        for (int i = 0; i < 20; ++i) {
            float p[3];
            domain_generate(box_domain(a, b), p);
            out.insert(out.end(), p, p + 3);
        }
        return out;
    };
    EXPECT_EQ(draw(), draw());
}

TEST_F(particle_layer_test, ASourceGivesItsParticlesTheSourceState) {
    const float v[3] = {0.5f, -1, 2};
    particle_color(0, 0.1f, 0.2f, 0.3f, 0.4f);
    particle_size(0, 0.5f, 0.6f, 0.7f);
    particle_velocity(0, v);
    // With a spread of 0 every particle starts at exactly this age, which lets the test below
    // compare for equality.
    particle_starting_age(0, 3, 0);
    // The source copies the state as it stands at the call, so colour, size, velocity and age have
    // to be set before it.
    particle_source(0, 4, point_domain(1, 2, 3));
    ASSERT_EQ(particle_count(0), 4);
    // The last of the four, to show that the state reaches more than the first particle.
    const particle &p = particle_list(0)[3];
    EXPECT_EQ(p.position[0], 1);
    EXPECT_EQ(p.position[2], 3);
    EXPECT_EQ(p.velocity[1], -1);
    EXPECT_EQ(p.size[2], 0.7f);
    EXPECT_EQ(p.color[0], 0.1f);
    EXPECT_EQ(p.alpha, 0.4f);
    EXPECT_EQ(p.age, 3);
    EXPECT_EQ(particle_count(1), 0) << "each context has its own group";

    // A fractional rate adds its whole part and sometimes one more; nothing for 0 or NaN.
    particle_clear(0);
    // Each call adds one particle with probability one half. A hundred calls give 50 on average
    // with a standard deviation of 5, so the bounds lie five deviations away on either side.
    for (int i = 0; i < 100; ++i) particle_source(0, 0.5f, point_domain(0, 0, 0));
    EXPECT_GT(particle_count(0), 25);
    EXPECT_LT(particle_count(0), 75);
    particle_clear(0);
    particle_source(0, 0, point_domain(0, 0, 0));
    particle_source(0, std::nanf(""), point_domain(0, 0, 0));
    EXPECT_EQ(particle_count(0), 0);

    // The spread of the starting age.
    particle_starting_age(0, 10, 2);
    // The group was cleared and has stayed empty, so the first 1000 entries all come from this
    // call.
    particle_source(0, 1000, point_domain(0, 0, 0));
    double sum = 0, sum2 = 0;
    for (int i = 0; i < 1000; ++i) {
        sum += particle_list(0)[i].age;
        sum2 += particle_list(0)[i].age * particle_list(0)[i].age;
    }
    EXPECT_NEAR(sum / 1000, 10, 0.3);
    // The deviation is the root of the mean square less the squared mean. For 1000 draws with a
    // spread of 2 the mean strays by about 0.06, well within the 0.3 allowed.
    EXPECT_NEAR(std::sqrt(sum2 / 1000 - (sum / 1000) * (sum / 1000)), 2, 0.3);
}

TEST_F(particle_layer_test, AGroupStopsAtItsCapacityAndAnUnmadeContextHoldsNothing) {
    // More than the group can hold: it fills up to its capacity and the rest is dropped.
    particle_source(2, 25000, point_domain(0, 0, 0));
    EXPECT_EQ(particle_count(2), PARTICLE_GROUP_CAPACITY);
    particle_source(2, 10, point_domain(0, 0, 0));
    EXPECT_EQ(particle_count(2), PARTICLE_GROUP_CAPACITY);
    // The first index past the end and the one before the start are both ignored.
    particle_source(PARTICLE_CONTEXT_COUNT, 10, point_domain(0, 0, 0));
    particle_source(-1, 10, point_domain(0, 0, 0));
    EXPECT_EQ(particle_count(PARTICLE_CONTEXT_COUNT), 0);
    // From here on no context exists, and sources and queries must cope with that.
    free_particle_contexts();
    particle_source(0, 10, point_domain(0, 0, 0));
    EXPECT_EQ(particle_count(0), 0);
    EXPECT_EQ(particle_list(0), nullptr);
}

TEST_F(particle_layer_test, ASinkOnThePlaneKillsWhatIsBelowTheFloor) {
    put(0, 0, -0.5f);
    put(0, 0, 0);
    put(0, 0, 0.5f);
    put(0, 0, -2);
    const float origin[3] = {0, 0, 0}, up[3] = {0, 0, 1};
    // The false kills what lies outside the domain. The plane belongs to its half space, so the
    // particle at height 0 survives along with the one at 0.5.
    particle_sink(0, false, plane_domain(origin, up));
    std::vector<float> z = heights(0);
    std::sort(z.begin(), z.end());
    EXPECT_EQ(z, (std::vector<float>{0, 0.5f}));

    // Killing inside a sphere round the upper one.
    const float centre[3] = {0, 0, 0.5f};
    particle_sink(0, true, sphere_domain(centre, 0.1f, 0));
    EXPECT_EQ(heights(0), std::vector<float>{0});
}

TEST_F(particle_layer_test, GravityAndMoveStepByTheTimeStep) {
    const float v[3] = {1, 0, 0}, g[3] = {0, 0, -2};
    particle_time_step(0, 0.5f);
    particle_velocity(0, v);
    put(1, 2, 3);
    particle_gravity(0, g);
    particle_move(0);
    // The reference points into the live list, so it also shows the effect of the second move
    // below.
    const particle &p = particle_list(0)[0];
    // Gravity adds -2 * 0.5 = -1 to the velocity before the move, which then uses the new value: 3
    // - 1 * 0.5 = 2.5.
    EXPECT_FLOAT_EQ(p.velocity[2], -1);
    EXPECT_FLOAT_EQ(p.position[0], 1.5f);
    EXPECT_FLOAT_EQ(p.position[1], 2);
    EXPECT_FLOAT_EQ(p.position[2], 2.5f);
    EXPECT_FLOAT_EQ(p.age, 0.5f);
    particle_move(0);
    EXPECT_FLOAT_EQ(p.position[2], 2);
    EXPECT_FLOAT_EQ(p.age, 1);
}

TEST_F(particle_layer_test, KillOldTakesTheParticlesOfTheLimitAndOlder) {
    for (int age = 0; age < 4; ++age) {
        particle_starting_age(0, static_cast<float>(age), 0);
        // The height repeats the age, so the survivors can be told apart by position alone.
        put(0, 0, static_cast<float>(age));
    }
    particle_kill_old(0, 2);
    std::vector<float> z = heights(0);
    std::sort(z.begin(), z.end());
    EXPECT_EQ(z, (std::vector<float>{0, 1}));
    particle_move(0); // ages 1 and 2
    particle_kill_old(0, 2);
    EXPECT_EQ(heights(0), std::vector<float>{0});
}

TEST_F(particle_layer_test, ThePullsDampingAndTargetsChangeByTheirRules) {
    particle_time_step(0, 2);
    // The three stand at the corners of a 3-4-5 triangle, which gives the pairs the distances 3, 4
    // and 5.
    put(0, 0, 0);
    put(3, 0, 0);
    put(0, 4, 0);
    // The list is handed out as const; the test writes velocities straight into it to give each
    // rule a known start. No particles are added while the pointer is in use.
    particle *group = const_cast<particle *>(particle_list(0));
    const float centre[3] = {0, 0, 2};
    // Orbit: towards the centre by magnitude x dt / (r^2 + epsilon); the third is too far.
    particle_orbit_point(0, centre, 1.5f, 1, 4);
    // The first is at squared distance 4, giving 3 / 5 = 0.6 straight up. The second is at 9 + 4 =
    // 13, of which x takes the share -3 / sqrt(13). The third is at 16 + 4 = 20, beyond the
    // squared limit of 16.
    EXPECT_FLOAT_EQ(group[0].velocity[2], 1.5f * 2 / (4 + 1));
    EXPECT_FLOAT_EQ(group[1].velocity[0], -3 * (1.5f * 2 / (13 + 1)) / std::sqrt(13.0f));
    EXPECT_EQ(group[2].velocity[1], 0);

    // Follow: each towards the next, the last not at all.
    for (int i = 0; i < 3; ++i) std::fill(group[i].velocity, group[i].velocity + 3, 0.0f);
    particle_follow(0, 1, 0, 10);
    // The pull is magnitude * dt / r^2 along the unit direction. From the first to the second that
    // is 2 / 9; from the second to the third it is 2 / 25 along (-3, 4) / 5.
    EXPECT_FLOAT_EQ(group[0].velocity[0], 2.0f / 9);
    EXPECT_FLOAT_EQ(group[1].velocity[0], -3 * (2.0f / 25) / 5);
    EXPECT_FLOAT_EQ(group[1].velocity[1], 4 * (2.0f / 25) / 5);
    EXPECT_EQ(group[2].velocity[0], 0);

    // Gravitate: every pair within the radius, both ways.
    for (int i = 0; i < 3; ++i) std::fill(group[i].velocity, group[i].velocity + 3, 0.0f);
    particle_gravitate(0, 1, 0, 4.5f); // the pair at distance 5 is out of reach
    // The pulls on a pair are equal and opposite. The first particle is in reach of both others
    // and collects one along x and one along y.
    EXPECT_FLOAT_EQ(group[0].velocity[0], 2.0f / 9);
    EXPECT_FLOAT_EQ(group[1].velocity[0], -2.0f / 9);
    EXPECT_FLOAT_EQ(group[0].velocity[1], 2.0f / 16);
    EXPECT_FLOAT_EQ(group[2].velocity[1], -2.0f / 16);

    // Damping within the speed range only; targets by (target - value) x scale x dt.
    group[0].velocity[0] = 1; // speed above 1
    group[1].velocity[0] = 0.5f;
    group[1].velocity[1] = 0;
    group[2].velocity[1] = 0;
    const float damping[3] = {0.5f, 0.5f, 0.5f};
    particle_damping(0, damping, 0.1f, 0.9f);
    EXPECT_EQ(group[0].velocity[0], 1);
    // Halved once: the time step of 2 does not enter into damping.
    EXPECT_EQ(group[1].velocity[0], 0.25f);
    const float color[3] = {0, 1, 0.5f}, size[3] = {3, 1, 1}, scale[3] = {0.25f, 0, 0.5f};
    particle_target_color(0, color, 0, 0.25f);
    // The colour starts at 1 and moves by (0 - 1) * 0.25 * 2 = -0.5. The alpha does the same
    // towards its own target of 0.
    EXPECT_FLOAT_EQ(group[0].color[0], 0.5f);
    EXPECT_FLOAT_EQ(group[0].color[1], 1);
    EXPECT_FLOAT_EQ(group[0].alpha, 0.5f);
    particle_target_size(0, size, scale);
    // 1 + (3 - 1) * 0.25 * 2 = 2. The second size has scale 0, and the third is already at its
    // target.
    EXPECT_FLOAT_EQ(group[0].size[0], 2);
    EXPECT_FLOAT_EQ(group[0].size[1], 1);
    EXPECT_FLOAT_EQ(group[0].size[2], 1);

    // A displacement within a box moves each by a point of it.
    const float lo[3] = {1, 1, 1}, hi[3] = {1, 1, 2};
    particle_random_displace(0, box_domain(lo, hi));
    // The box has no extent in x, so the shift there is exactly 1, from 3 to 4. Only z is drawn,
    // between 1 and 2.
    EXPECT_FLOAT_EQ(group[1].position[0], 4);
    EXPECT_GE(group[1].position[2], 1);
    EXPECT_LE(group[1].position[2], 2);
}
