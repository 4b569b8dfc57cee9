#include "script/script_chunks.h"

#include "platform/regular_file.h"
#include "script/script_files.h"
#include "script/script_host.h"
#include "script/script_work.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <lua.hpp>

namespace {

// The most source the lexer is handed at once: the stock file loader's block.
constexpr size_t SOURCE_PIECE = LUAL_BUFFERSIZE;

constexpr int DECIMAL = 10;
constexpr int LEAST_BASE = 2;
constexpr int MOST_BASE = 36;

// A loader's function argument, its chunk name and the stack slot that holds the piece the
// function gave last, as the base library's load has them.
constexpr int READER_ARGUMENT = 1;
constexpr int PIECE_SLOT = 3;

// A precompiled chunk is refused: Lua 5.1 runs the bytecode it is given after only a partial
// check, and bytecode made to pass it can read and write outside the interpreter's memory.
constexpr const char *PRECOMPILED_TEXT = "precompiled chunks are refused";

// Raises the refusal when the source at hand starts as a precompiled chunk does.
void refuse_precompiled(lua_State *lua, const char *start) {
    if (start[0] != LUA_SIGNATURE[0]) return;
    lua_pushstring(lua, PRECOMPILED_TEXT); // the whole chunk's fault: no place in it is named
    lua_error(lua);
}

// Source handed to the lexer: what is left of the text at hand, and whether any was handed.
struct source {
    script_host *host;
    const char *text;
    size_t left;
    bool started;
};

// Up to SOURCE_PIECE bytes of the text at hand, spent before the lexer reads them; null at
// its end.
const char *hand_over(lua_State *lua, source *from, size_t *size) {
    *size = std::min(from->left, SOURCE_PIECE);
    if (*size == 0) return nullptr;
    if (!from->started) refuse_precompiled(lua, from->text);
    from->started = true;
    spend_host_budget(from->host, lua, static_cast<long>(*size) * STEP_COST);
    const char *piece = from->text;
    from->text += *size;
    from->left -= *size;
    return piece;
}

const char *read_string(lua_State *lua, void *data, size_t *size) {
    return hand_over(lua, static_cast<source *>(data), size);
}

// The pieces the reader function (argument 1) gives, each kept in PIECE_SLOT while it is
// handed over, until it gives nil or an empty string.
const char *read_function_pieces(lua_State *lua, void *data, size_t *size) {
    auto *from = static_cast<source *>(data);
    if (from->left == 0) {
        luaL_checkstack(lua, 2, "too many nested functions");
        lua_pushvalue(lua, READER_ARGUMENT);
        lua_call(lua, 0, 1);
        if (lua_isnil(lua, -1)) {
            *size = 0;
            return nullptr;
        }
        if (!lua_isstring(lua, -1)) luaL_error(lua, "reader function must return a string");
        lua_replace(lua, PIECE_SLOT);
        from->text = lua_tolstring(lua, PIECE_SLOT, &from->left);
    }
    return hand_over(lua, from, size);
}

// A file read a block at a time, each block spent; its first line given as an empty line
// when it was a "#" line skipped.
struct file_source {
    script_host *host;
    FILE *file;
    bool extra_line;
    char block[SOURCE_PIECE];
};

const char *read_file(lua_State *lua, void *data, size_t *size) {
    auto *from = static_cast<file_source *>(data);
    if (from->extra_line) {
        from->extra_line = false;
        *size = 1;
        return "\n";
    }
    if (std::feof(from->file)) return nullptr;
    *size = std::fread(from->block, 1, sizeof from->block, from->file);
    spend_host_budget(from->host, lua, static_cast<long>(*size) * STEP_COST);
    return *size > 0 ? from->block : nullptr;
}

// The stock file loader's failure: "cannot <what> <name>: <reason>" in place of the chunk name
// at name_index.
int file_error(lua_State *lua, const char *what, int name_index, const char *reason) {
    const char *name = lua_tostring(lua, name_index) + 1; // after the '@' or '='
    lua_pushfstring(lua, "cannot %s %s: %s", what, name, reason);
    lua_remove(lua, name_index);
    return LUA_ERRFILE;
}

// A load's results: the chunk, or nil and the message.
int load_results(lua_State *lua, int status) {
    if (status == 0) return 1;
    lua_pushnil(lua);
    lua_insert(lua, -2);
    return 2;
}

int load(lua_State *lua) {
    const char *name = luaL_optstring(lua, 2, "=(load)");
    luaL_checktype(lua, READER_ARGUMENT, LUA_TFUNCTION);
    lua_settop(lua, PIECE_SLOT);
    source from = {host_of(lua), nullptr, 0, false};
    return load_results(lua, lua_load(lua, read_function_pieces, &from, name));
}

int loadstring(lua_State *lua) {
    size_t length;
    const char *text = luaL_checklstring(lua, 1, &length);
    const char *name = luaL_optstring(lua, 2, text);
    source from = {host_of(lua), text, length, false};
    return load_results(lua, lua_load(lua, read_string, &from, name));
}

int loadfile(lua_State *lua) {
    return load_results(lua, load_counted_file(host_of(lua), luaL_optstring(lua, 1, nullptr)));
}

int dofile(lua_State *lua) {
    const char *name = luaL_optstring(lua, 1, nullptr);
    const int top = lua_gettop(lua);
    if (load_counted_file(host_of(lua), name) != 0) lua_error(lua);
    lua_call(lua, 0, LUA_MULTRET);
    return lua_gettop(lua) - top;
}

// Spends the text at index, when it is a string, as tonumber reads it.
void spend_number_text(lua_State *lua, int index) {
    if (lua_type(lua, index) != LUA_TSTRING) return;
    spend_script_budget(lua, static_cast<long>(lua_objlen(lua, index)) / NUMBER_BYTES_PER_STEP *
                                 STEP_COST);
}

// tonumber(value [, base]).
int tonumber(lua_State *lua) {
    const int base = luaL_optint(lua, 2, DECIMAL);
    if (base == DECIMAL) {
        luaL_checkany(lua, 1);
        spend_number_text(lua, 1);
        if (lua_isnumber(lua, 1)) {
            lua_pushnumber(lua, lua_tonumber(lua, 1));
            return 1;
        }
    } else {
        const char *text = luaL_checkstring(lua, 1);
        luaL_argcheck(lua, LEAST_BASE <= base && base <= MOST_BASE, 2, "base out of range");
        spend_number_text(lua, 1);
        char *end;
        const unsigned long value = std::strtoul(text, &end, base);
        if (end != text) { // at least one digit
            while (std::isspace(static_cast<unsigned char>(*end))) ++end;
            if (*end == '\0') {
                lua_pushnumber(lua, static_cast<lua_Number>(value));
                return 1;
            }
        }
    }
    lua_pushnil(lua);
    return 1;
}

const luaL_Reg chunk_functions[] = {
    {"load", load},     {"loadstring", loadstring}, {"loadfile", loadfile},
    {"dofile", dofile}, {"tonumber", tonumber},     {nullptr, nullptr},
};

} // namespace

