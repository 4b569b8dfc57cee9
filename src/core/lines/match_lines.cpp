/*
 * Turns one line or one binary block of a stream into a handler call through a constant table
 * indexed by keyword row and stream column. parse_cmd copies the line, splits off keyword and
 * number, finds the row, and either calls the column's text handler or marks the row as waiting
 * for a block. parse_cmd_block then decodes the bytes and calls that row's block handler with the
 * number kept from the line. The two calls are tied together only by row, number and pending in
 * the caller's match_line_state, so each stream needs its own state and must hand over a block
 * before its next text line.
 */
#include "core/lines/match_lines.h"

#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/lines/custom_lines.h"
#include "core/lines/match_line_handlers.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "platform/string_util.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Cells of a row: the text handlers per column (replay, server, room list).
struct line_cells {
    // The order must match the column values 0, 1 and 2. All three members have the same type, so
    // swapped cells would compile and send lines to the wrong stream's handler.
    match_line_handler replay, server, room;
};

constexpr cmd_keyword text_row(const char *keyword, line_cells cells) {
    return {keyword, {cells.replay, cells.server, cells.room}, {nullptr, nullptr}, 0};
}

// There is no room-list cell: the block array holds columns 0 and 1 only, so column 2 must be
// turned away before the array is indexed.
constexpr cmd_keyword block_row(const char *keyword, match_block_handler replay,
                                match_block_handler server) {
    return {keyword, {nullptr, nullptr, nullptr}, {replay, server}, CMD_BINARY};
}

} // namespace

