#include "script/script_api.h"

#include "script/api_draw.h"
#include "script/api_fighters.h"
#include "script/api_match.h"
#include "script/api_objects.h"
#include "script/script_host.h"

#include <lua.hpp>

const script_function *const script_function_tables[] = {
    match_functions, fighter_functions, object_functions, draw_functions, nullptr,
};

namespace {

// Every registered function: its call is spent from the budget, then its row's function runs
// (in this closure, whose first upvalue is the host and second the row).
int budgeted_call(lua_State *lua) {
    spend_script_budget(lua, FUNCTION_CALL_COST);
    return static_cast<const script_function *>(lua_touserdata(lua, lua_upvalueindex(2)))
        ->function(lua);
}

} // namespace

void register_script_functions(script_host *host) {
    for (const script_function *const *table = script_function_tables; *table; ++table)
        for (const script_function *row = *table; row->name; ++row) {
            lua_pushlightuserdata(host->lua, host);
            lua_pushlightuserdata(host->lua, const_cast<script_function *>(row));
            lua_pushcclosure(host->lua, budgeted_call, 2);
            lua_setglobal(host->lua, row->name);
        }
}
