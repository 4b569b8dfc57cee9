/*
 * Turns lines of text into customisation, flame and equipment records and back. A file goes line
 * by line through each_line, and parse_table_line finds the row of its keyword, whose reader fills
 * the record; an incoming line skips the keyword and picks its reader by a kind number, so both
 * ways share most readers. Saving runs the writers of the same table in row order into an
 * atomically replaced file. The incoming records, the flame cache, the chosen flames and the own
 * equipment are kept in statics. Flames need load_flame_cache and select_flames before
 * apply_flames copies them into a player slot.
 */
#include "online/customs/customs_files.h"

#include "core/content/flame_params.h"
#include "core/content/players.h"
#include "core/lines/custom_lines.h"
#include "core/state/player_slot.h"
#include "platform/atomic_file.h"
#include "platform/number_lists.h"
#include "platform/paths.h"
#include "platform/string_util.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// COLOR_LIMIT is the first colour refused, so 0 to 124 pass. LINE_SIZE has one byte more than the
// longest accepted line for the closing NUL.
enum { COLOR_LIMIT = 125, ITEM_VALUES = 18, KEYWORD_SIZE = 32, LINE_SIZE = CUSTOMS_LINE_MAX + 1 };

// One record for each fighter, filled a line at a time by read_incoming_line and apart from the
// player slots until a caller copies it out.
player_customs incoming[FIGHTER_COUNT];

// ---- Reading lines of a file -------------------------------------------------------------

enum line_read { LINE_READ, LINE_TOO_LONG, LINE_NUL, LINE_NONE };

// One line up to LF into line (LINE_SIZE), its CR cut. A longer line or one holding a NUL
// byte is read to its end and reported as such, so its tail never reads as further lines.
line_read next_line(FILE *file, char *line) {
    // c is an int so that EOF stays distinct from the byte 0xFF.
    int length = 0, c = 0;
    // any tells an empty line from the end of the file: a last line without LF is still returned,
    // and LINE_NONE comes only when not one byte was left.
    bool too_long = false, nul = false, any = false;
    while ((c = std::getc(file)) != EOF) {
        any = true;
        if (c == '\n') break;
        if (c == 0) nul = true;
        // The bytes past the limit are counted as too long but not stored, which leaves room for
        // the NUL written after the loop.
        if (length < CUSTOMS_LINE_MAX)
            line[length++] = static_cast<char>(c);
        else
            too_long = true;
    }
    line[length] = 0;
    if (!any) return LINE_NONE;
    // On a line that was too long the last stored byte is not the end of the line, so a CR there
    // is left alone.
    if (length > 0 && line[length - 1] == '\r' && !too_long) line[--length] = 0;
    if (too_long) return LINE_TOO_LONG;
    return nul ? LINE_NUL : LINE_READ;
}

// Runs parse on each line of file: the number of lines that failed. A line that is too long
// or holds a NUL byte fails without reaching parse. A blank line is no line at all.
template <class Parse>
int each_line(FILE *file, const char *path, const char *reader, Parse parse) {
    char line[LINE_SIZE];
    int failed = 0;
    // The read result is tested before line[0]: a line that starts with a NUL byte also has
    // line[0] equal to 0 and would otherwise pass for a blank one.
    for (line_read read; (read = next_line(file, line)) != LINE_NONE;) {
        if (read == LINE_TOO_LONG) {
            std::fprintf(stderr, "%s skipped a line longer than %i characters in file %s\n", reader,
                         CUSTOMS_LINE_MAX, path);
        } else if (read == LINE_NUL) {
            // The text is left out of the report, since as a C string it would stop at the NUL.
            std::fprintf(stderr, "%s skipped a line holding a NUL byte in file %s\n", reader, path);
        } else if (line[0] == 0 || parse(line) == 0) {
            continue;
        }
        // Reached by the two refused kinds and by a parse that returned other than 0; the reading
        // goes on with the next line either way.
        ++failed;
    }
    return failed;
}

