// The named-colour table and its readers: rows as the game names them, the default and
// clamped readers, the mixes at their edges, and the power-of-two rounding.
#include "core/base/named_colors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

// Allows the few units of float rounding of EXPECT_FLOAT_EQ. A failure is reported at these lines,
// which is why loops set a SCOPED_TRACE before calling it.
void expect_rgb(const float *got, float r, float g, float b) {
    EXPECT_FLOAT_EQ(got[0], r);
    EXPECT_FLOAT_EQ(got[1], g);
    EXPECT_FLOAT_EQ(got[2], b);
}

TEST(NamedColors, RowsKeepTheirNamesAndChannels) {
    struct row {
        int index;
        const char *name;
        float r, g, b;
    };
    // Rows such as gold with a red of 1.3 are here on purpose: the plain reader must hand out
    // channels above 1 unchanged.
    const row rows[] = {
        {COLOR_NONE, "none", 1, 1, 1},
        {COLOR_DARK_BLUE, "dark_blue", 0.16f, 0.66f, 0.86f},
        {COLOR_BLACK, "black", 0.01f, 0.01f, 0.01f},
        {COLOR_BLOOD, "blood", 0.65f, 0.02f, 0.14f},
        {COLOR_ACID, "acid", 0.7f, 1.1f, 0.1f},
        {COLOR_GOLD, "gold", 1.3f, 1, 0.3f},
        {COLOR_SANGRIA, "sangria", 0.68f, 0, 0},
        {COLOR_TEXT, "text", 0.01f, 0.01f, 0.01f},
        {COLOR_MSG_NOTYPE, "msg_notype", 0.01f, 0.01f, 0.01f},
        {COLOR_MSG_WHISPER, "msg_whisper", 0, 0, 0},
        {COLOR_MSG_PLAYER, "msg_player", 1.4f, 0.2f, 0},
        {COLOR_MSG_URLSEL, "msg_urlsel", 1, 0, 1},
        {COLOR_ANTIQUEWHITE2, "antiquewhite2", 0.933f, 0.8745f, 0.8f},
        {COLOR_SGIOLIVEDRAB, "sgiolivedrab", 0.557f, 0.557f, 0.22f},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        char name[32];
        get_color_name(r.index, name, sizeof name);
        EXPECT_STREQ(name, r.name);
        float rgb[3];
        get_color_rgb(r.index, rgb);
        expect_rgb(rgb, r.r, r.g, r.b);
        // Compares addresses: get_color gives a pointer into the table itself, not to a copy.
        EXPECT_EQ(get_color(r.index), named_colors[r.index].rgb);
    }
}

// A row dropped or doubled while the table was typed shows as a repeated name or a name that
// is not a plain lower-case word.
TEST(NamedColors, EveryRowHasItsOwnPlainName) {
    std::set<std::string> names;
    for (const named_color &row : named_colors) {
        // Stops the test at a null name, which strlen and strspn below could not take.
        ASSERT_NE(row.name, nullptr);
        EXPECT_GT(std::strlen(row.name), 0u);
        // strspn counts the leading characters that are in the set, so it equals the length only
        // if no other character occurs.
        EXPECT_EQ(std::strspn(row.name, "abcdefghijklmnopqrstuvwxyz0123456789_"),
                  std::strlen(row.name))
            << row.name;
        // insert gives false in second when the name is already in the set.
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
        for (float channel : row.rgb) {
            EXPECT_GE(channel, 0);
            EXPECT_LE(channel, 1.5f);
        }
    }
}

