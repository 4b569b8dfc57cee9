// The dispatcher of the lines that reach a room watch connection: a small table of its own,
// apart from the match-line interpreter. A line is a keyword, a blank, a number, and after
// its first ";" the payload; the keyword is looked up by exact, case-sensitive match in a
// table of {code, keyword, handler} rows ended by a row without keyword, and the row's
// handler (when it has one) gets the connection's slot, the number and the payload.
#pragma once

typedef int (*room_line_handler)(int slot, int number, const char *payload);

struct room_line_row {
    int code;
    const char *keyword; // null in the end row
    room_line_handler handler;
};

enum {
    ROOM_LINE_COMMENT = -1, // the line starts with "#"
    ROOM_LINE_UNKNOWN = -2, // no row holds the keyword
};

// Dispatches line: the row's code, ROOM_LINE_COMMENT or ROOM_LINE_UNKNOWN. The payload
// (capacity size, at most size - 1 characters, always terminated; emptied first) and n
// receive what the line holds. A line that does not start with a keyword and a number gets
// "parse_cmd wrong start %s\n" on the standard error stream and is still looked up.
int parse_cmd_out(int slot, const room_line_row *table, const char *line, int *n, char *payload,
                  int size);