// ---- The keyword and payload of a line ---------------------------------------------------

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// The first word of line (up to a blank or ";") into keyword; the payload after the first
// ";" (null when there is none) into *payload. False when the line has no first word.
bool split_line(const char *line, char keyword[KEYWORD_SIZE], const char **payload) {
    while (is_blank(*line)) ++line;
    // length counts the whole word while at most 31 characters are stored, so a longer word is
    // cut, not refused. For "ITEM 0;1 2" the keyword is "ITEM" and the payload "1 2"; the number
    // between the word and the ";" is never looked at.
    int length = 0;
    for (; line[length] && !is_blank(line[length]) && line[length] != ';'; ++length)
        if (length < KEYWORD_SIZE - 1) keyword[length] = line[length];
    keyword[length < KEYWORD_SIZE - 1 ? length : KEYWORD_SIZE - 1] = 0;
    const char *semicolon = std::strchr(line, ';');
    *payload = semicolon ? semicolon + 1 : nullptr;
    return length > 0;
}

// The row of keyword in a table whose end row has a null keyword, or null.
template <class Row> const Row *find_row(const Row *table, const char *keyword) {
    // The search stops at the null keyword, so a table without that end row would be read past its
    // end.
    for (const Row *row = table; row->keyword; ++row)
        if (std::strcmp(row->keyword, keyword) == 0) return row;
    return nullptr;
}

// The common reading of one line against a table: comments accepted, the keyword looked up
// exactly, the payload handed to the row's reader. who names the reader in its reports.
template <class Row, class Record>
int parse_table_line(const Row *table, const char *who, const char *line, Record *record) {
    // Only a "#" in the first column makes a comment; after a blank it is taken as the start of a
    // keyword and looked up.
    if (line[0] == '#') return 0;
    char keyword[KEYWORD_SIZE];
    const char *payload = nullptr;
    // A line of blanks alone ends here too: each_line drops only lines that are wholly empty.
    if (!split_line(line, keyword, &payload)) {
        std::fprintf(stderr, "%s wrong start %s\n", who, shown(line).text);
        return 1;
    }
    const Row *row = find_row(table, keyword);
    if (!row) {
        std::fprintf(stderr, "%s no op found %s\n", who, shown(keyword).text);
        return 1;
    }
    // A known keyword without a ";" fails with no report from here; load_customs and
    // load_equipment print the line themselves when they get the 1.
    return payload ? row->read(payload, record) : 1;
}

// Writes the lines of a table to path atomically, each with CR LF. who names the writer.
template <class Write>
int save_lines(const char *path, const char *who, int rows, Write write_row) {
    atomic_write_result result = replace_file(data_path(path), [&](FILE *file) {
        char line[LINE_SIZE];
        for (int i = 0; i < rows; ++i) {
            write_row(i, line, static_cast<int>(sizeof line));
            size_t length = std::strlen(line);
            // The writers end their line with LF; it is cut here so that each line ends in exactly
            // one CR LF.
            if (length > 0 && line[length - 1] == '\n') --length;
            if (std::fwrite(line, 1, length, file) != length || std::fputs("\r\n", file) < 0)
                return false;
        }
        // Returning true tells replace_file that the content is complete; a short write returns
        // false above, and the result is then reported below as a failure.
        return true;
    });
    if (result == ATOMIC_WRITTEN) return 0;
    std::fprintf(stderr,
                 result == ATOMIC_NOT_OPENED ? "%s failed to open %s\n"
                                             : "%s failed to write %s; the old file is kept\n",
                 who, path);
    return 1;
}

// ---- Field helpers -----------------------------------------------------------------------

int32_t color_or_zero(int32_t value) {
    // A colour outside 0 to 124 becomes 0 rather than failing the line: 124 stays, 125 and -1 give
    // 0.
    return value >= 0 && value < COLOR_LIMIT ? value : 0;
}

int32_t flag_or_zero(int32_t value) {
    return value == 0 || value == 1 ? value : 0;
}

// A text field of a line: at most CUSTOMS_LINE_TEXT_MAX characters up to the line's end.
void copy_line_text(char *field, const char *text) {
    // The field must have room for CUSTOMS_LINE_TEXT_MAX characters and the NUL. Longer text is
    // cut without a report, and empty text gives an empty field.
    int length = 0;
    while (length < CUSTOMS_LINE_TEXT_MAX && text[length] && text[length] != '\n' &&
           text[length] != '\r')
        ++length;
    std::memcpy(field, text, static_cast<size_t>(length));
    field[length] = 0;
}

