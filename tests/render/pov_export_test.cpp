// The POV-Ray export on a real world: the record lines by their exact formats and order, the
// colours each case takes, the animation file, failures that leave nothing behind, and the
// scenes rendered by the real povray program.
#include "core/base/named_colors.h"
#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/sim/blood_drops.h"
#include "core/sim/damage.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "headless_match.h"
#include "render/assets/png_image.h"
#include "render/camera/camera.h"
#include "render/pov_export.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <regex>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace {

// The record formats as the scene language of glossy.inc takes them.
struct line_format {
    // Several formats may share a kind: the three body shapes all count as "body", so the order
    // check does not depend on which shape a body has.
    const char *kind;
    const char *format;
};

const line_format FORMATS[] = {
    {"camera", "Camera(%f, %f, %f,  %f, %f, %f)"},
    {"blood", "Blood (%f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %.2f, %.2f, %.2f)"},
    {"joint", "Joint (%f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %.1f, %.1f, %.1f)// %s"},
    {"body", "Body (%f, %f, %f,  %f, %f, %f,    %f, %f, %f,   %f, %f, %f,   %f, %f, %f,   %f,  "
             "%f,  %f, %f, %f, %f, %f, %f, %f) //%s sides, pos, rot, vel, angvel"},
    {"body", "BodyCapsule (%f, %f, %f,  %f, %f,  %f, %f, %f,  %f, %f, %f,  %f, %f, %f,  %f, %f, "
             "%f,  %f, %f, %f, %f, %f, %f) //%s sides, pos, rot, vel, angvel"},
    {"body", "BodySphere (%f , %f , %f, %f,  %f, %f, %f,  %f, %f, %f,  %f, %f, %f,  %f, %f, %f, "
             "%f, %f, %f, %f, %f, %f) //%s sides, pos, rot, vel, angvel"},
    {"env", "EnvBox (%f, %f, %f, %f,  %f, %f, %f,    %f, %f, %f,   %f, %f, %f,   %f, %f, %f,   "
            "%f,  %f,  %f) //env %i sides, pos, rot"},
    {"env", "EnvCapsule (%f, %f, %f, %f,  %f, %f,  %f, %f, %f,  %f, %f, %f,  %f, %f, %f,  %f, %f, "
            "%f) //env %i sides, pos, rot"},
    {"env", "EnvSphere (%f, %f, %f, %f,  %f,  %f, %f, %f,  %f, %f, %f,  %f, %f, %f,  %f, %f, %f) "
            "//env %i sides, pos, rot"},
    {"impact", "Impact (%f, %f, %f, %f, %f, %f, %f, %f, %f) // DQ impact, pos3, radius, time, r, "
               "g, b, a"},
    {"include", "#include \"glossy.inc\""},
    {"open", "blob {"},
    {"close", "}"},
};

// A printf format as a pattern matching exactly what it prints.
std::regex format_pattern(const std::string &format) {
    // Builds the pattern from left to right. Each conversion becomes a pattern for its output, and
    // every other character stands for itself, so "Blood (%f" turns into "Blood \(" followed by a
    // number with six decimals.
    std::string out;
    for (size_t i = 0; i < format.size(); i++) {
        if (format.compare(i, 2, "%f") == 0) {
            // Without a precision printf writes six decimals, and the sign appears only for
            // negative values, negative zero among them.
            out += "-?[0-9]+\\.[0-9]{6}";
            // One less than the length of the conversion, since the loop adds the other one.
            i += 1;
        } else if (format.compare(i, 4, "%.2f") == 0 || format.compare(i, 4, "%.1f") == 0) {
            // The digit after the point is taken over as the number of decimals, so %.2f asks for
            // exactly two.
            out += "-?[0-9]+\\.[0-9]{" + format.substr(i + 2, 1) + "}";
            i += 3;
        } else if (format.compare(i, 2, "%s") == 0) {
            // Stands for the names of joints and bodies, such as L_ANCHOR, which consist of
            // capitals and underscores.
            out += "[A-Z_]+";
            i += 1;
        } else if (format.compare(i, 2, "%i") == 0) {
            out += "[0-9]+";
            i += 1;
        } else if (std::strchr("()[]{}.*+?^$|\\", format[i])) {
            // Characters with a meaning in regular expressions are escaped, above all the
            // parentheses that every record has.
            out += std::string("\\") + format[i];
        } else {
            out += format[i];
        }
    }
    return std::regex(out);
}

