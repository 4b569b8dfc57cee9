/*
 * Cuts a byte stream into text lines and counted binary frames, with all state in the caller's
 * line_framer. framer_push stores the byte first and then has the text or the binary rule judge
 * it, so both see a length that includes it. The choice between them falls at the second byte and
 * holds until framer_reset.
 */
#include "online/line_framing.h"

#include <cstring>

namespace {

constexpr int COUNT_BYTES = 4; // the block's int32 count

int32_t read_le32(const unsigned char *at) {
    uint32_t value =
        uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
    return static_cast<int32_t>(value);
}

frame_step push_text_byte(unsigned char byte) {
    if (byte == 0) return FRAME_CLOSED;
    return byte == '\n' ? FRAME_DONE : FRAME_MORE;
}

frame_step push_binary_byte(line_framer *f, unsigned char byte) {
    int32_t at = f->length; // the byte's position plus one
    if (f->block_start < 0) {
        if (byte == 0) f->block_start = at;
        return FRAME_MORE;
    }
    if (f->frame_end < 0) {
        if (at < f->block_start + COUNT_BYTES) return FRAME_MORE;
        // Read once its four bytes are in: with block_start 10 that is at length 14, and a count
        // of 3 puts frame_end at 22. The limit is checked before the multiplication, which
        // therefore cannot overflow.
        int32_t count = read_le32(f->bytes + f->block_start);
        if (count < 1 || count > framer_max_count(f->block_start)) return FRAME_MALFORMED;
        f->frame_end = f->block_start + COUNT_BYTES * count;
    }
    if (at < f->frame_end) return FRAME_MORE;
    // The block is complete: a line feed as its last byte ends the frame, otherwise the one
    // byte after it does.
    if (at == f->frame_end && byte != '\n') return FRAME_MORE;
    return FRAME_DONE;
}

} // namespace

void framer_reset(line_framer *framer) {
    std::memset(framer->bytes, 0, sizeof framer->bytes);
    framer->length = 0;
    framer->block_start = -1;
    framer->frame_end = -1;
    framer->binary = 0;
}

int32_t framer_max_count(int32_t block_start) {
    // With block_start 3 this gives 4092 / 4 = 1023: the block ends at 4095 and leaves one byte
    // for the line feed.
    return (NET_LINE_MAX - block_start - 1) / COUNT_BYTES;
}

frame_step framer_push(line_framer *framer, unsigned char byte) {
    if (framer->length >= NET_LINE_MAX) return FRAME_MALFORMED;
    framer->bytes[framer->length++] = byte;
    if (framer->length == 2 && framer->bytes[0] == 'P' && framer->bytes[1] == '_')
        framer->binary = 1;
    return framer->binary ? push_binary_byte(framer, byte) : push_text_byte(byte);
}