// The overloads of values_of give a pointer to the first number of an array field or to a lone
// int32_t, so the list templates below also serve ground_texture_flag, with a count of 1.
template <size_t N> int32_t *values_of(int32_t (&values)[N]) {
    return values;
}
int32_t *values_of(int32_t &value) {
    return &value;
}
template <size_t N> const int32_t *values_of(const int32_t (&values)[N]) {
    return values;
}
const int32_t *values_of(const int32_t &value) {
    return &value;
}

// Up to count numbers read as "%i" reads them (decimal, 0x hexadecimal or 0 octal), *text
// moved past them and the blanks after them: the number read, or -1 when one does not fit an
// int32 (the line is then refused, never read as a clamped value).
int read_ints(const char **text, int count, int32_t *out) {
    const char *at = *text;
    int read = 0;
    for (; read < count; ++read) {
        char *end = nullptr;
        // strtoll sets errno on overflow but does not reset it on success, so a value left by an
        // earlier call would look like an overflow.
        errno = 0;
        const long long value = std::strtoll(at, &end, 0);
        // No digits could be read here: the list ended early or text follows. The caller sees a
        // count below the one it asked for.
        if (end == at) break;
        // The return leaves *text where it was, though out may already hold earlier numbers. -1 is
        // below any count asked for, so callers testing "fewer than count" refuse the line with
        // the same test.
        if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return -1;
        out[read] = static_cast<int32_t>(value);
        at = end;
    }
    while (is_blank(*at)) ++at;
    *text = at;
    return read;
}

// ---- The line readers and writers --------------------------------------------------------

int read_text(const char *payload, player_customs *record) {
    enum { IGNORED = 6 };
    int32_t ignored[IGNORED];
    const char *rest = payload;
    // Six numbers must stand before the text and are thrown away. "0 0 0 0 0 0 hello" gives the
    // signature "hello", as read_ints also skips the blanks in front of it; blanks at the start of
    // a signature are therefore lost.
    if (read_ints(&rest, IGNORED, ignored) < IGNORED) return 1;
    copy_line_text(record->signature, rest);
    record->loaded = 1;
    return 0;
}

// The six zeros are there for read_text, which refuses a line with fewer numbers before the
// signature.
void write_text(const char *keyword, const player_customs *record, int number, char *line,
                int size) {
    std::snprintf(line, static_cast<size_t>(size), "%s %i;0 0 0 0 0 0 %s\n", keyword, number,
                  record->signature);
}

// The fields of ITEM values 1..18 that hold one number (values 2, 3 and 4 fill the joints'
// colour tables instead), and whether each is a colour.
struct item_field {
    int32_t player_customs::*field;
    bool color;
};

// The order is the order of the numbers on the ITEM line. Each row with a null field needs its own
// case in item_slot, or the default there would go through a null member pointer; its colour flag
// still counts, as read_item checks it for every value.
constexpr item_field item_fields[ITEM_VALUES] = {
    {&player_customs::blood_color, true},
    {nullptr, true}, // force colours
    {nullptr, true}, // relax colours
    {nullptr, true}, // replay colours
    {&player_customs::ground_impact_color, true},
    {&player_customs::ghost_color, true},
    {&player_customs::avatar, false},
    {&player_customs::timex_color, true},
    {nullptr, true}, // split colour 1
    {nullptr, true}, // split colour 2
    {&player_customs::win_reward, false},
    {&player_customs::score_color, true},
    {&player_customs::timer_color, true},
    {&player_customs::item_14, true},
    {&player_customs::grip_color, true},
    {&player_customs::bruise_color, true},
    {&player_customs::item_17, false},
    {&player_customs::item_18, false},
};

// The number an ITEM value is written from or read into (value is 0-based here).
template <class Record> auto item_slot(Record *record, int value) {
    // Templated on the record so that reading gets a writable pointer and writing a const one. For
    // the three joint tables entry 0 stands for the whole table.
    switch (value) {
    case 1:
        return &record->force_colors[0];
    case 2:
        return &record->relax_colors[0];
    case 3:
        return &record->replay_colors[0];
    case 8:
        return &record->split_colors[0];
    case 9:
        return &record->split_colors[1];
    default:
        return &(record->*item_fields[value].field);
    }
}