// The kind of each line, or "?" for a line no format matches.
std::vector<std::string> line_kinds(const std::vector<std::string> &lines) {
    // Kept between calls, because compiling the patterns is slow compared with matching and the
    // formats never change.
    static std::vector<std::pair<std::string, std::regex>> patterns;
    if (patterns.empty())
        for (const line_format &f : FORMATS) patterns.push_back({f.kind, format_pattern(f.format)});
    std::vector<std::string> kinds;
    for (const std::string &line : lines) {
        std::string kind = "?";
        // The pattern has to match the whole line, so a record with anything extra at its end
        // counts as unknown. If several formats matched, the last would win.
        for (const auto &[name, pattern] : patterns)
            if (std::regex_match(line, pattern)) kind = name;
        kinds.push_back(kind);
    }
    return kinds;
}

std::vector<std::string> split_lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A newline at the end of the text gives no empty last line, so lines.back() is the last
    // record.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The lines of a still written now.
std::vector<std::string> still_lines() {
    // Only an expectation: if the write fails the test goes on and reads whatever is at the path,
    // but it is already marked as failed.
    EXPECT_EQ(pov_write_scene("raytrace/still.pov"), 0);
    return split_lines(read_file("raytrace/still.pov"));
}

// The lines that start with prefix, in order.
std::vector<std::string> lines_starting(const std::vector<std::string> &lines,
                                        const std::string &prefix) {
    std::vector<std::string> out;
    for (const std::string &line : lines)
        if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
    return out;
}

// The numbers of a record line, in order (its comment left out).
std::vector<double> numbers_of(const std::string &line) {
    // Takes what lies between the first opening and the first closing parenthesis, which drops the
    // record's name and its trailing comment.
    std::string values = line.substr(line.find('(') + 1, line.find(')') - line.find('(') - 1);
    std::vector<double> out;
    std::istringstream in(values);
    // stod skips leading blanks, so the uneven spacing of the formats does no harm. A field
    // without a number would throw.
    for (std::string field; std::getline(in, field, ',');) out.push_back(std::stod(field));
    return out;
}

// Fills slot i with a static object that differs from the others only in shape, x, alpha and
// visibility. The fractions used are exact in binary, so the expected text can be written down
// digit by digit.
void add_env_object(int i, body_shape shape, double x, float alpha, int visible) {
    env_object_def &o = get_mod_tables()->env_objects[i];
    // Clears the slot first, so fields not set below are zero.
    o = {};
    o.defined = 1;
    o.flag = ENV_FLAG_STATIC;
    o.shape = shape;
    o.pos[0] = x;
    o.pos[1] = 3;
    o.pos[2] = 0.5;
    o.sides[0] = 0.25;
    o.sides[1] = 0.5;
    o.sides[2] = 0.75;
    o.mass = 1;
    o.color[0] = 0.25f;
    o.color[1] = 0.5f;
    o.color[2] = 0.75f;
    o.color[3] = alpha;
    o.visible = visible;
}

class pov_export : public testing::Test {
  protected:
    // The world has to be running before the camera and the impacts are set, so that the values
    // given here are the ones the export sees.
    void SetUp() override {
        game_rules rules{};
        rules_set_defaults(0, &rules);
        ASSERT_EQ(headless_start(&rules), 0);
        // The tests index the records of two fighters, so any other number would make their
        // positions wrong.
        ASSERT_EQ(get_game_state()->players, 2);
        reset_camera();
        camera_state *camera = get_camera_state();
        // Every value here is an exact binary fraction and prints in six decimals without
        // rounding.
        const float eye[3] = {4.5f, -0.5f, 1.5f}, target[3] = {0.0f, 0.25f, 1.0f};
        std::memcpy(camera->eye, eye, sizeof eye);
        std::memcpy(camera->target, target, sizeof target);
        clear_ground_impacts();
        mkdir("raytrace", 0755);
    }
    void TearDown() override {
        // The object definitions live in shared tables, not in the world, so they are emptied here
        // or the next test would inherit them.
        for (env_object_def &o : get_mod_tables()->env_objects) o = {};
        destroy_world();
    }
};

