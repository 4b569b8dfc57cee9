/*
 * Checks the global option table and the two functions over it: find_option turns a name into a
 * row, and apply_option_argument changes a row's value from one command line argument. The table
 * is both the input and the result, so the fixture copies it before each test and puts it back
 * afterwards. The tests pin down the row order and defaults first, then single arguments, then the
 * scan of a whole command line, in which one argument can be looked at both as a value and as an
 * option.
 */
#include "platform/options.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Option values are live globals: every case starts from the built-in defaults.
class Options : public testing::Test {
    // One row more than OPTION_COUNT, since the table closes with an end row that has no name.
    option_row saved_[OPTION_COUNT + 1];

  protected:
    // Copies the table as it is found, which equals the defaults only as long as each earlier test
    // has put back what it changed. The copy is bytewise, so names are saved as pointers and not
    // as text.
    void SetUp() override { std::memcpy(saved_, option_table, sizeof saved_); }
    void TearDown() override { restore_defaults(); }
    void restore_defaults() { std::memcpy(option_table, saved_, sizeof saved_); }
};

} // namespace

// Positions count from 0 and ids from 1, so "fluid" in row 44 has id 45; the last row is the
// exception with id -1. Inserting a row in the middle shifts all rows after it and fails here.
TEST_F(Options, RowsKeepTheirPositionsIdsAndEndRow) {
    // Code refuses or treats rows by position; a row moved elsewhere breaks it.
    EXPECT_EQ(std::string(option_table[OPT_FLUID].name), "fluid");
    EXPECT_EQ(OPT_FLUID, 44);
    EXPECT_EQ(std::string(option_table[OPT_SHADERS].name), "shaders");
    EXPECT_EQ(OPT_SHADERS, 50);
    EXPECT_EQ(std::string(option_table[OPT_CHATCACHE].name), "chatcache");
    EXPECT_EQ(OPT_CHATCACHE, 64);
    EXPECT_EQ(std::string(option_table[OPT_RAYTRACING].name), "raytracing");
    EXPECT_EQ(OPT_RAYTRACING, OPTION_COUNT - 1);

    for (int i = 0; i < OPTION_COUNT; ++i) {
        // Stops the test at a missing name, before the lines below use it.
        ASSERT_NE(option_table[i].name, nullptr) << i;
        EXPECT_EQ(option_table[i].id, i < OPTION_COUNT - 1 ? i + 1 : -1) << i;
        // If two rows shared a name, the lookup could return only one of them and the check would
        // fail for the other.
        EXPECT_EQ(find_option(option_table[i].name), i) << "names are unique";
    }
    // The null name marks the end of the table, one place after the last real row.
    EXPECT_EQ(option_table[OPTION_COUNT].name, nullptr);
    EXPECT_EQ(option_table[OPTION_COUNT].value, 0);

    // Only these four take no number on the command line.
    std::vector<std::string> without_number;
    for (int i = 0; i < OPTION_COUNT; ++i)
        if (!option_table[i].has_arg) without_number.push_back(option_table[i].name);
    EXPECT_EQ(without_number,
              (std::vector<std::string>{"depthoffield", "anaglyphic", "noreload", "raytracing"}));
}

// Later cases count on some of these values: a refused width must still read 960, and "-noreload"
// starts from 1, so one use gives 2.
TEST_F(Options, DefaultsThatOtherSubsystemsDependOn) {
    struct Case {
        int row;
        int32_t value;
    } cases[] = {
        {OPT_HUD, 1},        {OPT_MOUSEBUTTONS, 3},  {OPT_WIDTH, 960},    {OPT_HEIGHT, 540},
        {OPT_FRAMERATE, 30}, {OPT_SHADERS, 0},       {OPT_NORELOAD, 1},   {OPT_CHATCACHE, 1},
        {OPT_RAYTRACING, 0}, {OPT_REMEMBERRULES, 0}, {OPT_FULLSCREEN, 0}, {OPT_ALTIMETER, 0},
    };
    for (const Case &c : cases) EXPECT_EQ(option_table[c.row].value, c.value) << c.row;
}

