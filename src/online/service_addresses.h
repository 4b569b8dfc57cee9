// The addresses of the game server, the lobby and the room-list service, the list of hosts
// that count as the game's own servers, and the guest account the room watch connections log
// in with until the player joins a room.
//
// Each is a setting whose default names no real host; the wiring sets them from the
// environment at start-up (MULKEVAN_SERVER, MULKEVAN_LOBBY, MULKEVAN_ROOM_LIST,
// MULKEVAN_SERVER_HOSTS, MULKEVAN_ROOM_GUEST, MULKEVAN_ROOM_GUEST_PASSWORD), and tests set
// them directly. The game servers' hosts are the hosts a "FORWARD" line may send the
// client to and the only ones the login credential goes to: the list set here (hosts
// separated by blanks or commas) or, while none is set, the hosts of the game server's and
// the lobby's addresses. Host names compare without regard to ASCII case. Main thread only.
#pragma once

// "host" or "host:port"; default "server.mulkevan.invalid" (port 20184).
const char *server_address_setting();
// "host:port"; default "lobby.mulkevan.invalid:22001".
const char *lobby_address_setting();
// "host:port"; default "rooms.mulkevan.invalid:22000".
const char *room_list_address_setting();
// Default empty: the two addresses' hosts.
const char *server_hosts_setting();
// The room watch connections' guest account: default "mkguest", password "guest".
const char *room_guest_user_setting();
const char *room_guest_password_setting();

// Null or empty restores the default.
void set_server_address_setting(const char *address);
void set_lobby_address_setting(const char *address);
void set_room_list_address_setting(const char *address);
void set_server_hosts_setting(const char *hosts);

// Reads the environment variables named above over the current settings (those set and not
// empty).
void read_server_settings_from_environment();

// True when host (without a port) is one of the game's servers.
bool is_game_server_host(const char *host);
// The same for the host of an address ("host" or "host:port"); false for one that does not
// read as an address.
bool is_game_server_address(const char *address);
