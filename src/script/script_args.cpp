/*
 * Checks and converts the arguments that scripts pass to the host's functions. A function first
 * has its argument count and kinds checked against a string with one letter per argument, then
 * fetches values through the arg_ helpers, which bring numbers into range or raise a Lua error.
 * Errors leave through lua_error and do not come back, so code after a check may rely on it having
 * passed; arg_vector is the exception and reports failure by its result.
 */
#include "script/script_args.h"

#include "core/sim/slot_rows.h"
#include "core/state/game_state.h"
#include "core/state/player_slot.h"
#include "platform/options.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <lua.hpp>

namespace {

// Follows Lua's own conversions: 'n' also takes a string such as "12", and 's' also takes a
// number. An unknown letter matches nothing, so it makes the check fail.
bool of_kind(lua_State *lua, int index, char kind) {
    switch (kind) {
    case 'n':
        return lua_isnumber(lua, index) != 0;
    case 's':
        return lua_isstring(lua, index) != 0;
    case 't':
        return lua_istable(lua, index);
    case 'f':
        return lua_isfunction(lua, index);
    default:
        return false;
    }
}

void check_kinds(lua_State *lua, const char *usage, const char *kinds) {
    // Lua's arguments count from 1 and the letters from 0, hence the index - 1.
    for (int index = 1; kinds[index - 1]; ++index)
        if (!of_kind(lua, index, kinds[index - 1])) raise_error(lua, usage);
}

// Raises the bound's error; unit follows the largest value ("" or " bytes").
[[noreturn]] void raise_beyond(lua_State *lua, const argument_bound &row, const char *unit) {
    if (row.least == NO_LEAST)
        lua_pushfstring(lua, "%s out of range: at most %d%s", row.name, row.most, unit);
    else
        lua_pushfstring(lua, "%s out of range: %d..%d%s", row.name, row.least, row.most, unit);
    lua_error(lua);
    __builtin_unreachable(); // lua_error does not return
}

} // namespace

void raise_error(lua_State *lua, const char *text) {
    lua_pushstring(lua, text);
    lua_error(lua);
    __builtin_unreachable(); // lua_error does not return
}

// The length of kinds is the least count: "nn" accepts two arguments or more, and extra ones are
// ignored.
void check_arguments(lua_State *lua, const char *usage, const char *kinds) {
    if (lua_gettop(lua) < static_cast<int>(std::strlen(kinds))) raise_error(lua, usage);
    check_kinds(lua, usage, kinds);
}

// Refuses extra arguments as well as missing ones.
void check_exact_arguments(lua_State *lua, const char *usage, const char *kinds) {
    if (lua_gettop(lua) != static_cast<int>(std::strlen(kinds))) raise_error(lua, usage);
    check_kinds(lua, usage, kinds);
}

int arg_int(lua_State *lua, int index) {
    return saturated_int(lua_tonumber(lua, index));
}

// Converting a double outside int's range is undefined in C++, so the ends are cut off first and
// NaN becomes 0. 3e9 gives INT_MAX; 2.9 gives 2 and -2.9 gives -2.
int saturated_int(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

float arg_float(lua_State *lua, int index) {
    return static_cast<float>(lua_tonumber(lua, index));
}

// Looked up by bounded_argument, so the rows must keep that enum's order.
const argument_bound argument_bounds[BOUND_COUNT] = {
    {"slices", NO_LEAST, 1024},
    {"loops", NO_LEAST, 64},
    {"text", NO_LEAST, 2048},
    {"width", WINDOW_WIDTH_MIN, WINDOW_SIZE_MAX},
    {"height", WINDOW_HEIGHT_MIN, WINDOW_SIZE_MAX},
};

// Both ends are allowed: 64 loops pass, 65 raise an error.
int check_bounded(lua_State *lua, int value, bounded_argument bound) {
    const argument_bound &row = argument_bounds[bound];
    if (value < row.least || value > row.most) raise_beyond(lua, row, "");
    return value;
}

int arg_bounded(lua_State *lua, int index, bounded_argument bound) {
    return check_bounded(lua, arg_int(lua, index), bound);
}

// The caller must supply length, which is read here after Lua fills it. It counts bytes, so a text
// of exactly 2048 passes.
const char *arg_bounded_text(lua_State *lua, int index, bounded_argument bound, size_t *length) {
    const char *text = lua_tolstring(lua, index, length);
    if (*length > size_t(argument_bounds[bound].most))
        raise_beyond(lua, argument_bounds[bound], " bytes");
    return text;
}

// Accepts 0 to count - 1, so a count of 0 refuses every index.
void check_index(lua_State *lua, int value, int count, const char *message) {
    if (value < 0 || value >= count) raise_error(lua, message);
}

// On false, v may be partly filled and must not be used. The bound itself is allowed, on either
// side of 0.
bool arg_vector(lua_State *lua, int first, double v[3], double bound) {
    for (int i = 0; i < 3; ++i) {
        v[i] = lua_tonumber(lua, first + i);
        if (!std::isfinite(v[i]) || std::fabs(v[i]) > bound) return false;
    }
    return true;
}

int push_vector(lua_State *lua, const double v[3]) {
    for (int i = 0; i < 3; ++i) lua_pushnumber(lua, v[i]);
    return 3;
}

const index_messages INDEX_MESSAGES = {"player index out of range", "body index out of range",
                                       "joint index out of range"};
const index_messages CAPITAL_INDEX_MESSAGES = {
    "Player index out of range", "Body index out of range", "Joint index out of range"};

// A fighter must be within the match's player count and also have a built slot; both failures
// raise the same message, and the result is not null.
player_slot *arg_fighter(lua_State *lua, const index_messages &messages) {
    const int player = arg_int(lua, 1);
    check_index(lua, player, get_game_state()->players, messages.player);
    player_slot *slot = get_built_slot(player);
    if (!slot) raise_error(lua, messages.player);
    return slot;
}

int arg_body(lua_State *lua, int index, const index_messages &messages) {
    const int body = arg_int(lua, index);
    check_index(lua, body, BODY_COUNT, messages.body);
    return body;
}

int arg_joint(lua_State *lua, int index, const index_messages &messages) {
    const int joint = arg_int(lua, index);
    check_index(lua, joint, JOINT_COUNT, messages.joint);
    return joint;
}
