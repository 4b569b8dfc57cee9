// Text broken to a width as a toolkit font measures it, over a font of known widths: each
// character 10 pixels wide, "W" 20, whatever its bytes in UTF-8.
#include "gui/widgets/line_breaks.h"

#include <gtest/gtest.h>
#include <guichan/font.hpp>

#include <string>

namespace {

// Two table-driven tests feed strings and pixel widths to the line breaker and the ellipsis
// cutter, and compare the whole returned string with the expected one. Both measure through this
// fixed-width font, so each expected break can be worked out by hand and needs no font file or
// window.
class known_widths : public gcn::Font {
  public:
    int getWidth(const std::string &text) const override {
        int width = 0;
        // A UTF-8 continuation byte has 10 as its top bits and adds nothing, so a character counts
        // once, at its lead byte: c3 a4 is 10 pixels, not 20.
        for (unsigned char c : text)
            if ((c & 0xc0) != 0x80) width += c == 'W' ? 20 : 10;
        return width;
    }
    int getHeight() const override { return 10; }
    // The toolkit's font class leaves this pure virtual, so it needs a body although nothing is
    // drawn.
    void drawString(gcn::Graphics *, const std::string &, int, int) override {}
};

// Shared by both tests; in the ellipsis test the last field holds the single shortened line.
struct break_case {
    const char *name;
    std::string text;
    int width;
    std::string lines;
};

TEST(LineBreaks, ALineTooWideBreaksAtItsLastBlankThatFitsAndAWordTooWideWhereItMust) {
    const known_widths font;
    // A break uses up one blank: "ab  cdef" keeps its first blank and loses the second.
    const break_case cases[] = {
        {"empty", "", 50, ""},
        {"narrower", "abc", 50, "abc"},
        {"as wide as the width", "abcde", 50, "abcde"},
        {"at the blank the width ends on", "ab cd ef", 50, "ab cd\nef"},
        {"the line feeds of the text stay", "ab\ncd\n\nef", 50, "ab\ncd\n\nef"},
        {"a word that fits a line moves whole", "abc defg", 50, "abc\ndefg"},
        {"at the last blank of several", "ab cd efgh ij", 70, "ab cd\nefgh ij"},
        {"a word too wide starts where it stands", "ab cdefghij", 50, "ab cd\nefghi\nj"},
        {"a word too wide alone", "abcdefghijkl", 50, "abcde\nfghij\nkl"},
        {"wide letters", "WWW", 50, "WW\nW"},
        {"after a line feed", "ab\ncdefgh ij", 50, "ab\ncdefg\nh ij"},
        {"one character a line at least", "abc", 5, "a\nb\nc"},
        {"characters stay whole", "\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4", 50,
         "\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\n\xc3\xa4"},
        {"no empty line for a blank at the end", "abcde ", 50, "abcde"},
        {"no empty line for a blank at the start", " abcdef", 50, " abcd\nef"},
        {"the other blanks stay", "ab  cdef", 50, "ab \ncdef"},
    };
    for (const break_case &c : cases)
        EXPECT_EQ(break_lines_to_width(font, c.text, c.width), c.lines) << c.name;
}

TEST(LineBreaks, AnEllipsisEndsALineCutBackByWholeCharactersToTheWidth) {
    const known_widths font;
    // The dots take 30 pixels of the width: at 50, "abcdef" keeps two characters, while at 20 the
    // dots alone are returned, though wider.
    const break_case cases[] = {
        {"cut back", "abcdef", 50, "ab..."},
        {"already narrow", "ab", 60, "ab..."},
        {"past the blanks before the cut", "a b c d", 50, "a..."},
        {"characters stay whole", "\xc3\xa4\xc3\xa4\xc3\xa4", 50, "\xc3\xa4\xc3\xa4..."},
        {"nothing left", "abc", 20, "..."},
    };
    for (const break_case &c : cases)
        EXPECT_EQ(ellipsis_to_width(font, c.text, c.width), c.lines) << c.name;
}

} // namespace
