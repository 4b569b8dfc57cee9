/*
 * Opens and closes a world with its Lua host, and reads Lua results back as C++ strings. error_of
 * wraps a call in an expression for value_of, which has run store that expression's text in the
 * global RESULT and then reads the global.
 */
#include "script_world_fixture.h"

#include "core/sim/world.h"
#include "test_env.h"

#include <lua.hpp>
#include <sys/stat.h>

void script_world::open_world() {
    mkdir("data", 0755);
    mkdir("data/script", 0755);
    write_file("data/script/startup.lua", "");
    ASSERT_EQ(init_world(), 0);
    host = create_script_host();
    ASSERT_NE(host, nullptr);
}

void script_world::close_world() {
    free_script_host(host);
    destroy_world();
}

void script_world::run(const std::string &code) {
    ASSERT_EQ(luaL_dostring(host->lua, code.c_str()), 0) << lua_tostring(host->lua, -1);
}

std::string script_world::value_of(const std::string &expression) {
    run("RESULT = tostring(" + expression + ")");
    lua_getglobal(host->lua, "RESULT");
    std::string text = lua_tostring(host->lua, -1);
    lua_pop(host->lua, 1);
    return text;
}

// The wrapper function returns nothing, so a call that succeeds makes pcall give only true.
// select(2, ...) is then empty, which counts as nil, and 'no error' takes its place.
std::string script_world::error_of(const std::string &call) {
    return value_of("select(2, pcall(function() " + call + " end)) or 'no error'");
}
