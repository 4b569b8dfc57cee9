// The replay reader: a replay file (".rpl") fed line by line (and binary blocks) to the
// match-line interpreter's replay column, which fills the replay store. The writer is
// record/replay_writer.h. Main-thread data.
#pragma once

#include <cstddef>

// Reads a replay file (binary mode; LF or CR LF line ends): the store, the incoming
// customisations and the camera keyframes are emptied first, then every line (a line feed or
// a NUL ends one; empty lines are skipped; lines longer than MATCH_LINE_MAX characters are
// skipped whole) goes to parse_cmd in the replay column, and the binary block after a line
// whose row is marked binary (an int32 count 1..512 that counts itself, then count - 1 int32
// values) to parse_cmd_block. A block whose count is out of range or whose values are cut
// short, and a last line without a line end, end the reading with a message on the standard
// error stream naming the file and what failed; the frames read so far stay. The
// recorded-frame count becomes the frames filled (at most 256; a replay with more frames says
// on the standard error stream that the rest is ignored). 0, or 1 after "Unable to open
// %s\n" when the file cannot be opened (nothing changes then).
int load_replay(const char *path);

// Reads a replay held in memory (size bytes at data) as load_replay reads its file, name
// standing for the file in the messages; load_replay reads the file whole and hands it here.
// Returns 0.
int load_replay_data(const unsigned char *data, size_t size, const char *name);
