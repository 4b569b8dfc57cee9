// The string library as a script sees it: Lua 5.1's own, but the functions whose work grows
// with their arguments inside the one call count that work, spent from the running script
// call's budget like the script's own instructions. They are the pattern functions,
// string.find, string.match, string.gmatch (with its old name string.gfind, where the library
// has it) and string.gsub, and string.rep.
//
// They give what Lua 5.1's own give for the same arguments (results, errors and messages),
// but a pattern that backtracks for ever, a plain search that compares without end, or a
// repetition of an empty string a billion times fails with the budget's error inside the one
// library call. The matcher also bounds how deep it nests (MATCH_DEPTH): past it a call fails
// with "pattern too complex", as later Lua versions say. Lua 5.1's own has no such bound and
// runs off the C stack, ending the program, only far deeper; so a pattern that nests deeper
// than MATCH_DEPTH and still matches there, string.find(('a'):rep(300), ('a?'):rep(300)) (1
// 300), fails here. Outside a script call of the host (a test's own code) nothing is
// counted. Main thread only.
#pragma once

struct script_host;

// How deeply the matcher may nest: an item that repeats, is optional or opens or closes a
// capture goes one level deeper. Lua 5.2 and later bound patterns the same way; deeper
// patterns that Lua 5.1's matcher still takes are refused.
inline constexpr int MATCH_DEPTH = 200;

// The work counted (script_work.h). A step is one pass of the matcher over a pattern item, one
// character tested against an item, one byte of a "[...]" set scanned, one character a "%b"
// balance reads, or one repetition of string.rep; it takes about as long as an instruction
// (4.6 to 5.8 ns a step of backtracking against 4.6 ns an instruction of an empty loop,
// measured together). Comparing bytes (a plain search, a "%1" back-reference) takes a step
// for each COMPARED_BYTES_PER_STEP bytes.
inline constexpr long COMPARED_BYTES_PER_STEP = 64;

// Puts the budgeted functions into the state's string table (opened before), in place of
// the library's own.
void open_string_functions(script_host *host);
