// Replay files (".rpl"): the text form of the replay store in the match-line grammar. The
// writer gives the header comments, the match description (names, rules, placements,
// teams, "NEWGAME"), one block of lines per recorded frame and the camera keyframes, every
// line ending in CR LF; the reader feeds the file line by line (and binary blocks) to the
// match-line interpreter's replay column, which fills the store. Main-thread data.
#pragma once

// The program version the header comment names.
#define REPLAY_MADE_WITH_VERSION "3.9-beta2"

enum { CAMERA_KEY_COUNT = 256 };

// What replay files need of the camera and the customisations (later subsystems) beyond the
// keyframe seam (seams.h). Every slot is always callable: the defaults hold no keys and
// clear nothing.
struct core_replay_file_seam {
    // Camera keyframe index (0..255): 0 when it is in use, with its frame, look-at target and
    // eye; 1 otherwise (the outputs are then untouched).
    int (*get_camera_key)(int index, int *frame, double target[3], double eye[3]);
    // Forgets every customisation that arrived for the fighters.
    void (*clear_all_customs)();
};

extern core_replay_file_seam core_replay_file;

// Installs the slots of table; its null slots, or all slots when table is null, take the
// defaults.
void set_core_replay_file(const core_replay_file_seam *table);

// Writes the replay store to path (through data_path), atomically: the old file stays as it
// was unless every write and the close succeeded. Names are the bout list's entries when
// names_from_bout_list is 1, else the fighters'. 0, or 1 after "Unable to open %s\n" (or
// "Unable to write %s\n") on the standard error stream.
int write_replay(const char *path, int names_from_bout_list);

// The end of a match with the "autosave" option on (the caller tests it): nothing while the
// play context's replay-save flag is 0. Writes "autosave/<fighter 0>_vs_<fighter 1>-<injury
// of 1>_<injury of 0>.rpl" (two fighters; a single fighter's points otherwise), the fight
// name becoming "vs". A fighter name that is not a plain name is made into one (characters
// outside letters, digits and _ - . [ ] become "_", and so do a leading "." or "-" and the
// second of two dots), so the path never leaves "autosave/"; the file name is kept to
// MK_FILE_NAME_MAX characters, ".rpl" included. The outcome goes to the chat: "> %s" with the
// path, "Failed to save replay to %s error %i", or, when a fighter has no name, "Failed to
// save replay. players struct lack names".
void autosave_replay();

// Reads a replay file (binary mode; LF or CR LF line ends): the store, the incoming
// customisations and the camera keyframes are emptied first, then every line (a line feed or
// a NUL ends one; empty lines are skipped; lines longer than MATCH_LINE_MAX characters are
// skipped whole) goes to parse_cmd in the replay column, and the binary block after a line
// whose row is marked binary (an int32 count 1..512 that counts itself, then count - 1 int32
// values) to parse_cmd_block. A block whose count is out of range or whose values are cut
// short, and a last line without a line end, end the reading with a message on the standard
// error stream naming the file and what failed; the frames read so far stay. The
// recorded-frame count becomes the frames filled (at most 256). 0, or 1 after "Unable to open
// %s\n" when the file cannot be opened (nothing changes then).
int load_replay(const char *path);
