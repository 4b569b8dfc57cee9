// The world-shader settings without a window: what set_background stores for each kind, the
// ids it refuses, world-shader lines and files (comments, short lines, unknown and overlong
// names, CR LF), the export at the start values line for line, the round trip checked with
// cmp, the text colours in the named colour table, and the shipped files.
#include "render/assets/world_shader_settings.h"

#include "core/base/named_colors.h"

#include "test_env.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <sys/stat.h>

namespace {

using values = std::array<float, 4>;

// Each slot starts at -9, so a component get_shader does not write still reads -9. The tables
// below use that to tell a scalar, a flag or a text colour from a setting that fills all four.
values shader(unsigned id) {
    values v = {-9, -9, -9, -9};
    EXPECT_EQ(get_shader(id, &v[0], &v[1], &v[2], &v[3]), 0);
    return v;
}

// Reads source, exports it, reads that and exports again: the two exports must be the same
// bytes (checked with cmp). Returns the first export.
std::string round_trip(const char *source) {
    // The source itself is not what gets compared: the export keeps two decimals, so 80.456 would
    // come back as 80.46. The first export is already rounded, and reading it must lead to the
    // same text again.
    EXPECT_EQ(read_world_shader_file(source), 0);
    EXPECT_EQ(export_world_shader("data/shader/first"), 0);
    // Back to the start values, so that the second export can match only through what the first
    // file held, not through settings still standing from the source.
    apply_world_preset();
    EXPECT_EQ(read_world_shader_file("data/shader/first"), 0);
    EXPECT_EQ(export_world_shader("data/shader/second"), 0);
    // Starts as a failure: cmp gives 0 for equal files, so a status left unset cannot pass.
    int status = -1;
    run_command("cmp data/shader/first data/shader/second", &status);
    EXPECT_EQ(status, 0);
    return read_file("data/shader/first");
}

// The settings are global and outlive a test, so the start values are put back before each one.
// The directories are made under the working directory, where the files and exports go.
class world_shader_test : public testing::Test {
  protected:
    void SetUp() override {
        apply_world_preset();
        mkdir("data", 0755);
        mkdir("data/shader", 0755);
    }
};

// One setting stored and read back. The fourth number of given is never handed on, as
// set_background takes three.
struct store_case {
    const char *what;
    unsigned id;
    values given;
    values read; // -9: not written by get_shader
};

// The direction rows check the length as well as the way: {3, 0, 4} has length 5 and gives 0.6, 0,
// 0.8. Squaring 3e30 overflows a float and squaring 1e-30 underflows to 0, so a plain float length
// would lose both directions.
const store_case store_cases[] = {
    {"a world colour gets alpha 1",
     WS_FLOOR_COLOR,
     {0.1f, 0.2f, 0.3f, 0.5f},
     {0.1f, 0.2f, 0.3f, 1}},
    {"a zero direction stays zero", WS_SUN_LIGHT_DIR, {0, 0, 0}, {0, 0, 0, 1}},
    {"a direction is normalised", WS_SUN_LIGHT_DIR, {0, 2, 0}, {0, 1, 0, 1}},
    {"a huge direction keeps its way", WS_AMBIENT_LIGHT_DIR, {0, 3e30f, 0}, {0, 1, 0, 1}},
    {"a tiny one too", WS_AMBIENT_LIGHT_DIR, {1e-30f, 0, 0}, {1, 0, 0, 1}},
    {"the polar direction too", WS_POLAR_LIGHT_DIR, {3, 0, 4}, {0.6f, 0, 0.8f, 1}},
    {"a flag of 0.5 is on", WS_SHARP_SHADOW, {0.5f, 7, 7}, {1, -9, -9, -9}},
    {"a flag of 0 is off", WS_SKY_ON, {0, 7, 7}, {0, -9, -9, -9}},
    {"a scalar takes the first value", WS_FOG_DISTANCE, {60, 7, 7}, {60, -9, -9, -9}},
    {"a sky colour as given", WS_SUN_COLOR, {2, 3, 4}, {2, 3, 4, 1}},
    {"a text colour leaves the fourth alone",
     WS_TEXT + 5,
     {0.3f, 0.4f, 0.5f},
     {0.3f, 0.4f, 0.5f, -9}},
};

// The rows run in order with no reset between them, so a later row for the same id overwrites an
// earlier one, and what the last rows stored is still there after the loop.
TEST_F(world_shader_test, EachKindIsStoredAsItsRowSays) {
    for (const store_case &c : store_cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(set_background(c.id, c.given[0], c.given[1], c.given[2]), 0);
        const values v = shader(c.id);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(v[k], c.read[k], 1e-6f) << k;
    }
    // The same values seen through the struct: the flag given as 0.5 is stored as a whole 1, and
    // the fog distance is the 60 of its row.
    EXPECT_EQ(get_world_look()->sharp_shadow, 1);
    EXPECT_EQ(get_world_look()->sky_on, 0);
    EXPECT_FLOAT_EQ(get_world_look()->fog_distance, 60);
}

// 34 is the first id past the table. The largest unsigned value is printed as -1, because the
// message shows the id as a signed number.
TEST_F(world_shader_test, IdsAboveTheTableAreRefusedWithALine) {
    for (unsigned id : {34u, 1000u, static_cast<unsigned>(-1)}) {
        SCOPED_TRACE(id);
        // Values unlike anything stored, to show that a refused read leaves the caller's variable
        // alone.
        float v[4] = {5, 5, 5, 5};
        testing::internal::CaptureStderr();
        EXPECT_EQ(get_shader(id, &v[0], &v[1], &v[2], &v[3]), 1);
        EXPECT_EQ(set_background(id, 1, 2, 3), 1);
        const std::string expected = "get_shader : no such id " + std::to_string(int(id)) +
                                     "\nset_background : no such id " + std::to_string(int(id)) +
                                     "\n";
        EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
        EXPECT_EQ(v[0], 5);
    }
}

// Each line tries one rule of the reader, and the expected values tell a skipped line from a read
// one: a skipped line leaves the start value, such as 0.75 0.8 0.85 for the floor, while sun_color
// without numbers turns its start value of 2 into 0.
TEST_F(world_shader_test, FileLinesSetOnlyWhatTheyName) {
    write_file("data/shader/look.txt", "fog_distance 60\r\n"
                                       "#sky_blend_power 7\n"
                                       "\n"
                                       "sun_color\n"             // numbers missing: 0
                                       "no_such_setting 1 1 1\n" // skipped
                                       "Floor_color 1 1 1\n"     // names are exact
                                       "mirror_color_but_a_name_far_longer_than_the_limit 9 9\n"
                                       "sky_color 0.5 0.25 0.125 99\n" // the fourth dropped
                                       "   text   0.2 0.3 0.4");       // no line end
    ASSERT_EQ(read_world_shader_file("data/shader/look.txt"), 0);
    EXPECT_FLOAT_EQ(shader(WS_FOG_DISTANCE)[0], 60);
    EXPECT_FLOAT_EQ(shader(WS_SKY_BLEND_POWER)[0], 0);
    EXPECT_EQ(shader(WS_SUN_COLOR), (values{0, 0, 0, 1}));
    EXPECT_EQ(shader(WS_FLOOR_COLOR), (values{0.75f, 0.8f, 0.85f, 1}));
    // Still the start value: a reader that cut the long name down to a known one, or matched by
    // prefix, would have stored 9 9 0 here.
    EXPECT_EQ(shader(WS_MIRROR_COLOR), (values{0.2f, 0.2f, 0.2f, 1}));
    EXPECT_EQ(shader(WS_SKY_COLOR), (values{0.5f, 0.25f, 0.125f, 1}));
    EXPECT_EQ(shader(WS_TEXT), (values{0.2f, 0.3f, 0.4f, -9}));
}

TEST_F(world_shader_test, TheRestOfAnOverlongLineIsNotReadAsALine) {
    // Both lines are longer than a 256-byte buffer. Read in pieces of 255 characters, the second
    // would leave five spaces and "fog_distance 7", which looks like a good line; its tail has to
    // be dropped instead.
    write_file("data/shader/long.txt", "#" + std::string(300, 'x') + " fog_distance 5\n" +
                                           std::string(260, ' ') + "fog_distance 7\n");
    ASSERT_EQ(read_world_shader_file("data/shader/long.txt"), 0);
    // 46 is the start value, so neither the 5 nor the 7 was taken.
    EXPECT_FLOAT_EQ(shader(WS_FOG_DISTANCE)[0], 46);
}

TEST_F(world_shader_test, AFileThatDoesNotOpenChangesNothing) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(read_world_shader_file("data/shader/none"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unable to open data/shader/none");
    EXPECT_FLOAT_EQ(shader(WS_FOG_DISTANCE)[0], 46);

    // A directory in the place of the file makes the export fail without depending on permissions,
    // which would not stop a test run as root.
    mkdir("data/shader/taken", 0755);
    testing::internal::CaptureStderr();
    EXPECT_EQ(export_world_shader("data/shader/taken"), 1);
    // rfind with position 0 matches only at the start of the text, so this checks the prefix and
    // leaves the rest of the message open.
    EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("Unable to ", 0), 0u);
}

// The export at the start values: CR LF line ends, two decimals for numbers, whole numbers for the
// two flags. A changed start value, name or line order has to be changed here too.
const char START_FILE[] = "background_color 1.00 1.00 1.00\r\n"
                          "mirror_color 0.20 0.20 0.20\r\n"
                          "floor_color 0.75 0.80 0.85\r\n"
                          "sunshine_color 0.00 0.00 0.00\r\n"
                          "ambient_color 1.00 1.00 1.00\r\n"
                          "fog_distance 46.00\r\n"
                          "sharp_shadow 0\r\n"
                          "sky_on 1\r\n"
                          "ambient_light_dir 0.00 0.71 0.71\r\n"
                          "sun_light_dir 0.00 0.97 0.25\r\n"
                          "sunbeam_color 0.00 0.50 1.00\r\n"
                          "sun_color 2.00 2.00 2.00\r\n"
                          "sky_color 0.60 0.30 0.10\r\n"
                          "polar_light_color 0.00 0.00 0.00\r\n"
                          "polar_light_dir 0.00 0.00 0.00\r\n"
                          "sky_blend_power 0.00\r\n"
                          "text 0.01 0.01 0.01\r\n"
                          "text_bg 1.00 1.00 1.00\r\n"
                          "text_sel 0.16 0.66 0.86\r\n"
                          "text_disabled 0.50 0.50 0.50\r\n"
                          "menu_text 0.01 0.01 0.01\r\n"
                          "menu_text_bg 1.00 1.00 1.00\r\n"
                          "menu_text_sel 0.16 0.66 0.86\r\n"
                          "menu_text_disabled 0.50 0.50 0.50\r\n"
                          "msg_notype 0.01 0.01 0.01\r\n"
                          "msg_whisper 0.10 0.10 0.50\r\n"
                          "msg_server 0.50 0.50 0.50\r\n"
                          "msg_urlserver 0.00 0.00 1.00\r\n"
                          "msg_ingame 0.58 0.00 0.00\r\n"
                          "msg_gamurl 0.00 0.00 1.00\r\n"
                          "msg_user 0.01 0.01 0.01\r\n"
                          "msg_player 0.40 0.20 0.00\r\n"
                          "msg_url 0.16 0.66 0.86\r\n"
                          "msg_urlsel 1.00 0.00 1.00\r\n";

TEST_F(world_shader_test, ExportAtTheStartValuesWritesThe34Lines) {
    // Moves one setting off its start value first, so the test also fails if apply_world_preset
    // does not put it back: the line would then read 12.00 instead of 46.00.
    set_background(WS_FOG_DISTANCE, 12, 0, 0);
    apply_world_preset();
    ASSERT_EQ(export_world_shader("data/shader/start"), 0);
    EXPECT_EQ(read_file("data/shader/start"), START_FILE);
    EXPECT_EQ(run_command("wc -l < data/shader/start"), "34\n");
}

TEST_F(world_shader_test, ExportLoadExportIsByteIdentical) {
    // A look unlike the start: every kind changed.
    write_file("data/shader/mine", "background_color 0.1 0.2 0.3\nsharp_shadow 1\nsky_on 0\n"
                                   "fog_distance 80.5\nsun_light_dir 1 1 0\nmsg_url 0.9 0.8 0.7\n");
    const std::string exported = round_trip("data/shader/mine");
    EXPECT_NE(exported, START_FILE);
    // The direction 1 1 0 has length 1.414, so it is stored as 0.7071 twice and written as 0.71.
    // Read again, 0.71 0.71 is normalised to 0.7071, which is why the second export does not
    // drift.
    EXPECT_NE(exported.find("sun_light_dir 0.71 0.71 0.00\r\n"), std::string::npos);
}

TEST_F(world_shader_test, TextColoursAreTheNamedColourRows) {
    // An unknown name would give a negative number, which as an unsigned id lies far above the
    // table and is refused, so the assertion covers the lookup as well.
    ASSERT_EQ(set_background(find_world_shader_setting("msg_url"), 0.1f, 0.2f, 0.3f), 0);
    EXPECT_EQ(std::string(named_colors[COLOR_MSG_URL].name), "msg_url");
    const float *row = get_color(COLOR_MSG_URL);
    // A text colour sets three components, so the fourth is left out of the comparison by a 0 on
    // both sides.
    EXPECT_EQ((values{row[0], row[1], row[2], 0}), (values{0.1f, 0.2f, 0.3f, 0}));
    // The start values replace the table's own for the message colours.
    EXPECT_EQ(get_color(COLOR_MSG_PLAYER)[0], 0.4f);
    apply_world_preset();
    EXPECT_EQ(get_color(COLOR_MSG_URL)[2], 0.86f);
}

// Runs without the fixture, so it makes the export directories and restores the start values
// itself.
TEST(WorldShaderFiles, TheShippedLooksNameOnlySettingsAndRoundTrip) {
    const std::string dir = test_source_dir() + "/data/shader";
    DIR *listing = opendir(dir.c_str());
    ASSERT_NE(listing, nullptr);
    int files = 0;
    mkdir("data", 0755);
    mkdir("data/shader", 0755);
    while (dirent *entry = readdir(listing)) {
        // Passes over the directory's own "." and ".." entries along with hidden files.
        if (entry->d_name[0] == '.') continue;
        SCOPED_TRACE(entry->d_name);
        ++files;
        const std::string path = dir + "/" + entry->d_name;
        FILE *file = std::fopen(path.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        int named = 0;
        for (char line[256]; std::fgets(line, sizeof line, file);) {
            // Room for the 32 characters sscanf may store and the closing zero; the two numbers
            // must change together.
            char name[33] = {};
            if (line[0] == '#' || std::sscanf(line, "%32s", name) != 1) continue;
            EXPECT_GE(find_world_shader_setting(name), 0) << name;
            ++named;
        }
        std::fclose(file);
        // A file in which no setting was found would otherwise pass the name check without testing
        // anything.
        EXPECT_GT(named, 0);
        // A look may name just some of the settings, so without this the rest would carry over
        // from the file before it and could hide a look that changes nothing.
        apply_world_preset();
        EXPECT_NE(round_trip(path.c_str()), START_FILE);
    }
    closedir(listing);
    // Keeps the test from passing on an empty directory, where the loop would check nothing.
    EXPECT_GE(files, 2);
}

} // namespace
