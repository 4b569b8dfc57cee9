#include "platform/url_encode.h"

#include "test_env.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Lower-cases the two hexadecimal digits of every percent-escape, leaving the rest alone.
std::string lower_escapes(std::string text) {
    for (size_t i = 0; i + 2 < text.size(); ++i) {
        if (text[i] == '%') {
            text[i + 1] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
            text[i + 2] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 2])));
        }
    }
    return text;
}

std::string hex_of(const std::string &bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 0x0F];
    }
    return out;
}

std::string encode(const std::string &source, int size = 4096) {
    std::vector<char> dest(static_cast<size_t>(size));
    url_encode_n(dest.data(), source.data(), static_cast<int>(source.size()), size);
    return dest.data();
}

} // namespace

// Python's urllib.parse.quote_plus is the outside reference. Three differences are bridged
// honestly rather than hidden:
// - quote_plus copies only letters, digits and _ . - ~ by default; the form encoder also
//   copies ! * ' ( ), so those four are passed to Python as safe characters.
// - Python writes upper-case hex digits; the escapes are compared ignoring case, and a
//   separate check asserts that ours are lower-case.
// - Bytes from 0x80 up are CP1252 text. Python's cp1252 codec refuses the five bytes that
//   CP1252 leaves undefined (0x81 0x8D 0x8F 0x90 0x9D); those stand for the character of
//   their own number, as Windows reads them, which is what Python's latin-1 gives.
TEST(UrlEncode, MatchesPythonQuotePlus) {
    std::vector<std::string> cases = {
        "",
        " ",
        "a b",
        "&",
        "%",
        "user=name&pass=p%w d",
        "-_.!~*'()",
        "AZaz09",
        "\"#$+,/:;<=>?@[\\]^`{|}",
        "\x01\x1f\x7f\t\r\n",
        "caf\xe9",
        "\x80\x81\x8d\x8f\x90\x9d\x9f\xa0\xff",
        "\xe4\xf6\xfc\xdf \xc4\xd6\xdc",
    };
    std::string all_bytes;
    for (int c = 1; c < 256; ++c) all_bytes += static_cast<char>(c);
    cases.push_back(all_bytes);

    std::string input;
    for (const std::string &c : cases) input += hex_of(c) + "\n";
    write_file("cases.txt", input);
    const char *script = "import sys, urllib.parse\n"
                         "def text(b):\n"
                         "    out = ''\n"
                         "    for x in b:\n"
                         "        try:\n"
                         "            out += bytes([x]).decode('cp1252')\n"
                         "        except UnicodeDecodeError:\n"
                         "            out += chr(x)\n"
                         "    return out\n"
                         "for line in open('cases.txt'):\n"
                         "    b = bytes.fromhex(line.strip())\n"
                         "    print(urllib.parse.quote_plus(text(b), safe=\"!*'()\"))\n";
    write_file("quote.py", script);
    int status = -1;
    std::string expected = run_command("python3 quote.py", &status);
    ASSERT_EQ(status, 0);

    std::string ours;
    for (const std::string &c : cases) ours += encode(c) + "\n";
    EXPECT_EQ(ours, lower_escapes(expected));

    for (size_t i = 0; i < ours.size(); ++i) {
        if (ours[i] == '%') {
            EXPECT_FALSE(std::isupper(static_cast<unsigned char>(ours[i + 1])));
            EXPECT_FALSE(std::isupper(static_cast<unsigned char>(ours[i + 2])));
        }
    }
}

TEST(UrlEncode, KnownForms) {
    EXPECT_EQ(encode("a b&c"), "a+b%26c");
    EXPECT_EQ(encode("-_.!~*'()"), "-_.!~*'()");
    EXPECT_EQ(encode("\xe9"), "%c3%a9");
    EXPECT_EQ(encode("\x80"), "%e2%82%ac");
    EXPECT_EQ(encode(std::string("a\0b", 3)), "a%00b"); // n bytes, NUL included

    char dest[16];
    url_encode(dest, "x y", sizeof dest);
    EXPECT_STREQ(dest, "x+y");
    url_encode(dest, nullptr, sizeof dest);
    EXPECT_STREQ(dest, "");
}

TEST(UrlEncode, CutsAtCapacityEvenInsideAnEscape) {
    struct Case {
        int size;
        const char *expected;
    } cases[] = {{1, ""}, {2, "a"}, {3, "a%"}, {4, "a%c"}, {5, "a%c3"}, {8, "a%c3%a9"}};
    for (const Case &c : cases) {
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        url_encode(buffer, "a\xe9z", c.size);
        EXPECT_STREQ(buffer, c.expected) << "size " << c.size;
        EXPECT_EQ(buffer[c.size], '#') << "size " << c.size;
    }
}

// Python's urllib.parse.quote with nothing marked safe is the outside reference for the
// percent-encoding of address values: its bytes as they are, upper-case escapes compared
// ignoring case.
TEST(PercentEncode, MatchesPythonQuote) {
    std::string all_bytes;
    for (int c = 1; c < 256; ++c) all_bytes += static_cast<char>(c);
    const std::vector<std::string> cases = {"",          "my zawesome flame", "a+b&c=d/e?f#g%",
                                            "-_.~!*'()", "caf\xc3\xa9",       all_bytes};
    std::string input;
    for (const std::string &c : cases) input += hex_of(c) + "\n";
    write_file("cases.txt", input);
    write_file("quote.py", "import urllib.parse\n"
                           "for line in open('cases.txt'):\n"
                           "    print(urllib.parse.quote(bytes.fromhex(line.strip()), safe=''))\n");
    int status = -1;
    const std::string expected = run_command("python3 quote.py", &status);
    ASSERT_EQ(status, 0);
    std::string ours;
    for (const std::string &c : cases) {
        std::vector<char> dest(4096);
        percent_encode(dest.data(), c.c_str(), static_cast<int>(dest.size()));
        ours += std::string(dest.data()) + "\n";
    }
    EXPECT_EQ(ours, lower_escapes(expected));
    char dest[8];
    percent_encode(dest, "my zawesome flame", sizeof dest);
    EXPECT_STREQ(dest, "my%20za"); // cut at its capacity
    percent_encode(dest, nullptr, sizeof dest);
    EXPECT_STREQ(dest, "");
}
