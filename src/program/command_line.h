// The program's command line, read in two scans. The first (scan_command_line) takes the
// replay and the mod to open, the usage request and the option rows; it needs no window, so
// it runs before anything is created or written. The second (parse_video_options, in the
// run loop) takes the renderer's switches, and then enters the run.
#pragma once

// The longest replay or mod argument kept, terminator included.
constexpr int COMMAND_LINE_PATH_SIZE = 256;

// The first scan, from argv[1] on. An argument of at least 5 characters ending in ".rpl"
// (exact case) is the replay to open, one ending in ".mkm" the mod ("Using mod %s\n" on the
// standard error stream); of several, the last one counts. A replay argument that names
// something other than a regular file (a directory, a FIFO, a device) is refused with a line
// on the standard error stream and never opened. "-help" and "-h" print the usage and end
// the scan: the program does not run then and ends with status 1. Any other argument goes
// to apply_option_argument: a row that takes a number reads the next argument, which is then
// examined again as an argument of its own. A number that is not a whole int32 is refused
// with a line naming it and the usage, and ends the scan as "-h" does; a window width or
// height outside its bounds is refused with a line and the size stays as it was. The replay
// and mod found by an earlier scan are forgotten first. 0 to run; 1 when the usage was
// printed.
int scan_command_line(int argc, const char *const *argv);

// Makes a relative command-line replay path absolute against the current directory: called
// before the program makes its own directory current, so the path names the file the user
// meant. 0; 1 when the absolute path does not fit (the replay is then dropped, with a line on
// the standard error stream) or the current directory cannot be read (the path stays).
int anchor_command_line_replay();

// The replay and the mod of the last scan (null when none was given) and how many arguments
// named one.
const char *command_line_replay();
int command_line_replay_count();
const char *command_line_mod();
int command_line_mod_count();

// Prints the version and contact lines, the usage line and every option row ("   -%s %i"
// with its current value for a row that takes a number, else "   -%s") on the standard
// output.
void print_usage();
