/*
 * Keeps text lines in a fixed circle. Pushes fill the slot at write and pops empty the slot at
 * read, both moving forward and wrapping at the end; write equals read both when the ring is full
 * and when it is empty, so count tells the two apart.
 */
#include "platform/text_ring.h"

#include "platform/string_util.h"

#include <cstring>

namespace {

int wrap_index(int index) {
    // The added length keeps a negative index in range: -1 % 128 is -1 in C++, and becomes 127.
    return ((index % TEXT_RING_LINES) + TEXT_RING_LINES) % TEXT_RING_LINES;
}

void copy_line(char *buffer, int size, const char *line) {
    if (buffer && size > 0) n_strncpyz(buffer, line, size);
}

} // namespace

void text_ring_init(text_ring *ring) {
    std::memset(ring, 0, sizeof *ring);
}

int text_ring_push(text_ring *ring, const char *text) {
    if (!text || ring->count >= TEXT_RING_LINES) return 1;
    n_strncpyz(ring->lines[ring->write], text, TEXT_RING_LINE_SIZE);
    ring->count++;
    ring->write = wrap_index(ring->write + 1);
    return 0;
}

int text_ring_pop(text_ring *ring, char *buffer, int size) {
    if (ring->count <= 0) {
        copy_line(buffer, size, "");
        return 1;
    }
    char *line = ring->lines[ring->read];
    copy_line(buffer, size, line);
    line[0] = 0;
    ring->count--;
    ring->read = wrap_index(ring->read + 1);
    return 0;
}

int text_ring_push_drop(text_ring *ring, const char *text) {
    if (!text) return 0;
    // With a null buffer the pop copies nothing but still advances read and lowers count, which
    // makes room for the push.
    if (ring->count >= TEXT_RING_LINES) text_ring_pop(ring, nullptr, 0);
    text_ring_push(ring, text);
    return 0;
}

int text_ring_get_recent(const text_ring *ring, char *buffer, int size, int n) {
    if (n < 0) n = 0;
    if (n > TEXT_RING_LINES - 1) n = TEXT_RING_LINES - 1;
    copy_line(buffer, size, ring->lines[wrap_index(ring->write - 1 - n)]);
    return 0;
}

int text_ring_get(const text_ring *ring, char *buffer, int size, int n) {
    if (n < 0 || n > TEXT_RING_LINES - 1) n = 0;
    copy_line(buffer, size, ring->lines[wrap_index(ring->read + n)]);
    return 0;
}
