// The customisation records and their files: each line form into its fields, the item file's
// round trip byte for byte, hostile files refused line by line, the flame cache and the
// flame parameters, the equipment file.
#include "core/content/default_fighter.h"
#include "core/content/flame_params.h"
#include "core/content/players.h"
#include "core/lines/custom_lines.h"
#include "online/customs/customs_files.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

namespace {

// Compares bytes, not fields, so padding counts and 0.0 differs from -0.0. Both records should
// start out value-initialised, as the tests do with {}.
bool same_record(const player_customs &a, const player_customs &b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool is_empty(const flame_record &flame) {
    const flame_record empty{};
    return std::memcmp(&flame, &empty, sizeof flame) == 0;
}

// Builds an ITEM line of 18 values in which value n is n, apart from the second, which the caller
// picks. With "2" each field shows which position it was read from.
std::string item_values(const std::string &second) {
    return "ITEM 0;1 " + second + " 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18";
}

} // namespace

// Each case runs on a cleared record and is compared with a second cleared record that expect has
// filled. Comparing whole records catches a line that writes a field it should leave alone.
TEST(CustomsLines, EachLineFormFillsItsFieldsAndNothingElse) {
    struct line_case {
        std::string line;
        int result;
        // Sets only the fields the line should change. An empty body means that the record must
        // stay as it was, which is how the refused lines are written.
        std::function<void(player_customs &)> expect; // applied to a cleared record
    };
    const line_case cases[] = {
        {"BODCOL 0;0 7 21 5 3 130 20 124", 0,
         [](player_customs &r) {
             // The pairs are judged one at a time: index 21 and colour 130 are out of range and
             // dropped, while 0 to 7 and 20 to 124 are kept. The line as a whole still returns 0.
             r.loaded = 1;
             r.body_colors[0] = 7;
             r.body_colors[20] = 124;
         }},
        {"TRAILCOL 0;4 5 3 9 -1 2", 0,
         [](player_customs &r) {
             // Trail indexes 4 and -1 are dropped in the same way, so just the pair 3 9 is left.
             r.loaded = 1;
             r.trail_colors[3] = 9;
         }},
        {"GRADCOL2 3;1 2", 0,
         [](player_customs &r) {
             // The 3 before the semicolon has no effect here; the pair after it sets part 1 to
             // colour 2.
             r.loaded = 1;
             r.gradient_colors_2[1] = 2;
         }},
        {item_values("2"), 0,
         [](player_customs &r) {
             r.loaded = 1;
             r.blood_color = 1;
             // Values 2, 3 and 4 are single colours in the line but fill the whole joint range of
             // their arrays.
             for (int j = 0; j < JOINT_COUNT; ++j) {
                 r.force_colors[j] = 2;
                 r.relax_colors[j] = 3;
                 r.replay_colors[j] = 4;
             }
             r.ground_impact_color = 5;
             r.ghost_color = 6;
             r.avatar = 7;
             r.timex_color = 8;
             r.split_colors[0] = 9;
             r.split_colors[1] = 10;
             r.win_reward = 11;
             r.score_color = 12;
             r.timer_color = 13;
             r.item_14 = 14;
             r.grip_color = 15;
             r.bruise_color = 16;
             r.item_17 = 17;
             r.item_18 = 18;
         }},
        {"ITEM 0;200 200 125 -1 0 0 900 0 0 0 5000 0 0 0 0 0 -7 0x10", 0,
         [](player_customs &r) {
             // As colours, 200, 125 and -1 are outside 0 to 124 and read as 0 without failing the
             // line. The last value, 0x10, is read as hexadecimal and gives 16.
             r.loaded = 1;
             r.avatar = 900; // values 7, 11, 17 and 18 are no colours
             r.win_reward = 5000;
             r.item_17 = -7;
             r.item_18 = 16;
         }},
        {"TEXBODY 0; 1 0 2 1", 0,
         [](player_customs &r) {
             // A flag has to be exactly 1: the 2 in third place leaves its flag at 0. Texture flag
             // lines do not set loaded, unlike the colour, ITEM, TEXT, BELTNAME and FLAME lines.
             r.body_texture_flags[0] = 1;
             r.body_texture_flags[3] = 1;
         }},
        {"TEXGROUND 0; 1", 0, [](player_customs &r) { r.ground_texture_flag = 1; }},
        {"TEXT 0;1 2 3 4 5 6 100% real %s", 0,
         [](player_customs &r) {
             // Six numbers are skipped and the rest is kept as typed, so percent signs must not be
             // treated as a format.
             r.loaded = 1;
             std::strcpy(r.signature, "100% real %s");
         }},
        {"TEXT 0;0 0 0 0 0 0 " + std::string(40, 's'), 0,
         [](player_customs &r) {
             // 40 letters are cut to 32, and the line is still accepted.
             r.loaded = 1;
             std::strcpy(r.signature, std::string(32, 's').c_str());
         }},
        {"TEXT 0;0 0 0 0 0 0 ", 0, [](player_customs &r) { r.loaded = 1; }},
        {"BELTNAME 0;Black Belt", 0,
         [](player_customs &r) {
             r.loaded = 1;
             std::strcpy(r.belt_name, "Black Belt");
         }},
        {"FLAME2 0;3 50" + std::string(18 * 2, ' ') + " 0 50", 0,
         [](player_customs &r) {
             // The digit in FLAME2 picks the flame. The long run of spaces counts as one
             // separator, so 3, 50, 0 and 50 are parameters 0 to 3. The expected record is filled
             // through set_flame_param because the raw and scaled forms must both match.
             r.loaded = 1;
             const float read[4] = {3, 50, 0, 50}; // the others read as 0
             for (int p = 0; p < FLAME_PARAM_COUNT; ++p)
                 set_flame_param(&r.flames[2], p, p < 4 ? read[p] : 0);
         }},
        {"# a comment; BODCOL 0;0 5", 0, [](player_customs &) {}},
        // Refused, changing nothing.
        {"BOGUS 0;0 5", 1, [](player_customs &) {}},
        {"BODCOL 0 0 5", 1, [](player_customs &) {}},
        {";0 5", 1, [](player_customs &) {}},
        {"   ", 1, [](player_customs &) {}},
        {"bodcol 0;0 5", 1, [](player_customs &) {}},
        {"SIG 0;not a file line", 1, [](player_customs &) {}},
        {"ITEM 0;1 2 3", 1, [](player_customs &) {}},
        {"ITEM 0;1 2 3 4 5 6 99999999999 8 9 10 11 12 13 14 15 16 17 18", 1,
         [](player_customs &) {}},
        {"TEXT 0;1 2 three", 1, [](player_customs &) {}},
    };
    for (const line_case &c : cases) {
        // Fresh records for each case. Among the refused lines, an ITEM with 3 of its 18 values
        // fails as a whole, and so does one whose seventh value, 99999999999, does not fit in 32
        // bits.
        player_customs read{}, expected{};
        c.expect(expected);
        // The refusals write messages to stderr; they are captured and dropped here, since only
        // the result and the record matter.
        testing::internal::CaptureStderr();
        EXPECT_EQ(parse_custom(c.line.c_str(), &read), c.result) << c.line;
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(same_record(read, expected)) << c.line;
    }
}

TEST(CustomsLines, MatchLinesReachTheFightersIncomingRecords) {
    // The incoming records are shared by the whole process and these tests have no fixture, so
    // this test clears them at both ends.
    customs_clear();
    // The payload is the part after the semicolon; kind and fighter arrive as separate arguments.
    // Joint 3 gets colour 9 and joint 20 gets colour 8.
    EXPECT_EQ(read_incoming_line(CUSTOM_JFORCE, 1, "3 9 20 8"), 0);
    // Slot 4, id 77, two more numbers and a name. The name is cut to 9 characters, so
    // "dragonscale" is stored as "dragonsca".
    EXPECT_EQ(read_incoming_line(CUSTOM_DECAL, 0, "4 77 0 0 dragonscale"), 0);
    EXPECT_EQ(read_incoming_line(CUSTOM_DECAL, 0, "21 5 0 0 far"), 0) << "slot ignored";
    // Without its last number and name the line is refused, whereas the slot out of range above is
    // skipped and still returns 0.
    EXPECT_EQ(read_incoming_line(CUSTOM_DECAL, 0, "1 5 0"), 1);
    EXPECT_EQ(read_incoming_line(CUSTOM_SIG, 1, std::string(50, 'g').c_str()), 0);
    EXPECT_EQ(read_incoming_line(CUSTOM_TEXT, 1, "0 0 0 0 0 0 quite long"), 0);
    // There are incoming records for fighters 0 and 1 only. Fighter 2 is refused here and gets
    // nullptr from get_incoming_customs below, and a kind past the last flame is refused next.
    EXPECT_EQ(read_incoming_line(CUSTOM_BODCOL, 2, "0 5"), 1);
    EXPECT_EQ(read_incoming_line(CUSTOM_FLAME4 + 1, 0, "0 5"), 1);

    const player_customs *a = get_incoming_customs(0), *b = get_incoming_customs(1);
    EXPECT_STREQ(a->decal_names[4], "dragonsca");
    EXPECT_EQ(a->decal_ids[4], 77);
    EXPECT_EQ(b->force_colors[3], 9);
    EXPECT_EQ(b->force_colors[20], 8);
    EXPECT_STREQ(b->signature, "quite long");
    EXPECT_EQ(get_incoming_customs(2), nullptr);

    player_customs out{};
    // The copy is compared with the stored record before customs_clear, which resets the storage
    // that b points to.
    customs_copy_out(1, &out);
    EXPECT_TRUE(same_record(out, *b));
    customs_clear();
    EXPECT_EQ(get_incoming_customs(1)->loaded, 0);
}

namespace {

// A record with every field a file carries set, texts within the 32 characters a line keeps.
player_customs full_record() {
    // The signature below is exactly 32 characters long, the most that a line keeps. Flame values
    // lie between -20 and 80 and pass through set_flame_param, so they are already held to their
    // ranges and can return from the file unchanged.
    player_customs r{};
    r.loaded = 1;
    r.blood_color = 11;
    for (int i = 0; i < BODY_COUNT; ++i) {
        // The remainder by 125 keeps colours in 0 to 124, as the reader drops others. The
        // different factors give each array its own pattern, so two arrays swapped on the way to
        // the file would show.
        r.force_colors[i] = (i * 3) % 125;
        r.relax_colors[i] = (i * 5 + 1) % 125;
        r.replay_colors[i] = (i * 7 + 2) % 125;
        r.body_colors[i] = (i * 11 + 3) % 125;
        r.gradient_colors_1[i] = (i * 13 + 4) % 125;
        r.gradient_colors_2[i] = (i * 17 + 5) % 125;
        // The four flag arrays use different patterns for the same reason.
        r.body_texture_flags[i] = i % 2;
        r.body_bump_flags[i] = i % 3 == 0;
    }
    for (int i = 0; i < JOINT_COUNT; ++i) {
        r.joint_texture_flags[i] = i % 4 == 1;
        r.joint_bump_flags[i] = i % 5 == 2;
    }
    r.ground_impact_color = 21;
    r.avatar = 1;
    r.ghost_color = 22;
    r.score_color = 23;
    r.timer_color = 24;
    r.item_14 = 25;
    r.grip_color = 26;
    r.bruise_color = 27;
    r.timex_color = 28;
    r.split_colors[0] = 29;
    r.split_colors[1] = 30;
    // The reward, item_17 and item_18 are not colours, so values far outside 0 to 124 have to
    // survive the round trip.
    r.win_reward = 4500;
    r.item_17 = -3;
    r.item_18 = 123456;
    std::strcpy(r.signature, "50% off, %s and %n stay as typed");
    std::strcpy(r.belt_name, "Red Belt");
    for (int i = 0; i < TRAIL_COUNT; ++i) {
        r.trail_colors[i] = 40 + i;
        r.trail_texture_flags[i] = i == 2;
    }
    r.ground_texture_flag = 1;
    for (int f = 0; f < FLAME_COUNT; ++f)
        for (int p = 0; p < FLAME_PARAM_COUNT; ++p)
            set_flame_param(&r.flames[f], p, static_cast<float>((p * 7 + f * 13) % 101 - 20));
    return r;
}

} // namespace

// Saves, loads and saves again. The record comparison finds a field that is lost or changed, and
// the file comparison finds text that is not written the same way twice.
TEST(CustomsFiles, AFileSavedLoadedAndSavedAgainIsByteIdentical) {
    const player_customs original = full_record();
    ASSERT_EQ(save_customs("first.dat", &original), 0);
    player_customs loaded{};
    EXPECT_EQ(load_customs("first.dat", &loaded), 0);
    EXPECT_TRUE(same_record(loaded, original));
    ASSERT_EQ(save_customs("second.dat", &loaded), 0);
    int status = -1;
    run_command("cmp first.dat second.dat", &status);
    EXPECT_EQ(status, 0);

    const std::string text = read_file("first.dat");
    // Position 0 means that TEXT is the first line written. Its six leading numbers are written as
    // zeros.
    EXPECT_EQ(text.find("TEXT 0;0 0 0 0 0 0 50% off, %s and %n stay as typed\r\n"), 0u);
    // The pairs follow from i * 11 + 3 in full_record: part 0 has 3, part 1 has 14 and part 2 has
    // 25.
    EXPECT_NE(text.find("\r\nBODCOL 0;0 3 1 14 2 25 "), std::string::npos);
    EXPECT_NE(text.find("\r\nTEXGROUND 0; 1\r\n"), std::string::npos);
    size_t lines = 0;
    // Steps over both characters of each CR LF. The count has to equal the number of line kinds,
    // so a record is written as one line per kind.
    for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    EXPECT_EQ(lines, static_cast<size_t>(CUSTOMS_LINE_KINDS));
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1) << "every line ends in CR LF";

