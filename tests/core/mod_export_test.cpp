/*
 * Exports game rules and world tables as mod files and checks the text, its line ends and what the
 * mod reader makes of it. A test writes or exports a file under data/mod, load() opens it and
 * hands over its tables, and the values are compared with those that went in. The rules are
 * exported from the live rules but read back into the new game's rules. Reading another mod
 * refills the world tables, so values needed later are copied out first.
 */
#include "core/content/mod_export.h"

#include "core/content/game_rules.h"
#include "core/content/mod_reader.h"
#include "core/state/game_state.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Starts from a reset game state and a zeroed play context, and makes the directory that the mods
// are written to and opened from.
class ModExport : public testing::Test {
  protected:
    void SetUp() override {
        reset_game_state();
        std::memset(get_play_context(), 0, sizeof(play_context));
        std::filesystem::create_directories("data/mod");
    }
};

// Opens a mod and hands its tables over, expecting no message on the way.
mod_definition *load(const char *name) {
    // The capture spans both calls, so a complaint fails the test whether it comes from opening
    // the file or from handing the tables over.
    testing::internal::CaptureStderr();
    EXPECT_EQ(open_mod(name), 0) << name;
    mod_definition *definition = hookup_mod_tables();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << name;
    return definition;
}

// Counts of CR LF pairs and of all line feeds, by Python.
std::string line_ends(const std::string &path) {
    // Gives text such as "23 23\n"; equal numbers mean that no line feed lacks its carriage
    // return. The file is opened as binary so that the pairs are counted as written. The path goes
    // to the shell unquoted and must not hold spaces.
    return run_command("python3 -c \"import sys; d = open(sys.argv[1], 'rb').read(); "
                       "print(d.count(b'\\r\\n'), d.count(b'\\n'))\" " +
                       path);
}

TEST_F(ModExport, GameRulesAreOneGameruleBlockThatReadsBack) {
    game_rules *live = get_live_rules();
    // Zeroed before the defaults are set, so the exact text below does not depend on rules left
    // from before.
    std::memset(live, 0, sizeof *live);
    rules_set_defaults(0, live);
    live->matchframes = 777;
    live->flags = RULE_FLAG_DISMEMBERMENT | RULE_FLAG_FRACTURE;
    live->dojosize = 350;
    // Longer than the export, so writing over it without cutting it off would leave a tail of x.
    write_file("data/mod/rules.mkm", std::string(5000, 'x')); // replaced whole

    ASSERT_EQ(export_game_rules("data/mod/rules.mkm"), 0);
    // The two flags show twice, as the sum 10 and as a 1 on their own lines, while
    // disqualification stays 0. An empty engageplayerpos still gets its line, with a space after
    // the name, and must read back without a message.
    const std::string expected = "gamerule\r\n"
                                 "   matchframes 777\r\n"
                                 "   turnframes 10\r\n"
                                 "   flags 10\r\n"
                                 "   dismemberment 1\r\n"
                                 "   fracture 1\r\n"
                                 "   disqualification 0\r\n"
                                 "   dqtimeout 0\r\n"
                                 "   dqflag 0\r\n"
                                 "   dismemberthreshold 100\r\n"
                                 "   fracturethreshold 0\r\n"
                                 "   dojotype 0\r\n"
                                 "   dojosize 350\r\n"
                                 "   engagedistance 100\r\n"
                                 "   engageheight 0\r\n"
                                 "   engagerotation 0\r\n"
                                 "   engagespace 0\r\n"
                                 "   engageplayerpos \r\n"
                                 "   engageplayerrot 0,0,0,0,0,0\r\n"
                                 "   damage 0\r\n"
                                 "   gravity 0.00 0.00 -9.82\r\n"
                                 "   sumo 0\r\n"
                                 "   rpg 0\r\n";
    EXPECT_EQ(read_file("data/mod/rules.mkm"), expected);
    // One line for gamerule and 22 for its values.
    EXPECT_EQ(line_ends("data/mod/rules.mkm"), "23 23\n");

    load("rules.mkm");
    EXPECT_EQ(get_newgame_rules()->matchframes, 777);
    EXPECT_EQ(get_newgame_rules()->flags, live->flags);
    EXPECT_EQ(get_newgame_rules()->dojosize, 350);
}

