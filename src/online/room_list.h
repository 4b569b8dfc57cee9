// The list of rooms the room-list service knows, fetched on the room-list worker's thread
// and read by the screen on the main thread without ever waiting.
//
// A fetch opens a connection of its own to the service, gives every line it reads to the
// match-line interpreter's room-list column (whose handlers below fill one room at a time:
// "MULKEVAN" starts the next room, "SERVER", "DESC", "NEWGAME", "INFO" and "CLIENTS" fill
// it), and ends when the service closes the connection, the fetch's overall time-out passes
// or a stop is requested (the stop shuts the connection down, so the worker wakes at once;
// between lines it waits in poll, never spinning). At its end the rooms received are sorted
// once by the sort key and the index published. At most ROOM_LIST_SIZE rooms: the lines of
// any room after that are ignored. Every text is cut to its field; lines before the first
// "MULKEVAN" change nothing.
//
// Each room sits in a double-buffered holder: the worker replaces its working copy under the
// data lock and marks it dirty; a reader refreshes its published copy from the working copy
// only when the data lock is free at once, and otherwise reads the copy it has. The published
// index is read the same way. No code holds two of the list's locks at once. A column change
// sorts the rooms again at once (on the main thread).
#pragma once

#include "core/content/game_rules.h"
#include "core/state/seams.h"
#include "platform/sys_mutex.h"

#include <atomic>
#include <cstdint>

enum {
    ROOM_LIST_SIZE = 256,
    ROOM_TEXT_SIZE = 128, // address, names, description: at most 127 characters
    ROOM_PLAYERS = 32,
    ROOM_PLAYER_SIZE = 32, // at most 31 characters
    ROOM_FETCH_TIMEOUT_MS = 30000,
    ROOM_LIST_DEFAULT_PORT = 22000, // when the service's address names no port
};

// The sort columns and directions.
enum room_column {
    ROOM_BY_NUMBER = 0,
    ROOM_BY_DESCRIPTION = 1,
    ROOM_BY_MOD = 2,
    ROOM_BY_PLAYERS = 3,
    ROOM_BY_NAME = 4,
    ROOM_COLUMN_COUNT = 5,
};
enum room_direction { ROOM_ASCENDING = 0, ROOM_DESCENDING = 1 };

struct room_info {
    int32_t number; // the room's place in the fetch, 0 first; -1 none
    char address[ROOM_TEXT_SIZE];
    char name_copy[ROOM_TEXT_SIZE];
    char name[ROOM_TEXT_SIZE];
    char description[ROOM_TEXT_SIZE];
    char players[ROOM_PLAYERS][ROOM_PLAYER_SIZE];
    int32_t info_first;
    int32_t player_count;
    int32_t buddy_count;
    int32_t info_second;
    int32_t server_flag; // 1 once a "SERVER" line named the room
    game_rules rules;
};

struct room_info_buffer {
    room_info working; // the worker's, under data_lock
    int32_t dirty;     // under flag_lock
    sys_mutex flag_lock;
    sys_mutex data_lock;
    room_info published; // the reader's (main thread)
};

struct room_list {
    int32_t index[ROOM_LIST_SIZE]; // room numbers in display order, -1 after the last
    sys_mutex index_lock;
    int32_t changed; // a new index was published; under changed_lock
    sys_mutex changed_lock;
    int32_t sort_column, sort_direction; // under sort_lock
    int32_t sort_request;                // under request_lock
    sys_mutex sort_lock, request_lock;
    char address[256]; // the service's, under address_lock
    sys_mutex address_lock;
    int32_t fetch_timeout_ms;
    // The worker's own: the room being filled and whether the current one is dropped.
    room_info staging;
    int32_t current; // -1 before the first room
    int32_t dropping;
    room_info_buffer buffers[ROOM_LIST_SIZE];
    std::atomic<int32_t> count; // rooms fetched
    std::atomic<int32_t> fetching;
    // The stop of a fetch: requested by the main thread, which also shuts the fetch's
    // connection down (under stop_lock, which guards the descriptor).
    std::atomic<int32_t> stop;
    sys_mutex stop_lock;
    int fetch_fd;                      // -1 none
    std::atomic<int64_t> bytes_copied; // into the working copies, for the benchmarks
};

