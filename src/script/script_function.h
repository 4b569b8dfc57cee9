// A row of a registration table of the script functions (script_api.h): its Lua global name
// and its host function.
#pragma once

struct lua_State;

struct script_function {
    const char *name;
    int (*function)(lua_State *lua);
};
