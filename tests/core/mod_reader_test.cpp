/*
 * Feeds mod statements to the reader and checks both what it prints and what it leaves in the mod
 * tables. Many cases are rows of statement_cases: run_statements parses the lines in order, hands
 * the tables over and returns the captured stderr text, and the row's own check then inspects the
 * mod_definition. Later tests also write small mod files and load them through open_mod or
 * load_rpg_mod, to cover resets, file names, line splitting and the sharing of tables between
 * player slots. The parser keeps its state between calls, so the fixture opens an empty mod before
 * a test body runs.
 */
#include "core/content/mod_reader.h"

#include "core/content/default_fighter.h"
#include "core/content/game_rules.h"
#include "core/state/game_state.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

const double K = 0.017453292519943295; // degrees to radians

// Every case starts from a freshly opened empty mod: tables, parser state and new-game rules
// reset, two fighters, no rule marks.
class ModReader : public testing::Test {
  protected:
    // The empty file has to be written before open_mod asks for it. A failed ASSERT here also
    // keeps the test body from running, so no case works on tables left over from another one.
    void SetUp() override {
        reset_game_state();
        std::memset(get_play_context(), 0, sizeof(play_context));
        std::filesystem::create_directories("data/mod");
        write_file("data/mod/empty.mkm", "");
        ASSERT_EQ(open_mod("empty.mkm"), 0);
    }
};

// Runs the statements and the hand-over, returning what they printed on stderr.
std::string run_statements(const std::vector<std::string> &lines, mod_definition **definition) {
    // Capture spans the hand-over as well as the parsing, because hookup_mod_tables prints too:
    // sides that do not fit their shape are reported for bodies before objects, even when the
    // object was stated first.
    testing::internal::CaptureStderr();
    for (const std::string &line : lines) parse_mod_cmd(line.c_str());
    *definition = hookup_mod_tables();
    return testing::internal::GetCapturedStderr();
}

// The size is taken from the built-in table because rows is only a pointer here. The comparison is
// bytewise over the whole table, so a change to one field of one body is enough to make it false.
bool bodies_are_default(const body_def *rows) {
    return std::memcmp(rows, default_body_table, sizeof default_body_table) == 0;
}
bool joints_are_default(const joint_def *rows) {
    return std::memcmp(rows, default_joint_table, sizeof default_joint_table) == 0;
}
// Adds up the defined flags, which works as a count because the flag is 0 or 1.
int defined_objects(const mod_definition &d) {
    int n = 0;
    for (const env_object_def &o : d.env_objects) n += o.defined;
    return n;
}
int defined_hinges(const mod_definition &d) {
    int n = 0;
    for (const env_joint_def &j : d.env_joints) n += j.defined;
    return n;
}
// Looks at slot 0's tables, the number of defined objects and hinges, and the world friction,
// whose reset value is 10000. World colours, version, message and the new-game rules are not
// looked at, so a case that touches those needs its own check.
void expect_untouched(const mod_definition &d) {
    EXPECT_TRUE(bodies_are_default(d.body_defs[0]));
    EXPECT_TRUE(joints_are_default(d.joint_defs[0]));
    EXPECT_EQ(defined_objects(d), 0);
    EXPECT_EQ(defined_hinges(d), 0);
    EXPECT_EQ(d.friction, 10000.0f);
}

// One row of the table below: the lines form one small mod, parsed in order, and check receives
// the definition after the hand-over.
struct statement_case {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // and underscores.
    const char *name;
    std::vector<std::string> lines;
    std::string messages; // exactly what stderr must show
    // A std::function, so that a row can give either the shared expect_untouched or a lambda of
    // its own.
    std::function<void(const mod_definition &)> check;
};

// Reads slot 0's row, which the other slots share as long as no player statement has been given.
const body_def &body(const mod_definition &d, int b) {
    return d.body_defs[0][b];
}
const joint_def &joint(const mod_definition &d, int j) {
    return d.joint_defs[0][j];
}

