/*
 * Fetches the room list on a worker thread and lets the screen read it through try-locks. Lines of
 * the reply reach the column's handlers, which fill one staging room; publish_staging copies that
 * into the holder at the current position, and the reader refreshes its own copy from there. The
 * display order is a separate index of room numbers, rebuilt by a sort and announced through the
 * changed flag. roomlist_fetch ties this together: it empties the index, connects, reads until the
 * service closes, time runs out or a stop comes, then sorts.
 */
#include "online/room_list.h"

#include "core/lines/match_lines.h"
#include "online/buddy_list.h"
#include "online/net_socket.h"
#include "online/service_addresses.h"
#include "platform/string_util.h"
#include "platform/wait_deadline.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>

namespace {

constexpr int WAIT_SLICE_MS = 250; // the longest single wait for the service's next bytes
constexpr const char *CLASSIC_MOD = "classic";
constexpr int NO_FD = -1;

// A plain pointer read without a lock, so bind_room_list has to run before a fetch starts on
// another thread. The seam's slots work on this list, so the fetched list must be the bound one
// for its rooms to land in it.
room_list *bound = nullptr;

// ---- the holders and the staging room (the worker's)

// A room with nothing in it yet, numbered.
void clear_room(room_info *room, int number) {
    std::memset(static_cast<void *>(room), 0, sizeof *room);
    room->number = number;
}

// The staging room into its holder.
void publish_staging(room_list *list) {
    // While dropping, current still names the last holder, which a surplus room would overwrite.
    if (list->current < 0 || list->dropping) return;
    room_info_buffer_write(&list->buffers[list->current], &list->staging);
    list->bytes_copied += static_cast<int64_t>(sizeof(room_info));
}

// The room the column's handlers fill, or null while none is (before the first room, and
// for a room past the last holder).
room_info *filling(room_list *list) {
    return list && list->current >= 0 && !list->dropping ? &list->staging : nullptr;
}

void copy_field(char *field, const char *text) {
    n_strncpyz(field, text, ROOM_TEXT_SIZE);
}

// ---- the comparators

int by_number(const room_info *a, const room_info *b) {
    // Gives -1, 0 or 1 without a subtraction of the values that could overflow: for 3 and 7 it is
    // 0 - 1 = -1.
    return (a->number > b->number) - (a->number < b->number);
}

int by_description(const room_info *a, const room_info *b) {
    return strncasecmp(a->description, b->description, ROOM_TEXT_SIZE);
}

int by_players(const room_info *a, const room_info *b) {
    return (a->player_count > b->player_count) - (a->player_count < b->player_count);
}

int by_name(const room_info *a, const room_info *b) {
    return strncasecmp(a->name, b->name, ROOM_TEXT_SIZE);
}

// Rooms without a mod last, "classic" first, the rest by name; reversed only in that last
// rule.
int by_mod_ordered(const room_info *a, const room_info *b, int sign) {
    bool a_empty = !a->rules.mod[0], b_empty = !b->rules.mod[0];
    // With a empty and b set this is 1 - 0 = 1, so a goes behind b; two empty ones tie.
    if (a_empty || b_empty) return a_empty - b_empty;
    bool a_classic = strcasecmp(a->rules.mod, CLASSIC_MOD) == 0;
    bool b_classic = strcasecmp(b->rules.mod, CLASSIC_MOD) == 0;
    if (a_classic || b_classic) return b_classic - a_classic;
    return sign * strncasecmp(a->rules.mod, b->rules.mod, RULE_TEXT_SIZE);
}

int by_mod(const room_info *a, const room_info *b) {
    return by_mod_ordered(a, b, 1);
}

// A sign of -1 in the table would reverse the empty and "classic" rules too, so the reversal
// happens inside and this comparator's row keeps sign 1.
int by_mod_descending(const room_info *a, const room_info *b) {
    return by_mod_ordered(a, b, -1);
}

typedef int (*room_comparator)(const room_info *a, const room_info *b);

struct comparator_row {
    room_comparator compare;
    int sign; // -1 reverses the comparator
};

// Indexed by column * 2 + direction.
constexpr comparator_row ROOM_COMPARE_TABLE[ROOM_COLUMN_COUNT * 2] = {
    {by_number, 1},      {by_number, -1},        // number
    {by_description, 1}, {by_description, -1},   // description
    {by_mod, 1},         {by_mod_descending, 1}, // mod
    {by_players, 1},     {by_players, -1},       // player count
    {by_name, 1},        {by_name, -1},          // name
};

bool valid_key(int column, int direction) {
    return column >= 0 && column < ROOM_COLUMN_COUNT &&
           (direction == ROOM_ASCENDING || direction == ROOM_DESCENDING);
}

// ---- sorting and publishing

int rooms_received(room_list *list) {
    // Read once, since the worker may raise count between the test and the result.
    int count = list->count;
    return count < ROOM_LIST_SIZE ? count : ROOM_LIST_SIZE;
}

// Entries from n on become -1. The flag goes up after the index is in place, so whoever takes it
// finds this order or a later one.
void publish_index(room_list *list, const int32_t *numbers, int n) {
    mutex_lock(&list->index_lock);
    for (int i = 0; i < ROOM_LIST_SIZE; ++i) list->index[i] = i < n ? numbers[i] : -1;
    mutex_unlock(&list->index_lock);
    mutex_lock(&list->changed_lock);
    list->changed = 1;
    mutex_unlock(&list->changed_lock);
}

// The snapshot sorted by the sort key (a stable sort: rooms that tie keep the fetch's
// order), published as the index.
void sort_and_publish(room_list *list, room_info *snapshot, int n) {
    // Column and direction are copied under one lock, so they belong together even if the key
    // changes during the sort.
    mutex_lock(&list->sort_lock);
    int column = list->sort_column, direction = list->sort_direction;
    mutex_unlock(&list->sort_lock);
    mutex_lock(&list->request_lock);
    list->sort_request = 0;
    mutex_unlock(&list->request_lock);

    int32_t order[ROOM_LIST_SIZE];
    for (int i = 0; i < n; ++i) order[i] = i;
    // Sorts positions, not rooms. Player counts 4, 7, 4 in descending order give 1, 0, 2: the tied
    // rooms keep their sequence because the sign turns the comparison, not the finished result.
    std::stable_sort(order, order + n, [&](int32_t a, int32_t b) {
        return room_compare(column, direction, &snapshot[a], &snapshot[b]) < 0;
    });
    int32_t numbers[ROOM_LIST_SIZE];
    for (int i = 0; i < n; ++i) numbers[i] = snapshot[order[i]].number;
    publish_index(list, numbers, n);
}

// The end of a fetch, on the worker: the working copies are the worker's own writes.
void sort_fetched(room_list *list) {
    int n = rooms_received(list);
    room_info *snapshot = new (std::nothrow) room_info[ROOM_LIST_SIZE];
    if (!snapshot) {
        // Without memory for a snapshot the rooms still appear, in the order they arrived.
        roomlist_publish_plain(list, n);
        return;
    }
    for (int i = 0; i < n; ++i) {
        // The working copy is read under its lock; room_read would write the published copy, which
        // belongs to the reading thread.
        room_info_buffer &buffer = list->buffers[i];
        mutex_lock(&buffer.data_lock);
        snapshot[i] = buffer.working;
        mutex_unlock(&buffer.data_lock);
    }
    sort_and_publish(list, snapshot, n);
    delete[] snapshot;
}

// ---- the fetch's connection

void share_fd(room_list *list, int fd) {
    mutex_lock(&list->stop_lock);
    list->fetch_fd = fd;
    mutex_unlock(&list->stop_lock);
}

typedef std::chrono::steady_clock fetch_clock;

// Waits for the service's next bytes: false once the fetch is over (its time-out or the
// thread's wait deadline passed, or a stop was requested).
bool wait_for_bytes(room_list *list, const net_socket &socket, fetch_clock::time_point deadline) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - fetch_clock::now());
    if (left.count() <= 0 || list->stop || wait_deadline_passed()) return false;
    pollfd p = {socket.fd, POLLIN, 0};
    const int slice = static_cast<int>(std::min<long long>(left.count(), WAIT_SLICE_MS));
    // The slice bounds how long a stop flag can go unnoticed: with 900 ms left the waits are at
    // most 250, 250, 250 and 150 ms. The result of poll is not needed, as the next net_recv_line
    // finds out whether bytes came.
    poll(&p, 1, wait_left_ms(steady_nanoseconds(), slice));
    return !list->stop;
}

