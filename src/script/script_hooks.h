// The named event hooks through which the game calls the scripts.
//
// A script installs a function under a hook name with set_event_hook; the 46 names of
// hook_names are accepted, and the game fires the first 20 of them through the hook
// operations below. A name outside the table is ignored without error. Each operation does
// nothing and answers 0 when the host is null or its slot is empty; otherwise it calls the
// hook in a protected call, and an error inside it is printed ("Lua script error: %s") and
// counts as a result of 0. Where the result is used, a missing or non-numeric result is 0.
// Main thread only.
#pragma once

#include "platform/wide_text.h"
#include "script/hook_slots.h"

struct lua_State;
struct script_host;

// The hook name of each slot, ending at a null row.
extern const char *const hook_names[HOOK_SLOT_COUNT + 1];

// The slot of a hook name (exact, case-sensitive), or -1.
int find_hook_slot(const char *name);

// Every installed hook is released from the registry and every slot becomes empty, as host
// work (script_host.h): a release that fails for want of memory is printed as a script error
// and leaves the slots after it as they were.
void clear_script_hooks(script_host *host);

// The script function set_event_hook(name, function): exactly two arguments, else the Lua
// error "Usage: set_event_hook(string hook_name, function callback)\n". The slot of name
// drops its hook and takes the function; any other second argument (nil) leaves it empty.
// Registered with the host as its upvalue.
int set_event_hook(lua_State *lua);

// The hook operations, one per fired slot.
void hook_new_game(script_host *host);
void hook_new_mp_game(script_host *host);
void hook_enter_frame(script_host *host);
void hook_end_game(script_host *host, int result_kind);
void hook_leave_game(script_host *host);
void hook_enter_freeze(script_host *host);
void hook_exit_freeze(script_host *host);
// key_down (pressed 1) or key_up: non-zero ends the game's own handling of the key.
int hook_key(script_host *host, int pressed, int key);
// mouse_button_down (pressed 1) or mouse_button_up: non-zero consumes the button.
int hook_mouse_button(script_host *host, int pressed, int button, int x, int y);
// Non-zero consumes the motion.
int hook_mouse_move(script_host *host, int x, int y);
void hook_player_select(script_host *host, int player);
void hook_joint_select(script_host *host, int player, int joint);
void hook_body_select(script_host *host, int player, int body);
void hook_draw2d(script_host *host);
void hook_draw3d(script_host *host);
void hook_play(script_host *host);
// Non-zero skips the automatic camera placement of the frame.
int hook_camera(script_host *host);
// A line offered to the chat: its first 299 bytes of CP1252 text and its message kind;
// non-zero keeps the line out of the chat.
int hook_console(script_host *host, const wchar16 *text, int kind);
