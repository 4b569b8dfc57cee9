#include "script/script_state.h"

#include "core/base/version.h"
#include "core/content/default_fighter.h"
#include "core/state/message_kinds.h"
#include "core/state/player_slot.h"
#include "platform/paths.h"
#include "script/script_api.h"
#include "script/script_chunks.h"
#include "script/script_files.h"
#include "script/script_hooks.h"
#include "script/script_strings.h"
#include "script/script_tables.h"
#include "script/script_work.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <lua.hpp>
#include <new>

namespace {

// What "%64s %32s" reads of a load's text: the script name and its argument.
constexpr int SCRIPT_NAME_SIZE = 65;
constexpr int SCRIPT_ARGUMENT_SIZE = 33;
constexpr int SCRIPT_PATH_SIZE = 128;
// A part name as the constant tables copy it before upper-casing.
constexpr int PART_NAME_SIZE = 32;

// A row of a constant table: a name and its value, ending at a null name.
struct named_value {
    const char *name;
    int value;
};

// The joint states a script sets.
const named_value joint_states[] = {
    {"FORWARD", MOTOR_FWD}, {"BACK", MOTOR_BACK},  {"HOLD", MOTOR_HOLD},
    {"RELAX", MOTOR_RELAX}, {nullptr, MOTOR_NONE},
};

// The renderer's font numbers (big 0, small 1, medium 2).
const named_value fonts[] = {
    {"BIG", 0},
    {"MEDIUM", 2},
    {"SMALL", 1},
    {nullptr, 0},
};

const named_value message_kinds[] = {
    {"NONE", MSG_NONE}, {"SERVER", MSG_SERVER}, {"URL", MSG_URL},    {"INGAME", MSG_INGAME},
    {"USER", MSG_USER}, {"PLAYER", MSG_PLAYER}, {nullptr, MSG_NONE},
};

// The libraries a script sees, in the order they open.
const lua_CFunction library_openers[] = {luaopen_base, luaopen_math, luaopen_string, luaopen_table,
                                         luaopen_io};

void set_constant_table(lua_State *lua, const char *global, const named_value *rows) {
    lua_newtable(lua);
    for (const named_value *row = rows; row->name; ++row) set_table_int(lua, row->name, row->value);
    lua_setglobal(lua, global);
}

// A global table of the part names upper-cased, each mapped to its index.
template <typename Def>
void set_part_table(lua_State *lua, const char *global, const Def *table, int count) {
    lua_newtable(lua);
    for (int index = 0; index < count; ++index) {
        char name[PART_NAME_SIZE];
        std::snprintf(name, sizeof name, "%s", table[index].name);
        for (char *c = name; *c; ++c) *c = static_cast<char>(std::toupper((unsigned char)*c));
        set_table_int(lua, name, index);
    }
    lua_setglobal(lua, global);
}

// xpcall(f, handler). The base library's own calls the handler while the error is being
// raised, where no hook runs, so a handler could run for ever past the budget; this one calls
// it once the failed call has unwound, counted like any code. A script sees the same results
// (without the debug library it cannot look at the stack the error left), and an error in
// the handler is what xpcall returns.
int xpcall_after_unwinding(lua_State *lua) {
    luaL_checkany(lua, 2);
    lua_settop(lua, 2);
    lua_insert(lua, 1); // the handler under the function
    if (lua_pcall(lua, 0, LUA_MULTRET, 0) == 0) {
        lua_pushboolean(lua, 1);
        lua_replace(lua, 1);
        return lua_gettop(lua);
    }
    lua_pushvalue(lua, 1);
    lua_insert(lua, 2); // the handler, the handler, the error
    lua_pcall(lua, 1, 1, 0);
    lua_pushboolean(lua, 0);
    lua_replace(lua, 1);
    return 2;
}

// The collector's options as the base library names them, and what each asks of lua_gc.
const char *const collector_options[] = {"stop", "restart",  "collect",    "count",
                                         "step", "setpause", "setstepmul", nullptr};
const int collector_requests[] = {LUA_GCSTOP, LUA_GCRESTART,  LUA_GCCOLLECT,   LUA_GCCOUNT,
                                  LUA_GCSTEP, LUA_GCSETPAUSE, LUA_GCSETSTEPMUL};

// A script may make the collector lazier than Lua's default pace, never busier: a collection
// that starts again at once ("setpause" below 200), or steps that each do more work for a
// kilobyte allocated ("setstepmul" above 200, or 0, a whole collection a step), would make
// every allocation cost more than the budget counts for it.
constexpr int LEAST_PAUSE = LUAI_GCPAUSE;
constexpr int LEAST_STEP_MULTIPLIER = 1;
constexpr int MOST_STEP_MULTIPLIER = LUAI_GCMUL;

// collectgarbage(option, value), as the base library's, except that a collection ("collect",
// "step") first spends from the budget what the state holds, which it marks and sweeps
// (KILOBYTE_COST), and that the pace stays within the bounds above.
int collect_garbage(lua_State *lua) {
    const int request = collector_requests[luaL_checkoption(lua, 1, "collect", collector_options)];
    int value = luaL_optint(lua, 2, 0);
    if (request == LUA_GCCOLLECT || request == LUA_GCSTEP)
        spend_script_budget(lua,
                            static_cast<long>(host_of(lua)->memory_used / 1024 * KILOBYTE_COST));
    if (request == LUA_GCSETPAUSE) value = std::max(value, LEAST_PAUSE);
    if (request == LUA_GCSETSTEPMUL)
        value = std::clamp(value, LEAST_STEP_MULTIPLIER, MOST_STEP_MULTIPLIER);
    const int result = lua_gc(lua, request, value);
    if (request == LUA_GCCOUNT)
        lua_pushnumber(lua, result + lua_Number(lua_gc(lua, LUA_GCCOUNTB, 0)) / 1024);
    else if (request == LUA_GCSTEP)
        lua_pushboolean(lua, result);
    else
        lua_pushnumber(lua, result);
    return 1;
}

// math.random([m [, n]]), as the math library's, except that the interval's size n - m + 1 is
// reckoned as a number: the library's own reckons it as an int, which overflows past 2^31
// values, so that math.random(0, 2^31 - 1) gave numbers below 0 and math.random(-2^31, 2^31 - 1)
// always -2^31. The same rand() draws give the same results otherwise.
int random_number(lua_State *lua) {
    // The '%' keeps r below 1 where rand() may reach RAND_MAX.
    const lua_Number r = lua_Number(std::rand() % RAND_MAX) / lua_Number(RAND_MAX);
    switch (lua_gettop(lua)) {
    case 0:
        lua_pushnumber(lua, r);
        return 1;
    case 1: {
        const int last = luaL_checkint(lua, 1);
        luaL_argcheck(lua, 1 <= last, 1, "interval is empty");
        lua_pushnumber(lua, std::floor(r * last) + 1);
        return 1;
    }
    case 2: {
        const int first = luaL_checkint(lua, 1);
        const int last = luaL_checkint(lua, 2);
        luaL_argcheck(lua, first <= last, 2, "interval is empty");
        lua_pushnumber(lua, std::floor(r * (lua_Number(last) - first + 1)) + first);
        return 1;
    }
    default:
        return luaL_error(lua, "wrong number of arguments");
    }
}

const luaL_Reg math_functions[] = {{"random", random_number}, {nullptr, nullptr}};

// The files' methods move to a table of their own, and getmetatable of a file gives false: a
// script reads and calls the methods as before, but cannot reach the metatable the files share
// to set a __gc there.
void hide_file_metatable(lua_State *lua) {
    luaL_getmetatable(lua, LUA_FILEHANDLE);
    lua_newtable(lua);
    for (lua_pushnil(lua); lua_next(lua, -3); lua_pop(lua, 1)) {
        lua_pushvalue(lua, -2);
        lua_pushvalue(lua, -2);
        lua_rawset(lua, -5);
    }
    lua_pushnil(lua);
    lua_setfield(lua, -2, "__index"); // the metatable itself
    lua_setfield(lua, -2, "__index");
    lua_pushboolean(lua, 0);
    lua_setfield(lua, -2, "__metatable");
    lua_pop(lua, 1);
}

void open_libraries(script_host *host) {
    lua_State *lua = host->lua;
    for (lua_CFunction opener : library_openers) {
        lua_pushcfunction(lua, opener);
        lua_call(lua, 0, 0);
    }
    lua_register(lua, "xpcall", xpcall_after_unwinding);
    lua_pushlightuserdata(lua, host);
    lua_pushcclosure(lua, collect_garbage, 1);
    lua_setglobal(lua, "collectgarbage");
    // A proxy's metatable is the script's own, and so would be its __gc.
    lua_pushnil(lua);
    lua_setglobal(lua, "newproxy");
    hide_file_metatable(lua);
    open_chunk_functions(host);
    open_string_functions(host);
    open_table_functions(host);
    replace_library_functions(host, "math", math_functions);
    open_file_functions(host);
    // A script starts no programs.
    lua_getglobal(lua, "io");
    lua_pushnil(lua);
    lua_setfield(lua, -2, "popen");
    lua_pop(lua, 1);
}

void set_constants(lua_State *lua) {
    lua_pushstring(lua, MK_VERSION_TEXT);
    lua_setglobal(lua, "MULKEVAN_VERSION");
    set_part_table(lua, "JOINTS", default_joint_table, JOINT_COUNT);
    set_constant_table(lua, "JOINT_STATE", joint_states);
    set_part_table(lua, "BODYPARTS", default_body_table, BODY_COUNT);
    set_constant_table(lua, "FONTS", fonts);
    set_constant_table(lua, "MSGTYPE", message_kinds);
}

// ---- the memory ----

// The most a call whose budget is spent may still be given at once: enough for the budget's
// error message or a coroutine, not for a library call that goes on filling memory until the
// next instruction finds the budget spent.
constexpr size_t SPENT_CALL_BLOCK = 1024;

// Whether a running call may grow the state by bytes, which are then spent from its budget.
bool take_memory(script_host *host, size_t bytes) {
    if (host->memory_used + bytes > SCRIPT_MEMORY_LIMIT) return false;
    if (host->budget_left <= 0 && bytes >= SPENT_CALL_BLOCK) return false;
    host->budget_left -= static_cast<long>(bytes * KILOBYTE_COST / 1024);
    return true;
}

// The state's allocator (data: the host). A block refused makes Lua raise "not enough memory";
// one that shrinks is never refused (Lua counts on it).
void *allocate(void *data, void *block, size_t old_size, size_t new_size) {
    auto *host = static_cast<script_host *>(data);
    if (new_size == 0) {
        std::free(block);
        host->memory_used -= old_size;
        return nullptr;
    }
    if (host->running > 0 && new_size > old_size && !take_memory(host, new_size - old_size))
        return nullptr;
    void *moved = std::realloc(block, new_size);
    if (moved) host->memory_used = host->memory_used - old_size + new_size;
    return moved;
}

// An error outside any protected call, after which Lua ends the program: the host makes
// none, so this says only what went wrong, as the standard state's handler does.
int report_panic(lua_State *lua) {
    std::fprintf(stderr, "PANIC: unprotected error in call to Lua API (%s)\n",
                 script_error_text(lua).text);
    return 0;
}

// A script file's run: its host, its argument and its path.
struct script_run {
    script_host *host;
    const char *argument;
    const char *path;
};

// The host's work of a script's run: ARG1 set (the script's globals may refuse it), the file
// loaded and run.
void run_script(lua_State *lua, void *data) {
    const auto &run = *static_cast<const script_run *>(data);
    lua_pushstring(lua, run.argument);
    lua_setglobal(lua, "ARG1");
    if (load_counted_file(run.host, run.path) != 0) lua_error(lua);
    lua_call(lua, 0, 0);
}

// Sets ARG1 to argument, then loads and runs the file of a script name: 0, or 1 after
// printing why it failed.
int run_script_file(script_host *host, const char *name, const char *argument) {
    lua_State *lua = host->lua;
    // A lesson or the shop names its folder: "tutorial/tutorial1.lua".
    if (!check_plain_path(name, MK_FILE_NAME_MAX, "script name")) return 1;
    char joined[SCRIPT_PATH_SIZE];
    std::snprintf(joined, sizeof joined, "%s/%s", SCRIPT_DIR, name);
    char path[SCRIPT_PATH_SIZE];
    resolve_path_ignoring_case(joined, path, sizeof path);
    script_run run = {host, argument, data_path(path)};
    if (budgeted_work(host, {run_script, &run}) == 0) return 0;
    std::fprintf(stderr, "Lua script error in file %s: %s\n", name, script_error_text(lua).text);
    lua_pop(lua, 1);
    return 1;
}

} // namespace

