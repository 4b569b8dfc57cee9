// The blood-drop pool in a real world: the slots the throws take in turn, the sizes (against
// Python's math for the base sizes), enabling and disabling, the floor hits' amount, and the
// colours.
#include "core/base/named_colors.h"
#include "core/content/players.h"
#include "core/sim/blood_drops.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Each test gets a new world and a reset pool, which is why the first throw in a test can be
// looked up in slot 0.
class BloodDrops : public testing::Test {
  protected:
    void SetUp() override {
        init_world();
        reset_blood();
    }
    void TearDown() override { destroy_world(); }
};

const double from[3] = {1, 2, 3};
// A unit vector, so a drop's upward velocity equals the speed given to the throw.
const double up[3] = {0, 0, 1};

// Python prints one base size per line with repr, which keeps full double precision; the
// comparison is made as float because that is how the pool stores it.
TEST_F(BloodDrops, BaseSizesMatchPythonsMath) {
    FILE *python =
        popen("python3 -c 'import math\n"
              "for i in range(256): print(repr(abs(2*math.sin(math.tan(i)))*0.01+0.005))'",
              "r");
    ASSERT_NE(python, nullptr);
    char line[64];
    int i = 0;
    while (std::fgets(line, sizeof line, python) && i < BLOOD_DROP_COUNT) {
        double expected = std::stod(line);
        EXPECT_FLOAT_EQ(get_blood_drop(i)->base_size, static_cast<float>(expected)) << "drop " << i;
        EXPECT_EQ(get_blood_drop(i)->size, get_blood_drop(i)->base_size);
        ++i;
    }
    // A missing python3 still lets popen succeed, since the shell starts. The exit status and the
    // line count catch that case, where the loop above would have compared nothing.
    EXPECT_EQ(pclose(python), 0);
    EXPECT_EQ(i, BLOOD_DROP_COUNT);
}

TEST_F(BloodDrops, TheTwoHundredFiftySeventhThrowReusesSlotZero) {
    for (int i = 0; i < BLOOD_DROP_COUNT; ++i) spawn_blood_at_body(0, 5, from, up, 2, 1);
    for (int i = 0; i < BLOOD_DROP_COUNT; ++i) EXPECT_EQ(get_blood_drop(i)->life, 50);
    // The first round left part 5 here. Overwriting it makes sure that the 7 below comes from the
    // new throw.
    get_blood_drop(0)->part = 0;
    spawn_blood_at_body(1, 7, from, up, 2, 1);
    EXPECT_EQ(get_blood_drop(0)->part, 7);
    EXPECT_EQ(get_blood_drop(0)->player, 1);
}

// Joint throws wrap one slot earlier than body throws: 300 of them go through slots 0 to 254 and
// start over, so slot 254 is in use while 255 still has the life 0 of the reset. Slot 3 is taken
// twice, by throws 3 and 258, and its drop starts at rest at exactly the point given.
TEST_F(BloodDrops, JointThrowsNeverTakeSlot255) {
    for (int i = 0; i < 300; ++i) spawn_blood_at_joint(0, 21 + i % 20, 1, 2, 3);
    EXPECT_EQ(get_blood_drop(255)->life, 0);
    EXPECT_EQ(get_blood_drop(254)->life, 50);
    const dReal *v = dBodyGetLinearVel(get_blood_drop(3)->body);
    EXPECT_EQ(v[0] + v[1] + v[2], 0);
    const dReal *p = dBodyGetPosition(get_blood_drop(3)->body);
    EXPECT_EQ(p[2], 3);
}

struct size_row {
    float base;
    double factor;
    float size;
};

