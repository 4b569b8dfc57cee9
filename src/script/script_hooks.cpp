#include "script/script_hooks.h"

#include "script/script_args.h"
#include "script/script_host.h"

#include <cstring>
#include <lua.hpp>

// Slots 0..19 are fired; 20..27 are the bout and spectator list's mouse events; 28..45 take
// the names of script functions (set_rpg and the environment-object functions).
const char *const hook_names[HOOK_SLOT_COUNT + 1] = {
    "new_game",
    "new_mp_game",
    "enter_frame",
    "end_game",
    "leave_game",
    "enter_freeze",
    "exit_freeze",
    "key_up",
    "key_down",
    "mouse_button_up",
    "mouse_button_down",
    "mouse_move",
    "player_select",
    "joint_select",
    "body_select",
    "draw2d",
    "draw3d",
    "play",
    "camera",
    "console",
    "bout_mouse_down",
    "bout_mouse_up",
    "bout_mouse_over",
    "bout_mouse_outside",
    "spec_mouse_down",
    "spec_mouse_up",
    "spec_mouse_over",
    "spec_mouse_outside",
    "set_rpg",
    "get_obj_pos",
    "set_obj_pos",
    "get_obj_sides",
    "set_obj_sides",
    "get_obj_rot",
    "set_obj_rot",
    "set_obj_force",
    "set_obj_color",
    "get_obj_linear_vel",
    "get_obj_angular_vel",
    "get_obj_flag",
    "set_obj_flag",
    "get_obj_vis",
    "set_obj_vis",
    "get_obj_bounce",
    "set_obj_bounce",
    "get_obj_mass",
    nullptr,
};

namespace {

// The console hook's text buffer: 299 bytes of text and the terminator.
constexpr int CONSOLE_TEXT_SIZE = 300;

// Whether a hook's result is asked for.
enum hook_result { RESULT_UNUSED = 0, RESULT_USED = 1 };

// Calls the hook of slot with the integer arguments: its integer result when asked for (0
// when missing, not numeric or the call failed), else 0. Neither the hook, read from the
// registry, nor an integer can raise as it is pushed, so the call is all there is to protect.
template <typename... Args>
int fire_hook(script_host *host, int slot, hook_result result, Args... arguments) {
    if (!host || !host->lua || host->hooks[slot] == EMPTY_HOOK) return 0;
    lua_State *lua = host->lua;
    lua_rawgeti(lua, LUA_REGISTRYINDEX, host->hooks[slot]);
    (lua_pushinteger(lua, arguments), ...);
    if (call_script_function(host, sizeof...(Args), result) != 0 || result == RESULT_UNUSED)
        return 0;
    int value = static_cast<int>(lua_tointeger(lua, -1));
    lua_pop(lua, 1);
    return value;
}

// The console hook's call, host work: its line, whose copy into the state may fail for want of
// memory, its kind, and the hook's answer.
struct console_call {
    int hook;
    const char *text;
    int kind;
    int answer;
};

void call_console_hook(lua_State *lua, void *data) {
    auto &call = *static_cast<console_call *>(data);
    lua_rawgeti(lua, LUA_REGISTRYINDEX, call.hook);
    lua_pushstring(lua, call.text);
    lua_pushinteger(lua, call.kind);
    lua_call(lua, 2, 1);
    call.answer = static_cast<int>(lua_tointeger(lua, -1));
}

// The slot is emptied before its reference is released: a release that fails for want of
// memory (the registry may grow) leaves no slot naming what it released.
void release_hook(script_host *host, int slot) {
    const int hook = host->hooks[slot];
    host->hooks[slot] = EMPTY_HOOK;
    if (hook != EMPTY_HOOK) luaL_unref(host->lua, LUA_REGISTRYINDEX, hook);
}

// The host's work of emptying every slot.
void release_hooks(lua_State *, void *data) {
    auto *host = static_cast<script_host *>(data);
    for (int slot = 0; slot < HOOK_SLOT_COUNT; ++slot) release_hook(host, slot);
}

} // namespace

