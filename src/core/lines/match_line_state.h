// What a handler of the match-line table works with: the interpreter state of one stream and
// the two handler forms, a text line's and a binary block's. The table and the interpreter
// are match_lines.h's; the handlers are declared in match_line_handlers.h.
#pragma once

#include <cstdint>

struct game_rules;

// The interpreter state of one stream. Start it with init_match_line_state (match_lines.h)
// before the first line and release it with end_match_line_state after the last.
struct match_line_state {
    int32_t row;     // the row of the last line looked up; -1 none
    int32_t number;  // that line's number
    int32_t pending; // 1: the next thing in the stream is the binary block of row
    // The rules of the match description being read ("TEAMS", "ENGAGE", "NEWGAME"): a
    // zeroed heap record made on the first line that needs it, freed once "NEWGAME" has
    // started the match or by end_match_line_state.
    game_rules *pending_rules;
    // The replay load cursor: the number of the last "FRAME" line read and the index of the
    // replay frame being filled. It reaches REPLAY_FRAME_COUNT when a replay holds more
    // frames than the store: the lines of those frames are ignored. Frames filled:
    // min(frame_index + 1, REPLAY_FRAME_COUNT).
    int32_t last_frame;
    int32_t frame_index;
};

// A handler of a text line: the stream's state, the line's number, the payload (the text
// after the first ";", with its line end; handlers may change it in place).
typedef int (*match_line_handler)(match_line_state *state, int number, char *payload);
// A handler of a binary block: list[0] is the block's count, list_len (>= 1) the number of
// int32 held in list, the count included.
typedef int (*match_block_handler)(match_line_state *state, int number, const int32_t *list,
                                   int list_len);