// Rows do not affect one another, but within a row the context carries on from line to line: a
// statement such as pos applies to the body, joint, object or hinge that was opened last. The
// order of the lines is therefore part of each case.
const statement_case statement_cases[] = {
    {"comments_and_blank_lines_do_nothing",
     {"# body head", "", "   ", "\t# sides 1 1 1", "\r\n", "  #pos 1 2 3"},
     "",
     expect_untouched},
    {"first_statement_pos_changes_nothing",
     {"pos 1 2 3", "sides 1 1 1"},
     "pos statement out of context\nsides statement out of context\n",
     expect_untouched},
    {"unknown_and_wrong_case_keywords",
     {"jump high", "Body head", "world2"},
     "parse_mod_cmd no op found jump high\nparse_mod_cmd no op found Body head\n"
     "parse_mod_cmd no op found world2\n",
     expect_untouched},
    {"missing_arguments",
     {"body", "body head", "pos", "sides   ", "player"},
     "body needs a parameter\npos needs a parameter\nsides needs a parameter\n"
     "player needs a parameter\n",
     expect_untouched},
    {"too_few_numbers_change_nothing",
     {"body head", "pos 1 2", "rot 1", "sides x", "force 1 2", "thrust 5 1 2", "color 1 1",
      "alt_sides 1", "pos nan 1 2", "pos 1 1e39 2", "joint neck", "axis 1 0", "range 1",
      "env_obj 1", "visible x", "env_obj_joint 1 1 1"},
     "not enough arguments to pos\nnot enough arguments to rot\nnot enough arguments to sides\n"
     "not enough arguments to force\nnot enough arguments to thrust\n"
     "not enough arguments to color\nnot enough arguments to alt_sides\n"
     "not enough arguments to pos\nnot enough arguments to pos\nnot enough arguments to axis\n"
     "not enough arguments to range\nnot enough arguments to visible\n"
     "Environment object joint parameter(s) invalid (env_obj_joint 1 1 1)\n",
     [](const mod_definition &d) {
         // Bad numbers are reported as missing ones: "pos nan 1 2" and "pos 1 1e39 2" both give
         // "not enough arguments", 1e39 being beyond the range of a float. A refused statement
         // writes none of its values, not even the good ones before the bad one.
         EXPECT_TRUE(bodies_are_default(d.body_defs[0]));
         EXPECT_TRUE(joints_are_default(d.joint_defs[0]));
         // expect_untouched would fail here, since "env_obj 1" does define an object. That object
         // starts visible and "visible x" leaves it so.
         EXPECT_EQ(d.env_objects[0].visible, 1);
     }},
    {"statements_out_of_context",
     {"world",       "pos 1 2 3",      "rot 1 2 3",      "sides 1",        "alt_sides 1 1",
      "radius 1",    "shape box",      "material flesh", "flag 1",         "visible 1",
      "force 1 1 1", "thrust 1 1 1 1", "axis 1 0 0",     "range 1 0",      "strength 1",
      "velocity 1",  "mass 1",         "density 1",      "dm_threshold 1", "bounce 1",
      "hold",        "color 1 1 1"},
     "pos statement out of context\nrotate statement out of context\n"
     "sides statement out of context\nalt_sides statement out of context\n"
     "Unexpected radius command\nshape statement out of context\n"
     "material statement out of context\nflag statement out of context\n"
     "visible statement out of context\nforce statement out of context\n"
     "thrust statement out of context\naxis statement out of context\n"
     "range statement out of context\nstrength statement out of context\n"
     "velocity statement out of context\nmass statement out of context\n"
     "density statement out of context\ndm_threshold statement out of context\n"
     "bounce statement out of context\n",
     expect_untouched},
    {"material_name_is_tested_before_the_context",
     {"material wood", "body head", "material steel", "material Steel"},
     "Unknown material (wood)\nUnknown material (Steel)\n",
     [](const mod_definition &d) { EXPECT_EQ(body(d, 0).material, MATERIAL_STEEL); }},
    {"shape_names",
     {"body breast", "shape cone", "shape cylinder", "sides 0.1 0.3"},
     "No such shape (cone)\n",
     [](const mod_definition &d) {
         // The refused "cone" does not close the body, so the cylinder and its sides still go to
         // body 1.
         EXPECT_EQ(body(d, 1).shape, SHAPE_CYLINDER);
         EXPECT_FLOAT_EQ(body(d, 1).sides[1], 0.3f);
         // Two numbers were given, and the third size then reads 0.
         EXPECT_EQ(body(d, 1).sides[2], 0.0f);
     }},
    {"quoted_arguments_show_no_control_bytes",
     {"body no\x1b[2Jse", "material w\x07ood", "parse\x7f 1"},
     "no such body no?[2Jse\nUnknown material (w?ood)\nparse_mod_cmd no op found parse? 1\n",
     expect_untouched},
    {"body_and_joint_names",
     {"body nose", "joint l_axilla", "pos 1 2 3", "joint r_axilla", "strength 9", "body head",
      "radius 0.3"},
     "no such body nose\nno such joint r_axilla\n",
     [](const mod_definition &d) {
         // l_axilla is joint 7. The position is stated before the unknown r_axilla and the
         // strength after it, so together they show that an unknown name leaves the current joint
         // open.
         EXPECT_EQ(joint(d, 7).pos[0], 1.0f);
         EXPECT_EQ(joint(d, 7).pos[2], 3.0f);
         EXPECT_EQ(joint(d, 7).strength, 9.0f); // the refused joint left joint 7 current
         // For this body radius writes sides[0], the same field that a sides statement fills
         // first.
         EXPECT_FLOAT_EQ(body(d, 0).sides[0], 0.3f);
     }},
    {"env_obj_out_of_range_keeps_the_current_object",
     {"env_obj 2", "env_obj 17", "pos 1 2 3", "env_obj 0", "mass 2", "env_obj -1"},
     "Environment object out of range (17)\nEnvironment object out of range (0)\n"
     "Environment object out of range (-1)\n",
     [](const mod_definition &d) {
         // Object numbers in a mod start at 1, so "env_obj 2" is index 1, and 0, -1 and 17 are
         // refused. After each refusal the next statement still lands on object 2: pos after 17,
         // mass after 0.
         EXPECT_EQ(defined_objects(d), 1);
         EXPECT_EQ(d.env_objects[1].defined, 1);
         EXPECT_EQ(d.env_objects[1].pos[2], 3.0);
         EXPECT_EQ(d.env_objects[1].mass, 2.0);
     }},
    {"env_obj_out_of_range_with_no_object_open",
     {"env_obj 17", "pos 1 2 3"},
     "Environment object out of range (17)\npos statement out of context\n",
     expect_untouched},
    {"env_obj_joint_refused_leaves_no_block_open",
     {"env_obj 1", "env_obj 2", "env_obj_joint 1 2 2", "pos 1 1 1", "env_obj 1",
      "env_obj_joint 17 1 2", "axis 0 0 1", "env_obj 1", "env_obj_joint 1 0 2", "env_obj 1",
      "env_obj_joint 1 1 17", "env_obj_joint 1 1", "env_obj_joint 1 1 3", "strength 1"},
     "Environment object joint parameter(s) invalid (env_obj_joint 1 2 2)\n"
     "pos statement out of context\n"
     "Environment object joint parameter(s) invalid (env_obj_joint 17 1 2)\n"
     "axis statement out of context\n"
     "Environment object joint parameter(s) invalid (env_obj_joint 1 0 2)\n"
     "Environment object joint parameter(s) invalid (env_obj_joint 1 1 17)\n"
     "Environment object joint parameter(s) invalid (env_obj_joint 1 1)\n"
     "Environment object joint refers to a non defined obj (env_obj_joint 1 1 3)\n"
     "strength statement out of context\n",
     [](const mod_definition &d) {
         // Unlike a refused env_obj, a refused env_obj_joint closes the object that was open,
         // which is why pos, axis and strength are reported as out of context and "env_obj 1" has
         // to be repeated. Refusals cover a hinge or object number outside 1 to 16, an object
         // joined to itself, a missing number and an object that was not defined.
         EXPECT_EQ(defined_hinges(d), 0);
         EXPECT_EQ(d.env_objects[0].pos[0], 0.0); // the refused blocks moved no object
     }},
    {"env_obj_joint_block",
     {"env_obj 1", "env_obj 3", "env_obj_joint 16 3 1", "pos 1 2 3", "axis 0 0 1", "range 0.5 -0.5",
      "strength 3", "velocity 4", "visible 1"},
     "",
     [](const mod_definition &d) {
         // Hinge and object numbers both lose one on the way in: "env_obj_joint 16 3 1" fills
         // index 15 with objects 2 and 0, in the order they were stated.
         const env_joint_def &h = d.env_joints[15];
         EXPECT_EQ(defined_hinges(d), 1);
         EXPECT_EQ(h.object_a, 2);
         EXPECT_EQ(h.object_b, 0);
         EXPECT_EQ(h.pos[1], 2.0f);
         EXPECT_EQ(h.axis[2], 1.0f);
         // Range takes the high stop first, then the low one.
         EXPECT_EQ(h.range[0], 0.5f);
         EXPECT_EQ(h.range[1], -0.5f);
         EXPECT_EQ(h.strength, 3.0f);
         EXPECT_EQ(h.velocity, 4.0f);
         EXPECT_EQ(h.visible, 1);
     }},
    {"range_high_below_low_is_refused",
     {"joint neck", "range -0.5 0.5", "joint chest", "range 0.2 0.2"},
     "high stop < low stop (\"-0.5 0.5\")\n",
     [](const mod_definition &d) {
         // "-0.5 0.5" puts the high stop below the low one and is refused, so the neck reads its
         // built-in 0.5 and -0.5. Equal stops are accepted: the chest takes 0.2 for both.
         EXPECT_EQ(joint(d, 0).range[0], 0.5f);
         EXPECT_EQ(joint(d, 0).range[1], -0.5f);
         EXPECT_EQ(joint(d, 1).range[0], 0.2f);
         EXPECT_EQ(joint(d, 1).range[1], 0.2f);
     }},
    {"sides_negative_or_zero_are_refused",
     {"body breast", "sides 0.3 -1", "sides -0.1", "sides 0 1 1", "alt_sides 1 -1", "env_obj 1",
      "sides 1 1 -1", "sides 0 0 0"},
     "arguments negative\narguments negative\narguments must be positive\n"
     "arguments negative\narguments negative\narguments must be positive\n",
     [](const mod_definition &d) {
         // One bad size drops the whole statement: "sides 0.3 -1" does not store the 0.3 either. A
         // negative size and a zero first size have different messages; zeros after a positive
         // first size are accepted, as "sides 0.35 0 0" shows in the CR LF test.
         EXPECT_TRUE(bodies_are_default(d.body_defs[0]));
         EXPECT_EQ(d.env_objects[0].sides[2], 0.5);
     }},
    {"sizes_must_be_positive",
     {"body head", "density 0", "density -1", "radius 0", "radius -0.2", "density inf",
      "joint neck", "radius -0.1", "env_obj 1", "mass 0", "mass -3", "mass nan"},
     "arguments must be positive\narguments must be positive\narguments must be positive\n"
     "arguments must be positive\narguments must be positive\narguments must be positive\n"
     "arguments must be positive\narguments must be positive\narguments must be positive\n",
     [](const mod_definition &d) {
         // Nine refused statements give nine equal messages: inf and nan are turned away together
         // with zero and negative values, for bodies, joints and objects alike.
         EXPECT_TRUE(bodies_are_default(d.body_defs[0]));
         EXPECT_TRUE(joints_are_default(d.joint_defs[0]));
         // The mass an object starts with, still there after three refused statements.
         EXPECT_EQ(d.env_objects[0].mass, 0.1);
     }},
    {"sides_that_do_not_fit_the_shape_get_the_built_in_ones",
     {"env_obj 1", "sides 1", "env_obj 2", "sides 1", "shape sphere", "body head", "shape box",
      "body r_hand", "shape cylinder", "sides 0.1 0.3", "env_obj 3", "shape cylinder", "sides 0.2"},
     "sides of body head do not fit its shape\n"
     "sides of environment object 1 do not fit its shape\n"
     "sides of environment object 3 do not fit its shape\n",
     [](const mod_definition &d) {
         // Shape and sides are compared at the hand-over, not when they are stated. The head was
         // made a box while its sides still suited a sphere, so both shape and sides go back to
         // the built-in row.
         EXPECT_EQ(body(d, 0).shape, SHAPE_SPHERE);
         EXPECT_FLOAT_EQ(body(d, 0).sides[0], 0.2f);
         EXPECT_EQ(body(d, 11).shape, SHAPE_CYLINDER);
         // Object 1 is a box with a single size, which is not enough, so it gets the built-in
         // sides of 0.5. Object 3 fails in the same way as a cylinder with one size and becomes a
         // box again.
         EXPECT_EQ(d.env_objects[0].shape, SHAPE_BOX);
         EXPECT_EQ(d.env_objects[0].sides[1], 0.5);
         EXPECT_EQ(d.env_objects[1].shape, SHAPE_SPHERE); // sides before shape is fine
         EXPECT_EQ(d.env_objects[1].sides[0], 1.0);
         EXPECT_EQ(d.env_objects[2].shape, SHAPE_BOX);
     }},
    {"color_in_body_world_object_and_hold",
     {"body head", "color 0.1 0.2 0.3", "hold", "color 0.5 0.5 0.5", "world", "color 0.25 0.5 0.75",
      "env_obj 1", "color 0.1 0.2 0.3", "env_obj 2", "color 0.1 0.2 0.3 0.4", "joint neck",
      "color 0 0 1"},
     "",
     [](const mod_definition &d) {
         // The head keeps its own colour although "color 0.5 0.5 0.5" came later, because hold had
         // already ended the body's block.
         EXPECT_FLOAT_EQ(body(d, 0).color[2], 0.3f);
         EXPECT_FLOAT_EQ(joint(d, 0).color[0], 0.0f);
         // A colour after hold is accepted without a message but does not change the hold colour.
         EXPECT_FLOAT_EQ(d.world_colors[WORLD_COLOR_HOLD][0], 0.85f);
         // One colour in the world block fills the whole run of entries from WORLD_COLOR_WORLD up
         // to, but not including, WORLD_COLOR_BLOOD.
         for (int i = WORLD_COLOR_WORLD; i < WORLD_COLOR_BLOOD; ++i)
             EXPECT_FLOAT_EQ(d.world_colors[i][1], 0.5f) << i;
         EXPECT_FLOAT_EQ(d.world_colors[WORLD_COLOR_BLOOD][0], 0.65f);
         // With three numbers an object's alpha is 1; a fourth number replaces it.
         EXPECT_FLOAT_EQ(d.env_objects[0].color[3], 1.0f);
         EXPECT_FLOAT_EQ(d.env_objects[1].color[3], 0.4f);
     }},
    {"gamerule_block_ended_by_a_body_statement",
     {"gamerule", "matchframes 1234", "  turnframes 20,30", "# a comment", "body head", "sides 0.3",
      "engagedistance 150"},
     "parse_mod_cmd no op found engagedistance 150\n",
     [](const mod_definition &d) {
         // Inside the block a comment and leading blanks are harmless, and turnframes splits
         // "20,30" into two entries. "body head" ends the block, so engagedistance is then an
         // unknown keyword and its rule stays at 100.
         EXPECT_EQ(get_newgame_rules()->matchframes, 1234);
         EXPECT_EQ(get_newgame_rules()->turnframes_count, 2);
         EXPECT_EQ(get_newgame_rules()->engagedistance, 100);
         EXPECT_FLOAT_EQ(body(d, 0).sides[0], 0.3f);
     }},
    {"rotations_are_stored_in_radians",
     {"body head", "rot 90 0 -45", "env_obj 1", "rot 0 180 0"},
     "",
     [](const mod_definition &d) {
         // Bodies hold floats and objects doubles. The expected body value is therefore rounded to
         // float after the multiplication, while the object is compared with the full double
         // product.
         EXPECT_EQ(body(d, 0).rot[0], static_cast<float>(90 * K));
         EXPECT_EQ(body(d, 0).rot[2], static_cast<float>(-45 * K));
         EXPECT_EQ(d.env_objects[0].rot[1], 180 * K);
     }},
    {"dm_threshold_keeps_minus_one_and_clamps_other_negatives",
     {"joint neck", "dm_threshold -1", "joint chest", "dm_threshold -7", "joint lumbar",
      "dm_threshold 40"},
     "",
     [](const mod_definition &d) {
         // -1 is the one negative value that is kept. -7 becomes 0, 40 passes unchanged, and the
         // fourth joint, never named here, still has the built-in -1.
         EXPECT_EQ(joint(d, 0).dm_threshold, -1);
         EXPECT_EQ(joint(d, 1).dm_threshold, 0);
         EXPECT_EQ(joint(d, 2).dm_threshold, 40);
         EXPECT_EQ(joint(d, 3).dm_threshold, -1);
     }},
    {"player_index_bounded",
     {"player 2", "player -1"},
     "Invalid player index: 2\nInvalid player index: -1\n",
     [](const mod_definition &d) { EXPECT_EQ(d.body_defs[1], d.body_defs[0]); }},
    {"friction_bounce_and_contact_flag",
     {"friction 5", "env_obj 1", "friction 0.5", "env_obj 2", "bounce 0.3", "friction inf",
      "bounce 1e39"},
     "arguments must be finite\narguments must be finite\n",
     [](const mod_definition &d) {
         // With no object open friction sets the world's value; after env_obj it sets that
         // object's. The later 0.5 must leave the 5 alone.
         EXPECT_EQ(d.friction, 5.0f);
         EXPECT_EQ(d.env_objects[0].friction, 0.5);
         // "bounce 1e39" is refused as not finite even though the number fits the double it would
         // be stored in, so the earlier 0.3 stays.
         EXPECT_EQ(d.env_objects[1].bounce, 0.3);
         EXPECT_EQ(d.env_objects[1].friction, 10000.0);
         // The flag reads 1 once a mod has given contact values to an object; opening an empty mod
         // brings it back to 0, as OpenModResetsEverythingTheLastModSet checks.
         EXPECT_EQ(d.env_contact_set, 1);
     }},
    {"visible_and_thrust_values",
     {"env_obj 1", "visible 2", "visible 0", "thrust 0 1 1 1", "thrust -3 1 1 1", "thrust 5 0 0 1",
      "body groin", "thrust 2 1 0 0"},
     "visible can only be set to 1 or 0\ninvalid frames input to thrust\n"
     "invalid frames input to thrust\n",
     [](const mod_definition &d) {
         // "visible 2" is refused and the 0 after it is taken.
         EXPECT_EQ(d.env_objects[0].visible, 0);
         // The first number of thrust is a count of frames and must be at least 1, so 0 and -3 are
         // refused; the three numbers after it are the force.
         EXPECT_EQ(d.env_objects[0].thrust_frames, 5);
         EXPECT_EQ(d.env_objects[0].thrust[2], 1.0f);
         EXPECT_EQ(body(d, 4).thrust_frames, 2);
     }},
    {"hinge_axes_must_not_be_zero",
     {"joint neck", "axis 0 0 0", "env_obj 1", "env_obj 2", "env_obj_joint 1 1 2", "axis 0 0 0",
      "env_obj_joint 2 1 2", "axis 0 1 0"},
     "axis must not be zero\naxis must not be zero\n"
     "Environment object joint 1 has no axis and is left out\n",
     [](const mod_definition &d) {
         // A joint whose zero axis is refused still has its built-in axis to use.
         EXPECT_EQ(joint(d, 0).axis[0], 1.0f);
         // An environment hinge has no built-in axis to fall back on, so hinge 1 loses its defined
         // flag at the hand-over. Hinge 2 keeps its place at index 1 and is not moved down.
         EXPECT_EQ(d.env_joints[0].defined, 0);
         EXPECT_EQ(d.env_joints[1].defined, 1);
     }},
    {"version_message_and_gravity",
     {"version 7", "message  hello   world ", "gravity 0 0 -5"},
     "",
     [](const mod_definition &d) {
         EXPECT_EQ(d.version, 7);
         // Blanks at both ends of the text are cut; the run of blanks inside it stays.
         EXPECT_STREQ(d.message, "hello   world");
         // Gravity is taken here without a gamerule block and goes to the new-game rules, not to
         // the mod's definition.
         EXPECT_EQ(get_newgame_rules()->gravity[2], -5.0f);
     }},
};

