#include "script/script_host.h"

#include "core/base/version.h"
#include "core/content/default_fighter.h"
#include "core/state/message_kinds.h"
#include "core/state/player_slot.h"
#include "platform/paths.h"
#include "script/script_api.h"
#include "script/script_strings.h"
#include "script/script_tables.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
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
    open_string_functions(host);
    open_table_functions(host);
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

// The message on top of the stack, for printing; an error object that is no string or
// number prints as such.
const char *error_text(lua_State *lua) {
    const char *text = lua_tostring(lua, -1);
    return text ? text : "(error object is not a string)";
}

// ---- the budget ----

// The count hook runs every BUDGET_TICK instructions and takes them from the budget: one
// hook call per tick keeps the cost of counting out of sight.
constexpr int BUDGET_TICK = 1000;
static_assert(SCRIPT_CALL_BUDGET % BUDGET_TICK == 0, "the budget is whole ticks");

// The registry key under which the state keeps its host, for the count hook of any thread.
const char HOST_KEY = 0;

script_host *registered_host(lua_State *lua) {
    lua_pushlightuserdata(lua, const_cast<char *>(&HOST_KEY));
    lua_rawget(lua, LUA_REGISTRYINDEX);
    auto *host = static_cast<script_host *>(lua_touserdata(lua, -1));
    lua_pop(lua, 1);
    return host;
}

void count_budget(lua_State *lua, lua_Debug *);

// The count hook of a thread, run every `every` instructions.
void count_every(lua_State *lua, int every) {
    lua_sethook(lua, count_budget, LUA_MASKCOUNT, every);
}

