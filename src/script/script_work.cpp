#include "script/script_work.h"

#include "script/script_host.h"

#include <lua.hpp>

void spend_work(script_work *work) {
    spend_script_budget(work->lua, work->steps * STEP_COST);
    work->steps = 0;
}

void replace_library_functions(script_host *host, const char *library, const luaL_Reg *rows) {
    lua_State *lua = host->lua;
    lua_getglobal(lua, library);
    for (const luaL_Reg *row = rows; row->name; ++row) {
        lua_pushlightuserdata(lua, host);
        lua_pushcclosure(lua, row->func, 1);
        lua_setfield(lua, -2, row->name);
    }
    lua_pop(lua, 1);
}
