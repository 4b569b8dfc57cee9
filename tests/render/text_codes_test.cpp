// The text drawers' codes, measures and placement, recorded through the text sink with the
// real fonts and no OpenGL: which glyph each drawer puts where, in which font and colour.
#include "core/base/named_colors.h"
#include "platform/options.h"
#include "render/current_color.h"
#include "render/fonts.h"
#include "render/text_draw.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

// One call the drawers made to the sink. The font and code identify the glyph, and the colour is a
// copy, so a later colour code in the same text cannot change what was recorded.
struct drawn_glyph {
    int font, code;
    float x, y, z;
    float color[4];
};

// The sink's lambdas capture nothing, so they hand their records to the tests through this vector.
// A test that draws twice must clear it in between, or the indices it checks point at the first
// drawing.
std::vector<drawn_glyph> drawn;
// Incremented before use, so names start at 1, and not reset between fonts or tests. A glyph
// uploaded a second time therefore gets a different name, which is how
// FreedFontsRenderTheirGlyphsAgain recognises a new rendering.
unsigned next_texture = 0;

// The sink is not told the colour, so it is read from the current colour at the moment of the
// call. The code comes from the glyph entry and not from the text, which is why a substituted
// character is recorded as '?'.
void record(int font, const glyph_entry *glyph, float x, float y, float z) {
    drawn_glyph g = {font, glyph->code, x, y, z, {}};
    for (int i = 0; i < 4; i++) g.color[i] = get_current_color()[i];
    drawn.push_back(g);
}

const text_sink recorder = {
    .upload_glyph = [](int, SDL_Surface *) { return ++next_texture; },
    .delete_glyph = [](unsigned) {},
    .draw_quad = [](int font, const glyph_entry *glyph, float x,
                    float y) { record(font, glyph, x, y, 0); },
    .end_quads = nullptr,
    .draw_billboard = [](int font, const glyph_entry *glyph, const float point[3],
                         float) { record(font, glyph, point[0], point[1], point[2]); },
};

// The start colour: a grey no colour code names, with an alpha the codes must keep.
constexpr float START[4] = {0.3f, 0.3f, 0.3f, 0.7f};
// Stands for START in the colour columns. It lies outside the rows the tables use, and
// expect_color and the colour check after each case test for it before they call get_color.
constexpr int START_COLOR = -1;

// Takes the expected width from the glyph itself, not from the measuring functions under test.
// Asking for it can render the glyph and so change the font's widest value.
float width(int font, int code) {
    return static_cast<float>(get_glyph(font, code).width);
}

class text_codes_test : public testing::Test {
  protected:
    // The sink goes in before the fonts are opened, so that every glyph upload reaches the
    // recorder and no OpenGL call is needed. The window width of 960 is what the placement tests
    // count from: the centre is 480 and a right margin of 10 ends at 950.
    void SetUp() override {
        // The fonts are looked up under "data" in the working directory. symlink fails if that
        // name exists, so each test needs a directory without it.
        ASSERT_EQ(symlink(test_data_dir().c_str(), "data"), 0);
        set_text_sink(&recorder);
        ASSERT_EQ(init_font_ttf(), 0);
        option_table[OPT_WIDTH].value = 960;
        set_current_color(START[0], START[1], START[2], START[3]);
        drawn.clear();
    }
    // Closing the fonts drops the rendered glyphs and the widest width, so the next test starts
    // from an empty cache.
    void TearDown() override { free_fonts(); }

    std::u16string drawn_codes() const {
        std::u16string codes;
        for (const drawn_glyph &g : drawn) codes += static_cast<char16_t>(g.code);
        return codes;
    }
    // Only red, green and blue come from the row; the fourth value of the row is not compared.
    void expect_color(const drawn_glyph &g, int row) const {
        const float *want = row == START_COLOR ? START : get_color(row);
        for (int i = 0; i < 3; i++) EXPECT_FLOAT_EQ(g.color[i], want[i]) << row;
        EXPECT_FLOAT_EQ(g.color[3], START[3]); // a colour code keeps the alpha
    }
};

// Chooses both the drawer and the string member it reads. The two plain forms know colour codes
// only; the two rich ones also take font codes (~2) and character codes (!065).
enum text_form { NARROW, WIDE, RICH, RICH_UTF8 };

