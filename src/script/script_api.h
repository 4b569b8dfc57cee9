// The registration tables of the script functions: one table per family of functions, one
// row per function, its Lua global name and its host function, each ending at a null row. Opening
// the state registers every row as a global closure whose first upvalue is the host, so a
// function reaches the host through host_of; each call is spent from the running script call's
// budget first (FUNCTION_CALL_COST, script_host.h). A function is added by its row once it works;
// none is registered before. Main thread only.
#pragma once

struct lua_State;
struct script_host;

struct script_function {
    const char *name;
    int (*function)(lua_State *lua);
};

// The families' tables, ending at a null entry.
extern const script_function *const script_function_tables[];

// Every row of every table as a global of the host's state.
void register_script_functions(script_host *host);

// The host of a registered script function, from its upvalue.
script_host *host_of(lua_State *lua);