// A row's position is what the state stores between a line and its block. Adding a row means
// raising CMD_KEYWORD_COUNT too, since extra initialisers do not compile. Keywords are compared
// whole, so "WIN" and "WIN2" may stand in either order. A handler that serves two streams is named
// in both cells, as teams_line is.
const cmd_keyword cmd_keyword_table[CMD_KEYWORD_COUNT + 1] = {
    text_row("NEWGAME", {newgame_replay_line, newgame_server_line, room_newgame_line}),
    text_row("RUN", {nullptr, run_line, nullptr}),
    text_row("TEAMS", {teams_line, teams_line, nullptr}),
    text_row("ENGAGE", {engage_line, engage_line, nullptr}),
    text_row("WIN", {nullptr, win_line, nullptr}),
    text_row("WIN2", {nullptr, win2_line, nullptr}),
    text_row("ID", {nullptr, id_line, nullptr}),
    text_row("CONNECT", {nullptr, connect_line, nullptr}),
    text_row("BOUT", {bout_replay_line, bout_server_line, nullptr}),
    text_row("SPECS", {nullptr, specs_line, nullptr}),
    text_row("SAY", {nullptr, say_line, nullptr}),
    text_row("QAT", {qat_replay_line, qat_server_line, nullptr}),
    text_row("POS", {pos_replay_line, pos_server_line, nullptr}),
    text_row("HINGEFMAX", {accept_line, hingefmax_line, nullptr}),
    text_row("HINGEVEL", {accept_line, hingevel_line, nullptr}),
    text_row("ANGVEL", {angvel_replay_line, angvel_server_line, nullptr}),
    text_row("LINVEL", {linvel_replay_line, linvel_server_line, nullptr}),
    block_row("P_QAT", p_qat_replay_block, p_qat_server_block),
    block_row("P_POS", p_pos_replay_block, p_pos_server_block),
    block_row("P_ANGVEL", p_angvel_replay_block, p_angvel_server_block),
    block_row("P_LINVEL", p_linvel_replay_block, p_linvel_server_block),
    text_row("WORLD", {nullptr, world_line, nullptr}),
    text_row("CRUSH", {crush_replay_line, crush_server_line, nullptr}),
    text_row("FRACT", {fract_replay_line, fract_server_line, nullptr}),
    text_row("WHISPER", {nullptr, whisper_line, nullptr}),
    text_row("CENTERPRINT", {nullptr, centerprint_line, nullptr}),
    text_row("BREAK", {nullptr, break_line, nullptr}),
    text_row("DISCL", {nullptr, discl_line, nullptr}),
    text_row("GRIP", {grip_replay_line, grip_server_line, nullptr}),
    text_row("B_GRIP", {nullptr, batch_grip_line, nullptr}),
    text_row("GRAB", {accept_line, accept_line, nullptr}),
    text_row("SIZE", {nullptr, size_line, nullptr}),
    text_row("JOINT", {joint_replay_line, joint_server_line, nullptr}),
    text_row("B_JOINT", {nullptr, batch_joint_line, nullptr}),
    text_row("READY", {nullptr, ready_line, nullptr}),
    text_row("BATCH", {nullptr, batch_line, nullptr}),
    text_row("GAME", {nullptr, game_line, nullptr}),
    text_row("LOST", {nullptr, lost_line, nullptr}),
    text_row("BODCOL", {custom_line<CUSTOM_BODCOL>, custom_line<CUSTOM_BODCOL>, nullptr}),
    text_row("GRADCOL1", {custom_line<CUSTOM_GRADCOL1>, custom_line<CUSTOM_GRADCOL1>, nullptr}),
    text_row("GRADCOL2", {custom_line<CUSTOM_GRADCOL2>, custom_line<CUSTOM_GRADCOL2>, nullptr}),
    text_row("JFORCE", {nullptr, custom_line<CUSTOM_JFORCE>, nullptr}),
    text_row("JRELAX", {nullptr, custom_line<CUSTOM_JRELAX>, nullptr}),
    text_row("JREPLAY", {nullptr, custom_line<CUSTOM_JREPLAY>, nullptr}),
    text_row("TRAILCOL", {custom_line<CUSTOM_TRAILCOL>, custom_line<CUSTOM_TRAILCOL>, nullptr}),
    text_row("ITEM", {custom_line<CUSTOM_ITEM>, custom_line<CUSTOM_ITEM>, nullptr}),
    text_row("DECAL", {custom_line<CUSTOM_DECAL>, custom_line<CUSTOM_DECAL>, nullptr}),
    text_row("TEXT", {custom_line<CUSTOM_TEXT>, accept_line, nullptr}),
    text_row("SIG", {nullptr, custom_line<CUSTOM_SIG>, nullptr}),
    text_row("BELTNAME", {nullptr, custom_line<CUSTOM_BELTNAME>, nullptr}),
    text_row("GHOST", {nullptr, ghost_line, nullptr}),
    text_row("MONEY", {nullptr, money_line, nullptr}),
    text_row("TEXBODY", {nullptr, custom_line<CUSTOM_TEXBODY>, nullptr}),
    text_row("BMAPBODY", {nullptr, custom_line<CUSTOM_BMAPBODY>, nullptr}),
    text_row("TEXJOINT", {nullptr, custom_line<CUSTOM_TEXJOINT>, nullptr}),
    text_row("BMAPJOINT", {nullptr, custom_line<CUSTOM_BMAPJOINT>, nullptr}),
    text_row("TEXTRAIL", {nullptr, custom_line<CUSTOM_TEXTRAIL>, nullptr}),
    text_row("TEXGROUND", {nullptr, custom_line<CUSTOM_TEXGROUND>, nullptr}),
    text_row("UGC", {nullptr, ugc_line, nullptr}),
    text_row("ECHO", {nullptr, echo_line, nullptr}),
    text_row("MULKEVAN", {nullptr, mulkevan_line, room_mulkevan_line}),
    text_row("SERVER", {nullptr, nullptr, room_server_line}),
    text_row("DISCONNECT", {nullptr, disconnect_line, nullptr}),
    text_row("KICK", {nullptr, kick_line, nullptr}),
    text_row("FIGHT", {fight_line, nullptr, nullptr}),
    text_row("FIGHTNAME", {fightname_line, nullptr, nullptr}),
    text_row("FRAME", {frame_replay_line, frame_server_line, nullptr}),
    text_row("AUTHOR", {author_line, nullptr, nullptr}),
    text_row("VERSION", {version_line, nullptr, nullptr}),
    text_row("INFO", {nullptr, accept_line, room_info_line}),
    text_row("CLIENTS", {nullptr, clients_line, room_clients_line}),
    text_row("FORWARD", {nullptr, forward_line, nullptr}),
    text_row("DESC", {nullptr, nullptr, room_desc_line}),
    text_row("EMOTE", {emote_replay_line, emote_server_line, nullptr}),
    text_row("SHOUT", {nullptr, shout_line, nullptr}),
    text_row("CAM", {cam_line, nullptr, nullptr}),
    text_row("FLAME0", {nullptr, custom_line<CUSTOM_FLAME0>, nullptr}),
    text_row("FLAME1", {nullptr, custom_line<CUSTOM_FLAME1>, nullptr}),
    text_row("FLAME2", {nullptr, custom_line<CUSTOM_FLAME2>, nullptr}),
    text_row("FLAME3", {nullptr, custom_line<CUSTOM_FLAME3>, nullptr}),
    text_row("FLAME4", {nullptr, custom_line<CUSTOM_FLAME4>, nullptr}),
    block_row("P_ENV", p_env_replay_block, p_env_server_block),
    text_row("EPOS", {epos_line, nullptr, nullptr}),
    text_row("EQAT", {eqat_line, nullptr, nullptr}),
    text_row("EANGVEL", {eangvel_line, nullptr, nullptr}),
    text_row("ELINVEL", {elinvel_line, nullptr, nullptr}),
    text_row("ANNOUNCE", {nullptr, announce_line, nullptr}),
    text_row("RPG_STRENGTH", {accept_line, accept_line, nullptr}),
    text_row("RPG_SPEED", {accept_line, accept_line, nullptr}),
    text_row("RPG_DM_THRESH", {accept_line, accept_line, nullptr}),
    text_row("RPG", {rpg_line, rpg_line, nullptr}),
    text_row("VAMULOBBY", {nullptr, accept_line, nullptr}),
    text_row("TEX", {nullptr, accept_line, nullptr}),
    {nullptr, {nullptr, nullptr, nullptr}, {nullptr, nullptr}, 0},
};

