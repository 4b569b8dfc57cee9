/*
 * Pins the exact results of the text helpers, mostly through tables of inputs and expected outputs
 * that dwell on the edges: text that just fits, text that is cut, and empty or null input. Many
 * buffers are filled with a marker character first, so a missing terminator or a write too far
 * becomes visible. Helpers that work in place get a writable copy of the input, usually made with
 * n_strncpyz. The cases are independent of each other, except for format_message, where the order
 * of calls decides which buffer is reused.
 */
#include "platform/string_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

TEST(NStrncpyz, CutsTerminatesAndZeroFills) {
    char dest[8];
    std::memset(dest, 'x', sizeof dest);
    n_strncpyz(dest, "abcdefghijklmnopqrst", sizeof dest);
    EXPECT_STREQ(dest, "abcdefg");

    char padded[8];
    std::memset(padded, 'x', sizeof padded);
    n_strncpyz(padded, "ab", sizeof padded);
    // Compared over the full eight bytes, because a string comparison would stop at the first zero
    // and miss padding that was never written.
    EXPECT_EQ(std::string(padded, sizeof padded), std::string("ab\0\0\0\0\0\0", 8));

    // With a size of 1 there is room for the terminator only.
    char one[1] = {'x'};
    n_strncpyz(one, "abc", 1);
    EXPECT_EQ(one[0], '\0');

    char overlap[16] = "0123456789";
    // The source lies two characters further on in the same buffer, so this shifts the text left.
    // Plain strncpy does not allow such an overlap.
    n_strncpyz(overlap, overlap + 2, sizeof overlap);
    EXPECT_STREQ(overlap, "23456789");
}

TEST(NStrncpyz, RefusesNullSourceAndSmallSize) {
    char dest[4] = "abc";
    testing::internal::CaptureStderr();
    n_strncpyz(dest, nullptr, sizeof dest);
    // The message is compared exactly and has no line feed at its end.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "n_strncpyz: NULL src");
    testing::internal::CaptureStderr();
    n_strncpyz(dest, "xyz", 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "n_strncpyz: destsize < 1");
    // Checked after both refusals: neither may touch the destination, not even to empty it.
    EXPECT_STREQ(dest, "abc");
}

TEST(FormatMessage, TwoResultsStayValidAndTheThirdReusesTheFirst) {
    const char *first = format_message("%s-%i", "one", 1);
    const char *second = format_message("%s-%i", "two", 2);
    EXPECT_STREQ(first, "one-1");
    EXPECT_STREQ(second, "two-2");
    // From here on first points at "three". A caller that needs more than two results at a time
    // has to copy them.
    const char *third = format_message("%s", "three");
    EXPECT_EQ(third, first);
    EXPECT_STREQ(second, "two-2");
}

TEST(FormatMessage, CutsLongOutputToItsBuffer) {
    std::string huge(40000, 'q');
    const char *text = format_message("%s", huge.c_str());
    // The 40000 characters are cut to 31999, which with the terminator makes 32000 bytes.
    EXPECT_EQ(std::strlen(text), 31999u);
}

TEST(Trim, RemovesLineEndsAndBlanksAndQuotes) {
    // quotes selects str_trim_quotes, which also strips quotes from both ends, however many there
    // are: blanks around three quotes leave nothing. A quote inside the text, as in a"b, stays.
    struct Case {
        const char *input;
        bool quotes;
        const char *expected;
    } cases[] = {
        {"  hello world \r\n", false, "hello world"},
        {"\t\tx\t", false, "x"},
        {"\r\nx", false, "\r\nx"}, // line ends are only removed from the end
        {"", false, ""},
        {"   ", false, ""},
        {"\"C:\\some path\"\r\n", true, "C:\\some path"},
        {" \"\"\" ", true, ""},
        {"a\"b", true, "a\"b"},
    };
    for (const Case &c : cases) {
        char buffer[64];
        n_strncpyz(buffer, c.input, sizeof buffer);
        const char *result = c.quotes ? str_trim_quotes(buffer) : str_trim(buffer);
        // Reads the returned pointer and not buffer, as the result need not begin at the start of
        // the buffer.
        EXPECT_STREQ(result, c.expected) << "input: " << c.input;
    }
}

