// The talk lines of the game server: chat, whispers, centred messages, emotes, shouts and
// script announcements; and the emotes a replay records.
#include "core/content/players.h"
#include "core/lines/match_line_handlers.h"
#include "core/state/chat_tab_types.h"
#include "core/state/message_kinds.h"
#include "core/state/seams.h"
#include "platform/string_util.h"

#include <cstdio>
#include <cstring>

namespace {

enum { WHISPER_NAME_SIZE = 33, WHISPER_TEXT_SIZE = 1024, EMOTE_SECONDS = 10 };

// The whisper into a tab of its own.
void whisper_into_tab(int tab, const char *name, const char *text) {
    core_chat.chat_print(tab, format_message("%s: %s", name, text), MSG_USER);
    core_chat.set_chat_tab_type(tab, CHAT_TAB_WHISPER);
}

// Into the tab of client (opened under tab_name), or into tab 0 when no tab is free.
void whisper_into_player_tab(int client, const char *tab_name, const char *name, const char *text) {
    int tab = core_chat.get_chat_tab_for_player(client, tab_name);
    if (tab < 0)
        core_chat.chat_print(0, format_message("*%s %s", name, text), MSG_WHISPER);
    else
        whisper_into_tab(tab, name, text);
}

} // namespace

int say_line(match_line_state *, int number, char *payload) {
    int kind = number == 0 ? MSG_SERVER : number == get_local_client_id() ? MSG_PLAYER : MSG_USER;
    core_chat.chat_print(0, str_trim(payload), kind);
    return 0;
}

// "id *name: text": a whisper from (or, for the local client, to) another client.
int whisper_line(match_line_state *, int number, char *payload) {
    const char *line = str_trim(payload);
    int client = 0;
    char name[WHISPER_NAME_SIZE] = "", text[WHISPER_TEXT_SIZE] = "";
    int read = std::sscanf(line, "%i *%32s %1023[^\n]", &client, name, text);
    int own = get_local_client_id();
    if (read >= 1 && client == own) {
        if (number == own) {
            core_chat.chat_print(0, line, MSG_WHISPER);
            return 0;
        }
        client = number;
    }
    // Without all three fields, or with a name too short to be one, the line shows as it came.
    if (read < 3 || std::strlen(name) < 3) {
        core_chat.chat_print(0, line, MSG_WHISPER);
        return 0;
    }
    name[std::strlen(name) - 1] = 0; // the ":" after the name

    int tab = core_chat.find_chat_tab(client);
    if (tab >= 0) {
        whisper_into_tab(tab, name, text);
    } else if (number == own) {
        const char *partner = core_chat.get_whisper_partner();
        if (!partner || !partner[0])
            core_chat.chat_print(0, format_message("*%s %s", name, text), MSG_WHISPER);
        else
            whisper_into_player_tab(client, partner, name, text);
        core_chat.clear_whisper_partner();
    } else {
        whisper_into_player_tab(client, name, name, text);
    }
    return 0;
}

int centerprint_line(match_line_state *, int, char *payload) {
    enum { FONT = 2, COLOR = 77, SECONDS = 10 };
    core_hud.centerprint(FONT, COLOR, SECONDS, str_trim(payload), "", "", 0, 0);
    return 0;
}

int emote_server_line(match_line_state *, int number, char *payload) {
    if (!line_fighter_ok(number)) return 1;
    set_player_emote(number, str_trim(payload), EMOTE_SECONDS);
    return 0;
}

int emote_replay_line(match_line_state *state, int number, char *payload) {
    if (!frame_being_filled(state) || !line_fighter_ok(number)) return 1;
    record_emote(state->frame_index, number, str_trim(payload));
    return 0;
}

int shout_line(match_line_state *, int, char *payload) {
    core_online.shout_line(payload);
    return 0;
}

int announce_line(match_line_state *, int number, char *payload) {
    core_script.announce(number, payload);
    return 0;
}