// A list of colours or fonts that is not empty needs one entry for each glyph, because the check
// indexes it by glyph. color_after is needed only when a code has no glyph behind it: "ab^12"
// draws both letters in the start colour and leaves row 12 current.
struct code_case {
    const char *what;
    text_form form;
    std::string narrow;           // NARROW and RICH_UTF8
    std::u16string wide;          // WIDE and RICH
    std::u16string glyphs;        // the codes drawn, in order
    std::vector<int> colors = {}; // per glyph; empty: all in the start colour
    std::vector<int> fonts = {};  // per glyph; empty: all in font 1
    int color_after = START_COLOR;
};

TEST_F(text_codes_test, CodesDrawWhatTheyStandFor) {
    // Texts whose code ends them carry more after their terminator, which must stay unread.
    const std::u16string huge = {1200, 1199, 0xFFFF, 0};
    // In "^123" the code takes exactly two digits, so row 12 is set and '3' is drawn. In
    // "~2^04!066" the font becomes 2, the colour row 4, and the decimal code 66 draws 'B'. Strings
    // with a \0 inside are built with an explicit length; otherwise the "zz" behind the terminator
    // would be lost and reading too far would go unnoticed.
    const code_case cases[] = {
        {"caret, one digit, letter", NARROW, "^5a", {}, u"^5a"},
        {"colour code ends the text", NARROW, std::string("ab^12\0zz", 8), {}, u"ab", {}, {}, 12},
        {"code after code is text", NARROW, "^05^10ab", {}, u"^10ab", {5, 5, 5, 5, 5}},
        {"three digits", NARROW, "^123", {}, u"3", {12}},
        {"caret at the end", NARROW, "x^", {}, u"x^"},
        {"caret and digit at the end", NARROW, "^1", {}, u"^1"},
        {"font code is text", NARROW, "~2A", {}, u"~2A"},
        {"character code is text", NARROW, "!065", {}, u"!065"},
        {"high bytes", NARROW, "\x80z\xff", {}, u"?z?"},
        {"byte-order marks skipped",
         WIDE,
         {},
         u"\xFEFF"
         u"a\xFFFE"
         u"b",
         u"ab"},
        {"codes of 1200 and up", WIDE, {}, huge.c_str(), {u'?', 1199, u'?'}},
        {"after a colour code anything", WIDE, {}, u"^05\xFEFF", u"?", {5}},
        {"wide code after code", WIDE, {}, u"^05^10ab", u"^10ab", {5, 5, 5, 5, 5}},
        {"wide colour code at the end", WIDE, {}, std::u16string(u"a^33\0zz", 7), u"a", {}, {}, 33},
        {"wide font code is text", WIDE, {}, u"~2A", u"~2A"},
        {"font 2, then font 7 ignored", RICH, {}, u"~2A~7B", u"AB", {}, {2, 2}},
        {"font 0 is not a switch back", RICH, {}, u"~3a~0b", u"ab", {}, {3, 3}},
        {"font then colour", RICH, {}, u"~3^02x", u"x", {2}, {3}},
        {"colour then font is text", RICH, {}, u"^02~3x", u"~3x", {2, 2, 2}},
        {"character code", RICH, {}, u"!065", u"A"},
        {"character codes in a row", RICH, {}, u"!065!066", u"AB"},
        {"character code 0 draws nothing", RICH, {}, u"!000a", u"a"},
        {"character code past 1199", RICH, {}, u"a\x04B0", u"a?"},
        {"short character code", RICH, {}, u"!99", u"!99"},
        {"font code at the end", RICH, {}, std::u16string(u"ab~2\0zz", 7), u"ab"},
        {"tilde at the end", RICH, {}, u"ab~", u"ab~"},
        {"UTF-8 decoded", RICH_UTF8, "caf\xC3\xA9", {}, u"caf\u00E9"},
        {"UTF-8 beyond the cache", RICH_UTF8, "\xE2\x82\xAC!", {}, u"?!"},
        {"bad UTF-8 replaced",
         RICH_UTF8,
         "a\xFF"
         "b",
         {},
         u"a?b"},
        {"UTF-8 codes", RICH_UTF8, "~2^04!066", {}, u"B", {4}, {2}},
    };
    for (const code_case &c : cases) {
        SCOPED_TRACE(c.what);
        // Codes leave their colour current after the text, so without this reset one case would
        // start in the colour of the case before.
        set_current_color(START[0], START[1], START[2], START[3]);
        drawn.clear();
        switch (c.form) {
        case NARROW:
            draw_text_codes(FONT_SMALL, 0, 0, c.narrow.c_str());
            break;
        case WIDE:
            draw_text_codes_w(FONT_SMALL, 0, 0, c.wide.c_str());
            break;
        case RICH:
            draw_text_rich_w(FONT_SMALL, 0, 0, c.wide.c_str());
            break;
        case RICH_UTF8:
            draw_text_rich(FONT_SMALL, 0, 0, c.narrow.c_str());
            break;
        }
        // Has to stop the test on a mismatch: the loop below indexes the case's colours and fonts
        // by the number of glyphs drawn.
        ASSERT_EQ(drawn_codes(), c.glyphs);
        for (size_t k = 0; k < drawn.size(); k++) {
            expect_color(drawn[k], c.colors.empty() ? START_COLOR : c.colors[k]);
            EXPECT_EQ(drawn[k].font, c.fonts.empty() ? FONT_SMALL : c.fonts[k]) << k;
        }
        // Without an explicit color_after, the colour left behind is that of the last glyph:
        // "^05^10ab" must end in row 5, since its second code was drawn as text.
        const float *now = get_current_color();
        const float *want = c.color_after == START_COLOR
                                ? (c.colors.empty() ? START : get_color(c.colors.back()))
                                : get_color(c.color_after);
        for (int i = 0; i < 3; i++) EXPECT_FLOAT_EQ(now[i], want[i]);
    }
}