// Reads and interprets lines until the service closes, the time-out or the thread's wait
// deadline passes, or a stop comes.
void read_rooms(room_list *list, net_socket *socket, int timeout_ms) {
    auto deadline = fetch_clock::now() + std::chrono::milliseconds(timeout_ms);
    match_line_state lines;
    init_match_line_state(&lines);
    char line[NET_LINE_MAX + 1];
    while (net_get_connected(socket) && !list->stop) {
        int read = net_recv_line(socket, line, sizeof line, nullptr, nullptr);
        if (read == NET_READ_LINE)
            parse_cmd(COLUMN_ROOM_LIST, line, &lines);
        else if (read == NET_READ_LOST || !wait_for_bytes(list, *socket, deadline))
            break;
        // Checked after a line as well, since a service that keeps sending would not let the loop
        // reach wait_for_bytes.
        if (fetch_clock::now() >= deadline || wait_deadline_passed()) break;
    }
    end_match_line_state(&lines);
}

} // namespace

// ---- the holders

void room_info_buffer_write(room_info_buffer *buffer, const room_info *room) {
    // The flag is raised after the data is complete, so a reader that sees it finds this room. The
    // locks are taken one after the other, not nested.
    mutex_lock(&buffer->data_lock);
    buffer->working = *room;
    mutex_unlock(&buffer->data_lock);
    mutex_lock(&buffer->flag_lock);
    buffer->dirty = 1;
    mutex_unlock(&buffer->flag_lock);
}

