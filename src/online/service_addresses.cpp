/*
 * Holds six text settings and decides from them whether a host is one of the game's servers. The
 * getters go through current, which falls back to the built-in text while a value is empty; the
 * setters and the environment reader write that value. For an address, host_of first extracts the
 * host, which is then compared with the configured list or with the hosts of the server and lobby
 * addresses. The settings are consulted on each check, so a change takes effect at once.
 */
#include "online/service_addresses.h"

#include "online/net_socket.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

struct address_setting {
    const char *environment;
    const char *fallback;
    // Empty means not set, which is why assigning null or "" brings the fallback back.
    std::string value;
};

address_setting server = {"MULKEVAN_SERVER", "server.mulkevan.invalid", {}};
address_setting lobby = {"MULKEVAN_LOBBY", "lobby.mulkevan.invalid:22001", {}};
address_setting room_list = {"MULKEVAN_ROOM_LIST", "rooms.mulkevan.invalid:22000", {}};
address_setting hosts = {"MULKEVAN_SERVER_HOSTS", "", {}};
address_setting guest_user = {"MULKEVAN_ROOM_GUEST", "mkguest", {}};
address_setting guest_password = {"MULKEVAN_ROOM_GUEST_PASSWORD", "guest", {}};

// The null ends the loop in read_server_settings_from_environment, so it has to stay last; a
// setting missing here would not be read from the environment.
address_setting *const all_settings[] = {&server,     &lobby,          &room_list, &hosts,
                                         &guest_user, &guest_password, nullptr};

// The pointer leads into the setting's own string once a value is set, so it must not be kept
// across a later assignment to that setting.
const char *current(const address_setting &setting) {
    return setting.value.empty() ? setting.fallback : setting.value.c_str();
}

void read_environment(address_setting &setting) {
    const char *value = std::getenv(setting.environment);
    if (value && *value) setting.value = value;
}

void assign(address_setting &setting, const char *text) {
    setting.value = text ? text : "";
}

// The host of address into host (capacity NET_HOST_SIZE); "" when it does not read as one.
void host_of(const char *address, char *host) {
    char error[NET_ERROR_SIZE];
    int32_t port = 0;
    // An empty host is the sign of failure, and both users of this function treat it as no match.
    if (!address || split_net_address(address, host, &port, error) != 0) host[0] = 0;
}

bool same_host_as(const char *address, const char *host) {
    char own[NET_HOST_SIZE];
    host_of(address, own);
    // Without the test of own[0], an unreadable address would count as equal to an empty host.
    return own[0] && strcasecmp(own, host) == 0;
}

bool listed(const char *list, const char *host) {
    const char *const separators = " ,\t";
    // strtok_r writes terminators into the text it splits, so it gets a copy and the setting stays
    // whole.
    std::string copy = list;
    char *rest = copy.data();
    // Words are compared whole: "a.example, b.example" gives two hosts, and the comma and blank in
    // a row yield no empty word between them.
    for (char *word = strtok_r(rest, separators, &rest); word;
         word = strtok_r(nullptr, separators, &rest))
        if (strcasecmp(word, host) == 0) return true;
    return false;
}

} // namespace

const char *server_address_setting() {
    return current(server);
}

const char *lobby_address_setting() {
    return current(lobby);
}

const char *room_list_address_setting() {
    return current(room_list);
}

const char *server_hosts_setting() {
    return current(hosts);
}

const char *room_guest_user_setting() {
    return current(guest_user);
}

const char *room_guest_password_setting() {
    return current(guest_password);
}

void set_server_address_setting(const char *address) {
    assign(server, address);
}

void set_lobby_address_setting(const char *address) {
    assign(lobby, address);
}

void set_room_list_address_setting(const char *address) {
    assign(room_list, address);
}

void set_server_hosts_setting(const char *list) {
    assign(hosts, list);
}

void read_server_settings_from_environment() {
    for (address_setting *const *setting = all_settings; *setting; ++setting)
        read_environment(**setting);
}

bool is_game_server_host(const char *host) {
    if (!host || !host[0]) return false;
    const char *list = server_hosts_setting();
    // A configured list replaces the two addresses' hosts instead of adding to them, so the
    // server's and the lobby's own hosts must be in it to count.
    if (list[0]) return listed(list, host);
    return same_host_as(server_address_setting(), host) ||
           same_host_as(lobby_address_setting(), host);
}

bool is_game_server_address(const char *address) {
    char host[NET_HOST_SIZE];
    host_of(address, host);
    return is_game_server_host(host);
}
