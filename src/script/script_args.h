// The argument checks every script function makes before it reads its arguments. A call
// with fewer arguments than the function reads, or with one that is not of its kind, raises
// the function's usage text as the Lua error; an index outside its table raises the
// table's short message. A raised error ends the script chunk or hook call that made the
// call (through its protected call), never the game. Main thread only.
#pragma once

#include <climits>
#include <cstddef>

struct lua_State;
struct player_slot;

// The kinds of a check, one character per argument read: 'n' a number (integer arguments
// too), 's' a string (a number converts), 't' a table, 'f' a function. Fewer arguments than
// kinds, or an argument not of its kind, raise usage; extra arguments are not looked at.
void check_arguments(lua_State *lua, const char *usage, const char *kinds);

// The same for exactly count arguments of the kinds (count = the kinds' length).
void check_exact_arguments(lua_State *lua, const char *usage, const char *kinds);

// Argument index as an integer, truncated toward zero; a value beyond the int range gives
// that end of it, and a value that is no number 0.
int arg_int(lua_State *lua, int index);
// The same conversion of a value already read (NaN gives 0).
int saturated_int(double value);
// Argument index as a float (no number: 0).
float arg_float(lua_State *lua, int index);

// The counts and sizes a script hands on to C, each with its bounds, well above any real use:
// the name the error gives, the least value taken (NO_LEAST: any) and the largest. Beyond
// them the call raises "<name> out of range: at most <most>" ("<least>..<most>" with a least;
// " bytes" after a text's bound), never a value cut to fit.
enum bounded_argument {
    BOUND_SLICES,        // a disk's slices: 1024, a rim smooth to 6 pixels on a disk as wide
                         // as the widest window (2047 pixels); real disks take tens
    BOUND_LOOPS,         // a disk's loops: 64 rings from its hole to its rim, where real disks
                         // take one or a few; with 1024 slices that is 65,536 quads
    BOUND_TEXT,          // a text drawn: 2048 bytes, no more glyphs than the widest window has
                         // pixels across
    BOUND_WINDOW_WIDTH,  // the window sizes the command line and the settings take: the
    BOUND_WINDOW_HEIGHT, // screenshot's buffer and the next video mode are made from them
    BOUND_COUNT,
};

enum { NO_LEAST = INT_MIN };

struct argument_bound {
    const char *name;
    int least, most;
};
extern const argument_bound argument_bounds[BOUND_COUNT];

// value when it lies within its bounds; else raises their error.
int check_bounded(lua_State *lua, int value, bounded_argument bound);
// Argument index as an integer (arg_int), checked against its bounds.
int arg_bounded(lua_State *lua, int index, bounded_argument bound);
// Argument index as a text (a number converts) of at most its bound in bytes; its length
// into *length.
const char *arg_bounded_text(lua_State *lua, int index, bounded_argument bound, size_t *length);

// Raises text as the Lua error, exactly (no position prefixed); never returns.
[[noreturn]] void raise_error(lua_State *lua, const char *text);

// Raises message unless 0 <= value < count.
void check_index(lua_State *lua, int value, int count, const char *message);

// Arguments first..first+2 as a vector: true when each is finite and at most bound in size
// (only then may it reach the physics engine).
bool arg_vector(lua_State *lua, int first, double v[3], double bound);

// Pushes the three numbers of v: 3, the count of results.
int push_vector(lua_State *lua, const double v[3]);

// The spellings of the index messages: most functions' and those of the two info readers
// (get_body_info, get_joint_info), which begin with a capital.
struct index_messages {
    const char *player, *body, *joint;
};
extern const index_messages INDEX_MESSAGES, CAPITAL_INDEX_MESSAGES;

// The fighter of argument 1, checked against the match's fighters (0..players-1) and built;
// else raises the player message.
player_slot *arg_fighter(lua_State *lua, const index_messages &messages = INDEX_MESSAGES);
// Argument index as a body (0..20) or a joint (0..19); else raises the message.
int arg_body(lua_State *lua, int index, const index_messages &messages = INDEX_MESSAGES);
int arg_joint(lua_State *lua, int index, const index_messages &messages = INDEX_MESSAGES);