    // The same lines with LF ends only read the same.
    run_command("tr -d '\\r' < first.dat > lf.dat", &status);
    ASSERT_EQ(status, 0);
    player_customs from_lf{};
    EXPECT_EQ(load_customs("lf.dat", &from_lf), 0);
    EXPECT_TRUE(same_record(from_lf, original));
}

// Seven lines go in. Four are refused and counted: the overlong one, the short ITEM, the one with
// a NUL and the ITEM with a 30-digit number. The two BODCOL lines and FLAME0 are kept.
TEST(CustomsFiles, HostileLinesAreRefusedOneByOneAndTheRestIsKept) {
    // A line of 10,000 characters whose tail, at the reader's limit, looks like a line.
    std::string long_line = "TEXT 0;0 0 0 0 0 0 ";
    // Pads the line to CUSTOMS_LINE_MAX characters so that the BODCOL text begins exactly there. A
    // reader that split the line at its limit would take that text for a new line and set part 1
    // to 9.
    long_line += std::string(CUSTOMS_LINE_MAX - long_line.size(), 'x');
    long_line += "BODCOL 0;1 9";
    long_line += std::string(10000 - long_line.size(), 'y');
    std::string nul_line = "BODCOL 0;2 9";
    // Appended as a single character, because a string literal would be cut off at the NUL. The
    // text before it is a valid line of its own, so a reader that stopped there would set part 2
    // to 9.
    nul_line += '\0';
    nul_line += " 3 9";
    write_file("item.dat", "BODCOL 0;0 5\r\n" + long_line + "\r\n" + "ITEM 0;1 2 3\r\n" + nul_line +
                               "\r\n" + "ITEM 0;" + std::string(30, '9') +
                               " 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\r\n" +
                               "FLAME0 0;1e40 nan -inf 50\r\n" + "BODCOL 0;4 6\r\n");
    player_customs r{};
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_customs("item.dat", &r), 4);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(
        errors.find("load_customs skipped a line longer than 2047 characters in file item.dat"),
        std::string::npos);
    EXPECT_NE(errors.find("load_customs skipped a line holding a NUL byte"), std::string::npos);
    EXPECT_NE(errors.find("load_customs failed to parse 'ITEM 0;1 2 3' in file item.dat"),
              std::string::npos);
    EXPECT_EQ(r.body_colors[0], 5);
    EXPECT_EQ(r.body_colors[1], 0) << "the long line's tail was read as a line";
    EXPECT_EQ(r.body_colors[2], 0);
    EXPECT_EQ(r.body_colors[3], 0);
    EXPECT_EQ(r.body_colors[4], 6);
    // The overlong line begins like a valid TEXT line, yet not even its first part may be stored.
    EXPECT_EQ(r.signature[0], 0);
    // Neither ITEM line may leave its first value behind; a refused line changes nothing.
    EXPECT_EQ(r.blood_color, 0);
    // 1e40 is too large for a float, and nan and -inf are not finite. All three are taken as 0 and
    // the line is still accepted, so the 50 after them is read as well.
    for (int p = 0; p < 3; ++p) {
        EXPECT_TRUE(std::isfinite(r.flames[0].scaled[p])) << p;
        EXPECT_EQ(r.flames[0].raw[p], 0) << p;
    }
    EXPECT_EQ(r.flames[0].raw[3], 1) << "blend held to its range 0..1";

    // A missing file leaves a cleared record.
    EXPECT_EQ(load_customs("missing.dat", &r), 1);
    EXPECT_TRUE(same_record(r, player_customs{}));
}

