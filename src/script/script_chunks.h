// The base library's functions whose work grows with the text they read, as a script sees
// them: Lua 5.1's own chunk loaders (load, loadstring, loadfile, dofile) and tonumber, but
// counting that work, spent from the running script call's budget like the script's own
// instructions. A loader hands the lexer its source a piece of at most the stock file
// loader's block at a time, and spends each piece as it hands it over: a loop that loads
// megabytes of blanks, a reader function that gives text for ever, or a file of gigabytes
// fails with the budget's error inside the one load, which returns it as its error like any
// failed load (dofile raises it); the next instruction raises it again. tonumber spends the
// length of its text before it reads it.
//
// They give what Lua 5.1's own give for the same arguments: the same chunk names, results,
// errors and messages, except that loadfile and dofile, like the io library (script_files.h),
// read regular files only and never wait at their open ("cannot open <name>: not a regular
// file"), and never standard input ("cannot read stdin: scripts cannot read the standard
// streams"), where Lua 5.1's own wait for ever for a FIFO's writer or a silent input; and that
// no loader takes a precompiled chunk ("precompiled chunks are refused", after "cannot load
// <name>: " for a file), which Lua 5.1 runs after only a partial check of its bytecode. The host
// loads its script files with the same counted loader, inside the load's own script call
// (script_host.h), so that a script the player loads spends the file it reads, and one that a
// script loads ("loadscript" through run_cmd) spends it from that script's call. Outside a
// script call of the host (a test's own code) nothing is counted. Main thread only.
#pragma once

struct script_host;

// The work counted (script_work.h). A step is one byte of source: the lexer reads a byte of
// blanks, comments, strings, names or numbers in 0.7 to 7.3 ns, against 4.1 ns an instruction
// of an empty loop. A source dense with statements takes 35 to 60 ns a byte, most of it for
// the code it compiles to, which is spent besides as the memory it takes; a loop that loads
// megabytes of it still ends within some 40 ms. Or a step is NUMBER_BYTES_PER_STEP bytes of a
// text tonumber reads (0.5 to 2.4 ns a byte).
inline constexpr long NUMBER_BYTES_PER_STEP = 2;

// luaL_loadfile of path (a regular file; null, standard input, is refused) under the budget of
// the host's running call (each block read spent): 0 with the chunk pushed, or the non-zero
// status with the message pushed.
int load_counted_file(script_host *host, const char *path);

// Puts the counted functions into the state's globals (the base library opened before), in
// place of the library's own.
void open_chunk_functions(script_host *host);
