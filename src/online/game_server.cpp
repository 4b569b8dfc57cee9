#include "online/game_server.h"

#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/match/game_step.h"
#include "core/match/match_flow.h"
#include "core/match/new_game.h"
#include "core/match/online_flow.h"
#include "core/state/chat_tab_types.h"
#include "core/state/game_state.h"
#include "core/state/message_kinds.h"
#include "core/state/seams.h"
#include "online/customs/custom_loading.h"
#include "online/login_file.h"
#include "online/net_socket.h"
#include "online/room_watch.h"
#include "online/server_login.h"
#include "online/service_addresses.h"
#include "platform/options.h"
#include "platform/paths.h"
#include "platform/string_util.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

const char *const STATS_FILE = "data/stats.dat";
const char *const UNNAMED = "Unnamed";

enum {
    CHAT_TAB_GAME = 0, // the game-server tab
    ROOM_SLOT_OF_GAME_TAB = 0,
    STATS_LINE_SIZE = 4096,
};

net_socket *server_socket = nullptr;
char whisper_partner[ONLINE_NAME_SIZE];

struct command_row {
    server_command command;
    const char *format; // one "%s" at most
};

constexpr command_row SERVER_COMMANDS[SERVER_COMMAND_COUNT] = {
    {SERVER_ENTER, "ENTER\n"},
    {SERVER_SPEC, "SPEC\n"},
    {SERVER_SPECALL, "specall\n"},
    {SERVER_NUDGEUP, "nudgeup %s\n"},
    {SERVER_NUDGEDOWN, "nudgedown %s\n"},
    {SERVER_NUDGE, "nudge %s\n"},
    {SERVER_FSPEC, "fspec %s\n"},
    {SERVER_FENTER, "fenter %s\n"},
    {SERVER_FKNOCK, "fknock %s\n"},
    {SERVER_MUTE, "mute %s\n"},
    {SERVER_UNMUTE, "unmute %s\n"},
    {SERVER_KICK, "kick %s\n"},
    {SERVER_LOCKDOWN, "lockdown\n"},
    {SERVER_RESET, "reset\n"},
    {SERVER_KNOCKOUT, "knockout\n"},
    {SERVER_SCRAMBLE, "scramble\n"},
    {SERVER_CENTERPRINT, "centerprint %s\n"},
    {SERVER_RPG, "rpg %s\n"},
    {SERVER_SAY, "SAY %s\n"},
    {SERVER_EMOTE, "emote %s\n"},
    {SERVER_PASS, "pass %s\n"},
    {SERVER_OP, "op %s\n"},
    {SERVER_DEOP, "deop %s\n"},
    {SERVER_SET_MOD, "set mod %s\n"},
    {SERVER_RAW, "%s\n"},
};

// A line on the game-server socket; a failed send (also with no connection) runs the common
// failure path. 0, or 1.
int send_line_or_lose(const char *line) {
    if (server_socket && net_send_buf(server_socket, line) == 0) return 0;
    net_lost_contact();
    return 1;
}

// The row of forwards: how many were followed since the player connected or a turn was
// played on a connection, whether the last connect was a forward that failed (the core then
// goes back to the server it had, which does not end the row), and the count of online turns
// when the current connection was made. A match started (a "NEWGAME") does not end the row:
// a server could send one before each forward to itself.
int forward_chain = 0;
bool after_failed_forward = false;
unsigned turns_at_connect = 0;

bool socket_connected() {
    return server_socket && net_get_connected(server_socket);
}

// A line on the game-server socket: sent, or nothing while no connection is open; a failed
// send loses the contact, once.
void send_or_lose(const char *line) {
    if (!socket_connected()) return;
    if (net_send_buf(server_socket, line) != 0) net_lost_contact();
}

void print_ingame(const char *text) {
    core_hud.print_message(text, MSG_INGAME);
}

// A forward the settings allow; the refusal is printed.
bool forward_allowed(const char *address) {
    const char *refusal = forward_refusal(address, forward_chain);
    if (refusal) print_ingame(refusal);
    return !refusal;
}

// What both connects do first: the server left, the queue and customisations emptied, and
// free play with the free-play rules.
void leave_for_new_connection() {
    net_disconnect_reset();
    clear_all_customs();
    new_game(get_freeplay_rules());
}

void announce(const char *address) {
    net_send_nick(core_account.nickname());
    const char *name = core_account.nickname();
    if (is_game_server_address(address)) net_send_mlogin(name, core_account.login_password());
    net_send_stats();
}

} // namespace

net_socket *create_server_socket() {
    if (server_socket) return server_socket;
    server_socket = new (std::nothrow) net_socket;
    if (server_socket) net_socket_init(server_socket);
    return server_socket;
}

void destroy_server_socket(net_socket *socket) {
    if (!socket) return;
    net_socket_destroy(socket);
    if (socket == server_socket) server_socket = nullptr;
    delete socket;
}

net_socket *get_server_socket() {
    return server_socket;
}

int server_socket_connected() {
    return socket_connected() ? 1 : 0;
}