// Inheriting the fixture makes its SetUp run anew for each row.
class StatementTable : public ModReader, public testing::WithParamInterface<statement_case> {};

// The text has to match completely, newlines included, so a row with an empty string demands
// silence. Both checks run even if the first one fails, since EXPECT does not stop the test.
TEST_P(StatementTable, PrintsExactMessagesAndChangesOnlyWhatIsAccepted) {
    const statement_case &c = GetParam();
    mod_definition *definition = nullptr;
    EXPECT_EQ(run_statements(c.lines, &definition), c.messages);
    c.check(*definition);
}

INSTANTIATE_TEST_SUITE_P(ModReader, StatementTable, testing::ValuesIn(statement_cases),
                         [](const testing::TestParamInfo<statement_case> &info) {
                             // Without this the rows would be numbered, and a failure or a filter
                             // would show an index instead of the case's name.
                             return std::string(info.param.name);
                         });

// Compares the pointers, not the contents: the slots must share one table, so equal copies would
// fail.
TEST_F(ModReader, WithoutPlayerStatementAllFourSlotsSharePlayerZeroTables) {
    mod_definition *d = nullptr;
    EXPECT_EQ(run_statements({"body head", "sides 0.3"}, &d), "");
    for (int slot = 1; slot < PLAYER_SLOT_COUNT; ++slot) {
        EXPECT_EQ(d->body_defs[slot], d->body_defs[0]);
        EXPECT_EQ(d->joint_defs[slot], d->joint_defs[0]);
    }
}

