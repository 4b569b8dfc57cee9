// The table library as a script sees it, and unpack: Lua 5.1's own, but the functions whose
// work inside the one call grows with the table count that work (script_work.h): table.sort,
// table.insert, table.remove, table.maxn, table.concat, table.foreach, table.foreachi and the
// base library's unpack.
//
// They give what Lua 5.1's own give for the same arguments (results, the order a sort leaves,
// errors and messages), but a sort of a table of millions in a loop, or an insert at the front
// of one, fails with the budget's error like the script's own instructions. What counts: each
// comparison of a sort (a comparison function's own instructions count besides), each value
// an insert or a removal moves, each key maxn reads, each value concat joins or unpack pushes,
// and each call foreach and foreachi make, as long as each takes. unpack's count of values
// cannot overflow: a range of 2^31 values or more (unpack({}, 0, 2^31 - 1), where Lua 5.1's own
// ran off its stack and ended the program) fails with "too many results to unpack" as any range
// too large for the stack does. Outside a script call of the host (a test's own code) nothing
// is counted. Main thread only.
#pragma once

struct script_host;

// Puts the budgeted functions into the state's table library and its globals (both opened
// before), in place of the library's own.
void open_table_functions(script_host *host);