int room_info_buffer_refresh(room_info_buffer *buffer) {
    // The flag is taken down before the copy, so a write that lands after the copy raises it
    // again; a copy that cannot be made raises it back (a writer busy with the data raises it
    // itself once done).
    if (mutex_try_lock(&buffer->flag_lock) != 0) return 1;
    int dirty = buffer->dirty;
    buffer->dirty = 0;
    mutex_unlock(&buffer->flag_lock);
    if (!dirty) return 0;
    if (mutex_try_lock(&buffer->data_lock) == 0) {
        buffer->published = buffer->working;
        mutex_unlock(&buffer->data_lock);
        return 0;
    }
    if (mutex_try_lock(&buffer->flag_lock) == 0) {
        buffer->dirty = 1;
        mutex_unlock(&buffer->flag_lock);
    }
    return 1;
}

// ---- the list

room_list *roomlist_create() {
    room_list *list = new (std::nothrow) room_list;
    if (!list) return nullptr;
    for (room_info_buffer &buffer : list->buffers) {
        clear_room(&buffer.working, -1);
        clear_room(&buffer.published, -1);
        buffer.dirty = 0;
    }
    for (int32_t &entry : list->index) entry = -1;
    list->changed = 0;
    list->sort_column = ROOM_BY_NUMBER;
    list->sort_direction = ROOM_ASCENDING;
    list->sort_request = 1;
    n_strncpyz(list->address, room_list_address_setting(), sizeof list->address);
    list->fetch_timeout_ms = ROOM_FETCH_TIMEOUT_MS;
    clear_room(&list->staging, -1);
    list->current = -1;
    list->dropping = 0;
    list->count = 0;
    list->fetching = 0;
    list->stop = 0;
    list->fetch_fd = NO_FD;
    list->bytes_copied = 0;
    return list;
}

