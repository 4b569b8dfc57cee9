#include "script/script_files.h"

#include "platform/regular_file.h"
#include "script/script_host.h"
#include "script/script_work.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <lua.hpp>
#include <stdio_ext.h>

namespace {

constexpr const char *NOT_REGULAR_TEXT = "not a regular file";

// The registry key of the library's own functions and tables the replacements use: "input"
// and "output" (io.input and io.output, which read and set the default files) and "handles",
// the environment every file the library opens takes (its close function is there).
const char LIBRARY_KEY = 0;

void push_library_value(lua_State *lua, const char *name) {
    lua_pushlightuserdata(lua, const_cast<char *>(&LIBRARY_KEY));
    lua_rawget(lua, LUA_REGISTRYINDEX);
    lua_getfield(lua, -1, name);
    lua_remove(lua, -2);
}

// ---- opening ----

// A fopen mode as the C library reads it: its first character r, w or a, then at most
// MODE_FLAG_LETTERS more, where a '+' opens for reading and writing and an 'x' fails when the
// file exists (the others, 'b' among them, change nothing here).
constexpr int MODE_FLAG_LETTERS = 6;

struct mode_row {
    char letter;
    int flags;
};
const mode_row mode_rows[] = {
    {'r', O_RDONLY},
    {'w', O_WRONLY | O_CREAT | O_TRUNC},
    {'a', O_WRONLY | O_CREAT | O_APPEND},
    {'\0', 0},
};

struct file_mode {
    int flags;      // open's
    char stream[3]; // fdopen's: the first letter, then '+' for reading and writing
};

// false, with errno EINVAL as fopen sets it, for a mode that starts with another letter.
bool read_mode(const char *text, file_mode *mode) {
    const mode_row *row = mode_rows;
    while (row->letter && row->letter != text[0]) ++row;
    if (!row->letter) {
        errno = EINVAL;
        return false;
    }
    *mode = {row->flags, {row->letter, '\0', '\0'}};
    for (int i = 1; i <= MODE_FLAG_LETTERS && text[i]; ++i) {
        if (text[i] == '+') {
            mode->flags = (mode->flags & ~O_ACCMODE) | O_RDWR;
            mode->stream[1] = '+';
        } else if (text[i] == 'x') {
            mode->flags |= O_EXCL;
        }
    }
    return true;
}

// name opened as fopen(name, mode) opens it, when it is a regular file: null with errno set
// when not (ENXIO for what is no regular file).
FILE *open_file(const char *name, const char *mode_text) {
    file_mode mode;
    if (!read_mode(mode_text, &mode)) return nullptr;
    // Nor does a read wait, where a file of the kernel's would.
    FILE *file = open_regular_file(name, mode.flags | O_NONBLOCK, mode.stream);
    // fopen places a file opened to append only at its end, where its position reads.
    if (file && std::strcmp(mode.stream, "a") == 0) std::fseek(file, 0, SEEK_END);
    return file;
}

// nil, the text (after "<name>: " when a name is given) and the error number: what the library
// returns for a call that failed.
int push_failure(lua_State *lua, const char *name, const char *text, int error) {
    lua_pushnil(lua);
    if (name)
        lua_pushfstring(lua, "%s: %s", name, text);
    else
        lua_pushstring(lua, text);
    lua_pushinteger(lua, error);
    return 3;
}

// A closed file handle on the stack, as the library makes them: it is opened once it exists,
// so that a failed allocation leaves no file open.
FILE **push_closed_handle(lua_State *lua) {
    auto **handle = static_cast<FILE **>(lua_newuserdata(lua, sizeof(FILE *)));
    *handle = nullptr;
    luaL_getmetatable(lua, LUA_FILEHANDLE);
    lua_setmetatable(lua, -2);
    push_library_value(lua, "handles");
    lua_setfenv(lua, -2);
    return handle;
}

// A handle of name opened in mode on the stack, or the error of argument 1 (io.lines,
// io.input, io.output).
void push_opened_or_raise(lua_State *lua, const char *name, const char *mode) {
    FILE **handle = push_closed_handle(lua);
    *handle = open_file(name, mode);
    if (*handle) return;
    lua_pushfstring(lua, "%s: %s", name, open_failure(errno));
    luaL_argerror(lua, 1, lua_tostring(lua, -1));
}

// The open file of the handle at index, or the library's error.
FILE *open_file_at(lua_State *lua, int index) {
    auto **handle = static_cast<FILE **>(luaL_checkudata(lua, index, LUA_FILEHANDLE));
    if (!*handle) luaL_error(lua, "attempt to use a closed file");
    return *handle;
}

bool is_standard_stream(FILE *file) {
    return file == stdin || file == stdout || file == stderr;
}

// ---- reading ----

// Reads the bytes of file up to the first that ends (for which ends holds, which is read too)
// or the file's end, counted; into b when given. The last byte read, or EOF.
template <typename Ends> int read_bytes(script_work *work, FILE *file, luaL_Buffer *b, Ends ends) {
    int c = EOF;
    size_t taken;
    do {
        char *room = b ? luaL_prepbuffer(b) : nullptr;
        taken = 0;
        flockfile(file); // no Lua call (nothing that raises) until it is unlocked
        while (taken < LUAL_BUFFERSIZE && (c = getc_unlocked(file)) != EOF && !ends(c)) {
            if (room) room[taken] = static_cast<char>(c);
            ++taken;
        }
        funlockfile(file);
        if (b) luaL_addsize(b, taken);
        count_work(work, 1 + static_cast<long>(taken) / READ_BYTES_PER_STEP);
    } while (taken == LUAL_BUFFERSIZE);
    return c;
}

// "*l": the line without its end, as a string on the stack; whether there was one.
bool read_line(script_work *work, FILE *file) {
    luaL_Buffer b;
    luaL_buffinit(work->lua, &b);
    const int last = read_bytes(work, file, &b, [](int c) { return c == '\n'; });
    luaL_pushresult(&b);
    return last == '\n' || lua_objlen(work->lua, -1) > 0;
}

// At most count bytes, read in blocks, as a string on the stack: whether all were read or
// some.
bool read_count(script_work *work, FILE *file, size_t count) {
    luaL_Buffer b;
    luaL_buffinit(work->lua, &b);
    size_t wanted, got;
    do {
        char *room = luaL_prepbuffer(&b);
        wanted = std::min(count, size_t(LUAL_BUFFERSIZE));
        got = std::fread(room, 1, wanted, file);
        luaL_addsize(&b, got);
        count -= got;
        count_work(work, 1 + static_cast<long>(got) / BLOCK_BYTES_PER_STEP);
    } while (count > 0 && got == wanted);
    luaL_pushresult(&b);
    return count == 0 || lua_objlen(work->lua, -1) > 0;
}

// A count of 0: an empty string on the stack; whether the file goes on.
bool test_end(lua_State *lua, FILE *file) {
    const int c = std::getc(file);
    std::ungetc(c, file);
    lua_pushliteral(lua, "");
    return c != EOF;
}

// "*n" as the C library reads a number (LUA_NUMBER_SCAN), NUMERAL_MOST characters at most, and
// how many it read.
constexpr const char *NUMBER_FORMAT = "%200lf%n";

constexpr int format_width(const char *format) {
    int width = 0;
    for (++format; *format >= '0' && *format <= '9'; ++format) width = width * 10 + (*format - '0');
    return width;
}
static_assert(format_width(NUMBER_FORMAT) == NUMERAL_MOST, "the format reads NUMERAL_MOST");

// "*n": the blanks before it skipped, the number on the stack (nil when there is none), both
// counted; whether there was one. A file not open for reading has none, and no error, as the
// C library's fscanf answers there.
bool read_number(script_work *work, FILE *file) {
    lua_Number number;
    int characters = NUMERAL_MOST; // what a numeral that fails may have taken
    bool found = false;
    if (__freadable(file)) {
        const int next = read_bytes(work, file, nullptr, [](int c) { return !std::isspace(c); });
        if (next != EOF) std::ungetc(next, file);
        found = std::fscanf(file, NUMBER_FORMAT, &number, &characters) == 1;
        count_work(work, characters * NUMERAL_CHARACTER_STEPS);
    }
    if (found)
        lua_pushnumber(work->lua, number);
    else
        lua_pushnil(work->lua);
    return found;
}

// The read the argument at index asks for, its result on the stack: whether it found what it
// reads.
bool read_format(script_work *work, FILE *file, int index) {
    lua_State *lua = work->lua;
    if (lua_type(lua, index) == LUA_TNUMBER) {
        const auto count = static_cast<size_t>(lua_tointeger(lua, index));
        return count == 0 ? test_end(lua, file) : read_count(work, file, count);
    }
    const char *format = lua_tostring(lua, index);
    luaL_argcheck(lua, format && format[0] == '*', index, "invalid option");
    switch (format[1]) {
    case 'n':
        return read_number(work, file);
    case 'l':
        return read_line(work, file);
    case 'a':
        read_count(work, file, SIZE_MAX);
        return true; // an empty string at the end
    default:
        return luaL_argerror(lua, index, "invalid format");
    }
}

// The reads of the count formats from index first on (none: a line): their results, up to
// the first that finds nothing, which gives nil; nil, the message and the number once the
// file fails.
int read_formats(lua_State *lua, FILE *file, int first, int count) {
    if (is_standard_stream(file)) return push_failure(lua, nullptr, STANDARD_STREAM_TEXT, EBADF);
    script_work work = {lua, 0};
    std::clearerr(file);
    bool found = true;
    int next = first;
    if (count == 0) {
        found = read_line(&work, file);
        ++next;
    } else {
        luaL_checkstack(lua, count + LUA_MINSTACK, "too many arguments");
        for (; count-- > 0 && found; ++next) found = read_format(&work, file, next);
    }
    const bool failed = std::ferror(file);
    const int error = errno;
    spend_work(&work);
    if (failed) return push_failure(lua, nullptr, std::strerror(error), error);
    if (!found) {
        lua_pop(lua, 1);
        lua_pushnil(lua);
    }
    return next - first;
}

// The iterator of file:lines and io.lines; upvalues: the host, the file's handle, and whether
// the file closes at its end.
int next_line(lua_State *lua) {
    auto **handle = static_cast<FILE **>(lua_touserdata(lua, lua_upvalueindex(2)));
    if (!*handle) return luaL_error(lua, "file is already closed");
    if (is_standard_stream(*handle)) return luaL_error(lua, "%s", STANDARD_STREAM_TEXT);
    script_work work = {lua, 0};
    const bool found = read_line(&work, *handle);
    const bool failed = std::ferror(*handle);
    const int error = errno;
    spend_work(&work);
    if (failed) return luaL_error(lua, "%s", std::strerror(error));
    if (found) return 1;
    if (lua_toboolean(lua, lua_upvalueindex(3))) {
        std::fclose(*handle); // a file io.lines opened, which nothing else holds
        *handle = nullptr;
    }
    return 0;
}

// The iterator over the lines of the handle at index.
void push_lines(lua_State *lua, int index, bool close_at_end) {
    lua_pushvalue(lua, lua_upvalueindex(1));
    lua_pushvalue(lua, index);
    lua_pushboolean(lua, close_at_end);
    lua_pushcclosure(lua, next_line, 3);
}

// The default input's handle, pushed on the stack.
FILE **push_default_input(lua_State *lua) {
    push_library_value(lua, "input");
    lua_call(lua, 0, 1);
    return static_cast<FILE **>(lua_touserdata(lua, -1));
}

// io.input and io.output: a name opens a file in mode, which becomes the default file, as a
// handle given does; the default file.
int default_file(lua_State *lua, const char *function, const char *mode) {
    if (!lua_isnoneornil(lua, 1)) {
        if (const char *name = lua_tostring(lua, 1)) {
            push_opened_or_raise(lua, name, mode);
            lua_replace(lua, 1);
        } else {
            open_file_at(lua, 1);
        }
    }
    lua_settop(lua, 1);
    push_library_value(lua, function);
    lua_insert(lua, 1);
    lua_call(lua, 1, 1);
    return 1;
}

// ---- the library's functions ----

int open_function(lua_State *lua) {
    const char *name = luaL_checkstring(lua, 1);
    const char *mode = luaL_optstring(lua, 2, "r");
    FILE **handle = push_closed_handle(lua);
    *handle = open_file(name, mode);
    if (*handle) return 1;
    const int error = errno;
    return push_failure(lua, name, open_failure(error), error);
}

int file_lines(lua_State *lua) {
    open_file_at(lua, 1);
    push_lines(lua, 1, false);
    return 1;
}

int lines(lua_State *lua) {
    if (lua_isnoneornil(lua, 1)) { // the default input's lines
        push_default_input(lua);
        return file_lines(lua);
    }
    push_opened_or_raise(lua, luaL_checkstring(lua, 1), "r");
    push_lines(lua, lua_gettop(lua), true);
    return 1;
}

int input(lua_State *lua) {
    return default_file(lua, "input", "r");
}

int output(lua_State *lua) {
    return default_file(lua, "output", "w");
}

int read_default(lua_State *lua) {
    const int count = lua_gettop(lua);
    FILE *file = *push_default_input(lua);
    if (!file) return luaL_error(lua, "standard input file is closed");
    return read_formats(lua, file, 1, count);
}

int file_read(lua_State *lua) {
    return read_formats(lua, open_file_at(lua, 1), 2, lua_gettop(lua) - 1);
}

// print(...), as the base library's (each value through the global tostring, tabs between,
// a line feed at the end, on standard output), except that each text's bytes are spent from
// the budget before it is written, as a block read's are: a loop that prints a text of
// megabytes wrote gigabytes before the call's first tick.
int print(lua_State *lua) {
    const int count = lua_gettop(lua);
    lua_getglobal(lua, "tostring");
    for (int i = 1; i <= count; ++i) {
        lua_pushvalue(lua, -1);
        lua_pushvalue(lua, i);
        lua_call(lua, 1, 1);
        size_t length;
        const char *text = lua_tolstring(lua, -1, &length);
        if (!text)
            return luaL_error(lua, LUA_QL("tostring") " must return a string to " LUA_QL("print"));
        spend_script_budget(lua,
                            (1 + static_cast<long>(length) / BLOCK_BYTES_PER_STEP) * STEP_COST);
        if (i > 1) std::fputs("\t", stdout);
        std::fputs(text, stdout);
        lua_pop(lua, 1);
    }
    std::fputs("\n", stdout);
    return 0;
}

const luaL_Reg printing_functions[] = {{"print", print}, {nullptr, nullptr}};

const luaL_Reg io_functions[] = {
    {"open", open_function}, {"lines", lines},       {"input", input},
    {"output", output},      {"read", read_default}, {nullptr, nullptr},
};

const luaL_Reg file_methods[] = {
    {"lines", file_lines},
    {"read", file_read},
    {nullptr, nullptr},
};

// The library's own functions and tables that the replacements use, kept under LIBRARY_KEY.
void keep_library_values(lua_State *lua) {
    lua_pushlightuserdata(lua, const_cast<char *>(&LIBRARY_KEY));
    lua_newtable(lua);
    lua_getglobal(lua, "io");
    for (const char *name : {"input", "output"}) {
        lua_getfield(lua, -1, name);
        lua_setfield(lua, -3, name);
    }
    lua_getfield(lua, -1, "open");
    lua_getfenv(lua, -1); // what io.open's files take
    lua_setfield(lua, -4, "handles");
    lua_pop(lua, 2);
    lua_rawset(lua, LUA_REGISTRYINDEX);
}

} // namespace

const char *open_failure(int error) {
    return error == ENXIO ? NOT_REGULAR_TEXT : std::strerror(error);
}

void open_file_functions(script_host *host) {
    lua_State *lua = host->lua;
    keep_library_values(lua);
    replace_library_functions(host, "io", io_functions);
    replace_library_functions(host, "_G", printing_functions);
    luaL_getmetatable(lua, LUA_FILEHANDLE);
    lua_getfield(lua, -1, "__index"); // the files' methods
    replace_table_functions(host, file_methods);
    lua_pop(lua, 2);
}
