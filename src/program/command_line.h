// The program's command line, read in two scans. The first (scan_command_line) takes the
// replay and the mod to open, the usage request and the option rows; the second
// (parse_video_options) the renderer's switches, and then enters the run.
#pragma once

struct main_callbacks;

// The longest replay or mod argument kept, terminator included.
constexpr int COMMAND_LINE_PATH_SIZE = 256;

// The first scan, from argv[1] on. An argument of at least 5 characters ending in ".rpl"
// (exact case) is the replay to open, one ending in ".mkm" the mod ("Using mod %s\n" on the
// standard error stream); of several, the last one counts. "-help" and "-h" print the usage
// and end the scan: the program does not run then and ends with status 1. Any other
// argument goes to apply_option_argument: a row that takes a number reads the next
// argument, which is then examined again as an argument of its own. The replay and mod
// found by an earlier scan are forgotten first. 0 to run; 1 when the usage was printed.
int scan_command_line(int argc, const char *const *argv);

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

// The second scan: the renderer's clear colour becomes 1, 1, 1 and its texture and shadow
// flags are cleared; then from argv[1] on "-notex" clears the texture flag, "-noshadow" and
// "-noshadows" the shadow flag, and "-full" and "-pause" are accepted and change nothing. Then
// run_main_loop (callbacks), which returns when the run has ended, and its answer. width and height
// are the size options, which the run reads itself.
int parse_video_options(int argc, const char *const *argv, int width, int height,
                        const main_callbacks *callbacks);