// Slots 2 and 3 are the ghosts of fighters 0 and 1. The body context survives a player statement:
// "sides 0.4" straight after "player 1" goes to that player's head without another "body head".
TEST_F(ModReader, PlayerStatementGivesEachFighterAndItsGhostItsOwnTables) {
    mod_definition *d = nullptr;
    EXPECT_EQ(run_statements({"body head", "sides 0.3", "player 1", "sides 0.4", "player 0",
                              "body chest", "density 0.5"},
                             &d),
              "");
    EXPECT_NE(d->body_defs[0], d->body_defs[1]);
    EXPECT_EQ(d->body_defs[2], d->body_defs[0]);
    EXPECT_EQ(d->body_defs[3], d->body_defs[1]);
    EXPECT_EQ(d->joint_defs[3], d->joint_defs[1]);
    EXPECT_FLOAT_EQ(d->body_defs[0][0].sides[0], 0.3f);
    EXPECT_FLOAT_EQ(d->body_defs[1][0].sides[0], 0.4f);
    EXPECT_FLOAT_EQ(d->body_defs[0][2].density, 0.5f);
    // The chest's density was changed for player 0 alone, so player 1's row still has the built-in
    // 0.25.
    EXPECT_FLOAT_EQ(d->body_defs[1][2].density, 0.25f);

    get_game_state()->players = 1; // one fighter: its ghost and the empty slots share its rows
    // The slots are pointed at their tables anew at each hand-over, using the player count of that
    // moment; the mod itself is not read again.
    d = hookup_mod_tables();
    for (int slot = 1; slot < PLAYER_SLOT_COUNT; ++slot)
        EXPECT_EQ(d->body_defs[slot], d->body_defs[0]);
}