TEST_F(pov_export, AStillHoldsEveryRecordInItsFormatAndOrder) {
    // Slots 0, 3 and 7 leave gaps on purpose: the number in each record's comment must be the
    // slot, not a running count.
    add_env_object(0, SHAPE_BOX, 1, 1.0f, 1);
    add_env_object(3, SHAPE_CYLINDER, 2, 0.5f, 1);
    add_env_object(7, SHAPE_SPHERE, 3, 0.25f, 0); // hidden, written all the same
    // The definitions alone do nothing; the objects are created from them and then put in their
    // places before the scene is written.
    create_env_objects();
    reset_env_objects();
    ground_impact *impact = get_ground_impact(1);
    *impact = {get_game_state()->frame_counter, {1.5, -2.25, 0.0}, COLOR_BLUE, 99};

    std::vector<std::string> lines = still_lines();
    // The order is fixed: the include, the camera, one blob around all blood drops, the joints of
    // both fighters, the bodies of both, the environment objects and last the impacts.
    std::vector<std::string> expected = {"include", "camera", "open"};
    expected.insert(expected.end(), BLOOD_DROP_COUNT, "blood");
    expected.push_back("close");
    expected.insert(expected.end(), 2 * JOINT_COUNT, "joint");
    expected.insert(expected.end(), 2 * BODY_COUNT, "body");
    expected.insert(expected.end(), {"env", "env", "env", "impact"});
    EXPECT_EQ(line_kinds(lines), expected);

    // The values that the scene set makes of the things it draws.
    EXPECT_EQ(lines[1], "Camera(4.500000, -0.500000, 1.500000,  0.000000, 0.250000, 1.000000)");
    std::vector<std::string> env = lines_starting(lines, "Env");
    // Stops the test here if an object is missing, as the three lines are indexed below.
    ASSERT_EQ(env.size(), 3u);
    // The fourth value is 1 - alpha: 0 here, 0.5 for the capsule and 0.75 for the sphere. The box
    // writes three sides, the capsule two and the sphere one. The rotation is the identity, and
    // its negative zero shows in the text, so the sign is part of what is compared.
    EXPECT_EQ(env[0], "EnvBox (0.250000, 0.500000, 0.750000, 0.000000,  0.250000, 0.500000, "
                      "0.750000,    1.000000, 0.000000, -0.000000,   0.000000, 1.000000, "
                      "0.000000,   0.000000, 0.000000, 1.000000,   1.000000,  3.000000,  "
                      "0.500000) //env 0 sides, pos, rot");
    EXPECT_EQ(env[1], "EnvCapsule (0.250000, 0.500000, 0.750000, 0.500000,  0.250000, 0.500000, "
                      " 1.000000, 0.000000, -0.000000,  0.000000, 1.000000, 0.000000,  0.000000, "
                      "0.000000, 1.000000,  2.000000, 3.000000, 0.500000) //env 3 sides, pos, rot");
    EXPECT_EQ(env[2], "EnvSphere (0.250000, 0.500000, 0.750000, 0.750000,  0.250000,  1.000000, "
                      "0.000000, -0.000000,  0.000000, 1.000000, 0.000000,  0.000000, 0.000000, "
                      "1.000000,  3.000000, 3.000000, 0.500000) //env 7 sides, pos, rot");
    // The ring lies 0.01 above the impact's own height. The last value is the cube of the
    // countdown as a fraction of 100: 0.99 * 0.99 * 0.99 = 0.970299.
    EXPECT_EQ(lines.back(), "Impact (1.500000, -2.250000, 0.010000, 0.200000, 99.000000, "
                            "0.000000, 0.000000, 1.000000, 0.970299) // DQ impact, pos3, radius, "
                            "time, r, g, b, a");

    // Joints and bodies name themselves in their fixed orders, fighter after fighter.
    std::vector<std::string> joints = lines_starting(lines, "Joint");
    EXPECT_NE(joints[0].find("// NECK"), std::string::npos);
    // There are 20 joints to a fighter, so index 19 is the first fighter's last and 20 the second
    // fighter's first. With 21 bodies each, index 41 is likewise the second fighter's last body.
    EXPECT_NE(joints[19].find("// L_ANCHOR"), std::string::npos);
    EXPECT_NE(joints[20].find("// NECK"), std::string::npos);
    std::vector<std::string> bodies = lines_starting(lines, "Body");
    EXPECT_NE(bodies[0].find("//HEAD sides"), std::string::npos);
    EXPECT_NE(bodies[4].find("//THORAX sides"), std::string::npos);
    EXPECT_NE(bodies[41].find("//L_FOOT sides"), std::string::npos);
    // A body's position follows its rotation: the head's is where its geom is.
    const dReal *head = dGeomGetPosition(get_player(0)->body_geoms[0]);
    std::vector<double> values = numbers_of(bodies[0]);
    // Position, velocity and angular velocity end every body record with three numbers each.
    // Counting back nine from the end finds the position whatever shape the body has and however
    // many sides it writes.
    size_t position = values.size() - 9; // then the two velocities
    // The text is rounded to six decimals, which costs at most half of this tolerance.
    for (int i = 0; i < 3; i++) EXPECT_NEAR(values[position + i], head[i], 1e-6);
}