TEST(CustomsFiles, AFailedWriteSaysSoAndKeepsTheOldFile) {
    const player_customs record = full_record();
    // "plain" is an ordinary file, so a path that goes through it as a folder cannot be opened.
    write_file("plain", "not a directory");
    testing::internal::CaptureStderr();
    EXPECT_EQ(save_customs("plain/item.dat", &record), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "save_customs failed to open plain/item.dat\n");

    // A directory where the file should go cannot be replaced; it stays as it was.
    run_command("mkdir -p taken/item.dat && echo keep > taken/item.dat/inside");
    testing::internal::CaptureStderr();
    EXPECT_EQ(save_customs("taken/item.dat", &record), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "save_customs failed to write taken/item.dat; the old file is kept"),
              std::string::npos);
    EXPECT_EQ(read_file("taken/item.dat/inside"), "keep\n");
    int status = -1;
    // The status of a pipeline is that of grep, which is non-zero when it prints nothing. Non-zero
    // therefore means that item.dat is the only entry left in the folder.
    run_command("ls taken | grep -v '^item.dat$'", &status);
    EXPECT_NE(status, 0) << "no temporary file is left behind";
}

// raw is the value cut to a whole number and scaled is the value put through the row's formula,
// which still sees the fraction: 7.9 for parameter 0 gives raw 7 and scaled 7.9.
TEST(FlameParams, SetFlameParamKeepsRawAndScaledForms) {
    struct scale_case {
        int param;
        float value;
        int32_t raw;
        float scaled;
    };
    // Parameter 20 with 50 gives 30 x 0.25 = 7.5; with 400 it is first held to 100 and gives 30.
    // Parameter 43 with 1e30 gives 0 and not its upper limit, so a value whose formula overflows
    // is dropped before the range is applied.
    const scale_case cases[] = {
        {20, 50, 50, 7.5f},        // 30 x 0.5^2
        {0, 7.9f, 7, 7.9f},        // as given
        {1, 50, 50, 0.25f},        // (0.01 v)^2
        {2, 90, 90, 0.9f},         // 0.01 v
        {5, 255, 255, 1.0f},       // v / 255
        {14, 51, 51, 0.2f},        //
        {15, 40, 40, 0.04f},       // 0.001 v
        {19, 50, 50, 1.5f},        // 0.01 v + 1
        {31, -50, -50, -0.0125f},  // 0.1 (0.01 v)^3
        {41, 50, 50, 0.000025f},   // 0.0001 (0.01 v)^2
        {43, 50, 50, 0.000625f},   // 0.01 (0.01 v)^4
        {44, 50, 50, 0.00000625f}, // 0.0001 (0.01 v)^4
        {45, 50, 50, 5.0f},        // 0.1 v
        {51, 50, 50, 0.125f},      // (0.01 v)^3
        {40, 100, 100, 1.0f},      // orbit_magnitude as timestep
        {48, 100, 100, 0.1f},      // follow_epsilon as gravity
        {36, -5.7f, -5, -0.0057f}, // truncated toward zero
        {43, 1e30f, 0, 0},         // its fourth power overflows: taken as 0
        {1, -1e25f, 0, 0},         // its square overflows
        {0, 1e30f, 20, 20},        // held to the row's range: body 20 at most
        {0, -3, 0, 0},             //
        {50, 21, 20, 20},          // the sink's body
        {39, 1000, 20, 20},        // the orbit's body
        {20, 400, 100, 30},        // emit_amount at most 100: 30 x 1^2
        {33, -250, -100, -0.1f},   // gravity down to -100
        {5, 256, 255, 1.0f},       // a colour up to 255
    };
    for (const scale_case &c : cases) {
        flame_record record{};
        set_flame_param(&record, c.param, c.value);
        EXPECT_EQ(record.raw[c.param], c.raw) << c.param;
        // The tolerance grows with the expected value, plus a small fixed part for zeros. Results
        // as small as 0.00000625 are thus still checked to a fraction of a percent.
        EXPECT_NEAR(record.scaled[c.param], c.scaled, 1e-6f * std::fabs(c.scaled) + 1e-9f)
            << c.param;
    }
    flame_record untouched{};
    // One past the last parameter and -1 are both ignored, so the record stays empty.
    set_flame_param(&untouched, FLAME_PARAM_COUNT, 5);
    set_flame_param(&untouched, -1, 5);
    EXPECT_TRUE(is_empty(untouched));
}

