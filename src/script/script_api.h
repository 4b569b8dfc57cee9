// The registration tables of the script functions: one table per family of functions, one
// row per function (script_function.h), its Lua global name and its host function, each
// ending at a null row. Opening the state registers every row as a global closure whose first
// upvalue is the host, so a function reaches the host through host_of (script_host.h); each
// call is spent from the running script call's budget first (FUNCTION_CALL_COST,
// script_host.h). A function is added by its row once it works; none is registered before.
// Main thread only.
#pragma once

#include "script/script_function.h"

struct script_host;

// The families' tables, ending at a null entry.
extern const script_function *const script_function_tables[];

// Every row of every table as a global of the host's state.
void register_script_functions(script_host *host);