// The colour values of a joint line (its last three numbers).
std::vector<double> joint_rgb(const std::string &line) {
    std::vector<double> v = numbers_of(line);
    return {v[10], v[11], v[12]};
}

// A body record begins with its colour, for all three shapes.
std::vector<double> body_rgb(const std::string &line) {
    std::vector<double> v = numbers_of(line);
    return {v[0], v[1], v[2]};
}

TEST_F(pov_export, AnEmptyCustomisationTakesTheDefaultColours) {
    player_slot *fighter = get_player(0);
    // A colour index of zero in the customs means that nothing was chosen, and the defaults apply.
    std::memset(&fighter->customs, 0, sizeof fighter->customs);
    // Bruises would tint the bodies towards red and hide the plain default.
    std::memset(fighter->bruise, 0, sizeof fighter->bruise);
    fighter->color_index = COLOR_GREEN;
    std::vector<std::string> lines = still_lines();
    std::vector<std::string> joints = lines_starting(lines, "Joint");
    // Both fighters' joints are in the list; the first JOINT_COUNT lines are those of fighter 0,
    // the one changed here.
    for (int j = 0; j < JOINT_COUNT; j++)
        EXPECT_EQ(joint_rgb(joints[j]), (std::vector<double>{1, 1, 1})) << joints[j];
    std::vector<std::string> blood = lines_starting(lines, "Blood");
    EXPECT_NE(blood[0].find(", 0.65, 0.02, 0.14)"), std::string::npos) << blood[0];
    std::vector<std::string> bodies = lines_starting(lines, "Body");
    for (int b = 0; b < BODY_COUNT; b++) {
        // These four bodies take the fighter's own colour index when nothing is customised, and
        // the others turn white.
        bool chest = b == 1 || b == 2 || b == 5 || b == 8;
        const std::vector<double> expected =
            chest ? std::vector<double>{0, 1, 0} : std::vector<double>{1, 1, 1};
        EXPECT_EQ(body_rgb(bodies[b]), expected) << bodies[b];
    }
}

