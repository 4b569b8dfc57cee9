// The Lua host: the one Lua 5.1 state of the game, the constant tables it sets, and the
// loading of scripts from "data/script/".
//
// The state opens the base, math, string, table and io libraries (io without io.popen; os
// is never opened), registers the script functions of the registration table, sets the
// constants MULKEVAN_VERSION, JOINTS, JOINT_STATE, BODYPARTS, FONTS and MSGTYPE, and runs
// "startup.lua". Every other script load empties the hooks and runs "startup.lua" again
// first, so the start-up script can install its hooks anew. A script name passes the
// plain-name check before anything is opened; a script that fails to load or raises an
// error prints its message on the standard error stream, sets the error flag and leaves the
// state usable: nothing a script does ends the program. Main thread only.
#pragma once

#include "script/script_hooks.h"

struct lua_State;

struct script_host {
    lua_State *lua;             // null until opened and after close_scripting
    int error;                  // 1 when the last load_script failed, else 0
    int hooks[HOOK_SLOT_COUNT]; // registry references, EMPTY_HOOK for an empty slot
};

// The script every load runs first, and the directory scripts are loaded from.
inline constexpr const char *STARTUP_SCRIPT = "startup.lua";
inline constexpr const char *SCRIPT_DIR = "data/script";

// A host with its state opened and "startup.lua" run (a failed start-up script is reported
// and the host is still made). Null only when no Lua state could be created.
script_host *create_script_host();
// Closes the state (close_scripting) and frees the host; null is ignored.
void free_script_host(script_host *host);

// The state opened as above on a host whose state is closed: the result of the final
// load_script ("startup.lua"), or 1 when no state could be created.
int open_lua_state(script_host *host);
// Closes the Lua state (the hooks' references go with it); the host's slots become empty.
void close_scripting(script_host *host);

// Loads and runs text: a script name, optionally a blank and an argument (at most 64 and 32
// characters). Sets ARG1 to the argument (empty when none). The error flag: 0 success, 1
// when the name was refused, or the file could not be loaded or raised an error. A null
// host or text fails.
int load_script(script_host *host, const char *text);

// The script's global remove_hooks(set_name) in a protected call; an error is printed.
void remove_script_hooks(script_host *host, const char *set_name);

// The script's global announce_callback(number, payload), when it is a function, in a
// protected call: the game server's "ANNOUNCE" line. Without the function nothing happens;
// an error prints "error running function `announce_callback': %s" and play goes on.
void announce_to_script(script_host *host, int number, const char *payload);

// The protected call of the function below its arguments on the stack (no message
// handler): 0, or the non-zero status after printing "Lua script error: %s" and popping the
// message.
int call_script_function(lua_State *lua, int arguments, int results);

// Field name of the table on top of the stack as a number (0 when not numeric); the value
// is popped, the table stays.
float get_table_number(lua_State *lua, const char *name);

// The table on top of the stack takes key = value; the table stays on top.
void set_table_int(lua_State *lua, const char *key, int value);
void set_table_float(lua_State *lua, const char *key, float value);
void set_table_string(lua_State *lua, const char *key, const char *value);