// The CPU time the calling thread has used, in nanoseconds.
long long thread_cpu_nanoseconds() {
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// Takes count from the host's running call: false once its budget is spent, which it is all
// once the call has used more than SCRIPT_CALL_CPU_TIME of CPU time (read once a tick spent,
// by whatever spends it). Outside a script call of the host (a test's own code) nothing is
// counted.
bool spend(script_host *host, long count) {
    if (!host || host->running == 0) return true;
    host->budget_left -= count;
    if (host->budget_left <= host->clock_due) {
        host->clock_due = host->budget_left - BUDGET_TICK;
        if (thread_cpu_nanoseconds() - host->call_started > SCRIPT_CALL_CPU_TIME)
            host->budget_left = 0;
    }
    return host->budget_left > 0;
}

// The budget's error, placed at the function of the stack level given. From here every
// instruction of the thread raises, so a script that catches the error finds it again at its
// next instruction, up to the call the game made.
[[noreturn]] void raise_spent(lua_State *lua, int level) {
    count_every(lua, 1);
    luaL_where(lua, level);
    lua_pushfstring(lua, "script ran past its budget of %d instructions",
                    static_cast<int>(SCRIPT_CALL_BUDGET));
    lua_concat(lua, 2);
    lua_error(lua);
    __builtin_unreachable(); // lua_error does not return
}

void count_budget(lua_State *lua, lua_Debug *) {
    const int counted = lua_gethookcount(lua);
    if (!spend(registered_host(lua), counted)) raise_spent(lua, 0); // the running function
    if (counted != BUDGET_TICK) count_every(lua, BUDGET_TICK);      // a new call after a spent one
}

// lua_pcall of the function below its arguments under the budget: the outermost call starts
// a whole budget, a call inside it spends what is left.
int budgeted_pcall(script_host *host, int arguments, int results) {
    if (host->running == 0) {
        // Lua 5.1 collects nothing when an allocation fails: the garbage a stopped or lazy
        // collector kept would fail this call and every later one. The host's collection
        // starts a stopped collector again.
        if (host->memory_used > SCRIPT_MEMORY_LIMIT / 2) lua_gc(host->lua, LUA_GCCOLLECT, 0);
        host->budget_left = SCRIPT_CALL_BUDGET;
        host->clock_due = SCRIPT_CALL_BUDGET - BUDGET_TICK;
        host->call_started = thread_cpu_nanoseconds();
        count_every(host->lua, BUDGET_TICK);
    }
    ++host->running;
    const int status = lua_pcall(host->lua, arguments, results, 0);
    --host->running;
    return status;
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
    std::fprintf(stderr, "PANIC: unprotected error in call to Lua API (%s)\n", error_text(lua));
    return 0;
}

// Loads and runs the file of a script name: 0, or 1 after printing why it failed.
int run_script_file(script_host *host, const char *name) {
    lua_State *lua = host->lua;
    // A lesson or the shop names its folder: "tutorial/tutorial1.lua".
    if (!check_plain_path(name, MK_FILE_NAME_MAX, "script name")) return 1;
    char joined[SCRIPT_PATH_SIZE];
    std::snprintf(joined, sizeof joined, "%s/%s", SCRIPT_DIR, name);
    char path[SCRIPT_PATH_SIZE];
    resolve_path_ignoring_case(joined, path, sizeof path);
    if (luaL_loadfile(lua, data_path(path)) == 0 && budgeted_pcall(host, 0, 0) == 0) return 0;
    std::fprintf(stderr, "Lua script error in file %s: %s\n", name, error_text(lua));
    lua_pop(lua, 1);
    return 1;
}

// Pushes the script's global function of name: false, with nothing pushed, when there is no
// such function.
bool push_script_global(lua_State *lua, const char *name) {
    lua_getglobal(lua, name);
    if (lua_isfunction(lua, -1)) return true;
    lua_pop(lua, 1);
    return false;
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

void free_script_host(script_host *host) {
    if (!host) return;
    close_scripting(host);
    delete host;
}

int open_lua_state(script_host *host) {
    host->memory_used = 0;
    host->lua = lua_newstate(allocate, host);
    if (!host->lua) {
        std::fputs("Lua script error: no memory for the Lua state\n", stderr);
        return host->error = 1;
    }
    lua_pushlightuserdata(host->lua, const_cast<char *>(&HOST_KEY));
    lua_pushlightuserdata(host->lua, host);
    lua_rawset(host->lua, LUA_REGISTRYINDEX);
    lua_atpanic(host->lua, report_panic);
    count_every(host->lua, BUDGET_TICK); // before any thread is made, so each one inherits it
    open_libraries(host);
    register_script_functions(host);
    set_constants(host->lua);
    clear_script_hooks(host);
    return load_script(host, STARTUP_SCRIPT);
}

void close_scripting(script_host *host) {
    if (!host->lua) return;
    lua_close(host->lua);
    host->lua = nullptr;
    for (int &hook : host->hooks) hook = EMPTY_HOOK;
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
    lua_pushstring(host->lua, argument);
    lua_setglobal(host->lua, "ARG1");
    host->error = run_script_file(host, name);
    return host->error;
}

void spend_script_budget(lua_State *lua, long count) {
    if (!spend(host_of(lua), count)) raise_spent(lua, 1); // the script that called
}

void remove_script_hooks(script_host *host, const char *set_name) {
    if (!host || !host->lua || !push_script_global(host->lua, "remove_hooks")) return;
    lua_pushstring(host->lua, set_name);
    call_script_function(host, 1, 0);
}

void announce_to_script(script_host *host, int number, const char *payload) {
    lua_State *lua = host ? host->lua : nullptr;
    if (!lua || !push_script_global(lua, "announce_callback")) return;
    lua_pushinteger(lua, number);
    lua_pushstring(lua, payload);
    if (budgeted_pcall(host, 2, 0) == 0) return;
    std::fprintf(stderr, "error running function `announce_callback': %s\n", error_text(lua));
    lua_pop(lua, 1);
}

int call_script_function(script_host *host, int arguments, int results) {
    int status = budgeted_pcall(host, arguments, results);
    if (status == 0) return 0;
    std::fprintf(stderr, "Lua script error: %s\n", error_text(host->lua));
    lua_pop(host->lua, 1);
    return status;
}

float get_table_number(lua_State *lua, const char *name) {
    lua_getfield(lua, -1, name);
    float value = static_cast<float>(lua_tonumber(lua, -1));
    lua_pop(lua, 1);
    return value;
}

void set_table_int(lua_State *lua, const char *key, int value) {
    lua_pushinteger(lua, value);
    lua_setfield(lua, -2, key);
}

void set_table_float(lua_State *lua, const char *key, float value) {
    lua_pushnumber(lua, value);
    lua_setfield(lua, -2, key);
}

void set_table_string(lua_State *lua, const char *key, const char *value) {
    lua_pushstring(lua, value);
    lua_setfield(lua, -2, key);
}
