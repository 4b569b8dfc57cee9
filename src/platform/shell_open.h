// Opening web pages and files in the user's programs, and starting outside programs.
//
// Programs are started with an argument vector (posix_spawnp, looked up on PATH), never
// through a shell, so no text given to them is ever read as a command. Programs started
// without waiting are reaped in the background and never left as zombies.
#pragma once

// The shell-open module's import: what opening needs from the window above it. The window
// module fills it at start-up; by default it does nothing.
struct shell_import_seam {
    // Leaves full screen when the window is in it, so the opened page is not hidden behind
    // the game.
    void (*leave_fullscreen)();
};

extern shell_import_seam shell_import;

// Installs the slots of table; its null slots, or all slots when table is null, take the
// defaults.
void set_shell_import(const shell_import_seam *table);

// The program that opens names (the "open" of the desktop): the environment variable
// MULKEVAN_OPENER when set and not empty, else the program set here, else "xdg-open". A null
// or empty program restores the default.
void set_shell_opener(const char *program);

// Opens an http:// or https:// address, or a local file or directory that exists, with the
// opener as its only argument, after leaving full screen. 0 when the opener was started;
// 3 for a null name; 1 when the name is refused (any other scheme, a name holding control
// characters or starting with "-", a path that does not exist; nothing is started); 2 when
// the opener cannot be started. Refusals and failures print a line on the standard error
// stream.
int open_with_shell(const char *name);

// Starts argv[0] with the 0-terminated argument vector argv and reaps it in the background:
// 0, or the error number when it cannot be started.
int start_program(const char *const argv[]);

// Starts argv[0] with the argument vector argv and waits for it: its exit status (128 plus
// the signal number when a signal ended it), or -1 when it cannot be started.
int run_program(const char *const argv[]);
