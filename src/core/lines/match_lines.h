// The match-line interpreter: one line grammar for the game server's lines, the lines of a
// replay file and the room list's lines. A line is a keyword, a blank, an integer (the
// line's number), a semicolon and a payload; "#" starts a comment. The keyword is looked up
// in the cmd_keyword table, whose rows hold one handler per column (the stream the line came
// from). Rows marked CMD_BINARY are followed in their stream by a binary block instead of
// more text: a little-endian int32 count that counts itself, then count - 1 int32 values
// (reals in millionths).
//
// Every caller that reads a stream (the replay reader, the game-server connection, the
// room-list worker) owns one match_line_state and passes it with every call: it ties a
// binary block to the line before it, holds the rules of a match description until its
// "NEWGAME" line, and the replay load cursor. Columns 0 and 1 run on the main thread,
// column 2 on the room-list worker (whose handlers write only the room list's records).
#pragma once

#include "core/lines/match_line_state.h"

#include <cstdint>

// The columns of the table: the stream a line came from.
enum match_column { COLUMN_REPLAY = 0, COLUMN_SERVER = 1, COLUMN_ROOM_LIST = 2, COLUMN_COUNT = 3 };

enum {
    MATCH_LINE_MAX = 2048,       // a longer line is ignored
    MATCH_KEYWORD_MAX = 255,     // a longer keyword matches no row
    CMD_KEYWORD_COUNT = 93,      // rows of cmd_keyword, the end row not counted
    CMD_BINARY = 8,              // row flag: a binary block follows the line
    MATCH_BLOCK_MAX_COUNT = 512, // the largest block count a reader accepts
};

// What parse_cmd and parse_cmd_block give when no handler ran.
enum { MATCH_LINE_NO_HANDLER = 0, MATCH_LINE_REFUSED = -1 };

// One row of the table. A null handler accepts the line without effect.
struct cmd_keyword {
    const char *keyword;
    match_line_handler line[COLUMN_COUNT];        // per column, for rows without CMD_BINARY
    match_block_handler block[COLUMN_SERVER + 1]; // columns 0 and 1, for rows with CMD_BINARY
    int32_t flags;
};

// The 93 rows in order, then an end row whose keyword is null.
extern const cmd_keyword cmd_keyword_table[CMD_KEYWORD_COUNT + 1];

// The row of a keyword (exact, case-sensitive, first match), or -1.
int find_cmd_keyword(const char *keyword);

void init_match_line_state(match_line_state *state);
// Frees the pending rules; the state is then as after init_match_line_state.
void end_match_line_state(match_line_state *state);

// One text line of column (match_column). Comments, empty lines and lines longer than
// MATCH_LINE_MAX are ignored. "parse_cmd wrong start %s\n" on the standard error stream when
// the line does not start with a keyword and a number, "parse_cmd no op found %s\n" when no
// row has the keyword. A row with CMD_BINARY in column 0 or 1 calls nothing: it sets the
// state's pending flag, and the caller hands the block that follows to parse_cmd_block. A
// text line that arrives while a block is pending drops the pending block. The handler's
// result; MATCH_LINE_NO_HANDLER when none ran, MATCH_LINE_REFUSED for a refused line.
int parse_cmd(int column, const char *line, match_line_state *state);

// The count that starts a block (the first four bytes, little-endian), or -1 when fewer than
// four bytes are given or the count is outside 1..MATCH_BLOCK_MAX_COUNT. A reader reads
// that many int32 in all (4 * count bytes, the count's own included) before parse_cmd_block.
int match_block_count(const unsigned char *bytes, int byte_count);

// The binary block that follows the line that set the state's pending flag: byte_count bytes
// as they arrived, starting with the count. The block is refused ("parse_cmd bad block %s
// count %d bytes %d\n" on the standard error stream, nothing applied) when no block is
// pending, or its count is outside 1..MATCH_BLOCK_MAX_COUNT or needs more bytes than
// arrived; bytes beyond the count are ignored. The pending flag is cleared either way. The
// handler's result, or MATCH_LINE_REFUSED.
int parse_cmd_block(int column, const unsigned char *bytes, int byte_count,
                    match_line_state *state);

// The number of the last replay "VERSION" line read: the version of the replay's format.
int get_replay_version();