void roomlist_destroy(room_list *list) {
    // Unbinding first lets the bound functions see no list instead of a freed one. Nothing here
    // waits for a fetch, so none may still be running on the list.
    if (list == bound) bound = nullptr;
    delete list;
}

void bind_room_list(room_list *list) {
    bound = list;
}

room_list *bound_room_list() {
    return bound;
}

int bound_room_count() {
    return bound ? bound->count.load() : 0;
}

int read_bound_room(int i, room_info *out) {
    // Tested against the count, not just the capacity room_read accepts, so holders left from a
    // longer earlier fetch are not given out.
    if (i < 0 || i >= bound_room_count()) return 1;
    return room_read(bound, i, out);
}

void roomlist_set_address(room_list *list, const char *address) {
    mutex_lock(&list->address_lock);
    n_strncpyz(list->address, address ? address : "", sizeof list->address);
    mutex_unlock(&list->address_lock);
}

void roomlist_set_fetch_timeout(room_list *list, int milliseconds) {
    // The time-out shares the address's lock because roomlist_fetch copies both in one step; a
    // change during a fetch applies to the next one.
    mutex_lock(&list->address_lock);
    list->fetch_timeout_ms = milliseconds > 0 ? milliseconds : ROOM_FETCH_TIMEOUT_MS;
    mutex_unlock(&list->address_lock);
}

int roomlist_fetch(room_list *list) {
    if (!list) return 1;
    // Emptied before connecting, so the previous rooms leave the index even when this fetch fails.
    roomlist_publish_plain(list, 0);
    list->fetching = 0;
    mutex_lock(&list->address_lock);
    // Room for the longest address plus a colon, five digits and the terminator. Without an
    // appended port net_connect would fall back to NET_DEFAULT_PORT.
    char address[sizeof list->address + sizeof ":65535"];
    std::memcpy(address, list->address, sizeof list->address);
    int timeout_ms = list->fetch_timeout_ms;
    mutex_unlock(&list->address_lock);

    // The service's port when its address names none.
    if (!std::strchr(address, ':'))
        std::snprintf(address + std::strlen(address), sizeof address - std::strlen(address), ":%d",
                      ROOM_LIST_DEFAULT_PORT);

    net_socket *socket = new (std::nothrow) net_socket;
    if (!socket) return 1;
    net_socket_init(socket);
    if (list->stop || net_connect(socket, address) != 0) {
        // A plain delete is enough, as a failed net_connect leaves no descriptor open.
        delete socket;
        return 1;
    }
    share_fd(list, socket->fd);
    list->fetching = 1;
    list->count = 0;
    list->current = -1;
    list->dropping = 0;
    // A stop that came after the check above but before share_fd found no descriptor to shut down,
    // so the flag is tested again.
    if (!list->stop) read_rooms(list, socket, timeout_ms);
    publish_staging(list); // the last room's lines since its last publish
    share_fd(list, NO_FD);
    net_socket_destroy(socket);
    delete socket;
    // Goes down before the sort: the sorted index is announced by the changed flag, not by the end
    // of fetching.
    list->fetching = 0;
    sort_fetched(list);
    return 0;
}

int roomlist_is_fetching(room_list *list) {
    return list ? list->fetching.load() : 0;
}

void roomlist_stop_fetch(room_list *list) {
    if (!list) return;
    // The flag is set before the shutdown, so a worker woken by it sees the stop. shutdown ends
    // the wait but leaves closing to the worker. A connect under way is not cut short, its
    // descriptor not being shared yet. Until roomlist_allow_fetch clears the flag, roomlist_fetch
    // returns 1.
    mutex_lock(&list->stop_lock);
    list->stop = 1;
    if (list->fetch_fd != NO_FD) shutdown(list->fetch_fd, SHUT_RDWR);
    mutex_unlock(&list->stop_lock);
}

void roomlist_allow_fetch(room_list *list) {
    if (list) list->stop = 0;
}

// ---- the room-list column

