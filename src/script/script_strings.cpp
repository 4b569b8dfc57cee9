#include "script/script_strings.h"

#include "script/script_host.h"
#include "script/script_work.h"

#include <cctype>
#include <cstddef>
#include <cstring>
#include <lua.hpp>

namespace {

constexpr char ESCAPE = '%';
// A pattern without any of these is searched for as plain text by string.find.
constexpr const char *SPECIALS = "^$*+?.([%-";
// The length of a capture still open, and of a position capture "()".
constexpr ptrdiff_t CAPTURE_OPEN = -1;
constexpr ptrdiff_t CAPTURE_POSITION = -2;

struct capture {
    const char *start;
    ptrdiff_t length; // or CAPTURE_OPEN, CAPTURE_POSITION
};

// One search of a pattern in a subject (a Lua string, so a NUL follows its last byte).
struct match_state {
    const char *subject;
    const char *subject_end;
    lua_State *lua;
    int level;      // captures opened so far
    int depth_left; // nesting the matcher may still go into
    script_work work;
    capture captures[LUA_MAXCAPTURES];
};

int byte_at(const char *p) {
    return static_cast<unsigned char>(*p);
}

void count(match_state *ms, long steps) {
    count_work(&ms->work, steps);
}

void count_compared(match_state *ms, size_t bytes) {
    count(ms, 1 + static_cast<long>(bytes / COMPARED_BYTES_PER_STEP));
}

void start_search(match_state *ms, lua_State *lua, const char *subject, size_t length) {
    ms->lua = lua;
    ms->subject = subject;
    ms->subject_end = subject + length;
    ms->work = {lua, 0};
}

// Readies ms for a match at one more position of the subject.
void start_attempt(match_state *ms) {
    ms->level = 0;
    ms->depth_left = MATCH_DEPTH;
}

int check_capture(match_state *ms, int digit) {
    const int index = digit - '1';
    if (index < 0 || index >= ms->level || ms->captures[index].length == CAPTURE_OPEN)
        return luaL_error(ms->lua, "invalid capture index");
    return index;
}

int capture_to_close(match_state *ms) {
    for (int index = ms->level - 1; index >= 0; --index)
        if (ms->captures[index].length == CAPTURE_OPEN) return index;
    return luaL_error(ms->lua, "invalid pattern capture");
}

// The end of the single-character class that starts at p.
const char *class_end(match_state *ms, const char *p) {
    switch (*p++) {
    case ESCAPE:
        if (*p == '\0') luaL_error(ms->lua, "malformed pattern (ends with '%%')");
        return p + 1;
    case '[':
        if (*p == '^') ++p;
        do { // the set ends at the first ']' that is not its first character or escaped
            if (*p == '\0') luaL_error(ms->lua, "malformed pattern (missing ']')");
            if (*p++ == ESCAPE && *p != '\0') ++p;
        } while (*p != ']');
        return p + 1;
    default:
        return p;
    }
}

// c against a class letter (%a, %d, ...); an upper-case letter is the complement, and any
// other character stands for itself.
bool match_class(int c, int letter) {
    bool in;
    switch (std::tolower(letter)) {
    case 'a':
        in = std::isalpha(c);
        break;
    case 'c':
        in = std::iscntrl(c);
        break;
    case 'd':
        in = std::isdigit(c);
        break;
    case 'l':
        in = std::islower(c);
        break;
    case 'p':
        in = std::ispunct(c);
        break;
    case 's':
        in = std::isspace(c);
        break;
    case 'u':
        in = std::isupper(c);
        break;
    case 'w':
        in = std::isalnum(c);
        break;
    case 'x':
        in = std::isxdigit(c);
        break;
    case 'z':
        in = c == 0;
        break;
    default:
        return letter == c;
    }
    return std::islower(letter) ? in : !in;
}

// c against the set from p (its '[') to last (its ']').
bool match_set(match_state *ms, int c, const char *p, const char *last) {
    count(ms, last - p);
    bool found = true;
    if (p[1] == '^') {
        found = false;
        ++p;
    }
    while (++p < last) {
        if (*p == ESCAPE) {
            ++p;
            if (match_class(c, byte_at(p))) return found;
        } else if (p[1] == '-' && p + 2 < last) {
            p += 2;
            if (byte_at(p - 2) <= c && c <= byte_at(p)) return found;
        } else if (byte_at(p) == c) {
            return found;
        }
    }
    return !found;
}

// c against the single-character class from p to ep.
bool single_match(match_state *ms, int c, const char *p, const char *ep) {
    count(ms, 1);
    switch (*p) {
    case '.':
        return true;
    case ESCAPE:
        return match_class(c, byte_at(p + 1));
    case '[':
        return match_set(ms, c, p, ep - 1);
    default:
        return byte_at(p) == c;
    }
}

// A character at s that matches the class (none past the subject's end).
bool item_matches(match_state *ms, const char *s, const char *p, const char *ep) {
    return s < ms->subject_end && single_match(ms, byte_at(s), p, ep);
}

const char *match(match_state *ms, const char *s, const char *p);

// "%bxy" at s (p points at x): the end of the balanced text, or null.
const char *match_balance(match_state *ms, const char *s, const char *p) {
    if (p[0] == '\0' || p[1] == '\0') luaL_error(ms->lua, "unbalanced pattern");
    if (*s != *p) return nullptr;
    int open = 1;
    while (++s < ms->subject_end) {
        count(ms, 1);
        if (*s == p[1]) {
            if (--open == 0) return s + 1;
        } else if (*s == *p) {
            ++open;
        }
    }
    return nullptr;
}

// The item from p to ep as often as it matches, then fewer times, until the rest matches.
const char *max_expand(match_state *ms, const char *s, const char *p, const char *ep) {
    ptrdiff_t repeats = 0;
    while (item_matches(ms, s + repeats, p, ep)) ++repeats;
    for (; repeats >= 0; --repeats)
        if (const char *end = match(ms, s + repeats, ep + 1)) return end;
    return nullptr;
}

// The item from p to ep as seldom as the rest allows.
const char *min_expand(match_state *ms, const char *s, const char *p, const char *ep) {
    for (;; ++s) {
        if (const char *end = match(ms, s, ep + 1)) return end;
        if (!item_matches(ms, s, p, ep)) return nullptr;
    }
}

const char *start_capture(match_state *ms, const char *s, const char *p, ptrdiff_t kind) {
    if (ms->level >= LUA_MAXCAPTURES) luaL_error(ms->lua, "too many captures");
    ms->captures[ms->level] = {s, kind};
    ++ms->level;
    const char *end = match(ms, s, p);
    if (!end) --ms->level;
    return end;
}

const char *end_capture(match_state *ms, const char *s, const char *p) {
    const int index = capture_to_close(ms);
    ms->captures[index].length = s - ms->captures[index].start;
    const char *end = match(ms, s, p);
    if (!end) ms->captures[index].length = CAPTURE_OPEN;
    return end;
}

// "%1".."%9" at s: the end of the repeated capture's text, or null.
const char *match_capture(match_state *ms, const char *s, int digit) {
    const int index = check_capture(ms, digit);
    // A position capture's length reads as a huge size and never fits.
    const auto length = static_cast<size_t>(ms->captures[index].length);
    if (static_cast<size_t>(ms->subject_end - s) < length) return nullptr;
    count_compared(ms, length);
    return std::memcmp(ms->captures[index].start, s, length) == 0 ? s + length : nullptr;
}

// "%f[set]" at s, p at the '[': the set's end when s is where the set starts to match.
const char *match_frontier(match_state *ms, const char *s, const char *p) {
    if (*p != '[') luaL_error(ms->lua, "missing '[' after '%%f' in pattern");
    const char *ep = class_end(ms, p);
    const int previous = s == ms->subject ? '\0' : byte_at(s - 1);
    if (match_set(ms, previous, p, ep - 1) || !match_set(ms, byte_at(s), p, ep - 1)) return nullptr;
    return ep;
}

// The pattern from p matched at s, without going deeper: the end of the match, or null.
const char *match_here(match_state *ms, const char *s, const char *p) {
    for (;;) {
        count(ms, 1);
        switch (*p) {
        case '(':
            if (p[1] == ')') return start_capture(ms, s, p + 2, CAPTURE_POSITION);
            return start_capture(ms, s, p + 1, CAPTURE_OPEN);
        case ')':
            return end_capture(ms, s, p + 1);
        case '\0':
            return s;
        case '$':
            if (p[1] == '\0') return s == ms->subject_end ? s : nullptr;
            break; // a '$' elsewhere stands for itself
        case ESCAPE:
            if (p[1] == 'b') {
                s = match_balance(ms, s, p + 2);
                if (!s) return nullptr;
                p += 4;
                continue;
            }
            if (p[1] == 'f') {
                p = match_frontier(ms, s, p + 2);
                if (!p) return nullptr;
                continue;
            }
            if (std::isdigit(byte_at(p + 1))) {
                s = match_capture(ms, s, byte_at(p + 1));
                if (!s) return nullptr;
                p += 2;
                continue;
            }
            break; // a class such as %a
        default:
            break;
        }
        const char *ep = class_end(ms, p);
        const bool matches = item_matches(ms, s, p, ep);
        switch (*ep) {
        case '?':
            if (matches)
                if (const char *end = match(ms, s + 1, ep + 1)) return end;
            p = ep + 1;
            continue;
        case '*':
            return max_expand(ms, s, p, ep);
        case '+':
            return matches ? max_expand(ms, s + 1, p, ep) : nullptr;
        case '-':
            return min_expand(ms, s, p, ep);
        default:
            if (!matches) return nullptr;
            ++s;
            p = ep;
            continue;
        }
    }
}

// The pattern from p matched at s, one level deeper.
const char *match(match_state *ms, const char *s, const char *p) {
    if (ms->depth_left-- == 0) luaL_error(ms->lua, "pattern too complex");
    const char *end = match_here(ms, s, p);
    ++ms->depth_left;
    return end;
}

// Pushes capture index of the match from s to e (the whole match when there are none).
void push_capture(match_state *ms, int index, const char *s, const char *e) {
    if (index >= ms->level) {
        if (index != 0) luaL_error(ms->lua, "invalid capture index");
        lua_pushlstring(ms->lua, s, e - s);
        return;
    }
    const capture &c = ms->captures[index];
    if (c.length == CAPTURE_OPEN) luaL_error(ms->lua, "unfinished capture");
    if (c.length == CAPTURE_POSITION)
        lua_pushinteger(ms->lua, c.start - ms->subject + 1);
    else
        lua_pushlstring(ms->lua, c.start, c.length);
}

// Pushes every capture (or the whole match when there are none and s is given): their count.
int push_captures(match_state *ms, const char *s, const char *e) {
    const int count = ms->level == 0 && s ? 1 : ms->level;
    luaL_checkstack(ms->lua, count, "too many captures");
    for (int index = 0; index < count; ++index) push_capture(ms, index, s, e);
    return count;
}

// A relative string position (negative counts from the end) as a position from 0.
ptrdiff_t absolute_position(lua_Integer position, size_t length) {
    if (position < 0) position += static_cast<lua_Integer>(length) + 1;
    return position >= 0 ? static_cast<ptrdiff_t>(position) : 0;
}

// The first place of text in the subject from s, or null; counted like the matcher's work.
const char *find_plain(match_state *ms, const char *s, const char *text, size_t text_length) {
    const size_t length = ms->subject_end - s;
    if (text_length == 0) return s;
    if (text_length > length) return nullptr;
    const char *last = ms->subject_end - text_length; // the last place it could start
    for (;;) {
        const auto *first =
            static_cast<const char *>(std::memchr(s, *text, static_cast<size_t>(last - s) + 1));
        count_compared(ms, (first ? first - s : last - s) + text_length);
        if (!first) return nullptr;
        if (std::memcmp(first + 1, text + 1, text_length - 1) == 0) return first;
        if (first == last) return nullptr;
        s = first + 1;
    }
}

// string.find (find true) and string.match.
int find_or_match(lua_State *lua, bool find) {
    size_t length, pattern_length;
    const char *subject = luaL_checklstring(lua, 1, &length);
    const char *pattern = luaL_checklstring(lua, 2, &pattern_length);
    ptrdiff_t start = absolute_position(luaL_optinteger(lua, 3, 1), length) - 1;
    if (start < 0) start = 0;
    if (static_cast<size_t>(start) > length) start = static_cast<ptrdiff_t>(length);
    match_state ms;
    start_search(&ms, lua, subject, length);
    int results = 0;
    if (find && (lua_toboolean(lua, 4) || !std::strpbrk(pattern, SPECIALS))) {
        if (const char *at = find_plain(&ms, subject + start, pattern, pattern_length)) {
            lua_pushinteger(lua, at - subject + 1);
            lua_pushinteger(lua, at - subject + pattern_length);
            results = 2;
        }
    } else {
        const bool anchored = *pattern == '^';
        if (anchored) ++pattern;
        const char *s = subject + start;
        do {
            start_attempt(&ms);
            if (const char *end = match(&ms, s, pattern)) {
                if (find) {
                    lua_pushinteger(lua, s - subject + 1);
                    lua_pushinteger(lua, end - subject);
                    results = push_captures(&ms, nullptr, nullptr) + 2;
                } else {
                    results = push_captures(&ms, s, end);
                }
                break;
            }
        } while (s++ < ms.subject_end && !anchored);
    }
    spend_work(&ms.work);
    if (results) return results;
    lua_pushnil(lua);
    return 1;
}

int find(lua_State *lua) {
    return find_or_match(lua, true);
}
int match_function(lua_State *lua) {
    return find_or_match(lua, false);
}

// The iterator of string.gmatch; upvalues: the host, the subject, the pattern and the position
// to go on from.
int next_match(lua_State *lua) {
    size_t length;
    const char *subject = lua_tolstring(lua, lua_upvalueindex(2), &length);
    const char *pattern = lua_tostring(lua, lua_upvalueindex(3));
    match_state ms;
    start_search(&ms, lua, subject, length);
    for (const char *s = subject + lua_tointeger(lua, lua_upvalueindex(4)); s <= ms.subject_end;
         ++s) {
        start_attempt(&ms);
        if (const char *end = match(&ms, s, pattern)) {
            // An empty match goes on one character further.
            lua_pushinteger(lua, end - subject + (end == s ? 1 : 0));
            lua_replace(lua, lua_upvalueindex(4));
            spend_work(&ms.work);
            return push_captures(&ms, s, end);
        }
    }
    spend_work(&ms.work);
    return 0;
}

int gmatch(lua_State *lua) {
    luaL_checkstring(lua, 1);
    luaL_checkstring(lua, 2);
    lua_settop(lua, 2);
    lua_pushvalue(lua, lua_upvalueindex(1));
    lua_insert(lua, 1);
    lua_pushinteger(lua, 0);
    lua_pushcclosure(lua, next_match, 4);
    return 1;
}

// The replacement text (argument 3) of a match from s to e, "%0".."%9" taking the captures.
void add_replacement_text(match_state *ms, luaL_Buffer *b, const char *s, const char *e) {
    size_t length;
    const char *text = lua_tolstring(ms->lua, 3, &length);
    for (size_t i = 0; i < length; ++i) {
        if (text[i] != ESCAPE) {
            luaL_addchar(b, text[i]);
            continue;
        }
        ++i; // a '%' at the end takes the NUL after the text
        if (!std::isdigit(byte_at(text + i))) {
            luaL_addchar(b, text[i]);
        } else if (text[i] == '0') {
            luaL_addlstring(b, s, e - s);
        } else {
            push_capture(ms, text[i] - '1', s, e);
            luaL_addvalue(b);
        }
    }
}

// What argument 3 makes of a match from s to e: text, a function's result or a table's value
// (nil or false keeps the match as it was).
void add_replacement(match_state *ms, luaL_Buffer *b, const char *s, const char *e) {
    lua_State *lua = ms->lua;
    switch (lua_type(lua, 3)) {
    case LUA_TNUMBER:
    case LUA_TSTRING:
        add_replacement_text(ms, b, s, e);
        return;
    case LUA_TFUNCTION: {
        lua_pushvalue(lua, 3);
        const int arguments = push_captures(ms, s, e);
        lua_call(lua, arguments, 1);
        break;
    }
    case LUA_TTABLE:
        push_capture(ms, 0, s, e);
        lua_gettable(lua, 3);
        break;
    }
    if (!lua_toboolean(lua, -1)) {
        lua_pop(lua, 1);
        lua_pushlstring(lua, s, e - s);
    } else if (!lua_isstring(lua, -1)) {
        luaL_error(lua, "invalid replacement value (a %s)", luaL_typename(lua, -1));
    }
    luaL_addvalue(b);
}

int gsub(lua_State *lua) {
    size_t length;
    const char *s = luaL_checklstring(lua, 1, &length);
    const char *pattern = luaL_checkstring(lua, 2);
    const int kind = lua_type(lua, 3);
    const int most = luaL_optint(lua, 4, static_cast<int>(length + 1));
    const bool anchored = *pattern == '^';
    if (anchored) ++pattern;
    luaL_argcheck(lua,
                  kind == LUA_TNUMBER || kind == LUA_TSTRING || kind == LUA_TFUNCTION ||
                      kind == LUA_TTABLE,
                  3, "string/function/table expected");
    luaL_Buffer b;
    luaL_buffinit(lua, &b);
    match_state ms;
    start_search(&ms, lua, s, length);
    int replaced = 0;
    while (replaced < most) {
        start_attempt(&ms);
        const char *end = match(&ms, s, pattern);
        if (end) {
            ++replaced;
            add_replacement(&ms, &b, s, end);
        }
        if (end && end > s)
            s = end;
        else if (s < ms.subject_end)
            luaL_addchar(&b, *s++);
        else
            break;
        if (anchored) break;
    }
    luaL_addlstring(&b, s, ms.subject_end - s);
    spend_work(&ms.work);
    luaL_pushresult(&b);
    lua_pushinteger(lua, replaced);
    return 2;
}

// string.rep(s, n), its repetitions spent before they are made.
int rep(lua_State *lua) {
    size_t length;
    const char *s = luaL_checklstring(lua, 1, &length);
    int repeats = luaL_checkint(lua, 2);
    if (repeats > 0) spend_script_budget(lua, repeats * STEP_COST);
    luaL_Buffer b;
    luaL_buffinit(lua, &b);
    while (repeats-- > 0) luaL_addlstring(&b, s, length);
    luaL_pushresult(&b);
    return 1;
}

const luaL_Reg string_functions[] = {
    {"find", find}, {"match", match_function}, {"gmatch", gmatch}, {"gsub", gsub},
    {"rep", rep},   {nullptr, nullptr},
};

} // namespace

void open_string_functions(script_host *host) {
    replace_library_functions(host, "string", string_functions);
    // The old name of gmatch, where the library has it, is gmatch still.
    lua_State *lua = host->lua;
    lua_getglobal(lua, "string");
    lua_getfield(lua, -1, "gfind");
    const bool old_name = !lua_isnil(lua, -1);
    lua_pop(lua, 1);
    if (old_name) {
        lua_getfield(lua, -1, "gmatch");
        lua_setfield(lua, -2, "gfind");
    }
    lua_pop(lua, 1);
}