TEST(FlameParams, TheTableHasItsRowsInOrder) {
    int rows = 0;
    // A row without a name ends the table, so the loop needs no count. Ids start at 1 while the
    // array starts at 0: row 20 has id 21.
    while (flame_param_rows[rows].name) {
        EXPECT_EQ(flame_param_rows[rows].id, rows + 1);
        EXPECT_LE(flame_param_rows[rows].min, flame_param_rows[rows].default_value);
        EXPECT_GE(flame_param_rows[rows].max, flame_param_rows[rows].default_value);
        ++rows;
    }
    // A row added to the table must come with a new FLAME_PARAM_COUNT, or the terminator is no
    // longer at that index.
    EXPECT_EQ(rows, FLAME_PARAM_COUNT);
    EXPECT_STREQ(flame_param_rows[20].name, "emit_amount");
    EXPECT_STREQ(flame_param_rows[51].name, "sink_body_radius");
    EXPECT_EQ(flame_param_rows[51].page, 0);
    EXPECT_EQ(flame_param_rows[50].page, 5);
    EXPECT_EQ(flame_param_rows[33].default_value, 30);
    EXPECT_EQ(flame_param_rows[31].min, -100);
}

// Record numbers follow the comments and the lines with a known op, in file order. The unknown op
// and the line without a semicolon take no record, so the four records come from six lines.
TEST(FlameCache, RecordsFollowTheLinesAndCommentsTakeARecord) {
    write_file("flames.dat", "# our flames\r\n"
                             "FLAME0 0;4 100 90 1 1 200 40 10 255 0 255 120 0 255 0 0 0 40\r\n"
                             "WHATEVER 0;1 2 3\r\n"
                             "no semicolon here\r\n"
                             "TEXGROUND 9;5 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 60\r\n"
                             "FLAME1 0;7\r\n");
    flame_record records[4];
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_cache_flame("flames.dat", records, 4), 4);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("parse_custom_flame no op found WHATEVER"), std::string::npos);
    EXPECT_NE(
        errors.find("load_cache_flame failed to parse 'no semicolon here' in file flames.dat"),
        std::string::npos);
    EXPECT_TRUE(is_empty(records[0])) << "the comment";
    EXPECT_EQ(records[1].raw[0], 4);
    EXPECT_EQ(records[1].raw[17], 40);
    EXPECT_FLOAT_EQ(records[1].scaled[5], 200 / 255.0f);
    // TEXGROUND is a known op, so its numbers fill a flame record like any other. Neither the op
    // nor the 9 before the semicolon chooses the record.
    EXPECT_EQ(records[2].raw[0], 5);
    EXPECT_EQ(records[2].raw[17], 60);
    EXPECT_EQ(records[3].raw[0], 7);

    flame_record two[2];
    testing::internal::CaptureStderr();
    // The limit stops the reading after the comment and the first flame, although the file has
    // more.
    EXPECT_EQ(load_cache_flame("flames.dat", two, 2), 2) << "at most count records";
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(load_cache_flame("missing.dat", two, 2), 0);
}

