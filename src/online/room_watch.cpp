/*
 * Watches up to four rooms as a spectator, one line per poll: room_slot_poll reads a line from the
 * slot's socket, room_slot_dispatch matches it against ROOM_TABLE, and the row's handler receives
 * only the slot index, the line's number and the payload. Handlers therefore reach their slot
 * through the file-wide bound_slots, which room_slots_create sets, so "SPECS" lines have no effect
 * before that call. A "FORWARD" needs the slot itself, so the poll acts on it from the returned
 * code once dispatch is over. The print buffers and the clock are also file-wide and shared by all
 * slots, with no locks.
 */
#include "online/room_watch.h"

#include "core/state/message_kinds.h"
#include "core/state/seams.h"
#include "online/room_lines.h"
#include "online/server_login.h"
#include "online/service_addresses.h"
#include "platform/string_util.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>

namespace {

const char *const SPEC_LINE = "SPEC\n";
const char *const PING_LINE = "PING\n";
const char *const ROOM_VERSION_LINE = "MULKEVAN 30\n";

// The print buffers the room lines fill, and the order they are printed in.
enum print_buffer {
    // The values are array places and so the print order: a "NEWGAME" (5) that arrives before a
    // "CLIENTS" (4) is still printed after it. Places not named here stay empty and are skipped.
    PRINT_VERSION = 0,
    PRINT_INFO = 1,
    PRINT_CLIENTS = 4,
    PRINT_NEWGAME = 5,
    PRINT_DESC = 6,
};

// One set serves all connections, so a later line of the same kind replaces the earlier one,
// whichever slot it came from. An empty first character means nothing is waiting.
char print_buffers[ROOM_PRINT_BUFFERS][ROOM_PRINT_SIZE];

room_slot *bound_slots = nullptr;
room_clock clock_now = nullptr;

int64_t now_seconds() {
    return clock_now ? clock_now() : static_cast<int64_t>(std::time(nullptr));
}

room_slot *slot_of(int index) {
    return index >= 0 && index < ROOM_SLOT_COUNT ? room_slot_at(index) : nullptr;
}

// A room line's text into a print buffer, cut to the buffer whatever the payload's length.
void fill_buffer(print_buffer buffer, const char *keyword, int number, const char *payload) {
    // Number 3 with payload "a b" under "INFO" gives "INFO 3; a b" and a newline.
    std::snprintf(print_buffers[buffer], ROOM_PRINT_SIZE, "%s %i; %s\n", keyword, number, payload);
}

void print_filled_buffers() {
    for (char *buffer : print_buffers) {
        if (!buffer[0]) continue;
        std::fputs(buffer, stdout);
        // Emptied once printed, so the next "INFO" doesn't repeat old text.
        buffer[0] = 0;
    }
    std::fflush(stdout);
}

int version_line(int, int, const char *) {
    // The fixed text is stored, not the received number or payload.
    n_strncpyz(print_buffers[PRINT_VERSION], ROOM_VERSION_LINE, ROOM_PRINT_SIZE);
    return 0;
}

int info_line(int, int number, const char *payload) {
    // Filled before printing so that this line goes out in the same batch; room lines that come
    // after it wait for the next "INFO".
    fill_buffer(PRINT_INFO, "INFO", number, payload);
    print_filled_buffers();
    return 0;
}

int clients_line(int, int number, const char *payload) {
    fill_buffer(PRINT_CLIENTS, "CLIENTS", number, payload);
    return 0;
}

int newgame_line(int, int number, const char *payload) {
    fill_buffer(PRINT_NEWGAME, "NEWGAME", number, payload);
    return 0;
}

int desc_line(int, int number, const char *payload) {
    fill_buffer(PRINT_DESC, "DESC", number, payload);
    return 0;
}

int specs_line(int index, int, const char *payload) {
    room_slot *slot = slot_of(index);
    // With no array bound or no list for the tab, the names are dropped.
    if (slot && slot->specs) split_cells(payload, *slot->specs, ROOM_SPEC_NAMES);
    return 0;
}

int say_line(int index, int, const char *payload) {
    core_chat.chat_print(index, payload, MSG_NONE);
    return 0;
}

int ignore_line(int, int, const char *) {
    return 0;
}

// A null handler leaves the line to the caller, which sees its code; "FORWARD" is handled that way
// in room_slot_poll. The row with the null keyword ends the table, as no length is passed with it.
const room_line_row ROOM_TABLE[] = {
    {ROOM_MULKEVAN, "MULKEVAN", version_line},
    {ROOM_INFO, "INFO", info_line},
    {ROOM_SERVER, "SERVER", nullptr},
    {ROOM_ID, "ID", nullptr},
    {ROOM_CLIENTS, "CLIENTS", clients_line},
    {ROOM_NEWGAME, "NEWGAME", newgame_line},
    {ROOM_DESC, "DESC", desc_line},
    {ROOM_SPECS, "SPECS", specs_line},
    {ROOM_SAY, "SAY", say_line},
    {ROOM_FORWARD, "FORWARD", nullptr},
    {ROOM_BOUT, "BOUT", ignore_line},
    {-1, nullptr, nullptr},
};

// A "FORWARD": the slot moves to the address it carries, with the same account, when the
// rule allows; a refusal is said in the slot's tab and the slot stays where it is.
void follow_forward(room_slot *slot, char *payload) {
    const char *address = str_trim(payload);
    // The count passed is of forwards already followed; a refused one returns before the increment
    // and isn't counted.
    const char *refusal = forward_refusal(address, slot->forwards);
    if (refusal) {
        core_chat.chat_print(slot->index, refusal, MSG_INGAME);
        return;
    }
    // Counted before the attempt, so a failed connection counts too. The reopening must go through
    // room_slot_open: room_slot_connect would set the count back to 0 and the limit on forwards in
    // a row would never be reached.
    ++slot->forwards;
    room_slot_open(slot, address);
}

void send_ping_when_due(room_slot *slot) {
    int64_t now = now_seconds();
    // Strictly past the due time: a slot opened at second 100 is due at 120, stays silent at 120
    // and pings at 121, which makes 141 the next due time.
    if (now <= slot->next_ping) return;
    // Counted from now, not from the missed due time, so a long gap between polls gives one ping
    // instead of a burst. It's set before the send, so a failed send also waits the full interval.
    slot->next_ping = now + ROOM_PING_SECONDS;
    std::fputs(PING_LINE, stdout);
    std::fflush(stdout);
    room_slot_send(slot, PING_LINE);
}

} // namespace

