#include "program/chat_wiring.h"

#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "gui/chat/chat_log.h"
#include "gui/chat/chat_render.h"
#include "online/game_server.h"
#include "platform/string_util.h"
#include "program/program_objects.h"

namespace {

// Chat tab 0's spectator list as the game server's "SPECS" line gives it, and its count of
// names.
void set_game_spectators(const char (*names)[SPEC_NAME_SIZE], int count) {
    spec_list *list = get_room_specs(0);
    if (!list) return;
    int named = 0;
    for (int i = 0; i < SPEC_NAMES; ++i) {
        n_strncpyz(list->names[i], i < count ? names[i] : "", SPEC_NAME_SIZE);
        if (list->names[i][0]) ++named;
    }
    get_play_context()->spectator_count = named;
}

} // namespace

void install_chat() {
    core_chat_seam chat = {};
    chat.chat_print = chat_print;
    chat.find_chat_tab = find_chat_tab;
    chat.get_chat_tab_for_player = get_chat_tab_for_player;
    chat.set_chat_tab_type = set_chat_tab_type;
    chat.set_spectators = set_game_spectators;
    // The whisper partner the game server's connection keeps, as the chat lines reach it.
    chat.get_whisper_partner = get_whisper_partner;
    chat.clear_whisper_partner = clear_whisper_partner;
    chat.chat_clear_all = chat_clear_all;
    chat.redraw_chat = redraw_chat;
    chat.chat_tab_type = chat_tab_type;
    chat.current_chat_tab = get_chat_tab;
    chat.set_chat_tab_name = set_chat_tab_name;
    set_core_chat(&chat);
}
