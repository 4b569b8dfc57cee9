/*
 * Spends counted steps from the running call's budget, and fills a library table with C functions
 * wrapped as closures over the host.
 */
#include "script/script_work.h"

#include "script/script_host.h"

#include <lua.hpp>

void spend_work(script_work *work) {
    spend_script_budget(work->lua, work->steps * STEP_COST);
    work->steps = 0;
}

void replace_table_functions(script_host *host, const luaL_Reg *rows) {
    lua_State *lua = host->lua;
    for (const luaL_Reg *row = rows; row->name; ++row) {
        lua_pushlightuserdata(lua, host);
        lua_pushcclosure(lua, row->func, 1);
        // Index -2 is the table, just under the closure that this call pops.
        lua_setfield(lua, -2, row->name);
    }
}

void replace_library_functions(script_host *host, const char *library, const luaL_Reg *rows) {
    lua_getglobal(host->lua, library);
    replace_table_functions(host, rows);
    lua_pop(host->lua, 1);
}
