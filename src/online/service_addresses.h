// The addresses of the game server and the lobby, and the list of hosts that count as the
// game's own servers.
//
// Each is a setting whose default names no real host; the wiring sets them from the
// environment at start-up (MULKEVAN_SERVER, MULKEVAN_LOBBY, MULKEVAN_SERVER_HOSTS), and tests
// set them directly. The game servers' hosts are the hosts a "FORWARD" line may send the
// client to and the only ones the login credential goes to: the list set here (hosts
// separated by blanks or commas) or, while none is set, the hosts of the game server's and
// the lobby's addresses. Host names compare without regard to ASCII case. Main thread only.
#pragma once

// "host" or "host:port"; default "server.mulkevan.invalid" (port 20184).
const char *server_address_setting();
// "host:port"; default "lobby.mulkevan.invalid:22001".
const char *lobby_address_setting();
// Default empty: the two addresses' hosts.
const char *server_hosts_setting();

// Null or empty restores the default.
void set_server_address_setting(const char *address);
void set_lobby_address_setting(const char *address);
void set_server_hosts_setting(const char *hosts);

// Reads the environment variables named above over the current settings (those set and not
// empty).
void read_server_settings_from_environment();

// True when host (without a port) is one of the game's servers.
bool is_game_server_host(const char *host);
