// The kinds of a message line: bit flags that pick its colour in the chat log (which adds the
// address bit itself). The core's notices, the HUD's console line and the chat's tabs share
// them.
#pragma once

enum msg_kind {
    MSG_NONE = 0,
    MSG_SERVER = 1,
    MSG_URL = 2,
    MSG_INGAME = 4, // the system's own notices and warnings
    MSG_USER = 8,
    MSG_PLAYER = 16,
    MSG_WHISPER = 32,
};
