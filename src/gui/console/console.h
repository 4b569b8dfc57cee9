// The console: the slash-command language of the game. A line typed into the chat after a
// "/", a line of a command file (".mks"), a line a script or a menu gives, or a line a game
// server sends ("RUN") is dispatched here: its first word is looked up by name or alias in
// the 80-row command table (exact, case-sensitive, the first row wins), its argument is held
// to the row's rule, an optional trailing "> file" sends the command's listing to a file
// instead of the chat, the row's mode is checked and the row's handler runs. Every reply
// goes to the chat with the kind INGAME (4).
//
// Where a line comes from decides what it may do. A game server's line runs only a command
// of the short allow-list of display commands (echo, centre messages, clearing the chat and
// its size) and never with a redirect; anything else from a server is refused and noted on
// the standard error stream. A file named by a line (the redirect, "exec") must be a plain
// file name (platform/paths.h) and stays in the program's directory; a name that fails is
// refused and nothing is opened. Command files nest at most CONSOLE_EXEC_DEPTH deep. The
// redirect file of a line lives only while its command runs: it is saved and restored
// around each dispatch, so a command file's redirected line neither leaks its file nor
// closes the file of the line that ran the command file. The arguments of the login and
// password commands are never echoed.
//
// The module needs no window: its commands reach the chat, the renderer, the network and
// the script host through seams (console_seams.h and core/state/seams.h). Main thread only.
#pragma once

#include "platform/wide_text.h"

#include <cstdint>
#include <cstdio>

enum {
    CONSOLE_COMMAND_COUNT = 80,
    CONSOLE_LINE_UNITS = 255,      // a dispatched line is cut to this many units
    CONSOLE_TEXT_UNITS = 1023,     // run_command decodes at most this many
    CONSOLE_ARGUMENT_SIZE = 512,   // a handler's 8-bit argument, terminator included
    CONSOLE_FILE_LINE_SIZE = 2048, // a command file's line; the rest of a longer one is dropped
    CONSOLE_EXEC_DEPTH = 8,        // command files running command files
};

// Where a line comes from.
enum console_origin {
    ORIGIN_PLAYER,       // typed into the chat line
    ORIGIN_COMMAND_FILE, // a line of a ".mks" file
    ORIGIN_SCRIPT,       // a script's or a menu's command
    ORIGIN_SERVER,       // a game server's "RUN" line
};

enum console_argument_rule : int32_t {
    ARGUMENT_NONE = 0,     // nothing is passed, whatever was typed
    ARGUMENT_REQUIRED = 1, // refused with a usage message without one
    ARGUMENT_OPTIONAL = 2, // passed when not empty
};

enum console_mode : int32_t {
    MODE_ONLINE = 1,  // only while playing online (the dispatcher refuses it offline)
    MODE_OFFLINE = 2, // offline in the listings (not enforced)
    MODE_BOTH = 3,
};

struct console_command {
    const char *name; // null in the end row
    const char *alias;
    const char *usage;
    void (*handler)(const wchar16 *argument); // the argument, or null
    console_argument_rule argument_rule;
    console_mode mode;
    int short_help; // 1: listed by the plain help
};

// CONSOLE_COMMAND_COUNT rows, then an end row.
extern const console_command console_command_table[CONSOLE_COMMAND_COUNT + 1];

// Dispatches one line of 16-bit text from origin. 0 when it was handled (also when it was
// answered with a usage message); 1 when it was not: an empty line, a comment ("#"), an
// unknown command, a line refused for its origin, a redirect file that was refused or
// cannot be opened, or an online-only command while not online. The chat line sends an
// unknown slash command to the server on 1.
int dispatch_command(const wchar16 *line, console_origin origin);

// Decodes UTF-8 text (at most CONSOLE_TEXT_UNITS units; bad bytes become replacement
// characters) and dispatches it.
int run_command(const char *text, console_origin origin);

// A game server's "RUN" line (UTF-8): run only when its command is on the allow-list; 0 run,
// 1 refused (noted on the standard error stream) or not handled.
int run_remote_command(const char *text);

// 1 when the first word of the UTF-8 line is a command of the table (name or alias).
int console_command_known(const char *line);

// 1 when a server's line may run the command word (name or alias).
int remote_command_allowed(const char *word);

// Runs the command file at path (in the program's directory): every line trimmed, echoed
// (to the redirect file when one is open, else to the chat; secrets masked) and dispatched
// as a command-file line. "Unable to open %s" when it does not open; "Unable to run %s:
// command files nest too deep" past CONSOLE_EXEC_DEPTH.
void exec_command_file(const char *path);

// The help listing: none: the rows with short help that the multiplayer flag's mode lets
// through ("/%s[/%s]  %s"); "full": every row the mode lets through; "set": every rule key
// ("%s[%s]"); anything else lists nothing. A listing sets the chat's view lines to its
// count.
void console_help(const char *argument);

// Where the line whose command runs now came from (ORIGIN_PLAYER outside a dispatch).
console_origin console_current_origin();

// The open redirect file, or null.
FILE *console_redirect_file();

// A line of a listing: into the redirect file when one is open (CR LF ended), else to the
// chat (kind 4).
void console_list_line(const char *text);

// A console message (8-bit CP1252 text) to the chat with the kind INGAME.
void console_message(const char *text);