// A new list: no rooms, an empty index, sort by number ascending, the service address of its
// setting, the overall time-out ROOM_FETCH_TIMEOUT_MS. Null when memory runs out.
room_list *roomlist_create();
void roomlist_destroy(room_list *list);

// The list the room-list column's handlers and the worker's slots fill (null: none).
void bind_room_list(room_list *list);
room_list *bound_room_list();

// The bound list's rooms fetched (0 with none bound), and its room i read as room_read
// reads it, without waiting: 0, or 1 when there is no such room (or no list bound).
int bound_room_count();
int read_bound_room(int i, room_info *out);

// The room list's slots of the core's room-list seam: the column's handlers, the fetch, its
// condition, stop and allowance on the bound list.
const core_room_list_seam &room_list_seam_slots();

// The service's address ("host", port ROOM_LIST_DEFAULT_PORT, or "host:port") and the
// fetch's overall time-out (main thread, taken by each fetch
// when it starts).
void roomlist_set_address(room_list *list, const char *address);
void roomlist_set_fetch_timeout(room_list *list, int milliseconds);

// The fetch (the worker's thread): 0 when the service was reached (whatever it sent), 1 when
// it could not be (an empty list then). It ends at the thread's wait deadline
// (platform/wait_deadline.h), when it has one.
int roomlist_fetch(room_list *list);
int roomlist_is_fetching(room_list *list);
// Ends a fetch under way as soon as it can (main thread), and lets the next one run.
void roomlist_stop_fetch(room_list *list);
void roomlist_allow_fetch(room_list *list);

// The room-list column's handlers (the worker's thread). Each does nothing while no room is
// being filled.
int roomlist_next_room(room_list *list, int number, const char *payload);
int roomlist_set_server(room_list *list, int number, const char *payload);
int roomlist_set_rules(room_list *list, int number, const char *payload);
int roomlist_set_info(room_list *list, int number, const char *payload);
int roomlist_set_desc(room_list *list, int number, const char *payload);
int roomlist_set_players(room_list *list, int number, const char *payload);

// Sorts the rooms received by the sort key and publishes the index (main thread: the rooms
// as room_read gives them).
void roomlist_sort(room_list *list);
// Publishes 0..n - 1 and -1 after them.
void roomlist_publish_plain(room_list *list, int n);
// The sort key, then roomlist_sort. The toggle keeps the column and turns the direction.
void roomlist_set_sort(room_list *list, int column, int direction);
void roomlist_toggle_sort(room_list *list, int column);

// The screen's reads (main thread), none of which waits: the index into out (0, or 1 when it
// is being published: out is left as it was); whether a new index was published since the
// last look (1, and the flag is cleared); room i (0..255) into out, refreshed first when it
// changed and its data is free (0; 1 for an index outside the list).
int roomlist_read_index(room_list *list, int32_t out[ROOM_LIST_SIZE]);
int roomlist_take_changed(room_list *list);
int room_read(room_list *list, int i, room_info *out);

// The holder's halves: the write replaces the working copy and then marks it dirty (the
// worker); the refresh (the reader), when the copy is dirty, copies it into the published
// copy if the data lock is free at once: 0 (also when there was nothing to copy), or 1 when
// a lock was busy (the published copy stays as it was and the holder stays dirty). A write
// that lands while a refresh runs is never lost: the holder is dirty again after it.
void room_info_buffer_write(room_info_buffer *buffer, const room_info *room);
int room_info_buffer_refresh(room_info_buffer *buffer);

// The comparison of two rooms by column and direction (the screen's order): below 0 when a
// comes first, 0 when they tie.
int room_compare(int column, int direction, const room_info *a, const room_info *b);
