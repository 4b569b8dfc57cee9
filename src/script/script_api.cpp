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

void register_script_functions(script_host *host) {
    for (const script_function *const *table = script_function_tables; *table; ++table)
        for (const script_function *row = *table; row->name; ++row) {
            lua_pushlightuserdata(host->lua, host);
            lua_pushcclosure(host->lua, row->function, 1);
            lua_setglobal(host->lua, row->name);
        }
}

script_host *host_of(lua_State *lua) {
    return static_cast<script_host *>(lua_touserdata(lua, lua_upvalueindex(1)));
}