TEST_F(ModExport, AFileThatCannotBeWrittenGivesOneAndLeavesNothing) {
    write_file("data/mod/empty.mkm", "");
    mod_definition *definition = load("empty.mkm");
    // Started only after load() has ended its own capture, since just one capture of stderr can
    // run at a time.
    testing::internal::CaptureStderr();
    EXPECT_EQ(export_game_rules("no_such_dir/rules.mkm"), 1);
    EXPECT_EQ(export_world_info(definition, "no_such_dir/world.mkm"), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(std::filesystem::exists("no_such_dir"));
    // Without a definition the export gives 1 as well, and no file may appear even though the
    // directory exists.
    EXPECT_EQ(export_world_info(nullptr, "data/mod/x.mkm"), 1);
    EXPECT_FALSE(std::filesystem::exists("data/mod/x.mkm"));
}

// A mod that sets every exported kind of value, per player, with rotations, thrusts, the
// default dismember threshold, objects with their own contacts and a hinge.
const char rich_mod[] = "friction 500\n"
                        "player 0\n"
                        "body head\n sides 0.25\n rot 10 20 30\n density 0.3\n force 0 0 1\n"
                        " thrust 10 0 0 2\n"
                        "joint neck\n dm_threshold -1\n"
                        "joint chest\n dm_threshold 50\n range 0.8 -0.9\n radius 0.2\n"
                        "player 1\n"
                        "body chest\n rot 0 0 90\n sides 0.4 0.2 0.3\n"
                        "joint l_axilla\n axis 0 1 0\n strength 7\n velocity 3\n"
                        "env_obj 1\n shape sphere\n sides 0.4\n pos 1 2 0.5\n mass 0.7\n"
                        " rot 45 -30 170\n color 0.2 0.4 0.6\n visible 0\n material flesh\n"
                        " flag 8\n friction 3.5\n bounce 0.25\n"
                        "env_obj 3\n shape cylinder\n sides 0.1 0.6\n thrust 20 1 0 0\n"
                        " force 0 0.5 0\n"
                        "env_obj_joint 2 1 3\n pos 1 1 1\n axis 0 1 0\n range 0.5 -0.5\n"
                        " strength 5\n velocity 2\n visible 1\n";

TEST_F(ModExport, ExportReadExportIsByteIdenticalAndKeepsTheWorld) {
    write_file("data/mod/rich.mkm", rich_mod);
    mod_definition *first = load("rich.mkm");
    // The -1 has to stay in the table as it was read; if it were replaced by a number, the export
    // would write that number and the default would be lost.
    EXPECT_EQ(first->joint_defs[0][0].dm_threshold, -1);
    ASSERT_EQ(export_world_info(first, "data/mod/a.mkm"), 0);

    // Keep what the first read gave before the tables are read again.
    body_def bodies[2][BODY_COUNT + 1];
    // One row more than there are joints, like the bodies above. The copies below take their size
    // from these arrays, so the extra row is copied too.
    joint_def joints[2][JOINT_COUNT + 1];
    for (int p = 0; p < 2; ++p) {
        std::memcpy(bodies[p], first->body_defs[p], sizeof bodies[p]);
        std::memcpy(joints[p], first->joint_defs[p], sizeof joints[p]);
    }
    env_object_def objects[ENV_OBJECT_COUNT];
    std::memcpy(objects, first->env_objects, sizeof objects);
    env_joint_def hinges[ENV_JOINT_COUNT];
    std::memcpy(hinges, first->env_joints, sizeof hinges);
    float friction = first->friction;

    // From here on first must not be used for the old values; the copies stand in for it.
    mod_definition *second = load("a.mkm");
    ASSERT_EQ(export_world_info(second, "data/mod/b.mkm"), 0);
    int status = -1;
    // cmp prints nothing and gives 0 when the files are the same byte for byte. The status starts
    // at -1 so that an unset one cannot pass.
    EXPECT_EQ(run_command("cmp data/mod/a.mkm data/mod/b.mkm 2>&1", &status), "");
    EXPECT_EQ(status, 0);
    std::string ends = line_ends("data/mod/a.mkm");
    // Splits "N N\n" at the space: the first number with a line feed added must equal the rest, so
    // both counts agree without the test knowing the number of lines.
    EXPECT_EQ(ends.substr(0, ends.find(' ')) + "\n", ends.substr(ends.find(' ') + 1));

    EXPECT_EQ(second->friction, friction);
    // The mod gives each player rows of its own, so the two must not share one table.
    EXPECT_NE(second->body_defs[0], second->body_defs[1]);
    for (int p = 0; p < 2; ++p) {
        for (int b = 0; b < BODY_COUNT; ++b) {
            const body_def &was = bodies[p][b], &is = second->body_defs[p][b];
            for (int i = 0; i < 3; ++i) {
                // Values pass through decimal text such as 0.200000, so they may come back changed
                // in the last digits and are compared within 1e-6; whole numbers such as
                // thrust_frames must match exactly.
                EXPECT_NEAR(is.sides[i], was.sides[i], 1e-6) << p << " " << b;
                EXPECT_NEAR(is.pos[i], was.pos[i], 1e-6) << p << " " << b;
                EXPECT_NEAR(is.rot[i], was.rot[i], 1e-6) << p << " " << b;
                EXPECT_NEAR(is.force[i], was.force[i], 1e-6);
                EXPECT_NEAR(is.thrust[i], was.thrust[i], 1e-6);
            }
            EXPECT_NEAR(is.density, was.density, 1e-6);
            EXPECT_EQ(is.thrust_frames, was.thrust_frames);
        }
        for (int j = 0; j < JOINT_COUNT; ++j) {
            const joint_def &was = joints[p][j], &is = second->joint_defs[p][j];
            EXPECT_EQ(is.dm_threshold, was.dm_threshold) << p << " " << j;
            EXPECT_NEAR(is.radius, was.radius, 1e-6);
            EXPECT_NEAR(is.range[0], was.range[0], 1e-6);
            EXPECT_NEAR(is.range[1], was.range[1], 1e-6);
            EXPECT_NEAR(is.strength, was.strength, 1e-6);
            EXPECT_NEAR(is.velocity, was.velocity, 1e-6);
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(is.pos[i], was.pos[i], 1e-6);
                EXPECT_NEAR(is.axis[i], was.axis[i], 1e-6);
            }
        }
    }
    // The mod gives rotations in degrees and the tables hold radians: 30 degrees become about
    // 0.5236. Checked against the mod's own numbers, since comparing two reads would miss an error
    // common to both.
    EXPECT_NEAR(second->body_defs[0][0].rot[2], 30 * 0.017453292519943295, 1e-6);
    EXPECT_NEAR(second->body_defs[1][2].rot[2], 90 * 0.017453292519943295, 1e-6);
    EXPECT_EQ(second->joint_defs[0][0].dm_threshold, -1);
    EXPECT_EQ(second->joint_defs[0][1].dm_threshold, 50);
    EXPECT_EQ(second->joint_defs[1][7].strength, 7.0f);

    // Object 1 has a friction and bounce of its own, and the exported file must raise this flag
    // again when it is read.
    EXPECT_EQ(second->env_contact_set, 1);
    for (int o = 0; o < ENV_OBJECT_COUNT; ++o) {
        const env_object_def &was = objects[o], &is = second->env_objects[o];
        EXPECT_EQ(is.defined, was.defined) << o;
        // An object the mod does not define has only its defined flag compared. Numbers in the mod
        // start at 1, so env_obj 1 and 3 fill places 0 and 2.
        if (!was.defined) continue;
        EXPECT_EQ(is.shape, was.shape);
        EXPECT_NEAR(is.mass, was.mass, 1e-6);
        EXPECT_EQ(is.visible, was.visible);
        EXPECT_EQ(is.material, was.material);
        EXPECT_EQ(is.flag, was.flag);
        EXPECT_EQ(is.thrust_frames, was.thrust_frames);
        EXPECT_NEAR(is.bounce, was.bounce, 1e-6);
        // Wider than for the other values: 0.005 leaves room for a friction rounded to two
        // decimals.
        EXPECT_NEAR(is.friction, was.friction, 0.005);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(is.pos[i], was.pos[i], 1e-6);
            EXPECT_NEAR(is.rot[i], was.rot[i], 1e-6) << o << " " << i;
            EXPECT_NEAR(is.sides[i], was.sides[i], 1e-6);
            EXPECT_NEAR(is.color[i], was.color[i], 1e-6);
            EXPECT_NEAR(is.force[i], was.force[i], 1e-6);
            EXPECT_NEAR(is.thrust[i], was.thrust[i], 1e-6);
        }
    }
    EXPECT_NEAR(second->env_objects[0].rot[2], 170 * 0.017453292519943295, 1e-6);
    // The hinge's values, such as 0.5, 5 and 2, are exact both in decimal text and in binary, so
    // they are compared without a margin. Undefined hinges are compared in full too, unlike the
    // objects.
    for (int j = 0; j < ENV_JOINT_COUNT; ++j) {
        const env_joint_def &was = hinges[j], &is = second->env_joints[j];
        EXPECT_EQ(is.defined, was.defined) << j;
        EXPECT_EQ(is.object_a, was.object_a);
        EXPECT_EQ(is.object_b, was.object_b);
        EXPECT_EQ(is.visible, was.visible);
        EXPECT_EQ(is.range[0], was.range[0]);
        EXPECT_EQ(is.range[1], was.range[1]);
        EXPECT_EQ(is.strength, was.strength);
        EXPECT_EQ(is.velocity, was.velocity);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(is.pos[i], was.pos[i]);
            EXPECT_EQ(is.axis[i], was.axis[i]);
        }
    }
    // env_obj_joint 2 fills place 1, and its object 3 is stored as index 2.
    EXPECT_EQ(second->env_joints[1].object_b, 2);
}

