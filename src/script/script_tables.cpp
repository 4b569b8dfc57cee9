#include "script/script_tables.h"

#include "script/script_host.h"
#include "script/script_work.h"

#include <climits>
#include <lua.hpp>

namespace {

// The steps each piece of work counts, as long as it takes in instructions (measured on tables
// of 1,000,000 values, against 4.5 ns an instruction of an empty loop).
enum table_work : long {
    COMPARISON_STEPS = 5,     // a comparison of a sort, with its share of the moves: 23 to 30 ns
    MOVE_STEPS = 2,           // a value an insert or a removal moves: 9.5 ns
    KEY_STEPS = 3,            // a key maxn reads: 11 ns
    STRING_VALUE_STEPS = 6,   // a string concat joins: 29 ns
    NUMBER_VALUE_STEPS = 140, // a number concat writes as text first: 640 ns
    // Measured against 3.9 ns an instruction of an empty loop:
    VALUE_STEPS = 1, // a value unpack pushes: 4 ns
    CALL_STEPS = 10, // a call foreach or foreachi makes, of a C function that does nothing: 38 ns
};

// The length of the table argument index (raising when it is no table).
int table_length(lua_State *lua, int index) {
    luaL_checktype(lua, index, LUA_TTABLE);
    return static_cast<int>(lua_objlen(lua, index));
}

// t[i] = the value on top, t[j] = the one below it (both popped); t is argument 1.
void set_two(lua_State *lua, int i, int j) {
    lua_rawseti(lua, 1, i);
    lua_rawseti(lua, 1, j);
}

// Whether the value at a goes before the one at b (both negative indices): the comparison
// function (argument 2) when there is one, else <.
bool goes_before(script_work *work, int a, int b) {
    lua_State *lua = work->lua;
    count_work(work, COMPARISON_STEPS);
    if (lua_isnil(lua, 2)) return lua_lessthan(lua, a, b);
    lua_pushvalue(lua, 2);
    lua_pushvalue(lua, a - 1);
    lua_pushvalue(lua, b - 2);
    lua_call(lua, 2, 1);
    const bool before = lua_toboolean(lua, -1);
    lua_pop(lua, 1);
    return before;
}

// Quicksort of t[low..high] with the median of three as its pivot, as Lua 5.1 sorts: the same
// comparisons in the same order, so any comparison function leaves what it leaves there.
void sort_range(script_work *work, int low, int high) {
    lua_State *lua = work->lua;
    while (low < high) {
        // t[low], t[middle] and t[high] in order.
        lua_rawgeti(lua, 1, low);
        lua_rawgeti(lua, 1, high);
        if (goes_before(work, -1, -2))
            set_two(lua, low, high);
        else
            lua_pop(lua, 2);
        if (high - low == 1) break;
        int i = (low + high) / 2;
        lua_rawgeti(lua, 1, i);
        lua_rawgeti(lua, 1, low);
        if (goes_before(work, -2, -1)) {
            set_two(lua, i, low);
        } else {
            lua_pop(lua, 1);
            lua_rawgeti(lua, 1, high);
            if (goes_before(work, -1, -2))
                set_two(lua, i, high);
            else
                lua_pop(lua, 2);
        }
        if (high - low == 2) break;
        // The pivot to t[high - 1]; t[low] <= pivot <= t[high], so low + 1 .. high - 2 is left.
        lua_rawgeti(lua, 1, i);
        lua_pushvalue(lua, -1);
        lua_rawgeti(lua, 1, high - 1);
        set_two(lua, i, high - 1);
        i = low;
        int j = high - 1;
        for (;;) { // t[low..i] <= pivot <= t[j..high]
            while (lua_rawgeti(lua, 1, ++i), goes_before(work, -1, -2)) {
                if (i > high) luaL_error(lua, "invalid order function for sorting");
                lua_pop(lua, 1);
            }
            while (lua_rawgeti(lua, 1, --j), goes_before(work, -3, -1)) {
                if (j < low) luaL_error(lua, "invalid order function for sorting");
                lua_pop(lua, 1);
            }
            if (j < i) {
                lua_pop(lua, 3); // the pivot, t[i], t[j]
                break;
            }
            set_two(lua, i, j);
        }
        lua_rawgeti(lua, 1, high - 1);
        lua_rawgeti(lua, 1, i);
        set_two(lua, high - 1, i);
        // The smaller part by recursion, the larger one by the loop.
        if (i - low < high - i) {
            j = low;
            i = i - 1;
            low = i + 2;
        } else {
            j = i + 1;
            i = high;
            high = j - 2;
        }
        sort_range(work, j, i);
    }
}

int sort(lua_State *lua) {
    const int length = table_length(lua, 1);
    luaL_checkstack(lua, 40, ""); // the stack a sort of fewer than 2^40 values takes
    if (!lua_isnoneornil(lua, 2)) luaL_checktype(lua, 2, LUA_TFUNCTION);
    lua_settop(lua, 2);
    script_work work = {lua, 0};
    sort_range(&work, 1, length);
    spend_work(&work);
    return 0;
}

// table.insert(t, value) or table.insert(t, position, value).
int insert(lua_State *lua) {
    int end = table_length(lua, 1) + 1; // the first empty place
    int position = end;
    switch (lua_gettop(lua)) {
    case 2:
        break;
    case 3:
        position = luaL_checkint(lua, 2);
        if (position > end) end = position;
        spend_script_budget(lua, (long(end) - position) * MOVE_STEPS * STEP_COST);
        for (int i = end; i > position; --i) { // the values from position move up one
            lua_rawgeti(lua, 1, i - 1);
            lua_rawseti(lua, 1, i);
        }
        break;
    default:
        return luaL_error(lua, "wrong number of arguments to 'insert'");
    }
    lua_rawseti(lua, 1, position);
    return 0;
}

// table.remove(t [, position]): the value removed, the values after it moved down one.
int remove(lua_State *lua) {
    const int end = table_length(lua, 1);
    int position = luaL_optint(lua, 2, end);
    if (position < 1 || position > end) return 0;
    spend_script_budget(lua, (long(end) - position) * MOVE_STEPS * STEP_COST);
    lua_rawgeti(lua, 1, position);
    for (; position < end; ++position) {
        lua_rawgeti(lua, 1, position + 1);
        lua_rawseti(lua, 1, position);
    }
    lua_pushnil(lua);
    lua_rawseti(lua, 1, end);
    return 1;
}

// table.maxn(t): the largest positive number among the keys, or 0.
int maxn(lua_State *lua) {
    luaL_checktype(lua, 1, LUA_TTABLE);
    script_work work = {lua, 0};
    lua_Number most = 0;
    for (lua_pushnil(lua); lua_next(lua, 1); count_work(&work, KEY_STEPS)) {
        lua_pop(lua, 1);
        if (lua_type(lua, -1) == LUA_TNUMBER && lua_tonumber(lua, -1) > most)
            most = lua_tonumber(lua, -1);
    }
    spend_work(&work);
    lua_pushnumber(lua, most);
    return 1;
}

// Adds t[i], a string or a number, to b.
void add_value(script_work *work, luaL_Buffer *b, int i) {
    lua_State *lua = work->lua;
    lua_rawgeti(lua, 1, i);
    if (!lua_isstring(lua, -1))
        luaL_error(lua, "invalid value (%s) at index %d in table for 'concat'",
                   luaL_typename(lua, -1), i);
    count_work(work, lua_type(lua, -1) == LUA_TNUMBER ? NUMBER_VALUE_STEPS : STRING_VALUE_STEPS);
    luaL_addvalue(b);
}

// table.concat(t [, separator [, first [, last]]]).
int concat(lua_State *lua) {
    size_t separator_length;
    const char *separator = luaL_optlstring(lua, 2, "", &separator_length);
    luaL_checktype(lua, 1, LUA_TTABLE);
    int i = luaL_optint(lua, 3, 1);
    const int last = luaL_opt(lua, luaL_checkint, 4, static_cast<int>(lua_objlen(lua, 1)));
    luaL_Buffer b;
    luaL_buffinit(lua, &b);
    script_work work = {lua, 0};
    for (; i < last; ++i) {
        add_value(&work, &b, i);
        luaL_addlstring(&b, separator, separator_length);
    }
    if (i == last) add_value(&work, &b, i);
    spend_work(&work);
    luaL_pushresult(&b);
    return 1;
}

// f (argument 2) called with the two values on top (kept): whether it returned other than nil,
// which is then on top.
bool call_found(script_work *work) {
    lua_State *lua = work->lua;
    count_work(work, CALL_STEPS);
    lua_pushvalue(lua, 2);
    lua_pushvalue(lua, -3);
    lua_pushvalue(lua, -3);
    lua_call(lua, 2, 1);
    if (!lua_isnil(lua, -1)) return true;
    lua_pop(lua, 1);
    return false;
}

// table.foreachi(t, f): f(i, t[i]) for i from 1 to #t, up to the first result other than nil,
// which it returns. Each call counts: a C function as f (math.randomseed, 0.5 us a call) runs
// no instruction of the script's, so a loop of foreachi over a large table ran for minutes
// between two ticks of the budget.
int foreachi(lua_State *lua) {
    const int length = table_length(lua, 1);
    luaL_checktype(lua, 2, LUA_TFUNCTION);
    script_work work = {lua, 0};
    bool found = false;
    for (int i = 1; i <= length && !found; ++i) {
        lua_pushinteger(lua, i);
        lua_rawgeti(lua, 1, i);
        found = call_found(&work);
        if (!found) lua_pop(lua, 2);
    }
    spend_work(&work);
    return found ? 1 : 0;
}

// table.foreach(t, f): f(key, value) for each pair of t, up to the first result other than nil,
// which it returns; each call counts, as in foreachi.
int foreach_pair(lua_State *lua) {
    luaL_checktype(lua, 1, LUA_TTABLE);
    luaL_checktype(lua, 2, LUA_TFUNCTION);
    script_work work = {lua, 0};
    bool found = false;
    for (lua_pushnil(lua); !found && lua_next(lua, 1);) {
        found = call_found(&work);
        if (!found) lua_pop(lua, 1); // the value; the key leads to the next pair
    }
    spend_work(&work);
    return found ? 1 : 0;
}

// unpack(t [, first [, last]]): t[first] .. t[last]. Lua 5.1's own counts last - first + 1 in
// int arithmetic, which overflows past 2^31 values: unpack({}, 0, 2^31 - 1) then pushed values
// until the program ended. Here a range of 2^31 values or more fails as any range the stack
// cannot take does, with "too many results to unpack".
int unpack(lua_State *lua) {
    luaL_checktype(lua, 1, LUA_TTABLE);
    const int first = luaL_optint(lua, 2, 1);
    const int last = luaL_opt(lua, luaL_checkint, 3, static_cast<int>(lua_objlen(lua, 1)));
    if (first > last) return 0;
    const long long count = static_cast<long long>(last) - first + 1;
    if (count > INT_MAX || !lua_checkstack(lua, static_cast<int>(count)))
        return luaL_error(lua, "too many results to unpack");
    spend_script_budget(lua, static_cast<long>(count) * VALUE_STEPS * STEP_COST);
    for (int i = first; i < last; ++i) lua_rawgeti(lua, 1, i);
    lua_rawgeti(lua, 1, last);
    return static_cast<int>(count);
}

const luaL_Reg table_functions[] = {
    {"sort", sort},     {"insert", insert},     {"remove", remove},        {"maxn", maxn},
    {"concat", concat}, {"foreachi", foreachi}, {"foreach", foreach_pair}, {nullptr, nullptr},
};

// The base library's function over a table.
const luaL_Reg global_table_functions[] = {{"unpack", unpack}, {nullptr, nullptr}};

} // namespace

void open_table_functions(script_host *host) {
    replace_library_functions(host, "table", table_functions);
    replace_library_functions(host, "_G", global_table_functions);
}
