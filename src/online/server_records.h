// Three small records that the game server's lines fill: the player's money, and the ring of
// the last four shouts with their texts. Main thread only.
#pragma once

#include <cstdint>

enum {
    SHOUT_RING_SIZE = 4,
    SHOUT_TEXT_SIZE = 32,  // at most 31 significant characters
    SHOUT_SHOWN_MS = 5000, // how long a shout is drawn after it arrived
    SHOUT_LINE_SIZE = 256,
};

struct money_record {
    int32_t amount;
    int32_t second_value; // carried as it comes; nothing reads it
    int32_t valid;        // 1 once a "MONEY" line arrived
};

struct shout_record {
    float position[3];
    float facing[3];
    char text[SHOUT_TEXT_SIZE];
    int32_t time; // the tick count in milliseconds when it arrived
};

// "%i %i" into amount and second value; valid becomes 1. The count of numbers read.
int read_money_line(const char *payload, money_record *record);
money_record *get_money();

// Clears the record, reads the position, the facing, three words it skips and the text (the
// rest of the line, at most 31 characters) and stores time. The count of fields read.
int parse_shout_line(const char *payload, shout_record *record, int32_t time);
// Copies the record into the ring at the write index, which moves on (modulo 4).
void push_shout(const shout_record *record);
// Fills the ring's record at the write index (text at most 31 characters) and moves on.
void add_shout(const char *text, const float position[3], const float facing[3], int32_t time);
// Ring entry index (0..3), or null.
const shout_record *get_shout(int index);
// 1 when the shout is drawn at now: its time is positive and less than 5000 ms old.
int shout_is_shown(const shout_record *record, int32_t now);
// The "SHOUT 0;..." line that sends a shout: position and facing (the sixth number without
// decimals), three zeros and the text, in a static buffer.
const char *write_shout_line(const char *text, const shout_record *record);
