#include "platform/number_lists.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Every reader below writes into an array with a canary slot past the count it is given, so
// a reader that writes one element too many fails the check on that slot.
const int32_t canary = 0x5eed;

} // namespace

TEST(ParseIntList, StopsAtLineEndsAndAtCount) {
    struct Case {
        const char *text;
        int count;
        std::vector<int32_t> expected; // the elements written
    } cases[] = {
        {"1 2 3\r\n4", 10, {1, 2, 3}},
        {"1 2 3\r\n4", 2, {1, 2}},
        {"1 2 3 \n4", 10, {1, 2, 3}}, // blanks before the line end do not hide it
        {"\t-7\t+8  9", 10, {-7, 8, 9}},
        {"", 10, {}},
        {"   ", 10, {}},
        {"\n5", 10, {}},
        {"1 x 3", 4, {1, 0, 0, 0}}, // a non-number stops the advance: the rest read as 0
        {"0x1f 010", 3, {0, 0, 0}}, // base 10: "0" then "x1f" is not a number
        {"010 -5", 2, {10, -5}},
        {"12abc", 3, {12, 0, 0}},
        {"99999999999 -99999999999", 2, {INT32_MAX, INT32_MIN}},
        {"-", 2, {0, 0}},
        {"5", 0, {}},
        {"5", -3, {}},
    };
    for (const Case &c : cases) {
        int32_t out[12];
        for (int32_t &v : out) v = canary;
        int read = parse_int_list(c.text, c.count, out);
        EXPECT_EQ(read, static_cast<int>(c.expected.size())) << c.text;
        for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(out[i], c.expected[i]) << c.text;
        EXPECT_EQ(out[c.expected.size()], canary) << c.text;
    }
    EXPECT_EQ(parse_int_list(nullptr, 4, nullptr), 0);
}

TEST(ParseIntPairs, CountsCompletePairs) {
    int32_t out[7];
    for (int32_t &v : out) v = canary;
    EXPECT_EQ(parse_int_pairs("1 2 3", 3, out), 1);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 2);
    EXPECT_EQ(out[2], 3);
    EXPECT_EQ(out[3], canary);

    for (int32_t &v : out) v = canary;
    EXPECT_EQ(parse_int_pairs("0 5 1 6 2 7 3 8", 3, out), 3);
    EXPECT_EQ(out[5], 7);
    EXPECT_EQ(out[6], canary);
}

TEST(ParseReals, ListsAndGroups) {
    double list[4] = {9, 9, 9, 9};
    parse_double_list("1.5e3 -0.25\n7", 3, list);
    EXPECT_EQ(list[0], 1500.0);
    EXPECT_EQ(list[1], -0.25);
    EXPECT_EQ(list[2], 9.0); // the line end stopped the list: the old value stays

    float floats[4] = {9, 9, 9, 9};
    parse_float_list("nan inf -inf 0.1", 3, floats);
    EXPECT_TRUE(std::isnan(floats[0]));
    EXPECT_TRUE(std::isinf(floats[1]) && floats[1] > 0);
    EXPECT_TRUE(std::isinf(floats[2]) && floats[2] < 0);
    EXPECT_EQ(floats[3], 9.0f);

    double triples[7];
    for (double &v : triples) v = -1;
    const char *text = "1 2 3 4 5 6 7 8";
    const char *rest = parse_double_triples(text, 2, triples);
    EXPECT_EQ(rest, text + std::strlen("1 2 3 4 5 6"));
    EXPECT_EQ(triples[5], 6.0);
    EXPECT_EQ(triples[6], -1.0);

    rest = parse_double_triples("1 2\r\n3", 2, triples);
    EXPECT_STREQ(rest, "\r\n3");

    double quads[9];
    for (double &v : quads) v = -1;
    parse_double_quads("1 0 0 0 0.5 0.5 0.5 0.5 9", 2, quads);
    EXPECT_EQ(quads[4], 0.5);
    EXPECT_EQ(quads[7], 0.5);
    EXPECT_EQ(quads[8], -1.0);

    double tail[3] = {4, 4, 4};
    parse_double_list("1e", 3, tail); // a cut exponent: 1 read, then "e" reads as 0
    EXPECT_EQ(tail[0], 1.0);
    EXPECT_EQ(tail[1], 0.0);
    EXPECT_EQ(tail[2], 0.0);
}

