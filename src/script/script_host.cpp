#include "script/script_host.h"

#include "platform/wait_deadline.h"

#include <cstdio>
#include <ctime>
#include <lua.hpp>

namespace {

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
// once the call has used more than SCRIPT_CALL_CPU_TIME of CPU time since its first tick
// (read once a tick spent, by whatever spends it). The clock is first read at that tick, not
// at the call's start: reading it costs about as much as a short hook, and most calls end
// before their first tick. Outside a script call of the host (a test's own code) nothing is
// counted.
bool spend(script_host *host, long count) {
    if (!host || host->running == 0) return true;
    host->budget_left -= count;
    if (host->budget_left <= host->clock_due) {
        host->clock_due = host->budget_left - BUDGET_TICK;
        const long long now = thread_cpu_nanoseconds();
        if (host->first_tick < 0)
            host->first_tick = now;
        else if (now - host->first_tick > SCRIPT_CALL_CPU_TIME)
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

// The host's work of its light userdata argument, as a C function.
int run_host_work(lua_State *lua) {
    const auto *work = static_cast<const host_work *>(lua_touserdata(lua, 1));
    lua_pop(lua, 1);
    work->run(lua, work->data);
    return 0;
}

// A script call begins: the outermost call starts a whole budget, a call inside it spends what
// is left.
void begin_call(script_host *host) {
    if (host->running == 0) {
        // Lua 5.1 collects nothing when an allocation fails: the garbage a stopped or lazy
        // collector kept would fail this call and every later one. The host collects once
        // half the room its last collection left is used (which starts a stopped collector
        // again), so live data near the limit is not marked anew at every call.
        const size_t room = SCRIPT_MEMORY_LIMIT > host->memory_collected
                                ? SCRIPT_MEMORY_LIMIT - host->memory_collected
                                : 0;
        if (host->memory_used > host->memory_collected + room / 2) {
            lua_gc(host->lua, LUA_GCCOLLECT, 0);
            host->memory_collected = host->memory_used;
        }
        host->budget_left = SCRIPT_CALL_BUDGET;
        host->clock_due = SCRIPT_CALL_BUDGET - BUDGET_TICK;
        host->first_tick = -1;
        host->blocked = 0;
        count_every(host->lua, BUDGET_TICK);
    }
    ++host->running;
}

// A script call ends.
void end_call(script_host *host) {
    if (--host->running == 0 && host->blocking > 0) {
        // An error that unwound a blocking script function before its end (one the host
        // raised inside the work outside a protected call of its own) ends it here.
        host->blocking = 0;
        set_wait_deadline(host->deadline_before);
    }
}

// lua_pcall of the function below its arguments under the budget.
int budgeted_pcall(script_host *host, int arguments, int results) {
    begin_call(host);
    const int status = lua_pcall(host->lua, arguments, results, 0);
    end_call(host);
    return status;
}

// status, after printing a failed call's message ("Lua script error: %s") and popping it.
int reported(lua_State *lua, int status) {
    if (status == 0) return 0;
    std::fprintf(stderr, "Lua script error: %s\n", script_error_text(lua).text);
    lua_pop(lua, 1);
    return status;
}

// A script's global function called with its arguments (a number when there is one, then a
// text), when the global is a function.
struct global_call {
    const char *name;
    const int *number; // null: none
    const char *text;
};

void call_global(lua_State *lua, void *data) {
    const auto &call = *static_cast<const global_call *>(data);
    lua_getglobal(lua, call.name);
    if (!lua_isfunction(lua, -1)) return;
    if (call.number) lua_pushinteger(lua, *call.number);
    lua_pushstring(lua, call.text);
    lua_call(lua, call.number ? 2 : 1, 0);
}

} // namespace

script_error_message script_error_text(lua_State *lua) {
    script_error_message shown;
    // A number is written as Lua writes it, but not made a string in the state, which may be
    // full (a failed call inside a script's call) and raise where nothing catches it.
    if (lua_type(lua, -1) == LUA_TNUMBER) {
        std::snprintf(shown.text, sizeof shown.text, LUA_NUMBER_FMT, lua_tonumber(lua, -1));
        return shown;
    }
    size_t length = 0;
    const char *text = lua_tolstring(lua, -1, &length);
    if (!text)
        std::snprintf(shown.text, sizeof shown.text, "(error object is not a string)");
    else if (length <= SCRIPT_ERROR_SHOWN)
        std::snprintf(shown.text, sizeof shown.text, "%s", text);
    else
        std::snprintf(shown.text, sizeof shown.text, "%.*s... (%zu bytes cut)",
                      static_cast<int>(SCRIPT_ERROR_SHOWN), text, length - SCRIPT_ERROR_SHOWN);
    return shown;
}

script_host *host_of(lua_State *lua) {
    return static_cast<script_host *>(lua_touserdata(lua, lua_upvalueindex(1)));
}

void watch_script_budget(script_host *host) {
    lua_pushlightuserdata(host->lua, const_cast<char *>(&HOST_KEY));
    lua_pushlightuserdata(host->lua, host);
    lua_rawset(host->lua, LUA_REGISTRYINDEX);
    count_every(host->lua, BUDGET_TICK);
}

int budgeted_work(script_host *host, const host_work &work) {
    begin_call(host);
    // lua_cpcall makes the work's C function inside the protected call: nothing that may fail
    // for want of memory comes before it.
    const int status = lua_cpcall(host->lua, run_host_work, const_cast<host_work *>(&work));
    end_call(host);
    return status;
}

void free_script_host(script_host *host) {
    if (!host) return;
    close_scripting(host);
    delete host;
}

void close_scripting(script_host *host) {
    if (!host->lua) return;
    lua_close(host->lua);
    host->lua = nullptr;
    for (int &hook : host->hooks) hook = EMPTY_HOOK;
}

void spend_script_budget(lua_State *lua, long count) {
    spend_host_budget(host_of(lua), lua, count);
}

void spend_host_budget(script_host *host, lua_State *lua, long count) {
    if (!spend(host, count)) raise_spent(lua, 1); // the script that called
}

void run_blocking_work(lua_State *lua, void (*work)(const char *text), const char *text) {
    script_host *host = host_of(lua);
    if (host->running == 0) {
        work(text);
        return;
    }
    const long long now = steady_nanoseconds();
    const long long spent = host->blocked + (host->blocking > 0 ? now - host->blocking_since : 0);
    if (spent >= SCRIPT_CALL_BLOCKED_TIME) {
        host->budget_left = 0;
        raise_spent(lua, 1); // the script that called
    }
    if (host->blocking++ == 0) {
        host->blocking_since = now;
        host->deadline_before = set_wait_deadline(now + SCRIPT_CALL_BLOCKED_TIME - host->blocked);
    }
    work(text);
    if (--host->blocking == 0) {
        host->blocked += steady_nanoseconds() - host->blocking_since;
        set_wait_deadline(host->deadline_before);
    }
}

void remove_script_hooks(script_host *host, const char *set_name) {
    if (!host || !host->lua) return;
    global_call call = {"remove_hooks", nullptr, set_name};
    call_host_work(host, {call_global, &call});
}

void announce_to_script(script_host *host, int number, const char *payload) {
    lua_State *lua = host ? host->lua : nullptr;
    if (!lua) return;
    global_call call = {"announce_callback", &number, payload};
    if (budgeted_work(host, {call_global, &call}) == 0) return;
    std::fprintf(stderr, "error running function `announce_callback': %s\n",
                 script_error_text(lua).text);
    lua_pop(lua, 1);
}

int call_script_function(script_host *host, int arguments, int results) {
    return reported(host->lua, budgeted_pcall(host, arguments, results));
}

int call_host_work(script_host *host, const host_work &work) {
    return reported(host->lua, budgeted_work(host, work));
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