// Measuring is not a replay of drawing. It skips both codes in "^05^10ab", where the drawers print
// the second one, and it skips "~2" even for the plain form but keeps measuring in the font it was
// given.
TEST_F(text_codes_test, MeasuresSkipColourAndFontCodesOnly) {
    auto w = [](int code) { return width(FONT_SMALL, code); };
    // With widths of 0 every sum below would agree whatever was counted.
    ASSERT_GT(w('a'), 0);
    struct measure_case {
        const char *what;
        float got, want;
    };
    const measure_case cases[] = {
        {"codes skipped", measure_text_codes(FONT_SMALL, "^05^10ab"), w('a') + w('b')},
        {"font code skipped", measure_text_codes(FONT_SMALL, "~2A~"), w('A') + w('~')},
        {"character code counted", measure_text_codes(FONT_SMALL, "!065"),
         w('!') + w('0') + w('6') + w('5')},
        {"caret without two digits", measure_text_codes(FONT_SMALL, "^5a"),
         w('^') + w('5') + w('a')},
        {"high byte", measure_text_codes(FONT_SMALL, "\xe9"), w('?')},
        {"null text", measure_text_codes(FONT_SMALL, nullptr), 0},
        {"16-bit counts every unit", measure_text_w(FONT_SMALL, u"^05"), w('^') + w('0') + w('5')},
        {"byte-order mark as ?",
         measure_text_w(FONT_SMALL, u"\xFEFF"
                                    u"a"),
         w('?') + w('a')},
        {"16-bit past the cache", measure_text_w(FONT_SMALL, u"\x04B0"), w('?')},
        {"UTF-8", measure_text_utf8(FONT_SMALL, "caf\xC3\xA9"), w('c') + w('a') + w('f') + w(0xE9)},
        {"UTF-8 codes", measure_text_utf8(FONT_SMALL, "~2A^05b"), w('A') + w('b')},
        {"width cut to an integer", static_cast<float>(text_width_wide(FONT_SMALL, u"ab")),
         w('a') + w('b')},
    };
    for (const measure_case &c : cases) EXPECT_FLOAT_EQ(c.got, c.want) << c.what;
}

// Both texts have 1500 characters, but the accented one has 3000 bytes. Getting 1023 glyphs from
// each shows that the limit counts decoded units; a limit of 1023 bytes would leave about 511
// accented letters.
TEST_F(text_codes_test, UtfEightIsCutAt1023Units) {
    const std::string plain(1500, 'a');
    std::string accented;
    for (int i = 0; i < 1500; i++) accented += "\xC3\xA9";
    // The cast gives both pointers the same type, which the braced list needs because only plain
    // is const.
    for (const std::string *text : {&plain, static_cast<const std::string *>(&accented)}) {
        drawn.clear();
        draw_text_rich(FONT_SMALL, 0, 0, text->c_str());
        EXPECT_EQ(drawn.size(), 1023u);
        int code = drawn.front().code;
        EXPECT_FLOAT_EQ(measure_text_utf8(FONT_SMALL, text->c_str()),
                        1023 * width(FONT_SMALL, code));
    }
}