TEST_F(ModReader, OpenModResetsEverythingTheLastModSet) {
    // Touches each group of state that the checks below expect to find reset: rules, version,
    // message, a second player's tables, objects, contact values and world colours.
    write_file("data/mod/first.mkm", "friction 3\nversion 4\nmessage hi\nplayer 1\nbody head\n"
                                     "sides 0.5\nenv_obj 4\nfriction 2\nenv_obj_joint 1 4 4\n"
                                     "world\ncolor 0 0 0\ngamerule\nmatchframes 900\n");
    // The text is captured and dropped, because "env_obj_joint 1 4 4" joins an object to itself
    // and is reported.
    testing::internal::CaptureStderr();
    ASSERT_EQ(open_mod("first.mkm"), 0);
    ASSERT_EQ(open_mod("empty.mkm"), 0);
    mod_definition *d = hookup_mod_tables();
    testing::internal::GetCapturedStderr();
    expect_untouched(*d);
    EXPECT_EQ(d->body_defs[1], d->body_defs[0]);
    EXPECT_EQ(d->version, 0);
    EXPECT_STREQ(d->message, "");
    EXPECT_EQ(d->env_contact_set, 0);
    EXPECT_EQ(d->env_objects[3].friction, 10000.0); // open_mod's object reset
    EXPECT_FLOAT_EQ(d->world_colors[0][0], 1.0f);
    EXPECT_EQ(get_newgame_rules()->matchframes, 500);
    EXPECT_STREQ(get_newgame_rules()->mod, "empty.mkm");

    reset_mod_tables(); // the objects only; their friction is left 0
    EXPECT_EQ(d->env_objects[3].friction, 0.0);
    EXPECT_EQ(d->env_objects[3].pos[2], 0.25);
    EXPECT_EQ(d->env_objects[3].received_pos[2], 0.25);
    EXPECT_EQ(d->env_objects[3].material, MATERIAL_STEEL);
}

