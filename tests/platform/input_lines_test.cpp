/*
 * Exercises a block of fixed-size text lines with one current line and an active flag, from
 * creation to release. The tests write straight into the line storage and then check which of it
 * each call changes: activating empties the first line alone, deactivating keeps the text, and
 * clearing zeroes everything.
 */
#include "platform/input_lines.h"

#include <gtest/gtest.h>

namespace {

// Does no bounds check: the text has to be shorter than INPUT_LINE_UNITS to leave room for the
// terminator. Units after the terminator keep their old content.
void write_line(input_lines *lines, int n, const char *text) {
    int i = 0;
    for (; text[i]; ++i) lines->lines[n][i] = static_cast<wchar16>(text[i]);
    lines->lines[n][i] = 0;
}

// Looks at the whole line, not just up to the terminator, so leftovers behind an empty string
// count as a failure.
bool is_zeroed(const input_lines *lines, int n) {
    for (int i = 0; i < INPUT_LINE_UNITS; ++i)
        if (lines->lines[n][i] != 0) return false;
    return true;
}

TEST(InputLines, StartZeroedAndInactive) {
    input_lines *lines = input_lines_create(32);
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->count, 32);
    EXPECT_EQ(lines->current, 0);
    EXPECT_EQ(input_lines_is_active(lines), 0);
    EXPECT_EQ(lines->width, 80);
    for (int n = 0; n < 32; ++n) EXPECT_TRUE(is_zeroed(lines, n)) << n;
    input_lines_free(lines);
}

TEST(InputLines, RefusesACountBelowOne) {
    EXPECT_EQ(input_lines_create(0), nullptr);
    EXPECT_EQ(input_lines_create(-4), nullptr);
    // Since a refused create gives null, freeing null has to be harmless.
    input_lines_free(nullptr);
}

TEST(InputLines, ActivateEmptiesOnlyTheFirstLineAndSelectsIt) {
    input_lines *lines = input_lines_create(4);
    write_line(lines, 0, "typed");
    write_line(lines, 2, "kept");
    input_lines_select(lines, 2);
    input_lines_activate(lines);
    EXPECT_EQ(input_lines_is_active(lines), 1);
    EXPECT_EQ(lines->current, 0);
    EXPECT_EQ(lines->lines[0][0], 0);
    EXPECT_EQ(lines->lines[2][0], u'k');
    input_lines_deactivate(lines);
    EXPECT_EQ(input_lines_is_active(lines), 0);
    EXPECT_EQ(lines->lines[2][0], u'k');
    input_lines_free(lines);
}

TEST(InputLines, SelectTakesOnlyLinesThatExist) {
    input_lines *lines = input_lines_create(32);
    struct {
        int n, current;
    } cases[] = {{5, 5}, {-1, 5}, {31, 31}, {32, 31}, {1000, 31}, {0, 0}};
    // The cases build on each other: a refused number leaves the line chosen before it, so -1
    // still shows 5, and 32 and 1000 still show 31, the last of 32 lines.
    for (const auto &c : cases) {
        input_lines_select(lines, c.n);
        EXPECT_EQ(lines->current, c.current) << c.n;
    }
    input_lines_free(lines);
}

TEST(InputLines, ClearEmptiesEveryLineAndDeactivates) {
    input_lines *lines = input_lines_create(3);
    input_lines_activate(lines);
    for (int n = 0; n < 3; ++n) write_line(lines, n, "some text");
    // Lies far behind the end of "some text", so a clear that stopped at the terminator would
    // leave it. The unit after it stays zero and ends the line.
    lines->lines[2][INPUT_LINE_UNITS - 2] = u'x';
    input_lines_clear(lines);
    EXPECT_EQ(input_lines_is_active(lines), 0);
    for (int n = 0; n < 3; ++n) EXPECT_TRUE(is_zeroed(lines, n)) << n;
    input_lines_free(lines);
}

} // namespace
