// Mods with sizes and masses beyond the world's bounds: the reader refuses each such value
// and keeps the built-in one, the world build does the same for rows that did not come
// through the reader, and a match on such a mod plays on.
#include "core/content/default_fighter.h"
#include "core/content/game_rules.h"
#include "core/content/mod_reader.h"
#include "core/content/players.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "headless_match.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct hostile_case {
    const char *name;
    std::vector<std::string> lines;
    std::string messages; // exactly what stderr must show
};

// Each case's statements are refused one by one; the tables stay the built-in ones.
const hostile_case hostile_cases[] = {
    {"huge_sides",
     {"body chest", "sides 1e6 1e6 1e6", "sides 0.5 20 0.2", "env_obj 1", "sides 1 1 1e6",
      "body l_hand", "alt_sides 0.3 50 0.1"},
     "argument 1e+06 beyond the bound 10\nargument 20 beyond the bound 10\n"
     "argument 1e+06 beyond the bound 10\nargument 50 beyond the bound 10\n"},
    {"huge_radius",
     {"body head", "radius 1e6", "joint neck", "radius 10.5"},
     "argument 1e+06 beyond the bound 10\nargument 10.5 beyond the bound 10\n"},
    {"huge_density_or_mass",
     {"body chest", "density 1e6", "env_obj 1", "mass 1e9", "mass 10001"},
     "argument 1e+06 beyond the bound 1000\nargument 1e+09 beyond the bound 10000\n"
     "argument 10001 beyond the bound 10000\n"},
    {"tiny_sizes_that_round_to_zero",
     {"joint neck", "radius 1e-50", "body head", "radius 1e-46", "body chest",
      "sides 0.5 1e-50 0.2", "density 1e-60"},
     "argument 1e-50 rounds to 0\nargument 1e-46 rounds to 0\nargument 1e-50 rounds to 0\n"
     "argument 1e-60 rounds to 0\n"},
    {"values_that_overflow_a_float",
     {"body head", "radius 1e39", "density 4e38", "sides 1e39 1 1", "env_obj 1", "mass 1e300"},
     "arguments must be positive\narguments must be positive\nnot enough arguments to sides\n"
     "arguments must be positive\n"},
};

class HostileModTable : public testing::TestWithParam<hostile_case> {
  protected:
    void SetUp() override {
        reset_game_state();
        std::filesystem::create_directories("data/mod");
        write_file("data/mod/empty.mkm", "");
        ASSERT_EQ(open_mod("empty.mkm"), 0);
    }
};

TEST_P(HostileModTable, EachValueIsRefusedAndTheBuiltInKept) {
    const hostile_case &c = GetParam();
    testing::internal::CaptureStderr();
    for (const std::string &line : c.lines) parse_mod_cmd(line.c_str());
    mod_definition *d = hookup_mod_tables();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.messages);
    EXPECT_EQ(std::memcmp(d->body_defs[0], default_body_table, sizeof default_body_table), 0);
    EXPECT_EQ(std::memcmp(d->joint_defs[0], default_joint_table, sizeof default_joint_table), 0);
    EXPECT_EQ(d->env_objects[0].sides[2], ENV_OBJECT_SIDE);
    EXPECT_EQ(d->env_objects[0].mass, ENV_OBJECT_MASS);
}

INSTANTIATE_TEST_SUITE_P(ModBounds, HostileModTable, testing::ValuesIn(hostile_cases),
                         [](const testing::TestParamInfo<hostile_case> &info) {
                             return std::string(info.param.name);
                         });

class WorldBounds : public testing::Test {
  protected:
    void SetUp() override {
        reset_game_state();
        get_game_state()->players = 1;
    }
    void TearDown() override { destroy_world(); }
};

