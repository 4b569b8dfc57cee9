// Mods with sizes and masses outside the world's bounds: the reader refuses each such value
// and keeps the built-in one, the world build does the same for rows that did not come
// through the reader, and a match on such a mod plays on.
#include "core/content/default_fighter.h"
#include "core/content/game_rules.h"
#include "core/content/mod_reader.h"
#include "core/content/players.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "headless_match.h"
#include "own_tables.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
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
    {"sides_below_the_bound",
     {"body chest", "sides 0.5 1e-6 0.2", "env_obj 1", "sides 1 1 1e-5"},
     "sides of body chest do not fit its shape\nsides of environment object 1 do not fit its "
     "shape\n"},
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

    // Object 1 of the definition: of the shape, each side side, weighing mass.
    static void define_object(mod_definition &def, int shape, double side, double mass) {
        env_object_def &object = def.env_objects[0];
        object.defined = 1;
        object.shape = static_cast<body_shape>(shape);
        object.sides[0] = object.sides[1] = object.sides[2] = side;
        object.mass = mass;
        object.pos[2] = 0.5;
    }

    // What building the world of the definition says.
    static std::string build_messages(const mod_definition &def) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(create_world(&def), 0);
        return testing::internal::GetCapturedStderr();
    }
};

// Rows that reach the world build without the reader (a definition filled in place).
TEST_F(WorldBounds, RowsBeyondTheBoundsAreBuiltFromTheBuiltInValues) {
    own_tables t;
    t.bodies[2].sides[0] = 1e6f; // chest
    t.bodies[0].density = 1e6f;  // head
    t.bodies[3].density = 900;   // stomach: a density within its bound ...
    t.bodies[3].sides[0] = 10;   // ... and sides within theirs make a mass beyond its bound
    t.bodies[3].sides[1] = 10;
    t.bodies[3].sides[2] = 10;
    t.joints[0].radius = 1e6f; // neck
    define_object(t.def, SHAPE_SPHERE, 1e6, 1e9);
    const std::string messages = build_messages(t.def);
    // The fighter and its ghost report their rows each.
    const std::string fighter = "body head: density 1e+06 beyond the bound 1000, built-in used\n"
                                "body chest: side 1e+06 beyond the bound 10, built-in used\n"
                                "body stomach: mass 900000 beyond the bound 10000, built-in "
                                "density used\n"
                                "joint neck: radius 1e+06 beyond the bound 10, built-in used\n";
    EXPECT_EQ(messages,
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

// Rows below the bounds: each stopped the program inside the engine's step within a match.
TEST_F(WorldBounds, RowsBelowTheBoundsAreBuiltFromTheBuiltInValues) {
    own_tables t;
    t.bodies[0].sides[0] = 1e-5f;  // head: a radius below the size bound
    t.bodies[19].density = 1e-5f;  // r_foot: too light at its density ...
    t.bodies[13].sides[0] = 0.01f; // r_butt: ... and too light even at the built-in density
    t.bodies[13].sides[1] = 0.01f;
    t.bodies[13].sides[2] = 0.01f;
    define_object(t.def, SHAPE_BOX, 0.5, 1e-9);
    const std::string messages = build_messages(t.def);
    const std::string fighter = "body head: side 1e-05 below the bound 0.0001, built-in used\n"
                                "body r_butt: mass 2.5e-07 below the bound 1e-06, built-in part "
                                "used\n"
                                "body r_foot: mass 8e-08 below the bound 1e-06, built-in density "
                                "used\n";
    EXPECT_EQ(messages,
              fighter + fighter +
                  "environment object 1: mass 1e-09 below the bound 1e-06, built-in used\n");
    const player_slot *p = get_player(0);
    EXPECT_FLOAT_EQ(dGeomSphereGetRadius(p->body_geoms[0]), 0.2f);
    dVector3 sides;
    dGeomBoxGetLengths(p->body_geoms[13], sides);
    EXPECT_FLOAT_EQ(sides[0], 0.1f);
    dMass mass;
    dBodyGetMass(p->bodies[19], &mass);
    EXPECT_NEAR(mass.mass, 0.25 * 0.2 * 0.5 * 0.08, 1e-9); // the foot at the built-in density
    dBodyGetMass(p->bodies[13], &mass);
    EXPECT_NEAR(mass.mass, 0.25 * 0.1 * 0.1 * 0.1, 1e-9);
    EXPECT_DOUBLE_EQ(get_env_object(0)->mass.mass, ENV_OBJECT_MASS);
}

// Places beyond the world's extent: each stopped the program inside the engine's collision.
TEST_F(WorldBounds, PlacesBeyondTheExtentAreBuiltFromTheBuiltInValues) {
    own_tables t;
    t.bodies[0].pos[2] = 1e21f; // head
    t.joints[0].pos[0] = -2e4f; // neck
    define_object(t.def, SHAPE_BOX, 0.5, 1);
    t.def.env_objects[0].flag = ENV_FLAG_STATIC;
    t.def.env_objects[0].pos[1] = 1e21;
    const std::string fighter = "body head: place beyond the bound 10000, built-in used\n"
                                "joint neck: anchor beyond the bound 10000, built-in used\n";
    EXPECT_EQ(build_messages(t.def),
              fighter + fighter +
                  "environment object 1: place beyond the bound 10000, built-in used\n");
    // The fighter stands where it is built from its built-in rows.
    EXPECT_NEAR(dBodyGetPosition(get_player(0)->bodies[0])[2], default_body_table[0].pos[2], 0.1);
    const double *object = get_env_object(0)->record.pos;
    EXPECT_EQ(object[1], 0);
    EXPECT_EQ(object[2], ENV_OBJECT_HEIGHT);
}

// A match on a mod of its own, played for turns of 10 frames with its messages swallowed.
class OutOfBoundsMod : public testing::Test {
  protected:
    void TearDown() override { destroy_world(); }

    static int frames_played(const char *name, const char *text, int turns) {
        std::filesystem::create_directories("data/mod");
        write_file(std::string("data/mod/") + name, text);
        game_rules rules{};
        rules_set_defaults(0, &rules);
        std::snprintf(rules.mod, sizeof rules.mod, "%s", name);
        testing::internal::CaptureStderr();
        int played = headless_start(&rules) == 0
                         ? headless_play(headless_script(turns, 10), false).frames_played
                         : -1;
        testing::internal::GetCapturedStderr();
        return played;
    }
};

// A body of a million metres once stopped the program inside the engine's step.
TEST_F(OutOfBoundsMod, HugeSizesBuildAndStepWithoutAborting) {
    EXPECT_EQ(frames_played("huge.mkm",
                            "body chest\nsides 1e6 1e6 1e6\nbody head\nradius 1e6\n"
                            "env_obj 1\nsides 1e6 1e6 1e6\nmass 1e30\n",
                            2),
              20);
    dVector3 sides;
    dGeomBoxGetLengths(get_player(0)->body_geoms[2], sides);
    EXPECT_FLOAT_EQ(sides[0], 0.5f);
}

// Parts and an object far too light once stopped the program inside the engine's step: the
// head and the foot moved by their joints, the object lying on the floor.
TEST_F(OutOfBoundsMod, TinyMassesBuildAndStepWithoutAborting) {
    EXPECT_EQ(frames_played("tiny.mkm",
                            "body head\ndensity 1e-6\nbody r_foot\ndensity 1e-5\nenv_obj 1\n"
                            "shape box\npos 3 0 0.25\nsides 0.5 0.5 0.5\nmass 1e-12\n",
                            45),
              450);
    dMass mass;
    dBodyGetMass(get_player(0)->bodies[0], &mass);
    EXPECT_NEAR(mass.mass, 0.25 * 4.0 / 3.0 * M_PI * 0.2 * 0.2 * 0.2, 1e-6);
}

// A part, an anchor and a static object at 1e21 once stopped the program in the first frame.
TEST_F(OutOfBoundsMod, FarPlacesBuildAndStepWithoutAborting) {
    EXPECT_EQ(frames_played("far.mkm",
                            "body head\npos 1 1 1e21\njoint neck\npos 0 0 1e21\nenv_obj 1\n"
                            "flag 8\npos 0 0 1e21\n",
                            2),
              20);
}

} // namespace