TEST_F(BloodDrops, ThrownSizesAreRaisedOrCut) {
    const size_row rows[] = {
        {0.01f, 20, 0.03f},  // 0.2 is above 0.05: cut to 0.03
        {0.01f, 0.5, 0.01f}, // 0.005 raised to 0.01
        {0.01f, 2, 0.02f},   // in range
        {0.01f, 5, 0.05f},   // 0.05 itself stays
    };
    for (const size_row &r : rows) {
        SCOPED_TRACE(r.factor);
        // Starts the slots over so that each row's throw takes slot 0, the one whose base size is
        // set next.
        reset_blood();
        get_blood_drop(0)->base_size = r.base;
        spawn_blood_at_body(0, 3, from, up, 4, r.factor);
        EXPECT_FLOAT_EQ(get_blood_drop(0)->size, r.size);
    }
    // Thrown from the position moved by the base size, along the direction at the speed.
    const dReal *p = dBodyGetPosition(get_blood_drop(0)->body);
    // The shift is the last row's base size of 0.01, not its thrown size of 0.05, and it applies
    // to x as well although the throw goes straight up.
    EXPECT_FLOAT_EQ(p[0], 1.01f);
    EXPECT_FLOAT_EQ(p[2], 3.01f);
    EXPECT_EQ(dBodyGetLinearVel(get_blood_drop(0)->body)[2], 4);
}

// Drop 1 was never thrown, so enabling must pass it over; otherwise idle drops would join the
// simulation.
TEST_F(BloodDrops, OnlyDropsInUseAreEnabledAgain) {
    spawn_blood_at_body(0, 3, from, up, 4, 1);
    disable_blood_bodies();
    EXPECT_FALSE(dBodyIsEnabled(get_blood_drop(0)->body));
    enable_blood_bodies();
    EXPECT_TRUE(dBodyIsEnabled(get_blood_drop(0)->body));
    EXPECT_FALSE(dBodyIsEnabled(get_blood_drop(1)->body));
}

TEST_F(BloodDrops, FloorHitsAddSizeTimesSpeedTimesAHundred) {
    get_blood_drop(0)->base_size = 0.01f;
    spawn_blood_at_body(0, 3, from, up, 4, 2);
    count_floor_hit(0, 3);
    count_floor_hit(0, 1);
    count_floor_hit(BLOOD_DROP_COUNT, 1); // no drop
    // The size is 0.01 x 2 = 0.02, so the amount is 0.02 x 4 x 100 = 8. That is expected once
    // although drop 0 is reported twice, while the hit count does reach 2. Index 256 lies past the
    // pool and changes neither.
    EXPECT_NEAR(get_blood_amount(), 0.02 * 4 * 100, 1e-6);
    EXPECT_EQ(get_floor_hit_count(), 2);
    // Setting the amount also starts the hit count over.
    set_blood_amount(1.5);
    EXPECT_EQ(get_blood_amount(), 1.5);
    EXPECT_EQ(get_floor_hit_count(), 0);
}

TEST_F(BloodDrops, ColoursComeFromTheThrowerOrTheDefault) {
    float rgb[3];
    float twenty[3];
    get_color_rgb(20, twenty);
    // Compares the three floats of each colour as 12 raw bytes, so they must match bit for bit.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(get_default_blood_color()), 12),
              std::string(reinterpret_cast<const char *>(twenty), 12));
    // Set before the throw, because the drop takes its colour index from the thrower at that
    // moment.
    get_player(1)->customs.blood_color = 5;
    spawn_blood_at_body(1, 3, from, up, 4, 1);
    blood_drop *d = get_blood_drop(0);
    EXPECT_EQ(d->color_index, 5);
    float five[3];
    get_color_rgb(5, five);
    blood_drop_color(d, 0, rgb);
    EXPECT_EQ(rgb[0], five[0]);
    EXPECT_EQ(rgb[2], five[2]);
    // The same drop now shows the default colour 20 instead of the thrower's 5, without a new
    // throw.
    set_all_blood_color_refs(0);
    blood_drop_color(d, 0, rgb);
    EXPECT_EQ(rgb[0], twenty[0]);
    get_player(1)->customs.blood_color = 0;
}

} // namespace