TEST(ReplaceAllText, ReplacesEveryOccurrenceLeftToRight) {
    struct Case {
        const char *source, *pattern, *replacement, *expected;
    } cases[] = {
        {"http://host/a b c.txt", " ", "%20", "http://host/a%20b%20c.txt"},
        {"aaaa", "aa", "b", "bb"},    // resumes after each replaced occurrence
        {"aaa", "a", "aa", "aaaaaa"}, // the replacement is never scanned again
        {"abc", "", "x", "abc"},      // an empty pattern copies the text
        {"abc", "zz", "x", "abc"},
        {"", "a", "b", ""},
        {"abcabc", "bc", "", "aa"},
        {"abcabc", "bc", nullptr, "aa"}, // no replacement: the same as an empty one
    };
    for (const Case &c : cases) {
        char dest[64];
        // Both functions go through the same table, so they have to keep giving the same results.
        replace_all_text(dest, sizeof dest, c.source, c.pattern, c.replacement);
        EXPECT_STREQ(dest, c.expected) << c.source << " / " << c.pattern;
        str_replace_all(dest, sizeof dest, c.source, c.pattern, c.replacement);
        EXPECT_STREQ(dest, c.expected) << c.source << " / " << c.pattern;
    }
}

TEST(ReplaceAllText, CutsAtCapacityInsideTextAndReplacement) {
    // A canary after the buffer shows that nothing is written past the capacity.
    struct Case {
        // The uncut result a%20b%20c has 9 characters. Size 8 leaves room for 7 and the
        // terminator, which cuts the second %20 to %2.
        int size;
        const char *expected;
    } cases[] = {{1, ""}, {2, "a"}, {3, "a%"}, {5, "a%20"}, {6, "a%20b"}, {8, "a%20b%2"}};
    for (const Case &c : cases) {
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        replace_all_text(buffer, c.size, "a b c", " ", "%20");
        EXPECT_STREQ(buffer, c.expected) << "size " << c.size;
        EXPECT_EQ(buffer[c.size], '#') << "size " << c.size;
    }
}

TEST(WordWrap, BreaksAtTheFirstBlankPastTheLimit) {
    // The line feed takes the place of a blank, so words are never split and a line may grow
    // longer than n. With n = 6, "one two three" keeps the blank after 3 characters and breaks at
    // the one after 7. With n = 5, a blank after exactly 5 characters is not yet past the limit.
    struct Case {
        const char *source;
        int n, size;
        const char *expected;
    } cases[] = {
        {"abcde fgh", 5, 64, "abcde fgh"},
        {"abcdef gh ij", 5, 64, "abcdef\ngh ij"},
        {"one two three four five", 6, 64, "one two\nthree four\nfive"},
        {"ab\ncdefgh ij", 5, 64, "ab\ncdefgh\nij"}, // a line feed of the text restarts the count
        {"abcdef gh", 5, 8, "abcdef\n"},
        {"", 5, 64, ""},
    };
    for (const Case &c : cases) {
        char dest[64];
        word_wrap(c.source, c.n, dest, c.size);
        EXPECT_STREQ(dest, c.expected) << c.source;
    }
}