TEST_F(ModReader, BuiltInJointsTakeTheRulesDismemberThreshold) {
    // The bound is inclusive because the table has one row more than there are joints.
    for (int j = 0; j <= JOINT_COUNT; ++j) EXPECT_EQ(default_joint_table[j].dm_threshold, -1) << j;
}

TEST_F(ModReader, ReadsFilesWithCrLfAndSplitsOverlongLines) {
    // A 3000-character line is read as two statements: the piece after 2047 characters is
    // a keyword of its own.
    std::string long_line = "message " + std::string(2039, 'a') + "pos 1 2 3\r\n";
    // "message " has 8 characters, and with the 2039 letters the first piece is exactly 2047 long,
    // so the second one begins at "pos". One letter more or less would break that keyword. The
    // position lands on the head, since message does not close the open body.
    write_file("data/mod/crlf.mkm", "body head\r\nsides 0.35 0 0\r\n" + long_line);
    testing::internal::CaptureStderr();
    EXPECT_EQ(open_mod("crlf.mkm"), 0);
    mod_definition *d = hookup_mod_tables();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FLOAT_EQ(d->body_defs[0][0].sides[0], 0.35f);
    EXPECT_EQ(d->body_defs[0][0].pos[2], 3.0f);
    // The text is cut to the message buffer, with one byte kept for the terminating zero.
    EXPECT_EQ(std::strlen(d->message), MOD_MESSAGE_SIZE - 1u);
}