// Rows that reach the world build without the reader (a definition filled in place).
TEST_F(WorldBounds, RowsBeyondTheBoundsAreBuiltFromTheBuiltInValues) {
    body_def bodies[BODY_COUNT + 1];
    joint_def joints[JOINT_COUNT + 1];
    std::memcpy(bodies, default_body_table, sizeof bodies);
    std::memcpy(joints, default_joint_table, sizeof joints);
    bodies[2].sides[0] = 1e6f; // chest
    bodies[0].density = 1e6f;  // head
    bodies[3].density = 900;   // stomach: a density within its bound ...
    bodies[3].sides[0] = 10;   // ... and sides within theirs make a mass beyond its bound
    bodies[3].sides[1] = 10;
    bodies[3].sides[2] = 10;
    joints[0].radius = 1e6f; // neck
    mod_definition def{};
    copy_default_tables(&def);
    for (int s = 0; s < PLAYER_SLOT_COUNT; ++s) {
        def.body_defs[s] = bodies;
        def.joint_defs[s] = joints;
    }
    env_object_def &object = def.env_objects[0];
    object.defined = 1;
    object.shape = SHAPE_SPHERE;
    object.sides[0] = 1e6;
    object.mass = 1e9;
    object.pos[2] = 0.5;
    testing::internal::CaptureStderr();
    EXPECT_EQ(create_world(&def), 0);
    // The fighter and its ghost report their rows each.
    const std::string fighter = "body head: density 1e+06 beyond the bound 1000, built-in used\n"
                                "body chest: side 1e+06 beyond the bound 10, built-in used\n"
                                "body stomach: mass 900000 beyond the bound 10000, built-in "
                                "density used\n"
                                "joint neck: radius 1e+06 beyond the bound 10, built-in used\n";
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              fighter + fighter +
                  "environment object 1: side 1e+06 beyond the bound 10, built-in used\n"
                  "environment object 1: mass 1e+09 beyond the bound 10000, built-in used\n");
    const player_slot *p = get_player(0);
    dVector3 sides;
    dGeomBoxGetLengths(p->body_geoms[2], sides);
    EXPECT_FLOAT_EQ(sides[0], 0.5f);
    dMass mass;
    dBodyGetMass(p->bodies[0], &mass);
    EXPECT_NEAR(mass.mass, 0.25 * 4.0 / 3.0 * M_PI * 0.2 * 0.2 * 0.2, 1e-6);
    dBodyGetMass(p->bodies[3], &mass);
    EXPECT_NEAR(mass.mass, 0.25 * 1000, 1e-3); // the stomach's sides at the built-in density
    EXPECT_FLOAT_EQ(dGeomSphereGetRadius(p->joint_spheres[0]), 0.11f);
    const env_object *made = get_env_object(0);
    ASSERT_NE(made->geom, nullptr);
    EXPECT_EQ(dGeomGetClass(made->geom), dBoxClass);
    EXPECT_DOUBLE_EQ(made->mass.mass, ENV_OBJECT_MASS);
}

class HugeBodyMod : public testing::Test {
  protected:
    void TearDown() override { destroy_world(); }
};

// A body of a million metres once stopped the program inside the engine's step.
TEST_F(HugeBodyMod, BuildsAndStepsWithoutAborting) {
    std::filesystem::create_directories("data/mod");
    write_file("data/mod/huge.mkm", "body chest\nsides 1e6 1e6 1e6\nbody head\nradius 1e6\n"
                                    "env_obj 1\nsides 1e6 1e6 1e6\nmass 1e30\n");
    game_rules rules{};
    rules_set_defaults(0, &rules);
    std::strcpy(rules.mod, "huge.mkm");
    testing::internal::CaptureStderr();
    ASSERT_EQ(headless_start(&rules), 0);
    headless_result result = headless_play(headless_script(2, 10), false);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(result.frames_played, 20);
    dVector3 sides;
    dGeomBoxGetLengths(get_player(0)->body_geoms[2], sides);
    EXPECT_FLOAT_EQ(sides[0], 0.5f);
}

} // namespace
