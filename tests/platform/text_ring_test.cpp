/*
 * Checks a fixed ring of text lines, used both as a queue and as a history. Pushes and pops work
 * at opposite ends and report 0 for success and 1 for failure. The two getters look at a line
 * without removing it, one counting back from the newest and the other forward from the oldest.
 * The fixture starts each test with a freshly initialised ring.
 */
#include "platform/text_ring.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

std::string line_of(int i) {
    return "line " + std::to_string(i);
}

class TextRing : public testing::Test {
  protected:
    void SetUp() override { text_ring_init(&ring); }

    // Also expects the getter to report success, so even a slot that holds nothing must give 0 and
    // an empty text.
    std::string recent(int n) {
        char buffer[TEXT_RING_LINE_SIZE];
        EXPECT_EQ(text_ring_get_recent(&ring, buffer, sizeof buffer, n), 0);
        return buffer;
    }

    std::string from_oldest(int n) {
        char buffer[TEXT_RING_LINE_SIZE];
        EXPECT_EQ(text_ring_get(&ring, buffer, sizeof buffer, n), 0);
        return buffer;
    }

    // Uses the push that refuses when full, so it can add no more than TEXT_RING_LINES lines to an
    // empty ring.
    void fill(int lines) {
        for (int i = 1; i <= lines; ++i) ASSERT_EQ(text_ring_push(&ring, line_of(i).c_str()), 0);
    }

    text_ring ring;
};

TEST_F(TextRing, PopOfAnEmptyRingFailsWithAnEmptyText) {
    // Starts with text in it to show that a failed pop still writes an empty string.
    char buffer[16] = "junk";
    EXPECT_EQ(text_ring_pop(&ring, buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(recent(0), "");
    EXPECT_EQ(from_oldest(0), "");
}

TEST_F(TextRing, PushIntoAFullRingFailsAndChangesNothing) {
    fill(TEXT_RING_LINES);
    EXPECT_EQ(ring.count, TEXT_RING_LINES);
    // A copy of the whole struct, so the comparison covers the positions and every stored line as
    // well as the count.
    text_ring before = ring;
    EXPECT_EQ(text_ring_push(&ring, "one too many"), 1);
    EXPECT_EQ(std::memcmp(&before, &ring, sizeof ring), 0);
    EXPECT_EQ(text_ring_push(&ring, nullptr), 1);
}

TEST_F(TextRing, PopsInTheOrderPushedAndWrapsAround) {
    fill(100);
    char buffer[TEXT_RING_LINE_SIZE];
    for (int i = 1; i <= 60; ++i) {
        ASSERT_EQ(text_ring_pop(&ring, buffer, sizeof buffer), 0);
        EXPECT_EQ(buffer, line_of(i));
    }
    // 100 lines less 60 leaves 40, and 88 more make 128, a full ring whose newest lines have
    // wrapped into the slots freed by the pops.
    for (int i = 101; i <= 188; ++i) ASSERT_EQ(text_ring_push(&ring, line_of(i).c_str()), 0);
    EXPECT_EQ(ring.count, TEXT_RING_LINES);
    EXPECT_EQ(text_ring_push(&ring, "full"), 1);
    for (int i = 61; i <= 188; ++i) {
        ASSERT_EQ(text_ring_pop(&ring, buffer, sizeof buffer), 0);
        EXPECT_EQ(buffer, line_of(i));
    }
    EXPECT_EQ(text_ring_pop(&ring, buffer, sizeof buffer), 1);
}

TEST_F(TextRing, PopCutsToTheBufferAndEmptiesTheLine) {
    text_ring_push(&ring, "abcdef");
    char small[4];
    EXPECT_EQ(text_ring_pop(&ring, small, sizeof small), 0);
    EXPECT_STREQ(small, "abc");
    EXPECT_EQ(from_oldest(127), ""); // the popped line (index 0) reads as empty
    EXPECT_EQ(recent(0), "");
}

TEST_F(TextRing, PushDropReplacesTheOldestWhenFull) {
    fill(TEXT_RING_LINES);
    EXPECT_EQ(text_ring_push_drop(&ring, "newest"), 0);
    EXPECT_EQ(ring.count, TEXT_RING_LINES);
    EXPECT_EQ(from_oldest(0), line_of(2));
    EXPECT_EQ(recent(0), "newest");
    EXPECT_EQ(recent(1), line_of(TEXT_RING_LINES));
}

TEST_F(TextRing, GettersNumberFromNewestAndOldestAndClampTheirIndex) {
    // A plain fill has to stop at 128 lines; only the dropping push can go on from there.
    fill(130 - 2); // then two more with drop: lines 3..130
    text_ring_push_drop(&ring, line_of(129).c_str());
    text_ring_push_drop(&ring, line_of(130).c_str());
    EXPECT_EQ(recent(0), line_of(130));
    EXPECT_EQ(recent(127), line_of(3));
    EXPECT_EQ(from_oldest(0), line_of(3));
    EXPECT_EQ(from_oldest(127), line_of(130));

    struct {
        int n, same_as;
    } recent_cases[] = {{-3, 0}, {128, 127}, {129, 127}, {1000, 127}};
    for (const auto &c : recent_cases) EXPECT_EQ(recent(c.n), recent(c.same_as)) << c.n;
    // Unlike the ages above, which stop at 127, an index out of range on this side falls back to
    // 0, the oldest line.
    for (int n : {-1, 128, 129, 1000}) EXPECT_EQ(from_oldest(n), from_oldest(0)) << n;
}

// Ages count back from the newest line; an age past the oldest slot the ring has (127) reads
// that oldest slot, so walking the ages up never comes back round to the newest line.
TEST_F(TextRing, RecentAgesAtTheEdges) {
    struct {
        int pushed; // lines 1..pushed, the oldest dropped once the ring is full
        int age;
        std::string line;
    } cases[] = {
        {200, 0, line_of(200)},
        {200, 1, line_of(199)},
        {200, 127, line_of(73)},
        {200, 128, line_of(73)},
        {200, 129, line_of(73)},
        {200, 1000, line_of(73)},
        {200, -1, line_of(200)},
        {128, 128, line_of(1)},
        {5, 0, line_of(5)},
        {5, 1, line_of(4)},
        {5, 127, ""},
        {5, 128, ""},
        {5, 129, ""},
        {5, 1 << 30, ""},
    };
    for (const auto &c : cases) {
        // The cases share one ring. Lines left by an earlier case would otherwise turn up where
        // the short cases expect empty slots.
        text_ring_init(&ring);
        for (int i = 1; i <= c.pushed; ++i) text_ring_push_drop(&ring, line_of(i).c_str());
        EXPECT_EQ(recent(c.age), c.line) << c.pushed << " lines, age " << c.age;
    }
}

TEST_F(TextRing, NothingOlderThanTheFirstLineExists) {
    fill(5);
    EXPECT_EQ(recent(4), line_of(1));
    EXPECT_EQ(recent(5), "");
    EXPECT_EQ(from_oldest(5), "");
}

TEST_F(TextRing, KeepsTheFirst255CharactersOfALongLine) {
    std::string long_line(300, 'x');
    // Index 254 is the last character kept, so a cut one place too early would lose the 'y'.
    long_line[254] = 'y';
    EXPECT_EQ(text_ring_push(&ring, long_line.c_str()), 0);
    EXPECT_EQ(recent(0), long_line.substr(0, 255));
}

} // namespace
