// The game's Lua state on a host (script_host.h): its opening and the loading of scripts
// from "data/script/".
//
// The state opens the base, math, string, table and io libraries (io without io.popen; os
// is never opened), registers the script functions of the registration table, sets the
// constants MULKEVAN_VERSION, JOINTS, JOINT_STATE, BODYPARTS, FONTS and MSGTYPE, and runs
// "startup.lua". Every other script load empties the hooks and runs "startup.lua" again
// first, so the start-up script can install its hooks anew. A script name passes the
// plain-name check before anything is opened; a script that fails to load or raises an
// error prints its message on the standard error stream, sets the error flag and leaves the
// state usable: nothing a script does ends the program.
//
// No script sets a __gc, which Lua runs with the hooks off, where no budget holds: the base
// library comes without newproxy, and getmetatable of a file gives false (the files' methods
// work as before). The string library's pattern functions and string.rep are those of
// script_strings.h, the table library's sort, insert, remove, maxn and concat those of
// script_tables.h, and io.open, io.lines, io.input, io.output, io.read and the files' read and
// lines those of script_files.h (regular files only, no standard stream read), which count
// their work in the budget; collectgarbage spends what the state holds before a collection,
// and lets a script make the collector lazier than Lua's default pace (200, 200), never
// busier.
//
// The state's allocator spends what the state takes from the running call's budget and holds
// it within SCRIPT_MEMORY_LIMIT (script_host.h). Main thread only.
#pragma once

#include "script/script_host.h"

// The script every load runs first.
inline constexpr const char *STARTUP_SCRIPT = "startup.lua";

// A host with its state opened and "startup.lua" run (a failed start-up script is reported
// and the host is still made). Null only when no Lua state could be created.
script_host *create_script_host();

// The state opened as above on a host whose state is closed: the result of the final
// load_script ("startup.lua"), or 1 when no state could be created.
int open_lua_state(script_host *host);

// Loads and runs text: a script name, optionally a blank and an argument (at most 64 and 32
// characters). Sets ARG1 to the argument (empty when none). The error flag: 0 success, 1
// when the name was refused, or the file could not be loaded or raised an error. A null
// host or text fails.
int load_script(script_host *host, const char *text);