int read_item(const char *payload, player_customs *record) {
    int32_t values[ITEM_VALUES];
    // All 18 numbers are read into a local array first, so a short or overflowing line leaves the
    // record unchanged.
    if (read_ints(&payload, ITEM_VALUES, values) < ITEM_VALUES) return 1;
    for (int i = 0; i < ITEM_VALUES; ++i)
        *item_slot(record, i) = item_fields[i].color ? color_or_zero(values[i]) : values[i];
    // The one colour on the line, now in entry 0, is spread over all joints. This wipes colours
    // set joint by joint, so FORCOL, RELCOL and REPCOL lines have an effect only when they come
    // after the ITEM line.
    for (int joint = 0; joint < JOINT_COUNT; ++joint) {
        record->force_colors[joint] = record->force_colors[0];
        record->relax_colors[joint] = record->relax_colors[0];
        record->replay_colors[joint] = record->replay_colors[0];
    }
    record->loaded = 1;
    return 0;
}

// The force, relax and replay colours are written from entry 0 alone; the tables in full go out
// through their own lines.
void write_item(const char *keyword, const player_customs *record, int number, char *line,
                int size) {
    int length = std::snprintf(line, static_cast<size_t>(size), "%s %i;", keyword, number);
    for (int i = 0; i < ITEM_VALUES; ++i)
        length += std::snprintf(line + length, static_cast<size_t>(size - length), i ? " %i" : "%i",
                                *item_slot(record, i));
    std::snprintf(line + length, static_cast<size_t>(size - length), "\n");
}

// The index and colour pairs of a colour table of count entries.
template <auto field, int count> int read_color_pairs(const char *payload, player_customs *record) {
    enum { MOST_PAIRS = 25 };
    int32_t pairs[2 * MOST_PAIRS];
    // Pairs past the 25th are not read.
    int read = parse_int_pairs(payload, MOST_PAIRS, pairs);
    int32_t *colors = values_of(record->*field);
    for (int i = 0; i < read; ++i) {
        int32_t index = pairs[2 * i], color = pairs[2 * i + 1];
        // A bad pair is skipped and the entry keeps its colour, unlike in read_item, where a bad
        // colour becomes 0. "3 40 4 200" puts colour 40 in entry 3 and leaves entry 4 as it was,
        // since 200 is over the limit.
        if (index >= 0 && index < count && color >= 0 && color < COLOR_LIMIT) colors[index] = color;
    }
    record->loaded = 1;
    return 0;
}

// Every entry is written with its index, zeros included: colours 5 and 7 at the start of a table
// give "0 5 1 7". Reading the line back therefore sets each entry again.
template <auto field, int count>
void write_color_pairs(const char *keyword, const player_customs *record, int number, char *line,
                       int size) {
    const int32_t *colors = values_of(record->*field);
    int length = std::snprintf(line, static_cast<size_t>(size), "%s %i;", keyword, number);
    for (int i = 0; i < count; ++i)
        length += std::snprintf(line + length, static_cast<size_t>(size - length),
                                i ? " %i %i" : "%i %i", i, colors[i]);
    std::snprintf(line + length, static_cast<size_t>(size - length), "\n");
}

// The 0 or 1 flags of a switch list of count entries, read one number at a time; the numbers
// the line carries are applied.
template <auto field, int count> int read_flags(const char *payload, player_customs *record) {
    int32_t *flags = values_of(record->*field);
    int32_t values[count];
    int read = read_int_tokens(&payload, count, values);
    // Entries beyond the numbers read keep their value, and a number other than 0 or 1 turns its
    // flag off. The record's loaded mark is not set here, so switch lists alone do not mark a
    // record as filled.
    for (int i = 0; i < read; ++i) flags[i] = flag_or_zero(values[i]);
    return 0;
}

template <auto field, int count>
void write_flags(const char *keyword, const player_customs *record, int number, char *line,
                 int size) {
    int length = std::snprintf(line, static_cast<size_t>(size), "%s %i; ", keyword, number);
    length += format_int_list(line + length, size - length, values_of(record->*field), count);
    std::snprintf(line + length, static_cast<size_t>(size - length), "\n");
}

// The payload is taken as it stands, blanks at its start included, and an empty one clears the
// name.
int read_belt_name(const char *payload, player_customs *record) {
    copy_line_text(record->belt_name, payload);
    record->loaded = 1;
    return 0;
}