int roomlist_next_room(room_list *list, int, const char *) {
    if (!list) return 0;
    // The finished room is stored while current still points at its holder.
    publish_staging(list);
    int next = list->current + 1;
    if (next >= ROOM_LIST_SIZE) {
        // Past the last holder: this room's lines are ignored, the count stays.
        list->dropping = 1;
        return 0;
    }
    list->current = next;
    list->count = next + 1;
    // Clearing keeps the previous room's fields out of one whose lines are incomplete. The number
    // equals the holder's position, so an index entry can be passed to room_read. Publishing at
    // once replaces the room an earlier fetch left there.
    clear_room(&list->staging, next);
    publish_staging(list);
    return 0;
}

int roomlist_set_server(room_list *list, int, const char *payload) {
    room_info *room = filling(list);
    if (!room) return 0;
    char address[ROOM_TEXT_SIZE] = "", name[ROOM_TEXT_SIZE] = "";
    // The widths must stay below ROOM_TEXT_SIZE. %s ends at a blank, so "host Big Hall" gives the
    // name "Big"; a missing word leaves its text empty.
    std::sscanf(payload, "%127s %127s", address, name);
    copy_field(room->address, address);
    copy_field(room->name, name);
    copy_field(room->name_copy, name);
    room->server_flag = 1;
    publish_staging(list);
    return 0;
}

int roomlist_set_rules(room_list *list, int, const char *payload) {
    room_info *room = filling(list);
    if (!room) return 0;
    game_rules rules;
    std::memset(static_cast<void *>(&rules), 0, sizeof rules);
    parse_newgame(payload, &rules, NEWGAME_ROOM);
    // Not published here: like the info and player lines, it reaches the holder with the next
    // publish, at the latest when another room begins or the fetch ends.
    room->rules = rules;
    return 0;
}

int roomlist_set_info(room_list *list, int number, const char *payload) {
    room_info *room = filling(list);
    if (!room) return 0;
    // Number 3 with "2 5" gives 3 players and the info values 2 and 5; a value that does not parse
    // keeps what the room had.
    std::sscanf(payload, "%i %i", &room->info_first, &room->info_second);
    room->player_count = number;
    return 0;
}

int roomlist_set_desc(room_list *list, int, const char *payload) {
    room_info *room = filling(list);
    // An empty payload keeps the present description.
    if (!room || !payload[0]) return 0;
    char text[NET_LINE_MAX + 1];
    n_strncpyz(text, payload, sizeof text);
    copy_field(room->description, str_trim(text));
    publish_staging(list);
    return 0;
}

int roomlist_set_players(room_list *list, int, const char *payload) {
    room_info *room = filling(list);
    if (!room) return 0;
    // Cleared first, so a repeated line replaces the names and the buddy count instead of adding
    // to them.
    std::memset(room->players, 0, sizeof room->players);
    room->buddy_count = 0;
    if (!payload[0] || payload[0] == '\n') return 0;
    // The names run to the line's end; a CR there is part of the line end, not a name.
    char text[NET_LINE_MAX + 1];
    n_strncpyz(text, payload, sizeof text);
    text[std::strcspn(text, "\r\n")] = 0;
    split_cells(text, room->players, ROOM_PLAYERS);
    for (auto &player : room->players)
        if (player[0] && is_buddy(player, 0)) ++room->buddy_count;
    return 0;
}

// ---- sorting and the screen's reads

void roomlist_sort(room_list *list) {
    if (!list) return;
    // Uses the reader's copies through room_read, so it belongs on the thread that reads the
    // rooms. During a fetch it publishes the rooms received so far; without memory the earlier
    // index stays.
    int n = rooms_received(list);
    room_info *snapshot = new (std::nothrow) room_info[ROOM_LIST_SIZE];
    if (!snapshot) return;
    for (int i = 0; i < n; ++i) room_read(list, i, &snapshot[i]);
    sort_and_publish(list, snapshot, n);
    delete[] snapshot;
}

