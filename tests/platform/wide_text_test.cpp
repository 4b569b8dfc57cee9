/*
 * Checks the conversions between CP1252 or UTF-8 bytes and 16-bit text. The CP1252 results are
 * compared both with written-out values and with what the iconv program makes of the same input.
 * The helpers give each conversion a prefilled buffer and return the text up to its terminator.
 * Capacities count units of the destination, terminator included. The two encodings treat bad
 * input differently: CP1252 conversion stops at it, while UTF-8 decoding puts in a replacement
 * unit and goes on.
 */
#include "platform/wide_text.h"

#include "test_env.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// The bytes of 16-bit text as UCS-2LE stores them.
std::string le_bytes(const std::u16string &units) {
    std::string bytes;
    // The low byte goes first whatever the machine's own order is, so é (0x00E9) becomes E9 00.
    for (char16_t u : units) {
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
    return bytes;
}

// What the iconv program makes of the bytes; it stops where the input stops converting.
std::string run_iconv(const std::string &from, const std::string &to, const std::string &input) {
    write_file("in.txt", input);
    // Some rows make iconv fail on purpose. Its message is thrown away, and the output it wrote
    // before stopping is what gets compared.
    return run_command("iconv -f " + from + " -t " + to + " in.txt 2>/dev/null");
}

std::u16string to_wide(const std::string &text, size_t capacity = 256) {
    // Filled with a non-zero unit so that the text ends only where the converter wrote a
    // terminator.
    std::vector<wchar16> dest(capacity, 0xAAAA);
    str_to_wide(dest.data(), dest.size(), text.data(), text.size());
    return dest.data();
}

std::string to_narrow(const std::u16string &text, size_t size = 256) {
    std::vector<char> dest(size, '#');
    wide_to_str(dest.data(), dest.size(), text.c_str());
    return dest.data();
}

std::u16string from_utf8(const std::string &bytes, size_t capacity = 64) {
    std::vector<wchar16> dest(capacity, 0xAAAA);
    // Passes the length separately, so a sequence cut short at the end of the input can be tested
    // without a zero byte standing in for the missing part.
    utf8_to_wide(dest.data(), dest.size(), bytes.data(), bytes.size());
    return dest.data();
}

} // namespace

TEST(str_to_wide, matches_the_iconv_program) {
    struct row {
        std::string cp1252;
        std::u16string expected;
    };
    const row rows[] = {
        {"", u""},
        {"A", u"A"},
        {"caf\xe9 cr\xe8me", u"café crème"},
        {"\x80 5", u"€ 5"},
        {"\x93quoted\x94\x85 \x8a\x9f", u"“quoted”… ŠŸ"},
        {"\xa0\xbf\xd7\xff", u"\u00a0¿×ÿ"},
        // 0x81 is not a CP1252 character: conversion stops before it.
        {"ab\x81"
         "cd",
         u"ab"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.cp1252);
        std::u16string wide = to_wide(r.cp1252);
        EXPECT_EQ(wide, r.expected);
        // Checks the expected column as well: if it were wrong, the converter and iconv could not
        // both agree with it.
        EXPECT_EQ(le_bytes(wide), run_iconv("CP1252", "UCS-2LE", r.cp1252));
    }
}

TEST(wide_to_str, matches_the_iconv_program) {
    struct row {
        std::u16string wide;
        std::string expected;
    };
    const row rows[] = {
        {u"", ""},
        {u"café crème", "caf\xe9 cr\xe8me"},
        {u"€ 5", "\x80 5"},
        {u"“quoted”… ŠŸ", "\x93quoted\x94\x85 \x8a\x9f"},
        // Characters CP1252 lacks end the conversion; what came before stays.
        {u"ab\u03a9cd", "ab"},
        {u"x\u00e9\u4e2dy", "x\xe9"},
        {u"\u4e2d\u6587", ""},
        {u"Ok\ufffd", "Ok"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.expected);
        EXPECT_EQ(to_narrow(r.wide), r.expected);
        EXPECT_EQ(run_iconv("UCS-2LE", "CP1252", le_bytes(r.wide)), r.expected);
    }
}

TEST(wide_text, every_cp1252_character_survives_a_round_trip) {
    std::string all;
    // Starts at 1 because a zero would end the text, and strchr would also find it as the
    // terminator of its list. Leaving out the five bytes CP1252 does not define gives 250
    // characters.
    for (int b = 1; b < 256; ++b)
        if (!std::strchr("\x81\x8d\x8f\x90\x9d", b)) all += static_cast<char>(b);
    // The capacity is exact, 250 units and the terminator, so a converter that reserved one unit
    // too many would lose the last character.
    std::u16string wide = to_wide(all, all.size() + 1);
    ASSERT_EQ(wide.size(), all.size());
    EXPECT_EQ(le_bytes(wide), run_iconv("CP1252", "UCS-2LE", all));
    EXPECT_EQ(to_narrow(wide, all.size() + 1), all);
}