int load_counted_file(script_host *host, const char *path) {
    lua_State *lua = host->lua;
    const int name_index = lua_gettop(lua) + 1;
    if (!path) {
        lua_pushliteral(lua, "=stdin");
        return file_error(lua, "read", name_index, STANDARD_STREAM_TEXT);
    }
    lua_pushfstring(lua, "@%s", path);
    file_source from = {host, open_regular_file(path, O_RDONLY, "r"), false, {}};
    if (!from.file) return file_error(lua, "open", name_index, open_failure(errno));
    int c = std::getc(from.file);
    if (c == '#') { // a first line for the shell: skipped
        from.extra_line = true;
        while ((c = std::getc(from.file)) != EOF && c != '\n') {
        }
        if (c == '\n') c = std::getc(from.file);
    }
    if (c == LUA_SIGNATURE[0]) {
        std::fclose(from.file);
        return file_error(lua, "load", name_index, PRECOMPILED_TEXT);
    }
    std::ungetc(c, from.file);
    const int status = lua_load(lua, read_file, &from, lua_tostring(lua, -1));
    const bool failed_read = std::ferror(from.file) != 0;
    const int error = errno;
    std::fclose(from.file);
    if (failed_read) {
        lua_settop(lua, name_index);
        return file_error(lua, "read", name_index, std::strerror(error));
    }
    lua_remove(lua, name_index);
    return status;
}

void open_chunk_functions(script_host *host) {
    replace_library_functions(host, "_G", chunk_functions);
}