namespace {

// A real read from text by parse_doubles_n and by next_float_token matches what strtod and
// strtof make of it: the same bits (the same NaN too) and the same end.
void expect_read_as_c_reads(const std::string &text) {
    const char *t = text.c_str();
    const char *p = t;
    while (*p && std::strchr(" \t\n\v\f\r", *p)) ++p;
    double want = -1, got = -1;
    const char *want_rest = t;
    if (*p) {
        char *end;
        want = std::strtod(p, &end);
        if (end != p) want_rest = end;
    }
    const char *rest = parse_doubles_n(t, 1, &got);
    EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << "[" << text << "] " << got << " " << want;
    EXPECT_EQ(rest, want_rest) << "[" << text << "]";

    // The token reader reads a word: after blanks and tabs, up to the next white space.
    const char *word = t;
    while (*word == ' ' || *word == '\t') ++word;
    char *end = const_cast<char *>(word);
    float want_float = -1, got_float = -1;
    if (*word && !std::strchr(" \t\n\v\f\r", *word)) want_float = std::strtof(word, &end);
    if (end == word) want_float = -1; // nothing read: the value is left as it was
    int error = 0;
    next_float_token(t, &got_float, &error);
    EXPECT_EQ(error, end == word ? 1 : 0) << "[" << text << "]";
    EXPECT_EQ(std::memcmp(&got_float, &want_float, sizeof got_float), 0) << "[" << text << "]";
}

} // namespace

TEST(ParseReals, ReadAsTheCReadersReadThem) {
    const std::string forms[] = {
        // The replay writer's own forms, and short decimals around them.
        "1.00000000", "0.40000004", "-0.34999999", "0.000000", "-0.000000", "123456.789012", "-.5",
        ".5", "1.", "-1.", "00001.5", "9007199254740992", "9007199254740993", "0.9007199254740993",
        "1234567890123456789", "12345678901234567890", "1.000000000000000000001",
        "0.0000000000000000000001", "0.00000000000000000000001", "7 8", "\t-2.5x",
        // Exponents, many digits, the edges of the range.
        "1e5", "1E+5", "1e-5", "1e", "1e+", "1.5e3e2", "1e23", "8.589973e9", "4.9e-324",
        "2.4703282292062327e-324", "2.4703282292062328e-324", "2.2250738585072011e-308",
        "1.7976931348623157e308", "1.7976931348623159e308", "1e400", "-1e400", "1e-400", "-1e-400",
        "3.4028235e38", "3.4028236e38", "1.4e-45", "1e-46",
        "0.1000000000000000055511151231257827021181583404541015625", "1" + std::string(400, '0'),
        "0." + std::string(400, '0') + "1", "1." + std::string(800, '9'),
        // What only the C readers take: a plus sign, hexadecimal, infinities and NaNs.
        "+1.5", "0x1p-3", "0X10", "-0x1.8p1", "0x", "inf", "-inf", "infinity", "INF", "nan",
        "NaN(123)", "-nan",
        // Not numbers, or numbers cut short.
        ".", "-", "+", "--1", "+-1", ".e5", "e5", "x", "1,5", "", " ", "\n5", "\v3.5"};
    for (const std::string &form : forms) expect_read_as_c_reads(form);

    // Texts of number characters at random, and printed reals in several forms.
    std::mt19937 random(37);
    const char *pieces[] = {"0",  "1",   "5",    "9",    ".",   "-",        "+", "e",
                            "E",  "x",   "p",    "n",    "a",   "i",        "f", " ",
                            "\t", "e-3", "e+30", "e400", "inf", "000000000"};
    const char *printed[] = {"%f", "%.8f", "%.17g", "%.3g", "%.25e"};
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        if (i % 2) {
            for (int n = 1 + int(random() % 12); n > 0; --n) text += pieces[random() % 22];
        } else {
            char buffer[64];
            const double value = std::ldexp(double(random()), int(random() % 400) - 200);
            std::snprintf(buffer, sizeof buffer, printed[random() % 5], i % 4 ? value : -value);
            text = buffer;
        }
        expect_read_as_c_reads(text);
    }
}