TEST_F(ModExport, TheBuiltInFighterExportsOnePlayerPerFighterAndNoDefaults) {
    write_file("data/mod/empty.mkm", "");
    // One player in the game limits the export to the player 0 block, though the mod tables have
    // rows for two.
    get_game_state()->players = 1;
    mod_definition *definition = load("empty.mkm");
    ASSERT_EQ(export_world_info(definition, "data/mod/one.mkm"), 0);
    std::string text = read_file("data/mod/one.mkm");
    // No friction line, one player, 21 bodies, 20 joints, nothing else.
    EXPECT_EQ(
        text.rfind("player 0\r\n   body head\r\n      sides 0.200000 0.000000 0.000000\r\n", 0),
        0u);
    EXPECT_EQ(text.find("player 1"), std::string::npos);
    // The built-in fighter has no thrust, and a value left at nothing must not get a line, as it
    // would also upset the line count below.
    EXPECT_EQ(text.find("thrust"), std::string::npos);
    EXPECT_EQ(text.find("env_obj"), std::string::npos);
    EXPECT_NE(text.find("   joint l_ankle\r\n"), std::string::npos);
    EXPECT_EQ(line_ends("data/mod/one.mkm"), "287 287\n"); // 1 + 21 * 6 + 20 * 8 lines
}

} // namespace
