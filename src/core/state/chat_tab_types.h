// The types of a chat tab: what a tab is bound to, which decides where a line typed on it
// goes. The chat log keeps one per tab; the online services, the console and the chat lines
// of the game server set and read them through the chat seam (seams.h).
#pragma once

#include <cstdint>

enum chat_tab_type_id : int32_t {
    CHAT_TAB_PLAIN = 0,   // free, except the game tab
    CHAT_TAB_SERVER = 1,  // the game tab while a game server or the lobby is connected
    CHAT_TAB_WHISPER = 2, // a whisper conversation, bound to the player's client id
    CHAT_TAB_ROOM = 3,    // a room watch connection, at the connection's index
    CHAT_TAB_ADDED = 4,   // the console's "addtab"
};
