/*
 * Checks the helpers for zero-terminated 16-bit text: comparing, searching, appending, splitting,
 * trimming and finding links. Searches return pointers into the text they are given, so results
 * are compared as offsets from its start. The splitting helpers write into their text and need a
 * mutable buffer, with a null start meaning to go on from the previous call. Capacities count the
 * terminator.
 */
#include "platform/ucs2_string.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

TEST(ucs2_string, length_and_compare) {
    EXPECT_EQ(ucs2_strlen(nullptr), 0u);
    EXPECT_EQ(ucs2_strlen(u"abc"), 3u);

    struct row {
        const wchar16 *a;
        const wchar16 *b;
        int expected;
    };
    // The result says only equal or different: "abc" against "ab" gives 1 in either order, so it
    // cannot be used for sorting. Null counts as an empty text.
    const row rows[] = {
        {u"abc", u"abc", 0}, {u"abc", u"ab", 1}, // a text differs from its own start
        {u"ab", u"abc", 1},  {u"abc", u"abd", 1}, {u"é", u"e", 1},
        {nullptr, u"", 0},   {u"", nullptr, 0},   {nullptr, u"a", 1},
    };
    for (const row &r : rows) EXPECT_EQ(ucs2_compare(r.a, r.b), r.expected);
}

TEST(ucs2_string, finds_texts) {
    const wchar16 *text = u"un café à 2 €";
    EXPECT_EQ(ucs2_strstr(text, u"café"), text + 3);
    EXPECT_EQ(ucs2_strstr(text, u""), text);
    EXPECT_EQ(ucs2_strstr(text, u"€€"), nullptr);
    EXPECT_EQ(ucs2_strstr(u"xab", u"abc"), nullptr);
    EXPECT_EQ(ucs2_strstr(nullptr, u"a"), nullptr);
    // The pattern here is single-byte CP1252 text, converted before the search: 0xE9 is é, found
    // at index 3, and 0x80 is €, found at index 12.
    EXPECT_EQ(ucs2_find_text(text, "caf\xe9"), text + 3);
    EXPECT_EQ(ucs2_find_text(text, "\x80"), text + 12);
    EXPECT_EQ(ucs2_find_text(text, "cafe"), nullptr);
    // A pattern that does not convert whole matches nothing, not its converted start.
    EXPECT_EQ(ucs2_find_text(text, "caf\xe9\x81zz"), nullptr);
    EXPECT_EQ(ucs2_find_text(text, "\x81"), nullptr);
}

TEST(ucs2_string, appends_within_capacity) {
    // The units past the text need not be zero.
    wchar16 dest[8] = {u'a', u'b', u'c', 0, u'#', u'#', u'#', u'#'};
    // A capacity of 6 leaves room for five units and the terminator, so only "de" of the new text
    // fits.
    ucs2_append(dest, 6, u"defgh");
    EXPECT_EQ(std::u16string(dest), u"abcde");
    EXPECT_EQ(dest[6], u'#');
    ucs2_append(dest, 6, u"z");
    EXPECT_EQ(std::u16string(dest), u"abcde");

    wchar16 text[8] = {u'x', u'=', 0, u'#', u'#', u'#', u'#', u'#'};
    // Two units are there already and the terminator takes one of the five, which leaves room for
    // € and é but not for the exclamation marks.
    ucs2_append_text(text, 5, "\x80\xe9!!");
    EXPECT_EQ(std::u16string(text), u"x=€é");
    EXPECT_EQ(text[5], u'#');

    // A destination with no terminator in its capacity is cut to hold one.
    wchar16 full[4] = {u'a', u'b', u'c', u'd'};
    // The first three units hold no zero, so the third becomes the terminator and "c" is lost
    // before anything could be appended.
    ucs2_append(full, 3, u"e");
    EXPECT_EQ(std::u16string(full), u"ab");
    ucs2_append_text(full, 3, nullptr);
    EXPECT_EQ(std::u16string(full), u"ab");
}