int server_send_line(const char *text) {
    if (!server_socket || !text) return -1;
    return net_send_buf(server_socket, text);
}

int server_recv_line(char *buffer, int size, int *length, int *block_start) {
    if (!server_socket) return NET_READ_LOST;
    bool was_connected = socket_connected();
    int result = net_recv_line(server_socket, buffer, size, length, block_start);
    // The server closed or broke the connection: the player hears of it once.
    if (result == NET_READ_LOST && was_connected) net_lost_contact();
    return result;
}

int server_socket_close() {
    return server_socket ? net_close(server_socket) : 1;
}

void server_socket_disconnect() {
    net_disconnect(server_socket);
}

int connect_server(const char *address, int forwarded) {
    if (!address) address = "";
    if (forwarded) {
        if (online_turns_started() != turns_at_connect) forward_chain = 0;
        if (!forward_allowed(address)) return 0;
        ++forward_chain;
    } else if (!after_failed_forward) {
        forward_chain = 0;
    }
    after_failed_forward = false;
    turns_at_connect = online_turns_started();

    leave_for_new_connection();
    clear_whisper_partner();
    core_chat.set_chat_tab_type(CHAT_TAB_GAME, CHAT_TAB_SERVER);
    room_slot_close_at(ROOM_SLOT_OF_GAME_TAB);
    if (!server_socket || net_connect(server_socket, address) != 0) {
        after_failed_forward = forwarded != 0;
        print_ingame(format_message("Failed to connect to %s %s", shown(address).text,
                                    server_socket ? net_last_error(server_socket) : ""));
        return 1;
    }
    announce(address);
    if (!socket_connected()) return 1; // the announcement lost the contact
    reset_for_multiplayer();
    print_ingame(format_message("Connected to %s", shown(address).text));
    return 0;
}

int connect_lobby(const char *address, const char *room) {
    if (!address) address = "";
    forward_chain = 0;
    after_failed_forward = false;
    turns_at_connect = online_turns_started();
    room_slot_close_at(ROOM_SLOT_OF_GAME_TAB);
    leave_for_new_connection();
    if (!server_socket || net_connect(server_socket, address) != 0) {
        print_ingame(format_message("Failed to connect to lobby %s %s", shown(address).text,
                                    server_socket ? net_last_error(server_socket) : ""));
        return 1;
    }
    core_chat.set_chat_tab_type(CHAT_TAB_GAME, CHAT_TAB_SERVER);
    // Online play is on while the lobby answers, so the poll reads its "FORWARD".
    get_play_context()->multiplayer = 1;
    net_send_join(room ? room : "");
    return 0;
}

int is_multiplayer_connected() {
    return is_online() && socket_connected() ? 1 : 0;
}

void get_server_address(char *buffer, int size) {
    if (server_socket && server_socket->host[0])
        net_socket_address(server_socket, "", buffer, size);
    else
        n_strncpyz(buffer, server_address_setting(), size);
}

void net_send_nick(const char *name) {
    char cleaned[ONLINE_NAME_SIZE];
    n_strncpyz(cleaned, name ? name : "", sizeof cleaned);
    sanitize_nick(cleaned);
    if (!cleaned[0]) n_strncpyz(cleaned, UNNAMED, sizeof cleaned);
    core_account.set_nickname(cleaned);
    send_or_lose(format_message("NICK %s\n", cleaned));
}

int send_server_command(server_command command, const char *text) {
    if (command < 0 || command >= SERVER_COMMAND_COUNT) return 1;
    return send_line_or_lose(format_message(SERVER_COMMANDS[command].format, text ? text : ""));
}

int send_whisper(const char *name, const char *text) {
    set_whisper_partner(name);
    return send_line_or_lose(bounded_line("whisper %s %s\n", whisper_partner, text ? text : ""));
}

const char *get_whisper_partner() {
    return whisper_partner;
}

void set_whisper_partner(const char *name) {
    n_strncpyz(whisper_partner, name ? name : "", sizeof whisper_partner);
}

void clear_whisper_partner() {
    whisper_partner[0] = 0;
}

void net_send_mlogin(const char *user, const char *secret) {
    send_or_lose(build_mlogin_line(user, secret));
}

void net_send_stats() {
    FILE *file = std::fopen(data_path(STATS_FILE), "rb");
    if (file) {
        char line[STATS_LINE_SIZE + 1];
        bool sent_all = true;
        while (sent_all && std::fgets(line, STATS_LINE_SIZE, file)) {
            size_t length = std::strlen(line);
            if (length > 0 && line[length - 1] != '\n') std::strcpy(line + length, "\n");
            sent_all = socket_connected();
            send_or_lose(line);
            sent_all = sent_all && socket_connected();
        }
        std::fclose(file);
        if (sent_all) std::remove(data_path(STATS_FILE));
    }
    send_or_lose(format_message("TUTORIAL 0;%s %i\n", core_account.nickname(),
                                option_table[OPT_BEGINNER].value));
}

void net_send_join(const char *room) {
    send_or_lose(format_message("join %s\n", room ? room : ""));
}