TEST(wide_text, converters_keep_to_their_capacity) {
    // Ten characters into room for three and the terminator; the units past it untouched.
    wchar16 wide[6];
    std::fill(wide, wide + 6, 0xAAAA);
    str_to_wide(wide, 4, "abcdefghij", 10);
    EXPECT_EQ(std::u16string(wide), u"abc");
    // Index 4 is the first unit beyond the capacity, since the terminator sits at index 3.
    EXPECT_EQ(wide[4], 0xAAAA);

    char narrow[6] = "#####";
    wide_to_str(narrow, 4, u"abcdefghij");
    EXPECT_STREQ(narrow, "abc");
    EXPECT_EQ(narrow[4], '#');

    // Nothing happens without a destination, a size or a text.
    wide_to_str(narrow, 0, u"xyz");
    wide_to_str(narrow, sizeof narrow, nullptr);
    EXPECT_STREQ(narrow, "abc");
    // The earlier "abc" must survive this call: with a size of 0 not even a terminator may be
    // written.
    str_to_wide(wide, 0, "xyz", 3);
    EXPECT_EQ(std::u16string(wide), u"abc");
    str_to_wide(nullptr, 8, "xyz", 3);
    wide_to_str(nullptr, 8, u"xyz");

    // wide_to_str reads at most WIDE_TEXT_MAX units.
    EXPECT_EQ(to_narrow(std::u16string(2000, u'a'), 4096), std::string(WIDE_TEXT_MAX, 'a'));
}

TEST(utf8_to_wide, decodes_and_replaces_malformed_sequences) {
    const char16_t bad = WIDE_REPLACEMENT;
    struct row {
        const char *name;
        std::string utf8;
        std::u16string expected;
    };
    // A sequence that starts well but is cut short gives one replacement for all its bytes, so E2
    // 82 gives one. Where the second byte can never follow the lead, each byte is replaced
    // separately: E0 needs A0 to BF next, so E0 80 AF gives three. Decoding resumes at the byte
    // that broke the sequence, which is why the A after E2 82 is kept.
    const row rows[] = {
        {"ascii", "Hi!", u"Hi!"},
        {"two bytes", "\xc3\xa9", u"\u00e9"},
        {"three bytes", "\xe2\x82\xac", u"\u20ac"},
        {"smallest and largest", "\xc2\x80\xef\xbf\xbf", u"\u0080\uffff"},
        // Beyond 16 bits: one unit for all four bytes.
        {"four bytes", "\xf0\x9f\x98\x80x", {bad, u'x'}},
        {"truncated two", "a\xc3", {u'a', bad}},
        {"truncated three", "\xe2\x82", {bad}},
        {"truncated four", "\xf0\x9f\x98", {bad}},
        {"cut by ascii",
         "\xe2\x82"
         "A\xc3"
         "B",
         {bad, u'A', bad, u'B'}},
        {"cut by a lead", "\xe2\xc3\xa9", {bad, u'\u00e9'}},
        {"stray continuations",
         "A\x80\xbf"
         "B",
         {u'A', bad, bad, u'B'}},
        {"never a lead", "\xc0\x80\xf5\xff", {bad, bad, bad, bad}},
        {"overlong", "\xe0\x80\xaf", {bad, bad, bad}},
        {"surrogate", "\xed\xa0\x80", {bad, bad, bad}},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", {bad, bad, bad, bad}},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(from_utf8(r.utf8), r.expected);
    }
}

TEST(utf8_to_wide, keeps_to_its_capacity) {
    wchar16 wide[5];
    std::fill(wide, wide + 5, 0xAAAA);
    // The capacity counts units, not bytes: h and é take two units, though é is two bytes long,
    // and the terminator takes the third.
    utf8_to_wide(wide, 3, "h\xc3\xa9llo", 6);
    EXPECT_EQ(std::u16string(wide), u"hé");
    EXPECT_EQ(wide[3], 0xAAAA);
    utf8_to_wide(wide, 1, "abc", 3);
    EXPECT_EQ(wide[0], 0);
    // Left over from the call before, which shows that a capacity of 1 writes the terminator and
    // nothing more.
    EXPECT_EQ(wide[1], u'é');
    EXPECT_EQ(from_utf8(std::string()), u"");
    // A null text gives an empty result here, whereas wide_to_str leaves its destination as it
    // was.
    utf8_to_wide(wide, 5, nullptr, 3);
    EXPECT_EQ(wide[0], 0);
}

TEST(wide_text, two_threads_convert_at_once) {
    // Each thread converts a different text both ways, so any state shared between calls would
    // sooner or later mix them. Each has its own flag, read only after the join, and stops at its
    // first mismatch.
    auto work = [](const std::string &cp1252, const std::u16string &wide, bool *ok) {
        for (int i = 0; i < 2000 && *ok; ++i)
            *ok = to_wide(cp1252) == wide && to_narrow(wide) == cp1252;
    };
    bool ok_a = true, ok_b = true;
    std::thread a(work, std::string("caf\xe9 \x80"), std::u16string(u"café €"), &ok_a);
    std::thread b(work, std::string("\x93z\x94 \xff"), std::u16string(u"“z” ÿ"), &ok_b);
    a.join();
    b.join();
    EXPECT_TRUE(ok_a);
    EXPECT_TRUE(ok_b);
}