// Gives the same 0 as MATCH_LINE_NO_HANDLER, so a caller cannot tell this cell from a null one.
int accept_line(match_line_state *, int, char *) {
    return 0;
}

int find_cmd_keyword(const char *keyword) {
    if (!keyword) return -1;
    // The end row's null keyword stops the search, so it has to stay last.
    for (int row = 0; cmd_keyword_table[row].keyword; ++row) {
        const char *candidate = cmd_keyword_table[row].keyword;
        // Comparing the first character rejects most rows without a strcmp call. An empty keyword
        // matches nothing, because its first character is the terminator.
        if (candidate[0] == keyword[0] && std::strcmp(candidate, keyword) == 0) return row;
    }
    return -1;
}

// Overwrites pending_rules without freeing it, so a state that has already read lines goes through
// end_match_line_state instead.
void init_match_line_state(match_line_state *state) {
    *state = match_line_state{};
    // Zero would name the first row, "NEWGAME", so "no row" needs its own value.
    state->row = -1;
}

void end_match_line_state(match_line_state *state) {
    // Deleting needs the full type, which match_line_state.h only declares forward. A null pointer
    // is fine here, and the reset below clears the pointer, so a second call does not free twice.
    delete state->pending_rules;
    init_match_line_state(state);
}

namespace {

bool valid_column(int column) {
    return column >= COLUMN_REPLAY && column < COLUMN_COUNT;
}

// True when the line holds nothing but white space.
bool blank_line(const char *line) {
    // The cast matters: isspace is undefined for negative values, which a plain char above 127 can
    // give.
    for (; *line; ++line)
        if (!std::isspace(static_cast<unsigned char>(*line))) return false;
    return true;
}

// "%s %i": the keyword (any length; only one of at most MATCH_KEYWORD_MAX characters can
// match a row) into keyword, then the number. False when either is missing.
bool read_line_start(const char *line, char (&keyword)[MATCH_KEYWORD_MAX + 2], int *number) {
    const char *p = line;
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    const char *word = p;
    while (*p && !std::isspace(static_cast<unsigned char>(*p))) ++p;
    size_t length = static_cast<size_t>(p - word);
    if (length == 0) return false;
    // A keyword too long for any row is kept as one character too many, so it matches none.
    if (length > MATCH_KEYWORD_MAX) length = MATCH_KEYWORD_MAX + 1;
    // At most 256 characters are copied here, and the terminator takes the last of the buffer's
    // 257 places.
    std::memcpy(keyword, word, length);
    keyword[length] = 0;
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    char *end = nullptr;
    // Base 0 follows "%i": "12" gives 12, "0x10" gives 16 and "010" gives 8. Reading stops at the
    // first character that does not fit, normally the semicolon.
    long value = std::strtol(p, &end, 0);
    if (end == p) return false;
    // Where long is wider than int, a plain cast could wrap a huge number into a valid-looking
    // index; clamping keeps it out at the extreme.
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN) value = INT_MIN;
    *number = static_cast<int>(value);
    return true;
}

} // namespace