TEST(FlameCache, TheChosenFightersFlamesTakeTheirCachedRecords) {
    run_command("mkdir -p data");
    // The comment takes record 0, so the three flames have the ids 1, 2 and 3 and the count is 4.
    write_file("data/flames.dat", "# none\nFLAME0 0;1 1 1\nFLAME0 0;2 2 2\nFLAME0 0;3 3 3\n");
    ASSERT_EQ(load_flame_cache(), 4);
    EXPECT_EQ(flame_cache_count(), 4);
    player_slot *slot = get_player(1);
    // Marks the fighter's flames with 9 first, so that a flame which ends up empty must have been
    // cleared by apply_flames.
    for (flame_record &f : slot->customs.flames) set_flame_param(&f, 0, 9);
    // Ids 3 and 1 are in the cache. 0 is the comment's empty record, while 4 and -2 lie outside
    // the four records; these three leave their flame empty.
    const int32_t ids[FLAME_COUNT] = {3, 0, 1, 4, -2};
    select_flames(1, ids);
    select_flames(2, ids); // no such fighter: the choice stays
    // select_flames stores the choice and this call copies the records into the fighter. The call
    // for fighter 2 before it must not have disturbed fighter 1's choice.
    apply_flames();
    EXPECT_EQ(slot->customs.flames[0].raw[0], 3);
    EXPECT_EQ(slot->customs.flames[2].raw[0], 1);
    for (int empty : {1, 3, 4}) EXPECT_TRUE(is_empty(slot->customs.flames[empty])) << empty;
    EXPECT_EQ(get_player(0)->customs.flames[0].raw[0], 0);
}

