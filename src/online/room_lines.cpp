/*
 * Splits a line into keyword, number and payload, finds the keyword in the caller's table and runs
 * that row's handler.
 */
#include "online/room_lines.h"

#include "platform/string_util.h"

#include <cstdio>
#include <cstring>

namespace {

enum { KEYWORD_SIZE = 256 };

} // namespace

int parse_cmd_out(int slot, const room_line_row *table, const char *line, int *n, char *payload,
                  int size) {
    if (payload && size > 0) payload[0] = 0;
    if (!line || line[0] == '#') return ROOM_LINE_COMMENT;
    char keyword[KEYWORD_SIZE] = "";
    int number = 0;
    // %i also reads octal and hexadecimal, so "010" gives 8. The width 255 leaves room for the
    // terminator in KEYWORD_SIZE.
    if (std::sscanf(line, "%255s %i", keyword, &number) != 2)
        std::fprintf(stderr, "parse_cmd wrong start %s\n", shown(line).text);
    if (n) *n = number;
    const room_line_row *row = table;
    while (row && row->keyword && std::strcmp(row->keyword, keyword) != 0) ++row;
    if (!row || !row->keyword) return ROOM_LINE_UNKNOWN;
    const char *after = std::strchr(line, ';');
    if (after && payload && size > 0) n_strncpyz(payload, after + 1, size);
    if (row->handler) row->handler(slot, number, payload ? payload : "");
    return row->code;
}