TEST(ucs2_string, tokenizes_like_strtok) {
    // Separators at the start, in a row and at the end must not produce empty tokens.
    std::u16string line = u" ,name, pass  word,";
    wchar16 *cursor = nullptr;
    std::vector<std::u16string> tokens;
    for (wchar16 *t = ucs2_strtok(line.data(), u" ,", &cursor); t;
         t = ucs2_strtok(nullptr, u" ,", &cursor))
        tokens.push_back(t);
    EXPECT_EQ(tokens, (std::vector<std::u16string>{u"name", u"pass", u"word"}));
    EXPECT_EQ(cursor, nullptr);

    // The last token leaves the cursor at the end; the next call gives none.
    std::u16string two = u"a b";
    EXPECT_EQ(std::u16string(ucs2_strtok(two.data(), u" ", &cursor)), u"a");
    EXPECT_EQ(std::u16string(ucs2_strtok(nullptr, u" ", &cursor)), u"b");
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(*cursor, 0);
    EXPECT_EQ(ucs2_strtok(nullptr, u" ", &cursor), nullptr);
    // Asks once more with a cursor that is already null, which must give no token again.
    EXPECT_EQ(ucs2_strtok(nullptr, u" ", &cursor), nullptr);

    std::u16string separators_only = u" ,, ";
    EXPECT_EQ(ucs2_strtok(separators_only.data(), u" ,", &cursor), nullptr);
    EXPECT_EQ(cursor, nullptr);
    EXPECT_EQ(ucs2_tokenize(separators_only.data(), u" ,"), nullptr);
}

TEST(ucs2_string, threads_tokenize_their_own_texts) {
    // The two threads take strict turns, one token each, so a cursor shared between them
    // would hand each the other's tokens.
    std::mutex lock;
    std::condition_variable turn_changed;
    int turn = 0;
    auto tokenize = [&](int me, std::u16string text, std::vector<std::u16string> *tokens) {
        // The text was passed by value, so each thread cuts up its own copy.
        wchar16 *start = text.data();
        for (;;) {
            std::unique_lock<std::mutex> hold(lock);
            turn_changed.wait(hold, [&] { return turn == me; });
            wchar16 *token = ucs2_tokenize(start, u" ");
            start = nullptr;
            if (token) tokens->push_back(token);
            // The turn is handed on even after the last token, or the other thread would wait for
            // ever. Both texts must also have the same number of tokens: a thread with more left
            // would wait for a turn from one that has already returned.
            turn = 1 - me;
            turn_changed.notify_all();
            if (!token) return;
        }
    };
    std::vector<std::u16string> a, b;
    std::thread ta(tokenize, 0, u"one two three", &a);
    std::thread tb(tokenize, 1, u"red green blue", &b);
    ta.join();
    tb.join();
    EXPECT_EQ(a, (std::vector<std::u16string>{u"one", u"two", u"three"}));
    EXPECT_EQ(b, (std::vector<std::u16string>{u"red", u"green", u"blue"}));
}

TEST(ucs2_string, trims) {
    struct row {
        std::u16string text;
        std::u16string expected;
    };
    const row rows[] = {
        {u" \t say hi \t\r\n", u"say hi"},
        {u"\nx", u"\nx"}, // line ends are removed at the end only
        {u" \t \r\n", u""},
        {u"", u""},
    };
    // Each row is copied because trimming works on a mutable text. The result may point past the
    // start of the buffer, so it is the returned pointer that is compared.
    for (row r : rows) EXPECT_EQ(std::u16string(ucs2_trim(r.text.data())), r.expected);
    EXPECT_EQ(ucs2_trim(nullptr), nullptr);
}

TEST(ucs2_string, finds_urls) {
    struct row {
        const wchar16 *text;
        int start;
        int end;
    };
    const row rows[] = {
        {u"see www.ab.c then", 4, 11}, // blank at index 12
        {u"abcwww.xyz more", 3, 9},
        {u"go to www.a.b", 6, 12},          // no blank after: the last index
        {u"www.a.b or http://c.d", 11, 20}, // "http://" is looked for first
        {u"http://x", 0, 7},
    };
    for (const row &r : rows) {
        // -2 is neither a valid index nor the -1 that means no link, so an output left unwritten
        // is noticed.
        int start = -2, end = -2;
        ucs2_find_url(r.text, &start, &end);
        EXPECT_EQ(start, r.start);
        EXPECT_EQ(end, r.end);
    }
    int start = 0, end = 42;
    ucs2_find_url(u"no links here, www", &start, &end);
    EXPECT_EQ(start, -1);
    // Without a link end keeps its old value, so a caller has to look at start first. A "www" with
    // no dot after it does not count.
    EXPECT_EQ(end, 42);
}

TEST(ucs2_string, ascii_letters_and_digits) {
    for (wchar16 u : std::u16string(u"azAZ09")) EXPECT_TRUE(is_alnum_char(u));
    // Includes the ASCII neighbours of the three ranges, such as '/' before '0' and '[' after 'Z',
    // and the full-width forms of A and 0, which are not ASCII.
    for (wchar16 u : std::u16string(u" _/@[`{é\uff21\uff10")) EXPECT_FALSE(is_alnum_char(u));
}