TEST_F(ModReader, ModNamesPassTheNameCheckAndMatchIgnoringCase) {
    write_file("data/mod/Boxes.mkm", "version 3\n");
    // This file really exists outside data/mod, so a result of 1 for "../secret.mkm" comes from
    // the name check and not from a missing file.
    write_file("data/secret.mkm", "version 9\n");
    struct name_case {
        const char *name;
        int result;
        const char *messages;
    } cases[] = {
        {"../secret.mkm", 1, "Refusing mod name \"../secret.mkm\": not a plain name\n"},
        {"sub/x.mkm", 1, "Refusing mod name \"sub/x.mkm\": not a plain name\n"},
        {".hidden", 1, "Refusing mod name \".hidden\": not a plain name\n"},
        {"", 1, "Refusing mod name \"\": not a plain name\n"},
        {"missing.mkm", 1, "Unable to open mod data/mod/missing.mkm\n"},
        {"BOXES.MKM", 0, ""},
    };
    for (const name_case &c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(open_mod(c.name), c.result) << c.name;
        mod_definition *d = hookup_mod_tables();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.messages) << c.name;
        EXPECT_EQ(d->version, c.result == 0 ? 3 : 0) << c.name;
        // Only a name that passed the check is kept in the new-game rules.
        bool refused = std::string(c.messages).rfind("Refusing", 0) == 0;
        // A missing file has passed the name check, so its name is kept; a refused name leaves
        // "classic" in the rules.
        EXPECT_STREQ(get_newgame_rules()->mod, refused ? "classic" : c.name) << c.name;
    }
}

