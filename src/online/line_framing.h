// The framing of the game's TCP conversations: the bytes a peer sends are cut into text
// lines and binary frames, one byte at a time, whatever sizes they arrive in.
//
// A text line is the bytes up to and including a line feed. A text whose first two bytes are
// "P_" is a binary frame: its text runs to its first NUL byte, and the little-endian int32
// after that NUL is a count n that counts itself, so the block that starts there is 4 × n
// bytes. When the block is complete the frame ends, on the block's last byte when that byte
// is a line feed, else on the one byte after it (the frame's line feed). A line or frame is
// at most NET_LINE_MAX bytes.
//
// Refused: a 4097th byte, and a count below 1 or one whose block would leave no room for the
// closing line feed within the limit ("malformed packet"); a NUL byte in a text line counts
// as the peer closing the connection. After a refusal the framer holds nothing further and
// must be reset before it is used again. Plain data, no threads of its own.
#pragma once

#include <cstdint>

enum {
    NET_LINE_MAX = 4096, // a line or frame, its line feed included
};

// What one byte did to the line or frame being read.
enum frame_step {
    FRAME_MORE = 0,      // stored; the line or frame goes on
    FRAME_DONE = 1,      // stored; the line or frame is complete
    FRAME_MALFORMED = 2, // refused: too long, or a block count that does not fit
    FRAME_CLOSED = 3,    // a NUL byte in a text line: the connection counts as closed
};

struct line_framer {
    unsigned char bytes[NET_LINE_MAX + 1]; // the line or frame so far, then zero bytes
    int32_t length;
    int32_t block_start; // binary frames: the offset after the text's NUL; -1 until then
    int32_t frame_end;   // binary frames: the offset where the block ends; -1 until known
    int32_t binary;      // 1 once the text began with "P_"
};

// An empty framer: no bytes, a text line to come.
void framer_reset(line_framer *framer);

// Takes the next byte of the stream.
frame_step framer_push(line_framer *framer, unsigned char byte);

// The largest block count a frame whose block starts at block_start may carry: the block and
// the closing line feed must fit the line limit.
int32_t framer_max_count(int32_t block_start);