// The colour code takes no room, so 'j' starts right where 'i' ends.
TEST_F(text_codes_test, GlyphsAdvanceByTheirWidths) {
    draw_text_codes(FONT_SMALL, 5, 7, "Wi^02j");
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_FLOAT_EQ(drawn[0].x, 5);
    EXPECT_FLOAT_EQ(drawn[1].x, 5 + measure_char(FONT_SMALL, 'W'));
    EXPECT_FLOAT_EQ(drawn[2].x, drawn[1].x + measure_char(FONT_SMALL, 'i'));
    for (const drawn_glyph &g : drawn) EXPECT_FLOAT_EQ(g.y, 7);

    drawn.clear();
    // The step after 'W' is its width in the small font; the font code moves nothing and applies
    // from 'i' on.
    draw_text_rich_w(FONT_SMALL, 5, 7, u"W~2i");
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_FLOAT_EQ(drawn[1].x, 5 + width(FONT_SMALL, 'W'));
    EXPECT_EQ(drawn[1].font, FONT_MEDIUM);

    drawn.clear();
    // Bold is the same glyph drawn twice, the second time one unit further right: at 3 and at 4.
    draw_text_bold(3, 4, "a", 1);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_FLOAT_EQ(drawn[0].x, 3);
    EXPECT_FLOAT_EQ(drawn[1].x, 4);
    EXPECT_EQ(drawn[1].font, FONT_SMALL);
}

TEST_F(text_codes_test, AlignedTextStartsFromTheWindowWidth) {
    const float ab = width(FONT_SMALL, 'a') + width(FONT_SMALL, 'b');
    // draw is a plain function pointer, so the lambdas cannot capture and must spell out their
    // texts and positions.
    struct place_case {
        const char *what;
        void (*draw)();
        float first_x;
    };
    // Right-aligned text starts at 960 - 10 - its width, and centred text at 480 less half its
    // width, moved by the offset: 480 - 4 = 476. The codes in the texts must not count towards the
    // width.
    const place_case cases[] = {
        {"right", [] { draw_text_codes_right(FONT_SMALL, 10, 0, "a^05b"); }, 950 - ab},
        {"aligned right", [] { draw_text_aligned(FONT_SMALL, 0, 10, 0, "ab"); }, 950 - ab},
        {"aligned left", [] { draw_text_aligned(FONT_SMALL, 1, 10, 0, "ab"); }, 10},
        {"centred", [] { draw_text_centered("ab", 0, FONT_SMALL); }, 480 - ab / 2},
        {"centred offset", [] { draw_text_centered_offset("ab", 0, FONT_SMALL, -4); },
         476 - ab / 2},
        {"rich right", [] { draw_text_rich_right(FONT_SMALL, 10, 0, "~2a"); },
         950 - width(FONT_SMALL, 'a')},
        // Measured as the characters drawn, not as two bytes.
        {"rich right UTF-8", [] { draw_text_rich_right(FONT_SMALL, 10, 0, "\xC3\xA9"); },
         950 - width(FONT_SMALL, 0xE9)},
    };
    for (const place_case &c : cases) {
        drawn.clear();
        c.draw();
        ASSERT_FALSE(drawn.empty()) << c.what;
        EXPECT_FLOAT_EQ(drawn[0].x, c.first_x) << c.what;
    }
    EXPECT_FLOAT_EQ(text_center_x(FONT_SMALL, "ab"), 480 - ab / 2);
}

TEST_F(text_codes_test, FixedCellsAreAsWideAsTheWidestGlyphSoFar) {
    ASSERT_EQ(get_font(FONT_BIG).widest, 0); // nothing rendered yet in this font
    // The cell width is read before the text renders its glyphs. It is still 0 here, so all five
    // characters land on the centre at 480; using FONT_BIG earlier in this test would break that.
    draw_text_fixed_centered(FONT_BIG, 20, "Mi^05");
    ASSERT_EQ(drawn.size(), 5u); // no codes
    for (const drawn_glyph &g : drawn) EXPECT_FLOAT_EQ(g.x, 480);

    // Now at least as wide as 'M'. The next text uses only glyphs already rendered, so the cell
    // stays the same: two cells centred on 480 start at 480 - cell and 480.
    int cell = get_font(FONT_BIG).widest;
    ASSERT_GT(cell, 0);
    drawn.clear();
    draw_text_fixed_centered(FONT_BIG, 20, "iM");
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_FLOAT_EQ(drawn[0].x, 480 - cell);
    EXPECT_FLOAT_EQ(drawn[1].x, 480);
}

