// The room watch connections' dispatcher: codes, comments, unknown keywords, payloads and
// their bounds, and the handler's arguments.
#include "online/room_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string handled;

int note(int slot, int number, const char *payload) {
    handled = std::to_string(slot) + " " + std::to_string(number) + " [" + payload + "]";
    return 0;
}

// The row with a null keyword ends the table. SAY and say are separate rows, so a match that
// ignored case would give the wrong code.
const room_line_row ROOM_LINES[] = {
    {3, "SAY", note},
    {5, "PING", nullptr},
    {7, "say", note},
    {0, nullptr, nullptr},
};

struct dispatch_case {
    const char *line;
    int size;
    int code;
    const char *payload;
    const char *handled; // "" when no handler ran
};

TEST(RoomLines, EachLineReachesItsRow) {
    // The payload starts after the first semicolon, so "SAY 9;a;b" gives "a;b". A size of 5 leaves
    // room for four characters and the NUL: "abcdefgh" is cut to "abcd". A number that can't be
    // read counts as 0.
    const dispatch_case cases[] = {
        {"SAY 4;hello there\n", 64, 3, "hello there\n", "2 4 [hello there\n]"},
        {"say 1;x", 64, 7, "x", "2 1 [x]"},
        {"PING 0;\n", 64, 5, "\n", ""},
        {"SAY 9;a;b", 64, 3, "a;b", "2 9 [a;b]"},
        {"SAY 2;abcdefgh", 5, 3, "abcd", "2 2 [abcd]"},
        {"SAY 6", 64, 3, "", "2 6 []"},
        {"SAY nonumber;text", 64, 3, "text", "2 0 [text]"},
        {"Say 1;x", 64, ROOM_LINE_UNKNOWN, "", ""},
        {"SAYS 1;x", 64, ROOM_LINE_UNKNOWN, "", ""},
        {"# SAY 1;x", 64, ROOM_LINE_COMMENT, "", ""},
        {"", 64, ROOM_LINE_UNKNOWN, "", ""},
    };
    for (const dispatch_case &c : cases) {
        SCOPED_TRACE(c.line);
        handled.clear();
        // Old text in the buffer shows that an unknown line or a comment still empties the
        // payload.
        char payload[64] = "left over";
        int n = -9;
        EXPECT_EQ(parse_cmd_out(2, ROOM_LINES, c.line, &n, payload, c.size), c.code);
        EXPECT_STREQ(payload, c.payload);
        EXPECT_EQ(handled, c.handled);
    }
}

} // namespace
