// The Lua host: the record of the game's one Lua 5.1 state, the budget every script call runs
// under, the calls the game makes into the state, and the small table helpers the script
// functions share. Opening the state and loading scripts are script_state.h's.
//
// Every script call the game makes (a chunk run, a hook call, remove_hooks, an announcement)
// runs under a budget counted in Lua instructions: the script's own instructions, and for
// each call of a script function and what a drawing function draws, as many as take as long.
// Past SCRIPT_CALL_BUDGET the call fails like any script error, with the budget's message,
// and the game goes on. A call made from inside another (a hook a script function fires, a
// script it loads) spends what the outer call has left. Once the budget is spent every
// further instruction of the call raises again, so a script that catches the error (pcall,
// xpcall, a coroutine) cannot keep running.
//
// The host's own work on the state that may raise runs inside such a call too, protected and
// budgeted like the script's code (host_work): setting ARG1 and loading the file, looking
// remove_hooks and announce_callback up, copying a text into the state, releasing the hooks a
// load empties. A script may give the globals metamethods, or the thread a globals table of
// its own (setfenv(0, t)), which that work reaches: an error there is reported like any
// script error and a loop ends at the budget. Nothing the host does is raised outside a
// protected call (where Lua would end the program) or across the game's own code (a load or
// remove_hooks that a script's command makes, with the state full).
//
// A call also ends with the budget's error once it has used more than SCRIPT_CALL_CPU_TIME of
// the thread's CPU time after its first thousand instructions counted, whatever it counted:
// the backstop for work inside a library call that costs more than the budget charges for it
// (file writes, which are not counted, a scan over a table's empty slots in next or
// table.maxn, the comparison of long equal strings). It measures CPU work, not wall-clock
// time, so a busy machine does not end a call early; but where such a script ends depends on
// the machine's speed.
//
// The wall-clock time a call spends inside the script functions that may block the thread
// (run_cmd's game commands, such as a connect, and reset_server's line to the server) counts
// against it as well. While one runs, the thread's waits (platform/wait_deadline.h) last at
// most what the call may still spend of SCRIPT_CALL_BLOCKED_TIME, so a connect that would wait
// its whole time-out fails as timed out there; once the call has spent it all, every further
// such function fails at once with the budget's error, and so does the call.
//
// While a script call runs, what the Lua state takes is spent from its budget too
// (KILOBYTE_COST), so the work of a library call that copies or fills memory counts; the
// state holds at most SCRIPT_MEMORY_LIMIT bytes, and an allocation past it fails, so the call
// ends with Lua's "not enough memory" like any script error. So does a block of a kilobyte or
// more for a call whose budget is spent: a library call that fills memory stops there, before
// the next instruction raises the budget's error. The host's own work between calls is never
// refused. Lua 5.1 has no emergency collection, so an outermost call that starts with more
// than half the room its host's last collection left in use first has the host collect the
// garbage (not from its budget): a collector a script stopped ("stop" holds until then) or
// made lazy cannot leave the state full, and a script that keeps much live data is collected
// only as its garbage fills that room, not at every call. Main thread only.
#pragma once

#include "script/hook_slots.h"

#include <cstddef>

struct lua_State;

struct script_host {
    lua_State *lua;             // null until opened and after close_scripting
    int error;                  // 1 when the last load_script failed, else 0
    int hooks[HOOK_SLOT_COUNT]; // registry references, EMPTY_HOOK for an empty slot
    int running;                // script calls running, the outermost one included
    long budget_left;           // instructions the outermost running call may still spend
    size_t memory_used;         // bytes the Lua state holds
    size_t memory_collected;    // bytes it held after the host's last collection
    long clock_due;             // budget_left at which the call's CPU time is read next
    long long first_tick;       // the thread's CPU time (ns) at the call's first tick, -1 before
    long long blocked;          // ns the call spent inside blocking script functions so far
    int blocking;               // blocking script functions running, nested ones included
    long long blocking_since;   // the steady clock (ns) when the outermost of them began
    long long deadline_before;  // the thread's wait deadline before it
};

// The bytes the Lua state may hold while a script call runs: 64 MB. The state opened with
// its functions and constants holds 56 KB; the most it held while the lessons and the shop
// were played whole by their road tests was 178 KB, and 165 KB in the script tests: the
// limit is over 350 times that.
inline constexpr size_t SCRIPT_MEMORY_LIMIT = size_t(64) << 20;

// The Lua instructions one script call may spend. The largest call of the lessons, the shop
// and the bundled scripts, played whole by their road tests, spends 49,652 (402 instructions,
// 37 function calls and 49 glyphs drawn): the budget is 40 times that. At about 20 ns an
// instruction (under software OpenGL, where the costs below were measured) a call that spends
// it all takes some 40 ms; a hook of 200,000 draw_quad calls, over 10 s a frame before, stops
// after about 2,000 of them.
inline constexpr long SCRIPT_CALL_BUDGET = 2000000;

// The CPU time one script call may use, in nanoseconds: 0.25 s. The largest call of the
// lessons and the shop played whole by their road tests used 6 ms, and a call that spends the
// whole budget 10 to 46 ms in the script tests: the bound is 40 times the first and 5 times
// the last, so the budget ends any call that counts its work.
inline constexpr long long SCRIPT_CALL_CPU_TIME = 250000000;

