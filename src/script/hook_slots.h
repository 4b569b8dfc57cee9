// The slots of the named event hooks (script_hooks.h), which the host keeps (script_host.h).
#pragma once

enum hook_slot {
    HOOK_NEW_GAME = 0,
    HOOK_NEW_MP_GAME = 1,
    HOOK_ENTER_FRAME = 2,
    HOOK_END_GAME = 3,
    HOOK_LEAVE_GAME = 4,
    HOOK_ENTER_FREEZE = 5,
    HOOK_EXIT_FREEZE = 6,
    HOOK_KEY_UP = 7,
    HOOK_KEY_DOWN = 8,
    HOOK_MOUSE_BUTTON_UP = 9,
    HOOK_MOUSE_BUTTON_DOWN = 10,
    HOOK_MOUSE_MOVE = 11,
    HOOK_PLAYER_SELECT = 12,
    HOOK_JOINT_SELECT = 13,
    HOOK_BODY_SELECT = 14,
    HOOK_DRAW2D = 15,
    HOOK_DRAW3D = 16,
    HOOK_PLAY = 17,
    HOOK_CAMERA = 18,
    HOOK_CONSOLE = 19,
    HOOK_SLOT_COUNT = 46, // slots 20..45 take a hook but are never fired
};

// A slot that holds no hook.
enum { EMPTY_HOOK = -2 };
