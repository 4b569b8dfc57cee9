// Fighters' customisation records in their two forms: the player's item file
// "custom/<name>/item.dat" and the match lines of the same keywords that game servers and
// replays send; the flame cache "data/flames.dat"; the local player's equipment file.
//
// One line syntax serves every form: a keyword, a blank, a number, a ";" and the payload.
// Lines come from outside and may be hostile. A line is read whole or not at all: a keyword
// that is not in the table, a line without ";", a payload the keyword's reader refuses, a
// line longer than CUSTOMS_LINE_MAX characters or one holding a NUL byte is reported on the
// standard error stream, counted and skipped, and the other lines still apply. Colours
// outside the named-colour table (0..124) and flags outside 0..1 read as 0; out-of-range
// indices, decal slots and flame records are ignored; texts are cut to
// CUSTOMS_LINE_TEXT_MAX characters. Files are written with CR LF line ends, atomically (a
// failed write keeps the old file and says so), and read with LF or CR LF.
//
// Paths are the caller's: it builds them from plain names only. No window; main thread.
#pragma once

#include "core/state/player_customs.h"

#include <cstdint>

enum {
    CUSTOMS_LINE_MAX = 2047,    // characters of one file line
    CUSTOMS_LINE_TEXT_MAX = 32, // characters a text field takes from a line
    CUSTOMS_LINE_KINDS = 21,    // rows of customs_line_table
    CUSTOMS_FLAME_FLOATS = 256, // numbers a flame line may carry (the first 52 are used)
    FLAME_CACHE_SIZE = 2048,    // records of "data/flames.dat"; flame id k is record k
    EQUIPMENT_VALUES = 3,       // the GHOST values
};

// The two incoming records, one per fighter, that the match lines fill (null outside 0..1);
// the copy of one into destination; both cleared.
player_customs *get_incoming_customs(int fighter);
void customs_copy_out(int fighter, player_customs *destination);
void customs_clear();

// A line writer fills line (capacity size, at least CUSTOMS_LINE_MAX + 1) with the whole line
// of its row's keyword, its line feed included; a reader takes the payload after the ";" into
// record: 0 read, 1 refused (record unchanged).
typedef void (*customs_writer)(const char *keyword, const player_customs *record, int number,
                               char *line, int size);
typedef int (*customs_reader)(const char *payload, player_customs *record);

struct customs_line_row {
    const char *keyword; // null in the end row
    customs_writer write;
    customs_reader read;
};

// The rows in the order of the lines of "item.dat": TEXT, ITEM, BODCOL, GRADCOL1, GRADCOL2,
// FORCOL, RELCOL, REPCOL, BELTNAME, TRAILCOL, TEXBODY, BMAPBODY, TEXJOINT, BMAPJOINT,
// TEXTRAIL, TEXGROUND, FLAME0..FLAME4; then an end row.
extern const customs_line_row customs_line_table[CUSTOMS_LINE_KINDS + 1];

// The match-line readers that have no file line: "SIG" (the signature text) and "DECAL"
// ("slot id a b name": slot 0..20 takes the id and the name cut to 9 characters).
int read_custom_sig(const char *payload, player_customs *record);
int read_custom_decal(const char *payload, player_customs *record);

// Fighter 0 or 1's incoming record takes the payload of a customisation match line of kind
// (a custom_line_kind). 0 read; 1 refused (fighter or kind out of range, or the reader's
// refusal).
int read_incoming_line(int kind, int fighter, const char *payload);

// One file line into record: a "#" comment is accepted and changes nothing. 0, or 1 with the
// reason on the standard error stream.
int parse_custom(const char *line, player_customs *record);

// Clears record, then reads every line of the file at path into it: the number of lines that
// failed, or 1 when the file cannot be opened (the record is then cleared).
int load_customs(const char *path, player_customs *record);

// Writes record as one line per table row: 0, or 1 (the old file kept) with
// "save_customs failed to open %s" or "save_customs failed to write %s" on the standard error
// stream.
int save_customs(const char *path, const player_customs *record);

// One flame cache line into record: any keyword of the table reads the 52 parameters as a
// FLAME line does; a "#" comment leaves the record empty. 0, or 1 (record cleared).
int parse_custom_flame(const char *line, flame_record *record);

// Clears count records, then reads the file's lines into them in turn, at most count; a line
// that fails takes no record. The number of records read (0 when the file cannot be opened).
int load_cache_flame(const char *path, flame_record *records, int count);

// The flame cache of the run and the five flame ids the flame command chose for a fighter.
// load_flame_cache reads "data/flames.dat" (at most FLAME_CACHE_SIZE records) and returns the
// number of records; flame_cache_count tells it again (0 before a load).
int load_flame_cache();
int flame_cache_count();
// Fighter 0 or 1 (else nothing) is the one apply_flames dresses, with the ids given.
void select_flames(int fighter, const int32_t ids[FLAME_COUNT]);
// The chosen fighter's five flames take the cache records of their ids; an id of 0 or less,
// or one beyond the cache, empties the flame.
void apply_flames();

// The local player's equipment: the three GHOST values.
struct equipment_record {
    int32_t ghost[EQUIPMENT_VALUES];
};

equipment_record *get_equipment();

typedef void (*equipment_writer)(const equipment_record *record, char *line, int size);
typedef int (*equipment_reader)(const char *payload, equipment_record *record);

struct equipment_line_row {
    const char *keyword; // null in the end row
    equipment_writer write;
    equipment_reader read;
};

// One row, GHOST; then an end row.
extern const equipment_line_row equipment_line_table[2];

// "GHOST 0;%i %i %i\n" of record, in a static buffer that the next call overwrites.
const char *format_ghost_line(const equipment_record *record);
// "%i %i %i": the values the text carries replace the record's. 0, or 1 when it carries none.
int parse_ghost_line(const char *text, equipment_record *record);

// One equipment file line into record ("#" comments accepted). 0, or 1 with the reason.
int parse_equipment(const char *line, equipment_record *record);
// The record's lines: 0, or 1 (the old file kept) with "save_equipment failed to open %s" or
// "save_equipment failed to write %s".
int save_equipment(const char *path, const equipment_record *record);
// The number of lines that failed, or 1 when the file cannot be opened (the record is then
// untouched; an opened file clears it first).
int load_equipment(const char *path, equipment_record *record);
// save_equipment and load_equipment of the local player's record.
int write_equipment_file(const char *path);
int read_equipment_file(const char *path);
