// The room watch connections: four connections besides the game server's, connection n
// bound to chat tab n, each watching one room as a spectator. A connection logs in with its
// account ("mlogin", sent only to the game's own servers, service_addresses.h) and asks to
// spectate ("SPEC"); it shows the room's chat in its tab, keeps the room's spectators in its
// list, and moves when its server sends "FORWARD" (followed by the same rule as the game
// server's: only to the game's servers and only a few times in a row, forward_refusal). It
// sends "PING" every ROOM_PING_SECONDS by the room clock (the standard time unless a test
// sets its own).
//
// The lines of a room go through the small room table (room_lines.h), not the match-line
// interpreter: "MULKEVAN", "INFO", "CLIENTS", "NEWGAME" and "DESC" fill the print buffers
// (bounded: a payload of any length is cut to the buffer), and an "INFO" line prints the
// filled ones on the standard output as text, never as a format; "SPECS" fills the
// connection's spectator list (at most 32 names); "SAY" prints its text into the chat tab.
// Other lines change nothing. A poll reads at most one line. A connection's "QUIT" is sent
// once, by the close. Main thread only.
#pragma once

#include "online/net_socket.h"

#include <cstdint>

enum {
    ROOM_SLOT_COUNT = 4,
    ROOM_ACCOUNT_SIZE = 256, // user and login secret: at most 255 characters
    ROOM_PING_SECONDS = 20,
    ROOM_SPEC_NAMES = 32,
    ROOM_SPEC_NAME_SIZE = 32,
    ROOM_PRINT_BUFFERS = 8,
    ROOM_PRINT_SIZE = 1024,
    ROOM_PAYLOAD_SIZE = 4096,
};

// The codes of the room table's rows (what room_slot_dispatch gives).
enum room_line_code {
    ROOM_NEWGAME = 0,
    ROOM_ID = 6,
    ROOM_BOUT = 8,
    ROOM_SPECS = 9,
    ROOM_SAY = 10,
    ROOM_MULKEVAN = 59,
    ROOM_SERVER = 60,
    ROOM_INFO = 68,
    ROOM_CLIENTS = 69,
    ROOM_FORWARD = 70,
    ROOM_DESC = 71,
};

// A room's spectators: 32 names of at most 31 characters.
typedef char room_spec_names[ROOM_SPEC_NAMES][ROOM_SPEC_NAME_SIZE];

struct room_slot {
    net_socket socket;
    int32_t index; // 0..3, its chat tab
    char user[ROOM_ACCOUNT_SIZE];
    char password[ROOM_ACCOUNT_SIZE]; // the login secret; mlogin carries its credential
    int64_t next_ping;                // room clock seconds
    int32_t forwards;                 // forwards followed in a row since the last join
    room_spec_names *specs;           // the tab's spectator list; null keeps none
};

// The room clock in seconds; null restores the standard time.
typedef int64_t (*room_clock)();
void set_room_clock(room_clock clock);

// The four connections, closed, with the guest account of the settings; connection n fills
// specs[n] (specs or an entry may be null). The array made last is the one room_slot_at and
// the room table's handlers reach. Null when memory runs out.
room_slot *room_slots_create(room_spec_names *const specs[ROOM_SLOT_COUNT]);
// Closes each connection (room_slot_destroy) and frees the array.
void room_slots_destroy(room_slot *slots);
// Connection index of the array made last, or null.
room_slot *room_slot_at(int index);

// One connection: closed, the guest account. The destroy closes it ("QUIT" once when
// connected).
void room_slot_init(room_slot *slot, int index, room_spec_names *specs);
void room_slot_destroy(room_slot *slot);

// A join: the account (each cut at 255 characters) replaces the slot's, the forward row
// starts afresh, then room_slot_open. 0 connected, 1 failed.
int room_slot_connect(room_slot *slot, const char *address, const char *user, const char *password);
// Connects to address (a connection already open is closed first): 0, then the next PING is
// due in ROOM_PING_SECONDS and "mlogin" (to the game's servers only) and "SPEC\n" are sent;
// 1 after "network init failed\n" on the standard error stream.
int room_slot_open(room_slot *slot, const char *address);
// Sends "QUIT\n" and closes: 0, or 1 when it was not connected (nothing is sent then).
int room_slot_close(room_slot *slot);
// room_slot_close of connection index of the array made last; nothing when there is none.
void room_slot_close_at(int index);
int room_slot_is_connected(const room_slot *slot);
// 0 sent, 1 failed (also while not connected).
int room_slot_send(room_slot *slot, const char *line);

// Nothing while the slot is not connected. Otherwise reads at most one line and dispatches
// it (a "FORWARD" reopens the slot at the address it carries, when the rule allows); then,
// once the room clock is past the next PING time, prints "PING\n" on the standard output,
// sends it and sets the next one ROOM_PING_SECONDS later.
void room_slot_poll(room_slot *slot);

// One trimmed line of slot's room through the room table: its row's code, or
// ROOM_LINE_COMMENT / ROOM_LINE_UNKNOWN (room_lines.h); payload (capacity size) gets the text
// after the first ";".
int room_slot_dispatch(int slot, const char *line, char *payload, int size);