TEST(SplitCells, SplitsAtTabsAndLineFeeds) {
    // The result is one more than the number of cells filled: "a\tb" fills two and gives 3,
    // whether or not count leaves room for the emptied cell behind them. With count 2, the four
    // fields of "a\tb\nc\td" stop after two and give 3 as well. An empty text and a lone line feed
    // give 0 and empty the first cell.
    struct Case {
        const char *text;
        int count, result;
        std::vector<std::string> cells; // the cells expected, the emptied one included
    } cases[] = {
        {"a\tb", 4, 3, {"a", "b", ""}},
        {"a\tb", 2, 3, {"a", "b"}},
        {"a\tb\nc\td", 2, 3, {"a", "b"}},
        {"one", 4, 2, {"one", ""}},
        {"a\t\tb", 4, 4, {"a", "", "b", ""}},
        {"x\n", 4, 3, {"x", "", ""}},
        {"", 4, 0, {""}},
        {"\n", 4, 0, {""}},
    };
    for (const Case &c : cases) {
        char cells[4][SPLIT_CELL_SIZE];
        std::memset(cells, '#', sizeof cells);
        EXPECT_EQ(split_cells(c.text, cells, c.count), c.result) << c.text;
        for (size_t i = 0; i < c.cells.size(); ++i) {
            EXPECT_STREQ(cells[i], c.cells[i].c_str()) << c.text << " cell " << i;
        }
        // Cells past the expected ones must still hold the marker, which shows that nothing beyond
        // the emptied cell was written.
        for (size_t i = c.cells.size(); i < 4; ++i) {
            EXPECT_EQ(cells[i][0], '#') << c.text << " cell " << i << " was written";
        }
    }
}

TEST(SplitCells, CutsLongFieldsTo31Characters) {
    std::string long_field(40, 'L');
    char cells[3][SPLIT_CELL_SIZE];
    EXPECT_EQ(split_cells((long_field + "\tshort").c_str(), cells, 3), 3);
    EXPECT_EQ(std::string(cells[0]), std::string(31, 'L'));
    // The rest of the long field is dropped and does not spill into the next cell.
    EXPECT_STREQ(cells[1], "short");
    EXPECT_STREQ(cells[2], "");
}

TEST(NameTags, SplitStripAndParse) {
    // A tag counts only if there is text between the brackets and after them. name is what follows
    // the bracket, while stripped also keeps what stood before it: "Fi[x]ghter" gives "ghter" and
    // "Fighter".
    struct Case {
        const char *text, *tag, *name, *stripped;
    } cases[] = {
        {"[ABC]Fighter", "ABC", "Fighter", "Fighter"},
        {"[ABC]", "", "[ABC]", "[ABC]"},             // nothing after the bracket
        {"[]Fighter", "", "[]Fighter", "[]Fighter"}, // nothing between the brackets
        {"Fighter", "", "Fighter", "Fighter"},
        {"Fi[x]ghter", "x", "ghter", "Fighter"},
        {"a]b[c", "", "a]b[c", "a]b[c"},
        {"custom/[T]Name/x.tga", "T", "Name/x.tga", "custom/Name/x.tga"},
    };
    for (const Case &c : cases) {
        char tag[32], name[32];
        // One size serves for both outputs, so tag and name must be equally large.
        split_name_tag(c.text, sizeof name, tag, name);
        EXPECT_STREQ(tag, c.tag) << c.text;
        EXPECT_STREQ(name, c.name) << c.text;

        char stripped[64];
        n_strncpyz(stripped, c.text, sizeof stripped);
        strip_name_tag(stripped);
        EXPECT_STREQ(stripped, c.stripped) << c.text;
    }

    char tag[4], name[4];
    // Size 4 leaves three characters for each output, and the two are cut independently.
    split_name_tag("[LONGTAG]LongName", sizeof name, tag, name);
    EXPECT_STREQ(tag, "LON");
    EXPECT_STREQ(name, "Lon");

    char user_tag[32], user[32];
    parse_user_name("[Clan]MixedCase", sizeof user, user_tag, user);
    EXPECT_STREQ(user_tag, "Clan");
    // Only the user name is turned to lower case; the tag keeps its capitals.
    EXPECT_STREQ(user, "mixedcase");
}