void write_belt_name(const char *keyword, const player_customs *record, int number, char *line,
                     int size) {
    std::snprintf(line, static_cast<size_t>(size), "%s %i;%s\n", keyword, number,
                  record->belt_name);
}

// The 52 parameters of a flame from a list of numbers; the raw slots after them read as 0.
void read_flame_params(const char *payload, flame_record *flame) {
    float values[CUSTOMS_FLAME_FLOATS] = {}; // numbers the line does not carry read as 0
    parse_float_list(payload, CUSTOMS_FLAME_FLOATS, values);
    // The clearing must come before the parameters are set, as it would wipe them; it is what
    // leaves the raw slots after them at 0.
    clear_flame(flame);
    for (int p = 0; p < FLAME_PARAM_COUNT; ++p) set_flame_param(flame, p, values[p]);
}

// The flame number is a template argument because a table reader is handed only the payload and
// the record; each of the five lines gets its own instance.
template <int flame> int read_flame(const char *payload, player_customs *record) {
    read_flame_params(payload, &record->flames[flame]);
    record->loaded = 1;
    return 0;
}

template <int flame>
void write_flame(const char *keyword, const player_customs *record, int number, char *line,
                 int size) {
    int length = std::snprintf(line, static_cast<size_t>(size), "%s %i;", keyword, number);
    // The raw slots go out as integers, without a conversion back to floats.
    for (int p = 0; p < FLAME_PARAM_COUNT; ++p)
        length += std::snprintf(line + length, static_cast<size_t>(size - length), " %i",
                                record->flames[flame].raw[p]);
    std::snprintf(line + length, static_cast<size_t>(size - length), "\n");
}

// These names tie each keyword's writer to a field and a count. The reader of the same name below
// must use the same pair, or a saved line would load into another field or be cut short.
constexpr customs_writer write_bodcol = write_color_pairs<&player_customs::body_colors, BODY_COUNT>;
constexpr customs_writer write_gradcol1 =
    write_color_pairs<&player_customs::gradient_colors_1, BODY_COUNT>;
constexpr customs_writer write_gradcol2 =
    write_color_pairs<&player_customs::gradient_colors_2, BODY_COUNT>;
constexpr customs_writer write_forcol =
    write_color_pairs<&player_customs::force_colors, BODY_COUNT>;
constexpr customs_writer write_relcol =
    write_color_pairs<&player_customs::relax_colors, BODY_COUNT>;
constexpr customs_writer write_repcol =
    write_color_pairs<&player_customs::replay_colors, BODY_COUNT>;
constexpr customs_writer write_trailcol =
    write_color_pairs<&player_customs::trail_colors, TRAIL_COUNT>;
constexpr customs_writer write_texbody =
    write_flags<&player_customs::body_texture_flags, BODY_COUNT>;
constexpr customs_writer write_bmapbody = write_flags<&player_customs::body_bump_flags, BODY_COUNT>;
constexpr customs_writer write_texjoint =
    write_flags<&player_customs::joint_texture_flags, JOINT_COUNT>;
constexpr customs_writer write_bmapjoint =
    write_flags<&player_customs::joint_bump_flags, JOINT_COUNT>;
constexpr customs_writer write_textrail =
    write_flags<&player_customs::trail_texture_flags, TRAIL_COUNT>;
constexpr customs_writer write_texground = write_flags<&player_customs::ground_texture_flag, 1>;

constexpr customs_reader read_bodcol = read_color_pairs<&player_customs::body_colors, BODY_COUNT>;
constexpr customs_reader read_gradcol1 =
    read_color_pairs<&player_customs::gradient_colors_1, BODY_COUNT>;
constexpr customs_reader read_gradcol2 =
    read_color_pairs<&player_customs::gradient_colors_2, BODY_COUNT>;
constexpr customs_reader read_forcol = read_color_pairs<&player_customs::force_colors, BODY_COUNT>;
constexpr customs_reader read_relcol = read_color_pairs<&player_customs::relax_colors, BODY_COUNT>;
constexpr customs_reader read_repcol = read_color_pairs<&player_customs::replay_colors, BODY_COUNT>;
constexpr customs_reader read_trailcol =
    read_color_pairs<&player_customs::trail_colors, TRAIL_COUNT>;