script_host *create_script_host() {
    script_host *host = new (std::nothrow) script_host{};
    if (!host) return nullptr;
    for (int &hook : host->hooks) hook = EMPTY_HOOK;
    open_lua_state(host);
    if (host->lua) return host;
    delete host;
    return nullptr;
}

int open_lua_state(script_host *host) {
    host->memory_used = 0;
    host->memory_collected = 0;
    host->lua = lua_newstate(allocate, host);
    if (!host->lua) {
        std::fputs("Lua script error: no memory for the Lua state\n", stderr);
        return host->error = 1;
    }
    lua_atpanic(host->lua, report_panic);
    watch_script_budget(host);
    open_libraries(host);
    register_script_functions(host);
    set_constants(host->lua);
    clear_script_hooks(host);
    return load_script(host, STARTUP_SCRIPT);
}

int load_script(script_host *host, const char *text) {
    if (!host || !host->lua) return 1;
    host->error = 0;
    char name[SCRIPT_NAME_SIZE] = "";
    char argument[SCRIPT_ARGUMENT_SIZE] = "";
    std::sscanf(text ? text : "", "%64s %32s", name, argument);
    if (std::strcmp(name, STARTUP_SCRIPT) != 0) {
        clear_script_hooks(host);
        load_script(host, STARTUP_SCRIPT);
    }
    host->error = run_script_file(host, name, argument);
    return host->error;
}