// With n 3 the index becomes 0, 1, 2 and then -1 throughout; n 0 empties it.
void roomlist_publish_plain(room_list *list, int n) {
    int32_t numbers[ROOM_LIST_SIZE];
    for (int i = 0; i < ROOM_LIST_SIZE; ++i) numbers[i] = i;
    publish_index(list, numbers, std::clamp(n, 0, static_cast<int>(ROOM_LIST_SIZE)));
}

void roomlist_set_sort(room_list *list, int column, int direction) {
    // An invalid key leaves the order as it is. A valid one is stored as well as applied, so the
    // next fetch sorts by it too.
    if (!list || !valid_key(column, direction)) return;
    mutex_lock(&list->sort_lock);
    list->sort_column = column;
    list->sort_direction = direction;
    mutex_unlock(&list->sort_lock);
    mutex_lock(&list->request_lock);
    list->sort_request = 1;
    mutex_unlock(&list->request_lock);
    roomlist_sort(list);
}

// Flips the shared direction whatever the column: from number ascending, a toggle on name gives
// name descending. The lock is released first because roomlist_set_sort takes it again.
void roomlist_toggle_sort(room_list *list, int column) {
    if (!list) return;
    mutex_lock(&list->sort_lock);
    int direction = list->sort_direction;
    mutex_unlock(&list->sort_lock);
    roomlist_set_sort(list, column, direction == ROOM_ASCENDING ? ROOM_DESCENDING : ROOM_ASCENDING);
}

int roomlist_read_index(room_list *list, int32_t out[ROOM_LIST_SIZE]) {
    // When the lock is busy, out stays untouched; a caller that has already taken the changed flag
    // must try again itself.
    if (mutex_try_lock(&list->index_lock) != 0) return 1;
    std::memcpy(out, list->index, sizeof list->index);
    mutex_unlock(&list->index_lock);
    return 0;
}

int roomlist_take_changed(room_list *list) {
    // A busy lock counts as no change and leaves the flag up for the next call.
    if (mutex_try_lock(&list->changed_lock) != 0) return 0;
    int changed = list->changed;
    list->changed = 0;
    mutex_unlock(&list->changed_lock);
    return changed;
}

int room_read(room_list *list, int i, room_info *out) {
    if (!list || i < 0 || i >= ROOM_LIST_SIZE) return 1;
    room_info_buffer &buffer = list->buffers[i];
    // The result is ignored: if a lock is busy, the caller gets the previous copy and still 0.
    room_info_buffer_refresh(&buffer);
    *out = buffer.published;
    return 0;
}

namespace {

// The seam's slots on the bound list.
const core_room_list_seam seam_slots = {
    .newgame_line = [](int n, const char *p) { return roomlist_set_rules(bound, n, p); },
    .mulkevan_line = [](int n, const char *p) { return roomlist_next_room(bound, n, p); },
    .server_line = [](int n, const char *p) { return roomlist_set_server(bound, n, p); },
    .info_line = [](int n, const char *p) { return roomlist_set_info(bound, n, p); },
    .clients_line = [](int n, const char *p) { return roomlist_set_players(bound, n, p); },
    .desc_line = [](int n, const char *p) { return roomlist_set_desc(bound, n, p); },
    .fetch = [] { return roomlist_fetch(bound); },
    .is_fetching = [] { return roomlist_is_fetching(bound); },
    .stop_fetch = [] { roomlist_stop_fetch(bound); },
    .allow_fetch = [] { roomlist_allow_fetch(bound); },
};

} // namespace

// The slots look at bound on each call, so binding another list redirects them. With none bound
// the line slots return 0 and fetch returns 1.
const core_room_list_seam &room_list_seam_slots() {
    return seam_slots;
}

int room_compare(int column, int direction, const room_info *a, const room_info *b) {
    // An invalid key makes the rooms tie, which in the stable sort keeps the fetch's order.
    if (!valid_key(column, direction)) return 0;
    // Relies on the directions being 0 and 1: column 2 descending is 2 * 2 + 1 = 5, the
    // by_mod_descending row.
    const comparator_row &row = ROOM_COMPARE_TABLE[column * 2 + direction];
    return row.sign * row.compare(a, b);
}