int parse_cmd(int column, const char *line, match_line_state *state) {
    if (!state || !valid_column(column) || !line) return MATCH_LINE_REFUSED;
    // A text line ends whatever block was expected; the row is forgotten.
    state->pending = 0;
    // number is not reset, so it means something only while row is not -1.
    state->row = -1;
    if (line[0] == '#') return MATCH_LINE_NO_HANDLER;
    // The scan stops one character past the limit, enough to tell 2048 (accepted) from 2049
    // (ignored) without walking a very long line.
    size_t length = strnlen(line, MATCH_LINE_MAX + 1);
    if (length > MATCH_LINE_MAX) return MATCH_LINE_NO_HANDLER;
    if (blank_line(line)) return MATCH_LINE_NO_HANDLER;

    // The handler may change its payload in place, and a message quotes the line without
    // its line end: both work on a copy.
    char text[MATCH_LINE_MAX + 1];
    // The extra byte is the terminator; with the longest accepted line this fills text exactly.
    std::memcpy(text, line, length + 1);

    char keyword[MATCH_KEYWORD_MAX + 2];
    int number = 0;
    // Parses the untouched line, not the copy. For "POS 1;5 6" it gives the keyword "POS" and the
    // number 1, and the payload found below is "5 6".
    if (!read_line_start(line, keyword, &number)) {
        std::fprintf(stderr, "parse_cmd wrong start %s\n", shown(str_trim(text)).text);
        return MATCH_LINE_REFUSED;
    }
    int row = find_cmd_keyword(keyword);
    if (row < 0) {
        std::fprintf(stderr, "parse_cmd no op found %s\n", shown(str_trim(text)).text);
        return MATCH_LINE_REFUSED;
    }
    // Stored before any handler runs, because a binary row's number has to last until
    // parse_cmd_block passes it on.
    state->row = row;
    state->number = number;
    char *semicolon = std::strchr(text, ';');
    // Without a semicolon the payload points at the copy's terminator, so handlers get an empty
    // string rather than null. It lives in this call's stack buffer, so a handler must copy
    // whatever it keeps.
    char *payload = semicolon ? semicolon + 1 : text + length;

    const cmd_keyword &entry = cmd_keyword_table[row];
    if (entry.flags & CMD_BINARY) {
        // The column test must come first, as block has no element 2. pending stays 0 here, so a
        // block handed over after such a line is refused.
        if (column == COLUMN_ROOM_LIST || !entry.block[column]) return MATCH_LINE_NO_HANDLER;
        state->pending = 1;
        return MATCH_LINE_NO_HANDLER;
    }
    match_line_handler handler = entry.line[column];
    if (!handler) return MATCH_LINE_NO_HANDLER;
    // The result goes back unchanged; handlers such as teams_line give 1 for a line they reject,
    // distinct from MATCH_LINE_REFUSED.
    return handler(state, number, payload);
}

namespace {

int32_t read_le_int32(const unsigned char *bytes) {
    // Assembling from single bytes works for any alignment and host byte order. Widening to
    // unsigned first keeps the shift by 24 out of the sign bit. The bytes 40 42 0F 00 give
    // 1000000, which is 1.0 in millionths.
    uint32_t value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                     static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return static_cast<int32_t>(value);
}

} // namespace

int match_block_count(const unsigned char *bytes, int byte_count) {
    if (!bytes || byte_count < 4) return -1;
    int32_t count = read_le_int32(bytes);
    // A count of 1 is valid: the block then holds its own count and no values.
    return count >= 1 && count <= MATCH_BLOCK_MAX_COUNT ? count : -1;
}

int parse_cmd_block(int column, const unsigned char *bytes, int byte_count,
                    match_line_state *state) {
    if (!state || !valid_column(column)) return MATCH_LINE_REFUSED;
    // Taken before the flag is cleared below. The row range is checked as well, since row indexes
    // the table for both the message and the handler.
    bool pending = state->pending != 0 && state->row >= 0 && state->row < CMD_KEYWORD_COUNT;
    state->pending = 0;
    const char *keyword = pending ? cmd_keyword_table[state->row].keyword : "(none)";
    // Read separately from match_block_count so that the message can show the refused count; it is
    // 0 when there are too few bytes to hold one.
    int32_t count = bytes && byte_count >= 4 ? read_le_int32(bytes) : 0;
    // A count of 4 needs 16 bytes: 12 are refused, while 20 are accepted and the last 4 ignored.
    // After this test count is within 1..512, so the copy below cannot overrun list.
    if (!pending || match_block_count(bytes, byte_count) < 0 ||
        static_cast<long long>(count) * 4 > byte_count) {
        std::fprintf(stderr, "parse_cmd bad block %s count %d bytes %d\n", keyword,
                     static_cast<int>(count), byte_count);
        return MATCH_LINE_REFUSED;
    }
    if (column == COLUMN_ROOM_LIST) return MATCH_LINE_NO_HANDLER;
    // The column comes from this call and is not remembered from the line, so the caller must pass
    // the same one both times.
    match_block_handler handler = cmd_keyword_table[state->row].block[column];
    if (!handler) return MATCH_LINE_NO_HANDLER;
    int32_t list[MATCH_BLOCK_MAX_COUNT];
    // The count itself lands in list[0], so the values start at list[1].
    for (int i = 0; i < count; ++i) list[i] = read_le_int32(bytes + 4 * i);
    return handler(state, state->number, list, count);
}
