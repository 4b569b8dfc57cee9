// The io library as a script sees it: Lua 5.1's own, but a script opens regular files only,
// never reads the standard streams, and counts what it reads.
//
// - io.open, io.lines, io.input and io.output open a name only when it is a regular file, and
//   the open never waits (open_regular_file): a device, a FIFO, a socket or a directory is
//   refused with "<name>: not a regular file" and ENXIO, as a failed open is reported there
//   (io.open returns nil, the message and the number; the others raise it as the error of
//   their argument). Files that a mode creates are made as before. Nor does a read wait: a
//   file of the kernel's that waits for news (/proc/kmsg) fails with EAGAIN in place.
// - Reading io.stdin, io.stdout or io.stderr fails at once, whatever they are connected to:
//   the game is no console program, and a terminal or a pipe would wait for ever. io.read and
//   file:read return nil, "scripts cannot read the standard streams" and EBADF, as a failed
//   read returns; a lines iterator raises that message, as it raises a failed read.
// - file:read, io.read, file:lines and io.lines count the bytes they read (script_work.h), so
//   a line that never ends, the blanks before a number or a long count fail with the budget's
//   error (or, filling the state, "not enough memory") inside the one library call.
// - print spends each text's bytes before it writes it, as a block read does, so a loop that
//   prints a text of megabytes ends at the budget in place of writing gigabytes first.
//
// On regular files they give what Lua 5.1's own give (results, errors and messages), except
// that a NUL byte in a line is kept with what follows it (Lua 5.1's reader drops the rest of
// such a line, and reads a line of NUL bytes without end), and that "*n" reads a numeral of at
// most NUMERAL_MOST characters (the rest of a longer one is read next). Outside a script call
// of the host (a test's own code) nothing is counted. Main thread only.
#pragma once

struct script_host;

// What a step of reading is (script_work.h): READ_BYTES_PER_STEP bytes read one by one (a
// line, the blanks before a number: 1.1 ns a byte, against 4.1 ns an instruction of an empty
// loop on the same machine) or BLOCK_BYTES_PER_STEP bytes read in blocks (a count, "*a": 0.23
// to 0.34 ns a byte); each character of a numeral "*n" reads takes NUMERAL_CHARACTER_STEPS (7
// ns a character). Each read counts a step besides.
inline constexpr long READ_BYTES_PER_STEP = 4;
inline constexpr long BLOCK_BYTES_PER_STEP = 16;
inline constexpr long NUMERAL_CHARACTER_STEPS = 2;

// The most characters "*n" reads for a numeral: later Lua versions read no more either.
inline constexpr int NUMERAL_MOST = 200;

// Why a script's open of a file failed with error ("not a regular file" for ENXIO), and why a
// read of a standard stream fails: the chunk loaders say the same.
const char *open_failure(int error);
inline constexpr const char *STANDARD_STREAM_TEXT = "scripts cannot read the standard streams";

// Puts the checked and counted functions into the state's io library and the files' methods
// (opened before, the methods in a table of their own), in place of the library's own.
void open_file_functions(script_host *host);