TEST(ParseDoublesN, ReadsAcrossLineEnds) {
    double out[4] = {-1, -1, -1, -1};
    const char *text = "1\r\n2\n 3 4";
    const char *rest = parse_doubles_n(text, 3, out);
    EXPECT_EQ(out[0], 1.0);
    EXPECT_EQ(out[1], 2.0);
    EXPECT_EQ(out[2], 3.0);
    EXPECT_EQ(out[3], -1.0);
    EXPECT_STREQ(rest, " 4");

    double short_out[3] = {-1, -1, -1};
    rest = parse_doubles_n("5 6", 3, short_out);
    EXPECT_EQ(short_out[1], 6.0);
    EXPECT_EQ(short_out[2], -1.0); // the end of the text stops it
    EXPECT_STREQ(rest, "");
}

TEST(NextToken, ReadsWordsWithScanfForms) {
    struct Case {
        const char *text;
        int32_t value;
        int error;
        const char *rest;
    } cases[] = {
        {"  12 word", 12, 0, "word"},
        {"word", -1, 1, "word"},
        {"   ", -1, 1, ""},
        {"", -1, 1, ""},
        {"0x1f 010 -5", 31, 0, "010 -5"},
        {"010", 8, 0, ""},
        {"-5\t 6", -5, 0, "6"},
        {"7abc 8", 7, 0, "8"},     // the value is read from the start of the word
        {"4\r\n5", 4, 0, "\r\n5"}, // a token never crosses a line end
        {"\n5", -1, 1, "\n5"},
    };
    for (const Case &c : cases) {
        int32_t value = -1;
        int error = -1;
        const char *rest = next_int_token(c.text, &value, &error);
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_STREQ(rest, c.rest) << c.text;
    }

    float value = -1;
    int error = -1;
    const char *rest = next_float_token(" 2.5 0.75", &value, &error);
    EXPECT_EQ(value, 2.5f);
    EXPECT_EQ(error, 0);
    rest = next_float_token(rest, &value, &error);
    EXPECT_EQ(value, 0.75f);
    EXPECT_STREQ(rest, "");
    next_float_token(rest, &value, &error);
    EXPECT_EQ(error, 1);
    EXPECT_EQ(value, 0.75f);
}

TEST(ReadTokens, StopsAtTheFirstWordThatIsNoNumber) {
    const char *text = "1 2 x 4";
    int32_t ints[4] = {0, 0, 0, 0};
    EXPECT_EQ(read_int_tokens(&text, 4, ints), 2);
    EXPECT_EQ(ints[1], 2);
    EXPECT_EQ(ints[2], 0) << "nothing written past the last number read";
    EXPECT_STREQ(text, "x 4");
    const char *reals = "0.5 -1.25";
    float floats[2] = {};
    EXPECT_EQ(read_float_tokens(&reals, 2, floats), 2);
    EXPECT_EQ(floats[1], -1.25f);
    EXPECT_STREQ(reals, "");
}

TEST(FormatIntList, WritesWhileItFits) {
    const int32_t values[] = {1, -22, 333};
    struct Case {
        int size, count;
        const char *expected;
    } cases[] = {
        // each value is written only when it fits with its blank and the terminator
        {64, 3, "1 -22 333"}, {64, 0, ""},     {2, 3, ""},       {3, 3, "1"},
        {6, 3, "1"},          {7, 3, "1 -22"}, {10, 3, "1 -22"}, {11, 3, "1 -22 333"},
    };
    for (const Case &c : cases) {
        char buffer[65];
        std::memset(buffer, '#', sizeof buffer);
        int length = format_int_list(buffer, c.size, values, c.count);
        EXPECT_STREQ(buffer, c.expected) << "size " << c.size;
        EXPECT_EQ(length, static_cast<int>(std::strlen(c.expected))) << "size " << c.size;
        EXPECT_EQ(buffer[c.size], '#') << "size " << c.size;
    }

    char lowest[16];
    const int32_t extreme[] = {INT32_MIN};
    EXPECT_EQ(format_int_list(lowest, sizeof lowest, extreme, 1), 11);
    EXPECT_STREQ(lowest, "-2147483648");
}