constexpr customs_reader read_texbody = read_flags<&player_customs::body_texture_flags, BODY_COUNT>;
constexpr customs_reader read_bmapbody = read_flags<&player_customs::body_bump_flags, BODY_COUNT>;
constexpr customs_reader read_texjoint =
    read_flags<&player_customs::joint_texture_flags, JOINT_COUNT>;
constexpr customs_reader read_bmapjoint =
    read_flags<&player_customs::joint_bump_flags, JOINT_COUNT>;
constexpr customs_reader read_textrail =
    read_flags<&player_customs::trail_texture_flags, TRAIL_COUNT>;
constexpr customs_reader read_texground = read_flags<&player_customs::ground_texture_flag, 1>;

// The reader of each custom_line_kind, in the order of the kinds.
constexpr customs_reader incoming_readers[] = {
    read_bodcol,     read_gradcol1,  read_gradcol2,  read_forcol,       read_relcol,
    read_repcol,     read_trailcol,  read_item,      read_custom_decal, read_text,
    read_custom_sig, read_belt_name, read_texbody,   read_bmapbody,     read_texjoint,
    read_bmapjoint,  read_textrail,  read_texground, read_flame<0>,     read_flame<1>,
    read_flame<2>,   read_flame<3>,  read_flame<4>,
};
// This catches a reader too many or too few, but not two in the wrong order: the order has to be
// checked against custom_line_kind by hand.
static_assert(sizeof incoming_readers / sizeof incoming_readers[0] == CUSTOM_FLAME4 + 1,
              "one reader per customisation line kind");

// ---- The flame cache and the flames chosen for a fighter ---------------------------------

flame_record flame_cache[FLAME_CACHE_SIZE];
// The number of records at the front of flame_cache that were read; while it is 0, apply_flames
// clears every flame it is asked for.
int flame_cache_records = 0;
int flame_fighter = -1;
// Positions in flame_cache, kept from select_flames until apply_flames uses them.
int32_t flame_ids[FLAME_COUNT];

// ---- Equipment ---------------------------------------------------------------------------

equipment_record own_equipment;

void write_ghost(const equipment_record *record, char *line, int size) {
    n_strncpyz(line, format_ghost_line(record), size);
}

} // namespace

// The row order is the order of the lines in a saved file and matters for reading it back: ITEM
// sets all joints to one colour, so FORCOL, RELCOL and REPCOL must stay below it to restore the
// single joints. The row of nulls ends the search in find_row and is not part of
// CUSTOMS_LINE_KINDS, which save_customs uses as its row count.
const customs_line_row customs_line_table[CUSTOMS_LINE_KINDS + 1] = {
    {"TEXT", write_text, read_text},
    {"ITEM", write_item, read_item},
    {"BODCOL", write_bodcol, read_bodcol},
    {"GRADCOL1", write_gradcol1, read_gradcol1},
    {"GRADCOL2", write_gradcol2, read_gradcol2},
    {"FORCOL", write_forcol, read_forcol},
    {"RELCOL", write_relcol, read_relcol},
    {"REPCOL", write_repcol, read_repcol},
    {"BELTNAME", write_belt_name, read_belt_name},
    {"TRAILCOL", write_trailcol, read_trailcol},
    {"TEXBODY", write_texbody, read_texbody},
    {"BMAPBODY", write_bmapbody, read_bmapbody},
    {"TEXJOINT", write_texjoint, read_texjoint},
    {"BMAPJOINT", write_bmapjoint, read_bmapjoint},
    {"TEXTRAIL", write_textrail, read_textrail},
    {"TEXGROUND", write_texground, read_texground},
    {"FLAME0", write_flame<0>, read_flame<0>},
    {"FLAME1", write_flame<1>, read_flame<1>},
    {"FLAME2", write_flame<2>, read_flame<2>},
    {"FLAME3", write_flame<3>, read_flame<3>},
    {"FLAME4", write_flame<4>, read_flame<4>},
    {nullptr, nullptr, nullptr},
};

// The pointer leads to the static record itself, so writes through it change what later calls see;
// a fighter out of range gives null.
player_customs *get_incoming_customs(int fighter) {
    return fighter >= 0 && fighter < FIGHTER_COUNT ? &incoming[fighter] : nullptr;
}