TEST_F(pov_export, JointsTakeTheColourOfTheirModeAndState) {
    player_slot *fighter = get_player(0);
    std::memset(&fighter->customs, 0, sizeof fighter->customs);
    for (int j = 0; j < JOINT_COUNT; j++) {
        // Three different colours, so the result shows which of the tables was read.
        fighter->customs.replay_colors[j] = COLOR_BLUE;
        fighter->customs.force_colors[j] = COLOR_RED;
        fighter->customs.relax_colors[j] = COLOR_GREEN;
    }
    // One joint for each motor state; the rows below name the colour expected for each in the same
    // order.
    fighter->queued_states[0] = MOTOR_HOLD;
    fighter->queued_states[1] = MOTOR_FWD;
    fighter->queued_states[2] = MOTOR_BACK;
    fighter->queued_states[3] = MOTOR_RELAX;
    fighter->queued_states[4] = MOTOR_NONE;
    struct row {
        replay_mode_id replay_mode;
        std::vector<double> held, forward, back, relaxed, none;
    };
    const std::vector<double> blue{0, 0, 1}, red{1, 0, 0}, green{0, 1, 0};
    // While a replay plays, every joint takes its replay colour whatever its state. In the other
    // two modes only a held joint takes the force colour; forward, back, relaxed and none all take
    // the relax colour.
    const row rows[] = {
        {REPLAY_PLAYING, blue, blue, blue, blue, blue},
        {REPLAY_CYCLING, red, green, green, green, green},
        {REPLAY_OFF, red, green, green, green, green},
    };
    for (const row &r : rows) {
        get_play_context()->replay_mode = r.replay_mode;
        // The scene is written anew for each row, as the colours are chosen while it is being
        // written.
        std::vector<std::string> joints = lines_starting(still_lines(), "Joint");
        EXPECT_EQ(joint_rgb(joints[0]), r.held) << r.replay_mode;
        EXPECT_EQ(joint_rgb(joints[1]), r.forward) << r.replay_mode;
        EXPECT_EQ(joint_rgb(joints[2]), r.back) << r.replay_mode;
        EXPECT_EQ(joint_rgb(joints[3]), r.relaxed) << r.replay_mode;
        EXPECT_EQ(joint_rgb(joints[4]), r.none) << r.replay_mode;
    }
}

TEST_F(pov_export, BodiesMixGradientsAndShowTheirBruises) {
    player_slot *fighter = get_player(0);
    std::memset(&fighter->customs, 0, sizeof fighter->customs);
    std::memset(fighter->bruise, 0, sizeof fighter->bruise);
    fighter->color_index = COLOR_GREEN;
    // The first gradient weighs 0.6 and the second 0.4, so red and blue give (0.6, 0, 0.4).
    fighter->customs.gradient_colors_1[6] = COLOR_RED; // a limb: 0.6 of the first
    fighter->customs.gradient_colors_2[6] = COLOR_BLUE;
    fighter->customs.gradient_colors_2[5] = COLOR_WHITE; // a pec: its own colour
    fighter->customs.body_colors[5] = COLOR_YELLOW;
    fighter->customs.body_colors[1] = COLOR_ORANGE; // the chest follows the breast
    fighter->bruise[0] = 1.0f;                      // the head fully bruised: pure red
    std::vector<std::string> bodies = lines_starting(still_lines(), "Body");
    float orange[3];
    get_color_rgb(COLOR_ORANGE, orange);
    EXPECT_EQ(body_rgb(bodies[6]), (std::vector<double>{0.6, 0, 0.4}));
    EXPECT_EQ(body_rgb(bodies[5]), (std::vector<double>{1, 1, 0}));
    // Body 1 keeps the fighter's green although a body colour was set for it; that orange appears
    // on body 2 instead.
    EXPECT_EQ(body_rgb(bodies[1]), (std::vector<double>{0, 1, 0}));
    std::vector<double> chest = body_rgb(bodies[2]);
    // Orange is compared with a tolerance because its components need not be exact in six
    // decimals.
    for (int i = 0; i < 3; i++) EXPECT_NEAR(chest[i], orange[i], 1e-6);
    EXPECT_EQ(body_rgb(bodies[0]), (std::vector<double>{1, 0, 0}));
}

TEST_F(pov_export, ImpactRingsShowWhileTheirCountdownRuns) {
    game_state *game = get_game_state();
    // The frame offset is how many frames ago the impact was noted.
    struct row {
        int countdown, frame_offset;
        bool shown;
    };
    // A countdown of 0 shows nothing and one from 1 to 99 shows whatever its frame. At the full
    // 100 the ring shows only in the very frame of the impact, so an offset of 1 hides it.
    const row rows[] = {
        {0, 0, false}, {1, 0, true}, {99, 5, true}, {100, 0, true}, {100, 1, false}};
    for (const row &r : rows) {
        *get_ground_impact(0) = {
            game->frame_counter - r.frame_offset, {0, 0, 0}, COLOR_RED, r.countdown};
        EXPECT_EQ(lines_starting(still_lines(), "Impact").size(), r.shown ? 1u : 0u)
            << r.countdown << " " << r.frame_offset;
    }
}