TEST(NamedColors, DefaultAndClampedReaders) {
    float rgb[3];
    // Index 0 selects the fallback colour, although row 0 is itself a valid white.
    get_color_rgb_or_default(COLOR_NONE, COLOR_DARK_BLUE, rgb); // 0: not customised
    expect_rgb(rgb, 0.16f, 0.66f, 0.86f);
    get_color_rgb_or_default(COLOR_RED, COLOR_DARK_BLUE, rgb);
    expect_rgb(rgb, 1, 0, 0);
    // Gold's red of 1.3 is cut to 1 while its other channels pass unchanged.
    get_color_rgb_clamped(COLOR_GOLD, rgb);
    expect_rgb(rgb, 1, 1, 0.3f);
    get_color_rgb_clamped(COLOR_NOXIOUS, rgb);
    expect_rgb(rgb, 1, 0.8f, 0.3f);
    get_color_rgb_clamped(COLOR_GREY, rgb);
    expect_rgb(rgb, 0.5f, 0.5f, 0.5f);
}

TEST(NamedColors, NameIsCutToTheBuffer) {
    // Five bytes hold four characters and the terminating zero, so "msg_urlserver" comes out as
    // "msg_".
    char name[5] = "xxxx";
    get_color_name(COLOR_MSG_URLSERVER, name, sizeof name);
    EXPECT_STREQ(name, "msg_");
    get_color_name(COLOR_MSG_URLSERVER, name, 0); // nothing written
    EXPECT_STREQ(name, "msg_");
}

TEST(NamedColors, BlendTowardIndexZeroIsRedNotRowZero) {
    struct blend_case {
        int index;
        float t;
        float from[3], want[3];
    };
    // Each channel moves by the share t from its start towards the target. Gold at 0.5 from black
    // gives 1.3 * 0.5 = 0.65, so the mix uses the unclamped channel.
    const blend_case cases[] = {
        {COLOR_NONE, 0.5f, {1, 1, 1}, {1, 0.5f, 0.5f}}, // red, though row 0 is white
        {COLOR_NONE, 1, {0, 1, 1}, {1, 0, 0}},
        {COLOR_WHITE, 0.5f, {0, 0, 0}, {0.5f, 0.5f, 0.5f}},
        {COLOR_BLUE, 0, {0.2f, 0.3f, 0.4f}, {0.2f, 0.3f, 0.4f}},
        {COLOR_GOLD, 0.5f, {0, 0, 0}, {0.65f, 0.5f, 0.15f}},
    };
    for (const blend_case &c : cases) {
        SCOPED_TRACE(c.index);
        // The mix is done in place, so it works on a copy of the constant row.
        float rgb[3] = {c.from[0], c.from[1], c.from[2]};
        blend_toward_color(c.index, rgb, c.t);
        expect_rgb(rgb, c.want[0], c.want[1], c.want[2]);
    }
}

// t is the weight of a, not of b: at 0.25 the first channel is 0.9 + 0.25 * (0.3 - 0.9) = 0.75,
// and at 0 the result is b. Above 1 it stays at a and does not run past it.
TEST(NamedColors, LerpGivesAAtOneAndBeyond) {
    const float a[3] = {0.3f, 0.7f, 0.11f}, b[3] = {0.9f, 0.2f, 0.5f};
    float out[3];
    for (float t : {1.0f, 1.5f, 100.0f}) {
        lerp_color(a, b, t, out);
        EXPECT_EQ(std::memcmp(out, a, sizeof out), 0) << t; // exactly, not nearly
    }
    lerp_color(a, b, 0, out);
    expect_rgb(out, 0.9f, 0.2f, 0.5f);
    lerp_color(a, b, 0.25f, out);
    expect_rgb(out, 0.75f, 0.325f, 0.4025f);
}

// Exact powers stay as they are, other numbers go up to the next power (17 to 32, 513 to 1024),
// and zero or negative input gives 1.
TEST(NamedColors, NextPowerOfTwoNotBelow) {
    const int cases[][2] = {{-7, 1},  {0, 1},   {1, 1},      {2, 2},      {3, 4},
                            {16, 16}, {17, 32}, {513, 1024}, {1024, 1024}};
    for (const auto &c : cases) EXPECT_EQ(next_pow2(c[0]), c[1]) << c[0];
}

} // namespace