// For a fighter out of range the destination is left untouched, not cleared.
void customs_copy_out(int fighter, player_customs *destination) {
    if (const player_customs *source = get_incoming_customs(fighter)) *destination = *source;
}

// Zero bytes also reset the loaded marks, so the cleared records count as empty.
void customs_clear() {
    std::memset(incoming, 0, sizeof incoming);
}

// Takes the whole payload as the signature, without the six numbers that read_text expects in
// front of it.
int read_custom_sig(const char *payload, player_customs *record) {
    copy_line_text(record->signature, payload);
    record->loaded = 1;
    return 0;
}

// Reads four numbers and a name that ends at the first blank. The first number is the slot and the
// second the id; the other two must be there but are not used. This reader has no row in
// customs_line_table, so it is reached through incoming_readers.
int read_custom_decal(const char *payload, player_customs *record) {
    enum { NUMBERS = 4 };
    int32_t numbers[NUMBERS];
    const char *name = payload;
    if (read_ints(&name, NUMBERS, numbers) < NUMBERS) return 1;
    size_t length = std::strcspn(name, " \t\r\n");
    if (length == 0) return 1;
    const int32_t slot = numbers[0];
    // A slot out of range counts as success and changes nothing, but the numbers and the name have
    // to be present first: a line without them fails above.
    if (slot < 0 || slot >= CUSTOMS_PART_COUNT) return 0; // ignored
    // A longer name is cut to fit the field with its NUL.
    if (length > DECAL_NAME_SIZE - 1) length = DECAL_NAME_SIZE - 1;
    std::memcpy(record->decal_names[slot], name, length);
    record->decal_names[slot][length] = 0;
    record->decal_ids[slot] = numbers[1];
    record->loaded = 1;
    return 0;
}

int read_incoming_line(int kind, int fighter, const char *payload) {
    player_customs *record = get_incoming_customs(fighter);
    // kind indexes incoming_readers directly, so it has to be checked at both ends before the
    // call.
    if (!record || kind < 0 || kind > CUSTOM_FLAME4) return 1;
    return incoming_readers[kind](payload, record);
}

int parse_custom(const char *line, player_customs *record) {
    return parse_table_line(customs_line_table, "parse_custom", line, record);
}

// The record is cleared before the file is opened, so a missing file leaves it empty and returns
// 1. Otherwise the result is the number of failed lines, and the good lines stay applied.
int load_customs(const char *path, player_customs *record) {
    std::memset(record, 0, sizeof *record);
    FILE *file = std::fopen(data_path(path), "rb");
    if (!file) return 1;
    int failed = each_line(file, path, "load_customs", [&](const char *line) {
        if (parse_custom(line, record) == 0) return 0;
        std::fprintf(stderr, "load_customs failed to parse '%s' in file %s\n", shown(line).text,
                     path);
        return 1;
    });
    std::fclose(file);
    return failed;
}

int save_customs(const char *path, const player_customs *record) {
    return save_lines(path, "save_customs", CUSTOMS_LINE_KINDS, [&](int row, char *line, int size) {
        // The number between keyword and ";" is written as 0 for every line; split_line passes
        // over it on loading.
        customs_line_table[row].write(customs_line_table[row].keyword, record, 0, line, size);
    });
}

int parse_custom_flame(const char *line, flame_record *record) {
    // Cleared first, so every early return below leaves an empty flame. That includes a comment
    // line, which returns 0 like a flame that was read.
    clear_flame(record);
    if (line[0] == '#') return 0;
    char keyword[KEYWORD_SIZE];
    const char *payload = nullptr;
    if (!split_line(line, keyword, &payload)) {
        std::fprintf(stderr, "parse_custom_flame wrong start %s\n", shown(line).text);
        return 1;
    }
    // The keyword only has to be one from the table; its own reader is not called, and the payload
    // is read as flame parameters whatever the keyword is.
    if (!find_row(customs_line_table, keyword)) {
        std::fprintf(stderr, "parse_custom_flame no op found %s\n", shown(keyword).text);
        return 1;
    }
    if (!payload) return 1;
    read_flame_params(payload, record);
    return 0;
}

