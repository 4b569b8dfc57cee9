// The work a library function of the scripts counts as it goes (a matcher's steps, a sort's
// comparisons), spent from the running script call's budget (spend_script_budget) a tick at a
// time, and what is left once the function is done. Past the budget the count raises the
// budget's error, inside the one library call. Main thread only.
#pragma once

struct lua_State;
struct luaL_Reg;
struct script_host;

// What a step costs in the budget's instructions: each function's step (its definition beside
// the function) takes about as long as an instruction.
inline constexpr long STEP_COST = 1;
// Steps counted before they are spent together.
inline constexpr long WORK_TICK = 1000;

struct script_work {
    lua_State *lua;
    long steps; // counted, not yet spent
};

// Spends what is counted.
void spend_work(script_work *work);

// Counts steps, spending them once a tick is full.
inline void count_work(script_work *work, long steps) {
    work->steps += steps;
    if (work->steps >= WORK_TICK) spend_work(work);
}

// Sets each function of the rows (ending at a null name) in the table on top of the stack, in
// place of what it held, as a closure over the host (its first upvalue, which
// spend_script_budget reads). The table stays.
void replace_table_functions(script_host *host, const luaL_Reg *rows);

// replace_table_functions in the global table library.
void replace_library_functions(script_host *host, const char *library, const luaL_Reg *rows);