TEST_F(Options, FindOptionIsExactAndCaseSensitive) {
    EXPECT_EQ(find_option("width"), OPT_WIDTH);
    EXPECT_EQ(find_option("Width"), -1);
    EXPECT_EQ(find_option("widt"), -1);
    EXPECT_EQ(find_option("width "), -1);
    EXPECT_EQ(find_option(""), -1);
    EXPECT_EQ(find_option(nullptr), -1);
}

// The first character is dropped unseen and the rest must match a row name exactly. For a row that
// takes a number, the next argument is its value; with none there the result is still
// OPTION_APPLIED, but the row keeps its value. Where the option is unknown, the row listed is just
// one to watch for unwanted changes.
TEST_F(Options, CommandLineFormOfOneArgument) {
    struct Case {
        std::vector<const char *> args; // the argument at index 0 is applied
        option_result result;
        int row;
        int32_t expected;
    } cases[] = {
        {{"-width", "800"}, OPTION_APPLIED, OPT_WIDTH, 800},
        {{"xwidth", "800"}, OPTION_APPLIED, OPT_WIDTH, 800}, // any first character
        {{"-width"}, OPTION_APPLIED, OPT_WIDTH, 960},        // trailing: no value, nothing changes
        // A number is a whole int32 or nothing changes.
        {{"-width", "abc"}, OPTION_NOT_A_NUMBER, OPT_WIDTH, 960},
        {{"-width", "800px"}, OPTION_NOT_A_NUMBER, OPT_WIDTH, 960},
        {{"-width", ""}, OPTION_NOT_A_NUMBER, OPT_WIDTH, 960},
        {{"-hud", "2147483647"}, OPTION_APPLIED, OPT_HUD, 2147483647},
        {{"-hud", "-2147483648"}, OPTION_APPLIED, OPT_HUD, INT32_MIN},
        {{"-hud", "2147483648"}, OPTION_NOT_A_NUMBER, OPT_HUD, 1},
        {{"-hud", "-2147483649"}, OPTION_NOT_A_NUMBER, OPT_HUD, 1},
        {{"-hud", "99999999999999999999"}, OPTION_NOT_A_NUMBER, OPT_HUD, 1},
        {{"-hud", "-3"}, OPTION_APPLIED, OPT_HUD, -3},
        // The window's size keeps within the Setup settings' bounds.
        {{"-width", "-3"}, OPTION_OUT_OF_BOUNDS, OPT_WIDTH, 960},
        {{"-width", "320"}, OPTION_OUT_OF_BOUNDS, OPT_WIDTH, 960},
        {{"-width", "321"}, OPTION_APPLIED, OPT_WIDTH, 321},
        {{"-width", "2047"}, OPTION_APPLIED, OPT_WIDTH, 2047},
        {{"-width", "100000"}, OPTION_OUT_OF_BOUNDS, OPT_WIDTH, 960},
        {{"-height", "240"}, OPTION_OUT_OF_BOUNDS, OPT_HEIGHT, 540},
        {{"-height", "241"}, OPTION_APPLIED, OPT_HEIGHT, 241},
        {{"-height", "2048"}, OPTION_OUT_OF_BOUNDS, OPT_HEIGHT, 540},
        {{"-Width", "800"}, OPTION_UNKNOWN, OPT_WIDTH, 960},
        {{"--width", "800"}, OPTION_UNKNOWN, OPT_WIDTH, 960},
        {{"width", "800"}, OPTION_UNKNOWN, OPT_WIDTH, 960}, // "idth" names nothing
        {{"-", "800"}, OPTION_UNKNOWN, OPT_WIDTH, 960},
        {{"", "800"}, OPTION_UNKNOWN, OPT_WIDTH, 960},
        {{"-noreload"}, OPTION_APPLIED, OPT_NORELOAD, 2},      // a row without a number adds one
        {{"-noreload", "7"}, OPTION_APPLIED, OPT_NORELOAD, 2}, // ... and ignores what follows
        {{"-noreload", "x"}, OPTION_APPLIED, OPT_NORELOAD, 2},
        {{"-raytracing"}, OPTION_APPLIED, OPT_RAYTRACING, 1},
        {{"-fullscreen"}, OPTION_APPLIED, OPT_FULLSCREEN, 0}, // the row takes a number: none given
        {{"-fullscreen", "1"}, OPTION_APPLIED, OPT_FULLSCREEN, 1},
        {{"-shaders", "1"}, OPTION_APPLIED, OPT_SHADERS, 1},
    };
    for (const Case &c : cases) {
        // Names the failing arguments in the output; the size test is needed because some cases
        // have no second argument.
        SCOPED_TRACE(std::string(c.args[0]) +
                     (c.args.size() > 1 ? std::string(" ") + c.args[1] : ""));
        // The cases share one table, so without this the three "-noreload" cases would reach 2, 3
        // and 4 instead of 2 each time.
        restore_defaults();
        EXPECT_EQ(apply_option_argument(static_cast<int>(c.args.size()), c.args.data(), 0),
                  c.result);
        EXPECT_EQ(option_table[c.row].value, c.expected);
    }
}