TEST_F(pov_export, AnAnimationAppearsWholeWhenItEnds) {
    ASSERT_EQ(pov_begin_animation("raytrace/animation.pov"), 0);
    // An animation without frames is still complete: the switch is opened and closed with nothing
    // between.
    EXPECT_EQ(pov_end_animation(), 0);
    EXPECT_EQ(read_file("raytrace/animation.pov"),
              "#include \"glossy.inc\"\n#switch (frame_number)\n#end\n");

    // Begins again at the same path, so the finished file from above is there to be checked while
    // the new one is being written.
    ASSERT_EQ(pov_begin_animation("raytrace/animation.pov"), 0);
    pov_write_frame_case(1);
    pov_write_frame_case(2);
    // Until it ends, the last animation stays as it was.
    EXPECT_EQ(read_file("raytrace/animation.pov"),
              "#include \"glossy.inc\"\n#switch (frame_number)\n#end\n");
    EXPECT_EQ(pov_end_animation(), 0);
    std::vector<std::string> lines = split_lines(read_file("raytrace/animation.pov"));
    EXPECT_EQ(lines_starting(lines, "#case").size(), 2u);
    EXPECT_EQ(lines_starting(lines, "#case")[1], "#case (2)");
    EXPECT_EQ(lines_starting(lines, "#break").size(), 2u);
    // Each frame case holds a whole scene with its own camera, so the view can move during the
    // animation.
    EXPECT_EQ(lines_starting(lines, "Camera").size(), 2u);
    EXPECT_EQ(lines.back(), "#end");
    EXPECT_EQ(pov_end_animation(), 1); // none open
    // Nothing but the finished file remains in the folder, no working file either.
    EXPECT_EQ(run_command("ls raytrace"), "animation.pov\n");
}

TEST_F(pov_export, AFileThatCannotBeMadeOrWrittenLeavesNothing) {
    // A plain file stands where the path needs a folder, so nothing can be created below it.
    write_file("blocked", "a file, not a folder");
    EXPECT_EQ(pov_write_scene("blocked/still.pov"), 1);
    EXPECT_EQ(pov_begin_animation("blocked/animation.pov"), 1);
    pov_write_frame_case(1); // nothing open: nothing happens
    EXPECT_EQ(pov_end_animation(), 1);

    // A disk that fills up part way through: the old scene stays, no partial one appears.
    write_file("raytrace/still.pov", "old\n");
    // Writing past the file size limit raises this signal, which by default ends the process.
    // Ignored, it lets the write fail with an error that the export can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit is lowered; the hard one stays, so the old value can be put back.
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    int still = pov_write_scene("raytrace/still.pov");
    // Beginning still succeeds, because the few bytes at the start fit within the limit. The
    // failure shows when the animation ends.
    int opened = pov_begin_animation("raytrace/animation.pov");
    pov_write_frame_case(1);
    int ended = pov_end_animation();
    // The limit is lifted before any expectation runs, since it applies to every file the process
    // writes, the test's own output included.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(still, 1);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(read_file("raytrace/still.pov"), "old\n");
    // Neither the animation nor an unfinished file of either kind is left behind.
    EXPECT_EQ(run_command("ls raytrace"), "still.pov\n");
}

// POV-Ray stops at a camera whose location is its look-at point. A still of such a camera
// (the camera's start, before the first frame places it, or two points that only differ
// below the six decimals written) is refused with its reason, and whatever was at the path
// stays; two points the scene tells apart are written.
TEST_F(pov_export, AStillOfACameraWithoutAViewIsRefusedAndLeavesWhatWasThere) {
    const struct {
        float eye[3], target[3];
        bool written;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}, false},
        {{1, 2, 3}, {1, 2, 3.0000001f}, false},
        {{1, 2, 3}, {1, 2, 3.00001f}, true},
    };
    for (const auto &c : cases) {
        // Names the case in a failure message by its target height.
        SCOPED_TRACE(c.target[2]);
        camera_state *camera = get_camera_state();
        std::memcpy(camera->eye, c.eye, sizeof c.eye);
        std::memcpy(camera->target, c.target, sizeof c.target);
        // Put back for every case, so that a refusal can be told from a write by what the file
        // holds afterwards.
        write_file("raytrace/still.pov", "old\n");
        testing::internal::CaptureStderr();
        const int result = pov_write_scene("raytrace/still.pov");
        const std::string said = testing::internal::GetCapturedStderr();
        if (c.written) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(said, "");
            EXPECT_EQ(lines_starting(split_lines(read_file("raytrace/still.pov")), "Camera").size(),
                      1u);
        } else {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(said, "Unable to write raytrace/still.pov: the camera's eye is its target\n");
            EXPECT_EQ(read_file("raytrace/still.pov"), "old\n");
        }
        EXPECT_EQ(run_command("ls raytrace"), "still.pov\n");
    }
}