TEST(EquipmentFile, TheGhostLineIsTheFileAndAMissingFileKeepsTheRecord) {
    equipment_record record{{4, -5, 600}};
    // The formatted line ends in LF alone; the CR is added when it is written to the file.
    EXPECT_STREQ(format_ghost_line(&record), "GHOST 0;4 -5 600\n");
    ASSERT_EQ(save_equipment("equipment.dat", &record), 0);
    EXPECT_EQ(read_file("equipment.dat"), "GHOST 0;4 -5 600\r\n");

    equipment_record read{{1, 1, 1}};
    // Unlike load_customs, which clears the record, a missing equipment file leaves it as it was.
    EXPECT_EQ(load_equipment("missing.dat", &read), 1);
    EXPECT_EQ(read.ghost[0], 1) << "untouched";
    EXPECT_EQ(load_equipment("equipment.dat", &read), 0);
    EXPECT_EQ(std::memcmp(&read, &record, sizeof read), 0);

    write_file("mixed.dat",
               "# mine\nGHOST 0;7\nGHOST 0;x\nBODCOL 0;1 2\nGHOST 0;1 2 99999999999\n");
    testing::internal::CaptureStderr();
    // Three lines are refused: the one with x, the BODCOL and the one whose third number is too
    // large. None of them changes the record, so the 7 from the first GHOST line is still there
    // even though the last line begins with 1.
    EXPECT_EQ(load_equipment("mixed.dat", &read), 3);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("parse_equipment no op found BODCOL"), std::string::npos);
    EXPECT_NE(errors.find("load_equipment failed to parse GHOST 0;x"), std::string::npos);
    EXPECT_EQ(read.ghost[0], 7);
    EXPECT_EQ(read.ghost[1], 0) << "an opened file clears the record first";

    *get_equipment() = record;
    run_command("mkdir -p own");
    // These two functions work on the record behind get_equipment(), which is emptied between them
    // so that 600 can only come from the file. The folder is made beforehand.
    ASSERT_EQ(write_equipment_file("own/equipment.dat"), 0);
    *get_equipment() = {};
    EXPECT_EQ(read_equipment_file("own/equipment.dat"), 0);
    EXPECT_EQ(get_equipment()->ghost[2], 600);
}