TEST(SanitizeNick, RemovesForbiddenCharactersKeepingOrder) {
    char name[64] = "a~b!c.d/e\\f*g&h|i j+k'l:m;n<o>p-q_r";
    sanitize_nick(name);
    // The blank goes too, while '-' and '_' are kept.
    EXPECT_STREQ(name, "abcdefghijklmnop-q_r");

    char dotted[] = "Mr. Smith";
    sanitize_nick(dotted);
    EXPECT_STREQ(dotted, "MrSmith");
}

TEST(StrChop, CutsOnlyWhenLongEnough) {
    char eight[] = "abcdefgh";
    EXPECT_TRUE(str_chop(eight, 4));
    EXPECT_STREQ(eight, "abcd");
    // Cutting exactly as many characters as there are is allowed and leaves an empty string. One
    // that is too short is refused unchanged, and so is a negative count.
    EXPECT_TRUE(str_chop(eight, 4));
    EXPECT_STREQ(eight, "");

    char two[] = "ab";
    EXPECT_FALSE(str_chop(two, 4));
    EXPECT_STREQ(two, "ab");
    EXPECT_FALSE(str_chop(two, -1));
}

TEST(Case, ChangesAsciiLettersOnly) {
    // The two bytes above 127 are an upper and lower case pair in Latin-1, so a conversion that
    // followed such a locale would change one of them.
    char text[] = "Hello, World! \xC9\xE9 z";
    str_to_upper(text);
    EXPECT_STREQ(text, "HELLO, WORLD! \xC9\xE9 Z");
    str_to_lower(text);
    EXPECT_STREQ(text, "hello, world! \xC9\xE9 z");
}

TEST(MaskText, RepeatsTheCharacterUpTo127Times) {
    EXPECT_STREQ(mask_text("secret", '*'), "******");
    EXPECT_STREQ(mask_text(nullptr, '*'), "");
    EXPECT_STREQ(mask_text("", '*'), "");
    std::string long_password(300, 'p');
    // Passwords longer than 127 characters all give a mask of the same length.
    EXPECT_EQ(std::string(mask_text(long_password.c_str(), '#')), std::string(127, '#'));
}

TEST(MaskControls, MasksControlBytesAndMarksACut) {
    // Three dots and a terminator are always reserved, hence the limit of size - 4. Thirteen
    // characters would fit into 16 bytes as they are, but are still cut to twelve and marked. A
    // size of 3 has no room for the mark, so the result is empty.
    const struct {
        std::string text;
        int size;
        std::string expected;
    } cases[] = {
        {"plain text", 16, "plain text"},
        {"a\x1b[2Jb\x07\x7f\r\n", 16, "a?[2Jb????"},
        {"caf\xe9 \x80\xff", 16, "caf\xe9 \x80\xff"}, // 8-bit text is text, not control
        {"123456789012", 16, "123456789012"},         // size - 4 characters fit whole
        {"1234567890123", 16, "123456789012..."},     // one more is cut and marked
        {"abc", 3, ""},
    };
    for (const auto &c : cases) {
        char dest[32];
        std::memset(dest, 'x', sizeof dest);
        mask_controls(dest, c.size, c.text.c_str());
        EXPECT_EQ(std::string(dest), c.expected) << c.text;
    }
    char dest[8] = "x";
    mask_controls(dest, sizeof dest, nullptr);
    EXPECT_STREQ(dest, "");
}

TEST(Shown, QuotesOutsideTextAtMostEightyCharacters) {
    std::string line(SHOWN_TEXT_MAX, 'a');
    EXPECT_EQ(shown(line.c_str()).text, line);
    // The dots stand in for the character that did not fit, so a cut text comes out longer than
    // SHOWN_TEXT_MAX.
    EXPECT_EQ(shown((line + "b").c_str()).text, line + "...");
    EXPECT_STREQ(shown("\x1b]0;title\x07").text, "?]0;title?");
    EXPECT_STREQ(shown(nullptr).text, "");
}