// Where a world point shows in an image rendered with glossy.inc's camera: its column and
// row from the top, or false behind the eye.
bool image_point(const double point[3], int width, int height, int *x, int *y) {
    double eye[3], target[3];
    // The target is the first argument and the eye the second.
    get_camera(target, eye);
    double forward[3], d[3];
    for (int i = 0; i < 3; i++) {
        forward[i] = target[i] - eye[i];
        d[i] = point[i] - eye[i];
    }
    double length =
        std::sqrt(forward[0] * forward[0] + forward[1] * forward[1] + forward[2] * forward[2]);
    for (double &f : forward) f /= length;
    // right = forward x z, up = right x forward
    double right[3] = {forward[1], -forward[0], 0};
    // The length of the horizontal part of the view. It would be zero for a camera looking
    // straight up or down, so this works only for a view that is not vertical.
    double side = std::sqrt(right[0] * right[0] + right[1] * right[1]);
    for (double &r : right) r /= side;
    double up[3] = {right[1] * forward[2] - right[2] * forward[1],
                    right[2] * forward[0] - right[0] * forward[2],
                    right[0] * forward[1] - right[1] * forward[0]};
    // The distance along the view direction, not the straight distance to the eye; dividing by it
    // below gives the perspective.
    double depth = d[0] * forward[0] + d[1] * forward[1] + d[2] * forward[2];
    if (depth <= 0) return false;
    // Half the image height over the tangent of half the angle: 0.5 / tan(25 degrees) is about
    // 1.07.
    double focal = 0.5 / std::tan(25.0 * M_PI / 180.0); // the vertical field of view of 50
    double aspect = double(width) / height;
    // Both offsets are in units of the image height, which is why u is divided by the aspect to
    // become a share of the width. v is subtracted because rows count downwards. A point straight
    // ahead lands in the middle, at (80, 45) of 160 by 90.
    double u = (d[0] * right[0] + d[1] * right[1] + d[2] * right[2]) / depth * focal;
    double v = (d[0] * up[0] + d[1] * up[1] + d[2] * up[2]) / depth * focal;
    *x = int((0.5 + u / aspect) * width);
    *y = int((0.5 - v) * height);
    return true;
}

// Whether some pixel near (x, y) is mostly of the channel (0 red, 2 blue).
bool colour_near(const rgba_image &image, int x, int y, int channel) {
    // Looks at a square of 7 by 7 pixels, which leaves room for rounding and for a dark or shining
    // spot at the exact point.
    for (int dy = -3; dy <= 3; dy++)
        for (int dx = -3; dx <= 3; dx++) {
            int px = x + dx, py = y + dy;
            if (px < 0 || py < 0 || px >= int(image.width) || py >= int(image.height)) continue;
            const uint8_t *p = &image.pixels[(py * image.width + px) * 4];
            int own = p[channel], other1 = p[(channel + 1) % 3], other2 = p[(channel + 2) % 3];
            // The channel must be bright enough to count and more than twice each of the others:
            // (130, 60, 50) is red, (130, 70, 50) is not.
            if (own > 60 && own > 2 * other1 && own > 2 * other2) return true;
        }
    return false;
}