// Reads the files in the source tree, not ones made by the test, so an edit to the default item
// file or to flames.dat can fail here.
TEST(ShippedCustoms, TheDefaultSetAndTheFlameCacheReadCleanly) {
    player_customs vamu{};
    EXPECT_EQ(load_customs((test_source_dir() + "/custom/vamu/item.dat").c_str(), &vamu), 0);
    EXPECT_EQ(vamu.loaded, 1);

    // Static storage keeps the full-size cache off the stack.
    static flame_record cache[FLAME_CACHE_SIZE];
    testing::internal::CaptureStderr();
    const int read =
        load_cache_flame((test_source_dir() + "/data/flames.dat").c_str(), cache, FLAME_CACHE_SIZE);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Five records: the empty one at 0 and flames 1 to 4. Adding a flame to the file means
    // changing this number.
    EXPECT_EQ(read, 5);
    EXPECT_TRUE(is_empty(cache[0])) << "flame ids start at 1";
    for (int id = 1; id < read; ++id) EXPECT_GT(cache[id].raw[17], 0) << "age_limit of " << id;

    // One texture of the default set per body part, as the loaders name them.
    int status = -1;
    // The script writes its images into a vamu folder in the working directory, where the loop
    // below looks for them.
    run_command("python3 " + test_source_dir() + "/tools/gen_custom_textures.py vamu", &status);
    ASSERT_EQ(status, 0);
    for (int part = 0; part < BODY_COUNT; ++part) {
        const std::string file = std::string("vamu/") + default_body_table[part].name + ".png";
        // The format string has no line end, so the output can be compared as a whole: a PNG of 64
        // by 64 with an alpha channel. This needs ImageMagick's identify on the machine, and the
        // script needs python3.
        EXPECT_EQ(run_command("identify -format '%m %w %h %[channels]' " + file), "PNG 64 64 srgba")
            << file;
    }
}
