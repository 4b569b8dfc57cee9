// The room's queue of fighters as the game server describes it with "BOUT" lines: the lines
// numbered 0, 1, 2 ... fill a staging list, and the line whose client id is -1 (the end of
// the list) makes it the committed list (the core's bout list, core/content/players.h) at
// once. A "BOUT 0" line with client id -1 is an empty queue and clears the committed list.
// Each entry carries its belt text ("%s BELT, RANK %i", or "%s BELT, UNRANKED" below rank 1).
//
// The line's fields are read as a server sends them: client id, qi, rank, three further
// numbers, the name, the flags. A line with fewer fields is skipped, except the end of a
// list, which needs only its client id; a position outside 0..31 is ignored. Main thread
// only.
#pragma once

#include <cstdint>

struct bout_record;
struct bout_entry;
struct game_state;

enum {
    BOUT_FIELD_COUNT = 8, // the fields of a whole entry
    BOUT_END_OF_LIST = -1,
};

// Reads "%i %i %i %i %i %i %s %i" (client id, qi, rank, the three further numbers, the name
// of at most 255 characters, the flags) into record, zeroed first: the count of fields read.
int parse_bout_fields(const char *payload, bout_record *record);

// The letter of the highest flag bit set, tested from 0x20 down to 0x01 ("%", "@", "~", "#",
// "*", "+"), or a blank, as a one-character text into out (room for 2).
void bout_flag_char(int32_t flags, char *out);

// One "BOUT" entry at queue position n (the line's number).
void bout_set_entry(int n, const bout_record *record);

// The whole "BOUT" line: parsed, its flag character set, and put in place; the network
// seam's handler.
void bout_line(int number, const char *payload);

// 1 when the first (players) entries of list hold id.
int bout_list_contains(const bout_entry *list, const game_state *game, int32_t id);

// The local player's place: (position - 1) in the committed list, -1 when first or absent.
int own_queue_position();
// 1 when the committed (or the staged) list holds the local client.
int own_in_committed_list();
int own_in_staged_list();
// The client id that fighter (0 or 1) plays for; 0 none.
int32_t fighter_client_id(int fighter);
// Every list and flag back to empty (a new run, or a test).
void reset_fighter_queue();
