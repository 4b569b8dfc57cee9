// A queue of up to 128 text lines of at most 255 characters each: the console history and
// the download job queue. It has no lock of its own; each owner guards it (the job queue is
// used only under the download mutex, the history only on the main thread).
#pragma once

constexpr int TEXT_RING_LINES = 128;
constexpr int TEXT_RING_LINE_SIZE = 256; // terminator included

struct text_ring {
    char lines[TEXT_RING_LINES][TEXT_RING_LINE_SIZE];
    int count; // lines held
    int write; // index of the next line to fill
    int read;  // index of the oldest line
};

// An empty ring: count, write and read 0, every line empty.
void text_ring_init(text_ring *ring);

// Stores the text (at most 255 characters) as the newest line: 0; 1 when the ring already
// holds 128 lines or the text is null (nothing is stored then).
int text_ring_push(text_ring *ring, const char *text);

// Moves the oldest line into buffer (capacity size, always terminated): 0; 1 and an empty
// buffer when the ring is empty.
int text_ring_pop(text_ring *ring, char *buffer, int size);

// text_ring_push after dropping the oldest line when the ring is full. Returns 0.
int text_ring_push_drop(text_ring *ring, const char *text);

// The n-th most recent line (0: the line written last) into buffer: the line at index
// (write - 1 - n) modulo 128, with n below 0 counted as 0 and n above 127 as 127. Returns 0.
int text_ring_get_recent(const text_ring *ring, char *buffer, int size, int n);

// The n-th line counted from the oldest into buffer: the line at index (read + n) modulo
// 128, with n below 0 or above 127 counted as 0. Returns 0.
//
// Neither getter looks at count: a line never written or already popped reads as empty.
int text_ring_get(const text_ring *ring, char *buffer, int size, int n);
