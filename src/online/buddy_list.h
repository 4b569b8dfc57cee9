// The player's buddies: names kept in lower case without their "[tag]", at most 63
// characters, in the order they were added, and their file "data/buddies.txt" (one
// "%s\r\n" line per name). The list is shared with the room-list worker, so every operation
// but the iteration holds the list's lock for its whole length.
//
// Saving replaces the file whole or not at all; saving an empty list writes an empty file,
// so a removed last buddy stays removed. Loading takes each line's first blank-free word
// (at most 63 characters), normalised, skipping names already listed; a missing file leaves
// the list as it is. Adding and asking about a name take the same time however long the
// list, so a load's time grows with the file's length.
#pragma once

enum {
    BUDDY_NAME_SIZE = 64,
    BUDDY_ADDED = 0,
    BUDDY_ALREADY_LISTED = 2,
    BUDDY_NOT_FOUND = 1,
};

// Adds name (normalised unless raw): BUDDY_ADDED, or BUDDY_ALREADY_LISTED when it is listed
// and duplicates are not allowed. A name that cannot be stored (no memory) is dropped.
int add_buddy(const char *name, int raw, int allow_duplicate);
// BUDDY_ADDED (0) when removed, BUDDY_NOT_FOUND otherwise; the names after it move up.
int remove_buddy(const char *name, int raw);
// 1 when listed (the first 64 characters compared, case as stored).
int is_buddy(const char *name, int raw);
int buddy_count();
// How many times the list has compared two names since the program began: the work of its
// lookups, about one comparison for each name added or asked about that is listed already,
// and a removal's one for each name before the one it removes.
long long buddy_names_compared();

// The first name and the next ones, or null at the end (main thread; no lock held).
const char *buddy_first();
const char *buddy_next();

// "data/buddies.txt": 0, or 1 when it could not be written or read.
int save_buddies();
int load_buddies();
// Forgets every name (at exit).
void clear_buddies();