void set_room_clock(room_clock clock) {
    clock_now = clock;
}

room_slot *room_slots_create(room_spec_names *const specs[ROOM_SLOT_COUNT]) {
    room_slot *slots = new (std::nothrow) room_slot[ROOM_SLOT_COUNT];
    if (!slots) return nullptr;
    for (int i = 0; i < ROOM_SLOT_COUNT; ++i)
        room_slot_init(&slots[i], i, specs ? specs[i] : nullptr);
    bound_slots = slots;
    return slots;
}

void room_slots_destroy(room_slot *slots) {
    if (!slots) return;
    for (int i = 0; i < ROOM_SLOT_COUNT; ++i) room_slot_destroy(&slots[i]);
    // Destroying an older array leaves a newer one bound.
    if (slots == bound_slots) bound_slots = nullptr;
    delete[] slots;
}

room_slot *room_slot_at(int index) {
    return bound_slots && index >= 0 && index < ROOM_SLOT_COUNT ? &bound_slots[index] : nullptr;
}

void room_slot_init(room_slot *slot, int index, room_spec_names *specs) {
    // Must come before net_socket_init, whose work it would wipe, and must not be run on an open
    // slot, whose socket state would be lost without a close. It also sets the forward count and
    // ping time to 0.
    std::memset(static_cast<void *>(slot), 0, sizeof *slot);
    net_socket_init(&slot->socket);
    slot->index = index;
    slot->specs = specs;
    n_strncpyz(slot->user, room_guest_user_setting(), ROOM_ACCOUNT_SIZE);
    n_strncpyz(slot->password, room_guest_password_setting(), ROOM_ACCOUNT_SIZE);
}

void room_slot_destroy(room_slot *slot) {
    room_slot_close(slot);
    net_socket_destroy(&slot->socket);
}

int room_slot_connect(room_slot *slot, const char *address, const char *user,
                      const char *password) {
    // A null user or password becomes an empty text, not the guest account.
    n_strncpyz(slot->user, user ? user : "", ROOM_ACCOUNT_SIZE);
    n_strncpyz(slot->password, password ? password : "", ROOM_ACCOUNT_SIZE);
    slot->forwards = 0;
    return room_slot_open(slot, address);
}

int room_slot_open(room_slot *slot, const char *address) {
    if (!address) address = "";
    // On failure the slot keeps its account, forward count and old ping time.
    if (net_connect(&slot->socket, address) != 0) {
        std::fputs("network init failed\n", stderr);
        return 1;
    }
    slot->next_ping = now_seconds() + ROOM_PING_SECONDS;
    // The credential goes to the game's own servers only; a room elsewhere is watched as is.
    if (is_game_server_address(address))
        room_slot_send(slot, build_mlogin_line(slot->user, slot->password));
    // The results of both sends are dropped, so 0 from this method means only that the connection
    // was made.
    room_slot_send(slot, SPEC_LINE);
    return 0;
}

int room_slot_close(room_slot *slot) {
    // net_close sends the one "QUIT" of a connected slot.
    return net_close(&slot->socket) == 0 ? 0 : 1;
}

void room_slot_close_at(int index) {
    if (room_slot *slot = room_slot_at(index)) room_slot_close(slot);
}

int room_slot_is_connected(const room_slot *slot) {
    return net_get_connected(&slot->socket);
}

int room_slot_send(room_slot *slot, const char *line) {
    if (!room_slot_is_connected(slot) || !line) return 1;
    return net_send_buf(&slot->socket, line) == 0 ? 0 : 1;
}

int room_slot_dispatch(int slot, const char *line, char *payload, int size) {
    int n = 0;
    return parse_cmd_out(slot, ROOM_TABLE, line, &n, payload, size);
}

void room_slot_poll(room_slot *slot) {
    if (!room_slot_is_connected(slot)) return;
    char line[NET_LINE_MAX + 1];
    if (net_recv_line(&slot->socket, line, sizeof line, nullptr, nullptr) == NET_READ_LINE) {
        // Static, so all slots share it and the next line read overwrites it. The forward address
        // points into it and is used up before this poll returns.
        static char payload[ROOM_PAYLOAD_SIZE];
        int code = room_slot_dispatch(slot->index, str_trim(line), payload, sizeof payload);
        if (code == ROOM_FORWARD) follow_forward(slot, payload);
    }
    // Asked again because the read or a failed forward may have ended the connection. After a
    // successful forward the ping time is fresh, so no ping follows at once.
    if (room_slot_is_connected(slot)) send_ping_when_due(slot);
}