// Fighter 0 all red, fighter 1 all blue, so each shows where it stands.
void colour_the_fighters() {
    // The order matches the channels tried in expect_fighters_shown: red for fighter 0 and blue
    // for fighter 1.
    const int colours[] = {COLOR_RED, COLOR_BLUE};
    for (int f = 0; f < 2; f++) {
        player_slot *fighter = get_player(f);
        std::memset(&fighter->customs, 0, sizeof fighter->customs);
        std::memset(fighter->bruise, 0, sizeof fighter->bruise);
        fighter->color_index = colours[f];
        // All the tables a joint or body colour may come from get the same index, so neither a
        // motor state nor a gradient can bring in another colour.
        for (int j = 0; j < JOINT_COUNT; j++)
            fighter->customs.force_colors[j] = fighter->customs.relax_colors[j] = colours[f];
        for (int b = 0; b < BODY_COUNT; b++)
            fighter->customs.gradient_colors_1[b] = fighter->customs.gradient_colors_2[b] =
                fighter->customs.body_colors[b] = colours[f];
    }
}

// Renders raytrace/<scene> with povray beside our scene set; the output of povray.
std::string render(const std::string &scene, const std::string &frames, int *status) {
    std::string inc = test_data_dir() + "/../raytrace/glossy.inc";
    // The echo runs only if the copy succeeded, so a missing include shows here and not as a parse
    // error later.
    EXPECT_EQ(run_command("cp '" + inc + "' raytrace/ && echo ok"), "ok\n");
    // Runs inside the raytrace folder so that the include is found and the image lands beside the
    // scene. HOME points there too, which keeps a user's own settings out of it. The switches ask
    // for a PNG without a display window, and stderr is merged in because povray writes its
    // messages there.
    return run_command("cd raytrace && HOME=\"$PWD\" povray +I" + scene + " +W160 +H90 +FN -D " +
                           frames + " 2>&1",
                       status);
}

void expect_fighters_shown(const std::string &png) {
    rgba_image image;
    ASSERT_EQ(read_png_file(png.c_str(), 4096, &image), 0) << png;
    // The image size must be the one given to image_point below, or the points would be looked for
    // in the wrong place.
    ASSERT_EQ(image.width, 160u);
    ASSERT_EQ(image.height, 90u);
    const int channels[] = {0, 2};
    for (int f = 0; f < 2; f++) {
        // Body 2 is the chest, a large part near the middle of the fighter and so a good one to
        // find in a small image.
        const dReal *chest = dBodyGetPosition(get_player(f)->bodies[2]);
        const double point[3] = {chest[0], chest[1], chest[2]};
        int x, y;
        ASSERT_TRUE(image_point(point, 160, 90, &x, &y));
        EXPECT_TRUE(colour_near(image, x, y, channels[f]))
            << png << " fighter " << f << " at " << x << "," << y;
    }
}

TEST_F(pov_export, PovrayRendersAStillOfARealMatch) {
    headless_play(headless_script(2, 10), false);
    // After the play and not before, since it also clears the bruises that the play may have left.
    colour_the_fighters();
    ASSERT_EQ(pov_write_scene("raytrace/match.pov"), 0);
    // Starts as a failure, so a status that is never set does not pass for success.
    int status = -1;
    std::string log = render("match.pov", "", &status);
    ASSERT_EQ(status, 0) << log;
    EXPECT_EQ(log.find("Parse Error"), std::string::npos) << log;
    expect_fighters_shown("raytrace/match.png");
}

TEST_F(pov_export, PovrayRendersARecordedAnimationFrameByFrame) {
    colour_the_fighters();
    ASSERT_EQ(pov_begin_animation("raytrace/animation.pov"), 0);
    for (int frame = 1; frame <= 3; frame++) {
        // The match moves on before each frame is written, so every case holds a different moment.
        headless_play(headless_script(1, 10), false);
        pov_write_frame_case(frame);
    }
    ASSERT_EQ(pov_end_animation(), 0);
    int status = -1;
    // The frames run from 1 to 3, the numbers given to the cases above; povray adds the number to
    // each image's name.
    std::string log = render("animation.pov", "+KFI1 +KFF3", &status);
    ASSERT_EQ(status, 0) << log;
    EXPECT_EQ(log.find("Parse Error"), std::string::npos) << log;
    // The last frame shows the fighters where they stand now.
    expect_fighters_shown("raytrace/animation3.png");
    std::string first = read_file("raytrace/animation1.png");
    // Checked first, because a missing image would also differ from the last one and let the
    // comparison below pass.
    EXPECT_FALSE(first.empty());
    EXPECT_NE(first, read_file("raytrace/animation3.png"));
}

} // namespace