int load_cache_flame(const char *path, flame_record *records, int count) {
    for (int i = 0; i < count; ++i) clear_flame(&records[i]);
    FILE *file = std::fopen(data_path(path), "rb");
    if (!file) return 0;
    int read = 0;
    each_line(file, path, "load_cache_flame", [&](const char *line) {
        // Once the array is full, further lines are passed over and not counted as failures.
        if (read >= count) return 0;
        if (parse_custom_flame(line, &records[read]) == 0) {
            // Only an accepted line moves on, so a failed one leaves no gap: with a good, a bad
            // and a good line, the good ones become records 0 and 1. A comment line is accepted
            // too and takes up a record.
            ++read;
            return 0;
        }
        std::fprintf(stderr, "load_cache_flame failed to parse '%s' in file %s\n", shown(line).text,
                     path);
        return 1;
    });
    std::fclose(file);
    return read;
}

// Reading again replaces the whole cache; flames already copied into player slots keep their
// values until apply_flames runs again.
int load_flame_cache() {
    flame_cache_records = load_cache_flame("data/flames.dat", flame_cache, FLAME_CACHE_SIZE);
    return flame_cache_records;
}

int flame_cache_count() {
    return flame_cache_records;
}

void select_flames(int fighter, const int32_t ids[FLAME_COUNT]) {
    // A bad fighter number leaves the earlier choice standing.
    if (fighter < 0 || fighter >= FIGHTER_COUNT) return;
    flame_fighter = fighter;
    // The size is taken from flame_ids because ids, as a parameter, is only a pointer.
    std::memcpy(flame_ids, ids, sizeof flame_ids);
}

void apply_flames() {
    player_slot *slot = get_player(flame_fighter);
    if (!slot || flame_fighter >= FIGHTER_COUNT) return;
    for (int i = 0; i < FLAME_COUNT; ++i) {
        const int32_t id = flame_ids[i];
        // Id 0 means no flame, so record 0 of the cache is never applied. With 10 records loaded,
        // ids 1 to 9 copy a flame, while 0, 10 and negative ids clear it.
        if (id > 0 && id < flame_cache_records)
            slot->customs.flames[i] = flame_cache[id];
        else
            clear_flame(&slot->customs.flames[i]);
    }
}

equipment_record *get_equipment() {
    return &own_equipment;
}

// save_equipment passes a row count of 1, which has to grow with any row added here.
const equipment_line_row equipment_line_table[2] = {
    {"GHOST", write_ghost, parse_ghost_line},
    {nullptr, nullptr, nullptr},
};

const char *format_ghost_line(const equipment_record *record) {
    // The buffer is shared by all calls, so the returned text lasts only until the next one;
    // write_ghost copies it at once.
    static char line[64];
    std::snprintf(line, sizeof line, "GHOST 0;%i %i %i\n", record->ghost[0], record->ghost[1],
                  record->ghost[2]);
    return line;
}

int parse_ghost_line(const char *text, equipment_record *record) {
    int32_t values[EQUIPMENT_VALUES];
    int read = read_ints(&text, EQUIPMENT_VALUES, values);
    // One number is enough: "5 6" sets the first two values and leaves the rest as they were. No
    // number at all, or one that overflows, changes nothing and returns 1.
    for (int i = 0; i < read; ++i) record->ghost[i] = values[i];
    return read > 0 ? 0 : 1;
}

int parse_equipment(const char *line, equipment_record *record) {
    return parse_table_line(equipment_line_table, "parse_equipment", line, record);
}

int save_equipment(const char *path, const equipment_record *record) {
    return save_lines(path, "save_equipment", 1, [&](int row, char *line, int size) {
        equipment_line_table[row].write(record, line, size);
    });
}

int load_equipment(const char *path, equipment_record *record) {
    FILE *file = std::fopen(data_path(path), "rb");
    if (!file) return 1;
    // The clearing waits until the file is open, so a missing file keeps the equipment already
    // held, whereas load_customs clears its record first.
    std::memset(record, 0, sizeof *record);
    int failed = each_line(file, path, "load_equipment", [&](const char *line) {
        if (parse_equipment(line, record) == 0) return 0;
        std::fprintf(stderr, "load_equipment failed to parse %s\n", shown(line).text);
        return 1;
    });
    std::fclose(file);
    return failed;
}

int write_equipment_file(const char *path) {
    return save_equipment(path, &own_equipment);
}

int read_equipment_file(const char *path) {
    return load_equipment(path, &own_equipment);
}