TEST_F(ModReader, RpgModsReadOnTopIntoTheirPlayersTables) {
    std::filesystem::create_directories("custom/anna");
    write_file("custom/anna/rpg.mkm", "body head\nsides 0.3\n");
    write_file("data/mod/base.mkm", "body chest\ndensity 0.5\n");
    testing::internal::CaptureStderr();
    ASSERT_EQ(open_mod("base.mkm"), 0);
    // Player 1's file is read after base.mkm without resetting anything: the chest's density from
    // the base mod stays, and the head's new size goes into player 1's tables.
    EXPECT_EQ(load_rpg_mod(1, "anna"), 0);
    EXPECT_EQ(load_rpg_mod(2, "anna"), 1);
    EXPECT_EQ(load_rpg_mod(-1, "anna"), 1);
    EXPECT_EQ(load_rpg_mod(0, "../anna"), 1);
    // A missing player file is reported on stdout, unlike a missing mod. The two streams are
    // captured separately, so this can run while stderr is still being collected.
    testing::internal::CaptureStdout();
    EXPECT_EQ(load_rpg_mod(0, "bert"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unable to open mod custom/bert/rpg.mkm\n");
    mod_definition *d = hookup_mod_tables();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Invalid player index: 2\nInvalid player index: -1\n"
              "Refusing player name \"../anna\": not a plain name\n");
    EXPECT_FLOAT_EQ(d->body_defs[0][2].density, 0.5f); // nothing was reset
    // Player 0 has no file that was read, so its head keeps the built-in size.
    EXPECT_FLOAT_EQ(d->body_defs[0][0].sides[0], 0.2f);
    EXPECT_FLOAT_EQ(d->body_defs[1][0].sides[0], 0.3f);
    EXPECT_EQ(d->body_defs[3], d->body_defs[1]);
}

TEST_F(ModReader, TheSampleModLoadsWithoutMessages) {
    // copy_file without options fails when the target exists, so the working directory must not
    // already hold a boxes.mkm.
    std::filesystem::copy_file(test_source_dir() + "/data/mod/boxes.mkm", "data/mod/boxes.mkm");
    testing::internal::CaptureStderr();
    ASSERT_EQ(open_mod("boxes.mkm"), 0);
    mod_definition *d = hookup_mod_tables();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(defined_objects(*d), 2);
    EXPECT_EQ(defined_hinges(*d), 1);
    EXPECT_EQ(get_newgame_rules()->matchframes, 600);
    EXPECT_STREQ(d->message, "Two boxes and a hinge");
}

} // namespace