int find_hook_slot(const char *name) {
    for (int slot = 0; hook_names[slot]; ++slot)
        if (std::strcmp(hook_names[slot], name) == 0) return slot;
    return -1;
}

void clear_script_hooks(script_host *host) {
    call_host_work(host, {release_hooks, host});
}

int set_event_hook(lua_State *lua) {
    if (lua_gettop(lua) != 2 || !lua_isstring(lua, 1))
        raise_error(lua, "Usage: set_event_hook(string hook_name, function callback)\n");
    script_host *host = host_of(lua);
    int slot = find_hook_slot(lua_tostring(lua, 1));
    if (slot < 0) return 0;
    release_hook(host, slot);
    if (lua_isfunction(lua, 2)) {
        lua_pushvalue(lua, 2);
        host->hooks[slot] = luaL_ref(lua, LUA_REGISTRYINDEX);
    }
    return 0;
}

void hook_new_game(script_host *host) {
    fire_hook(host, HOOK_NEW_GAME, RESULT_UNUSED);
}

void hook_new_mp_game(script_host *host) {
    fire_hook(host, HOOK_NEW_MP_GAME, RESULT_UNUSED);
}

void hook_enter_frame(script_host *host) {
    fire_hook(host, HOOK_ENTER_FRAME, RESULT_UNUSED);
}

void hook_end_game(script_host *host, int result_kind) {
    fire_hook(host, HOOK_END_GAME, RESULT_UNUSED, result_kind);
}

void hook_leave_game(script_host *host) {
    fire_hook(host, HOOK_LEAVE_GAME, RESULT_UNUSED);
}

void hook_enter_freeze(script_host *host) {
    fire_hook(host, HOOK_ENTER_FREEZE, RESULT_UNUSED);
}

void hook_exit_freeze(script_host *host) {
    fire_hook(host, HOOK_EXIT_FREEZE, RESULT_UNUSED);
}

int hook_key(script_host *host, int pressed, int key) {
    return fire_hook(host, pressed ? HOOK_KEY_DOWN : HOOK_KEY_UP, RESULT_USED, key);
}

int hook_mouse_button(script_host *host, int pressed, int button, int x, int y) {
    int slot = pressed ? HOOK_MOUSE_BUTTON_DOWN : HOOK_MOUSE_BUTTON_UP;
    return fire_hook(host, slot, RESULT_USED, button, x, y);
}

int hook_mouse_move(script_host *host, int x, int y) {
    return fire_hook(host, HOOK_MOUSE_MOVE, RESULT_USED, x, y);
}

void hook_player_select(script_host *host, int player) {
    fire_hook(host, HOOK_PLAYER_SELECT, RESULT_UNUSED, player);
}

void hook_joint_select(script_host *host, int player, int joint) {
    fire_hook(host, HOOK_JOINT_SELECT, RESULT_UNUSED, player, joint);
}

void hook_body_select(script_host *host, int player, int body) {
    fire_hook(host, HOOK_BODY_SELECT, RESULT_UNUSED, player, body);
}

void hook_draw2d(script_host *host) {
    fire_hook(host, HOOK_DRAW2D, RESULT_UNUSED);
}

void hook_draw3d(script_host *host) {
    fire_hook(host, HOOK_DRAW3D, RESULT_UNUSED);
}

void hook_play(script_host *host) {
    fire_hook(host, HOOK_PLAY, RESULT_UNUSED);
}

int hook_camera(script_host *host) {
    return fire_hook(host, HOOK_CAMERA, RESULT_USED);
}

int hook_console(script_host *host, const wchar16 *text, int kind) {
    if (!host || !host->lua || host->hooks[HOOK_CONSOLE] == EMPTY_HOOK) return 0;
    char line[CONSOLE_TEXT_SIZE] = {};
    wide_to_str(line, sizeof line, text);
    console_call call = {host->hooks[HOOK_CONSOLE], line, kind, 0};
    return call_host_work(host, {call_console_hook, &call}) == 0 ? call.answer : 0;
}