TEST_F(Options, WholeCommandLineExaminesEveryValueAgain) {
    // The program's own scan: every argument after the program name is tried.
    const char *argv[] = {"mulkevan",      "-width",    "1024", "-height", "600",     "-noreload",
                          "-depthoffield", "-noreload", "120",  "-width",  "-height", "-framerate"};
    // Unlike the argv of main, this array has no null pointer after its last entry, so argc is the
    // only thing that marks the end.
    int argc = static_cast<int>(sizeof argv / sizeof argv[0]);
    std::vector<option_result> results;
    // A value is not skipped after its option has used it. "1024" is tried as an option in its
    // turn, loses its first character and is looked up as "024", which gives OPTION_UNKNOWN and
    // changes nothing.
    for (int i = 1; i < argc; ++i) results.push_back(apply_option_argument(argc, argv, i));

    EXPECT_EQ(results, (std::vector<option_result>{OPTION_APPLIED, OPTION_UNKNOWN, OPTION_APPLIED,
                                                   OPTION_UNKNOWN, OPTION_APPLIED, OPTION_APPLIED,
                                                   OPTION_APPLIED, OPTION_UNKNOWN,
                                                   OPTION_NOT_A_NUMBER, // "-height" is no width
                                                   OPTION_NOT_A_NUMBER, // nor "-framerate" a height
                                                   OPTION_APPLIED}));
    // The second "-width" finds "-height" where its number should be, is refused, and so leaves
    // the 1024 set earlier.
    EXPECT_EQ(option_table[OPT_WIDTH].value, 1024);
    EXPECT_EQ(option_table[OPT_HEIGHT].value, 600);
    // Starts at 1 and gains one for each of the two "-noreload"; the "120" after the second is not
    // taken as its value.
    EXPECT_EQ(option_table[OPT_NORELOAD].value, 3);
    EXPECT_EQ(option_table[OPT_DEPTHOFFIELD].value, 1);
    EXPECT_EQ(option_table[OPT_FRAMERATE].value, 30); // last, with nothing after it

    EXPECT_EQ(apply_option_argument(argc, argv, argc), OPTION_UNKNOWN); // out of range
    EXPECT_EQ(apply_option_argument(argc, argv, -1), OPTION_UNKNOWN);
    // With no arguments there may be no array either, so the index has to be checked against the
    // count before argv is read.
    EXPECT_EQ(apply_option_argument(0, nullptr, 0), OPTION_UNKNOWN);
}
