// The game server's session lines: who connected, spectates and fights, the version check,
// forwarding to another server, disconnects and kicks, and the echo test.
#include "core/content/players.h"
#include "core/lines/match_line_handlers.h"
#include "core/match/match_flow.h"
#include "core/match/online_flow.h"
#include "core/state/game_state.h"
#include "core/state/message_kinds.h"
#include "core/state/seams.h"
#include "platform/string_util.h"

#include <cstring>

namespace {

// The web site the wrong-version message sends the player to. Service addresses point at
// no real host by default.
constexpr const char *UPDATE_SITE = "https://mulkevan.invalid/";

// The version of the line grammar this client speaks.
constexpr int PROTOCOL_VERSION = 30;

enum { SERVER_ADDRESS_SIZE = 256 };

// Chat kinds.

} // namespace

int connect_line(match_line_state *, int, char *) {
    core_chat.chat_print(0, "Player connected", MSG_SERVER);
    return 0;
}

int specs_line(match_line_state *, int, char *payload) {
    enum { SPEC_NAMES = 32 };
    char names[SPEC_NAMES][SPLIT_CELL_SIZE] = {};
    split_cells(str_trim(payload), names, SPEC_NAMES);
    core_chat.set_spectators(names, SPEC_NAMES);
    return 0;
}

// "CLIENTS 2;name0<tab>name1": the two fighters' names.
int clients_line(match_line_state *, int number, char *payload) {
    if (number != FIGHTER_COUNT) return 1;
    char names[FIGHTER_COUNT][SPLIT_CELL_SIZE] = {};
    split_cells(str_trim(payload), names, FIGHTER_COUNT);
    for (int i = 0; i < FIGHTER_COUNT; ++i) set_player_name(i, names[i]);
    return 0;
}

int mulkevan_line(match_line_state *, int number, char *) {
    if (number == PROTOCOL_VERSION) return 0;
    core_chat.chat_print(0, format_message("Wrong version. Visit %s for an update", UPDATE_SITE),
                         MSG_INGAME);
    net_disconnect_reset();
    return 1;
}

// Another server takes the client over; when it cannot be reached the client goes back to
// the one it had.
int forward_line(match_line_state *, int, char *payload) {
    const char *address = str_trim(payload);
    core_hud.print_message(format_message("forwarding to %s", address), MSG_INGAME);
    char previous[SERVER_ADDRESS_SIZE];
    net_get_address(previous, sizeof previous);
    if (core_online.connect_server(address, 1) == 0) return 0;
    if (previous[0]) core_online.connect_server(previous, 0);
    return 1;
}

int disconnect_line(match_line_state *, int number, char *payload) {
    const char *text = str_trim(payload);
    core_chat.chat_print(0, text, MSG_SERVER);
    int tab = core_chat.find_chat_tab(number);
    if (tab > 0) core_chat.chat_print(tab, text, MSG_SERVER); // tab 0 has it already
    return 0;
}

int kick_line(match_line_state *, int number, char *payload) {
    core_chat.chat_print(0, str_trim(payload), MSG_SERVER);
    if (number == 1) disable_replay_save();
    net_disconnect_reset();
    return 0;
}

// The server's line test: 1500 characters or more, an "A" at 1499 and the line feed after.
int echo_line(match_line_state *, int, char *payload) {
    enum { ECHO_LENGTH = 1500 };
    if (std::strlen(payload) > ECHO_LENGTH && payload[ECHO_LENGTH - 1] == 'A' &&
        payload[ECHO_LENGTH] == '\n') {
        core_hud.print_message("echo test succeded", MSG_SERVER);
        return 0;
    }
    core_hud.print_message("echo test failed\n", MSG_INGAME);
    return 1;
}