TEST_F(text_codes_test, TextInSpaceRunsAlongItsDirection) {
    // size 128: one unit per pixel; two bytes start one step before the point.
    draw_text_3d(FONT_MEDIUM, 10, 20, 30, 0, 1, 0, 256, "a^02b");
    ASSERT_EQ(drawn.size(), 2u);
    // The scale is the size over 128: 256 / 128 = 2.
    const float m = 2;
    EXPECT_FLOAT_EQ(drawn[0].x, 10);
    // The start is moved back by half the number of bytes, with the colour code counted: "a^02b"
    // has five, so y = 20 - 2.5 * 2 = 15, although only two glyphs are drawn.
    EXPECT_FLOAT_EQ(drawn[0].y, 20 - 5.0f / 2 * m);
    EXPECT_FLOAT_EQ(drawn[1].y, drawn[0].y + measure_char(FONT_MEDIUM, 'a') * m);
    EXPECT_FLOAT_EQ(drawn[1].z, 30);
    expect_color(drawn[1], COLOR_RED);
    EXPECT_EQ(drawn[1].font, FONT_MEDIUM);
}

// Sides are powers of two. The width must exceed the glyph's, so 16 becomes 32, while the height
// may equal it, so 16 stays 16.
TEST(GlyphTextureSize, WiderThanTheGlyphAndNotBelowItsHeight) {
    const int cases[][4] = {
        // width, height, texture width, texture height
        {16, 16, 32, 16}, {15, 17, 16, 32}, {0, 0, 1, 1},        {1, 1, 2, 1},
        {31, 2, 32, 2},   {32, 33, 64, 64}, {100, 68, 128, 128},
    };
    for (const auto &c : cases) {
        int w = 0, h = 0;
        glyph_texture_size(c[0], c[1], &w, &h);
        EXPECT_EQ(w, c[2]) << c[0];
        EXPECT_EQ(h, c[3]) << c[1];
    }
}

TEST_F(text_codes_test, FreedFontsRenderTheirGlyphsAgain) {
    const glyph_entry &before = get_glyph(FONT_SMALL, 'Q');
    ASSERT_EQ(before.code, 'Q');
    // Copied before free_fonts, because before is a reference to an entry and not a copy of it.
    unsigned first = before.texture;
    free_fonts();
    EXPECT_EQ(get_font(FONT_SMALL).glyphs['Q'].code, 0);
    EXPECT_EQ(get_font(FONT_SMALL).widest, 0);
    // A closed font keeps nothing: the glyph renders once the font is open again.
    EXPECT_EQ(get_glyph(FONT_SMALL, 'Q').width, 0);
    ASSERT_EQ(init_font_ttf(), 0);
    const glyph_entry &after = get_glyph(FONT_SMALL, 'Q');
    EXPECT_GT(after.width, 0);
    EXPECT_NE(after.texture, first);
    // Comparing addresses shows that codes outside the cache share the entry of '?' and get none
    // of their own.
    EXPECT_EQ(&get_glyph(FONT_SMALL, -5), &get_glyph(FONT_SMALL, '?'));
    EXPECT_EQ(&get_glyph(FONT_SMALL, 5000), &get_glyph(FONT_SMALL, '?'));
    // A font number from outside draws and measures nothing.
    for (int font : {-1, static_cast<int>(FONT_COUNT), 99}) {
        EXPECT_EQ(get_glyph(font, 'A').width, 0);
        EXPECT_EQ(measure_char(font, 'A'), 0);
        drawn.clear();
        draw_text_codes(font, 0, 0, "abc");
        draw_text_rich_w(font, 0, 0, u"abc");
        EXPECT_TRUE(drawn.empty());
    }
}

// unlink removes only the link, and the empty directory in its place makes the first font fail.
// The fonts opened by SetUp are closed first. Comparing the whole message also shows that the
// start gives up at font 0 and reports no further fonts.
TEST_F(text_codes_test, AMissingFontFileFailsTheStart) {
    free_fonts();
    ASSERT_EQ(unlink("data"), 0);
    ASSERT_EQ(mkdir("data", 0755), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(init_font_ttf(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "init_font_ttf: Error with loading font 0\n");
}

} // namespace