// The wall-clock time one script call may spend inside script functions that can block, in
// nanoseconds: 0.25 s, the CPU-time bound's, so that a call that uses up both still ends
// within about half a second. A connect over the loopback or a LAN takes well under a
// millisecond, one to a server on another continent a round trip of 0.1 to 0.3 s: a script's
// connect to the farthest servers can time out here, where the player's own connects, which
// no script call bounds, wait their whole time-out.
inline constexpr long long SCRIPT_CALL_BLOCKED_TIME = 250000000;

// What the budget counts beside the script's own instructions, each as the instructions that
// take as long.
enum script_cost : long {
    FUNCTION_CALL_COST = 1000, // any script function: a quad of one pixel takes 12 us
    GLYPH_COST = 250,          // each byte of a text drawn: a glyph takes 4.8 us
    DISK_QUAD_COST = 15,       // each slice of each loop of a disk: 0.3 us
    HUNDRED_PIXELS_COST = 3,   // each 100 pixels of the window a 2D quad or disk may cover:
                               // a quad over a 960 x 540 window takes 248 us
    KILOBYTE_COST = 64,        // each KB the Lua state takes (a string, a table, a buffer
                               // grown): filling it takes as long as 64 instructions (16 MB
                               // copied in 4.2 ms, against 3.3 ns an instruction)
};

// In a script function: takes count instructions from the budget of the running script call
// (nothing outside one); past the budget raises the budget's error.
void spend_script_budget(lua_State *lua, long count);
// The same for the host given, where the running function need not be one of its own (the
// reader of the host's own load of a script file).
void spend_host_budget(script_host *host, lua_State *lua, long count);

// In a script function: work(text), which may block the thread, with its wall-clock time
// counted against the running script call (see above); raises the budget's error instead,
// at once, when the call has spent SCRIPT_CALL_BLOCKED_TIME. Outside a script call of the host
// the work just runs.
void run_blocking_work(lua_State *lua, void (*work)(const char *text), const char *text);

// The directory scripts are loaded from.
inline constexpr const char *SCRIPT_DIR = "data/script";

// Closes the state (close_scripting) and frees the host; null is ignored.
void free_script_host(script_host *host);

// Closes the Lua state (the hooks' references go with it); the host's slots become empty.
void close_scripting(script_host *host);

// The script's global remove_hooks(set_name), when it is a function; an error (in the
// function or in looking it up) is printed as by call_host_work.
void remove_script_hooks(script_host *host, const char *set_name);

// The script's global announce_callback(number, payload), when it is a function: the game
// server's "ANNOUNCE" line. Without the function nothing happens; an error prints "error
// running function `announce_callback': %s" and play goes on.
void announce_to_script(script_host *host, int number, const char *payload);

// The protected call of the function below its arguments on the stack (no message
// handler), under the budget: 0, or the non-zero status after printing "Lua script error: %s"
// and popping the message. What the caller pushed must be what cannot raise (a registry
// reference, numbers); anything else is pushed by host work (below).
int call_script_function(script_host *host, int arguments, int results);

// A piece of the host's own work on the state: run(lua, data) as the body of a C function,
// which may read and write the script's globals and tables, push texts and call the script's
// functions (lua_call, whose errors end the work). What it finds it keeps in data: nothing it
// leaves on the stack stays.
struct host_work {
    void (*run)(lua_State *lua, void *data);
    void *data;
};

// The work in a protected call under the budget, as call_script_function calls a function:
// the outermost call starts a whole budget, a call inside it spends what is left. 0, or the
// non-zero status with the error message on top.
int budgeted_work(script_host *host, const host_work &work);

// budgeted_work, printing "Lua script error: %s" and popping the message on failure.
int call_host_work(script_host *host, const host_work &work);

// Field name of the table on top of the stack as a number (0 when not numeric); the value
// is popped, the table stays.
float get_table_number(lua_State *lua, const char *name);

// The table on top of the stack takes key = value; the table stays on top.
void set_table_int(lua_State *lua, const char *key, int value);
void set_table_float(lua_State *lua, const char *key, float value);
void set_table_string(lua_State *lua, const char *key, const char *value);

// The host of a registered script function (or a library function put in the state's
// place), from its first upvalue.
script_host *host_of(lua_State *lua);

// For opening the state (script_state.h): the state keeps its host where the budget's count
// hook finds it, and the count hook is set (before any thread is made, so each one inherits
// it).
void watch_script_budget(script_host *host);

// The most of a script error's message that is printed: a script that raised a message of
// 16 MB in every frame wrote gigabytes to the error stream in seconds.
inline constexpr size_t SCRIPT_ERROR_SHOWN = 1024;

struct script_error_message {
    char text[SCRIPT_ERROR_SHOWN + 40]; // room for the mark of a cut and the terminator
};

// The message on top of the stack as every script error prints it: an error object that is no
// string or number prints as such, and a message longer than SCRIPT_ERROR_SHOWN bytes keeps
// that many, then "... (N bytes cut)". The state is not changed (a number is not made a
// string there). The result lives until the end of the full expression, so it serves as a
// printf argument: script_error_text(lua).text.
script_error_message script_error_text(lua_State *lua);
