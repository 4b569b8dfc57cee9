// The replay writer: the replay store as a replay file (".rpl") in the match-line grammar.
// It gives the header comments, the match description (names, rules, placements, teams,
// "NEWGAME"), one block of lines per recorded frame and the camera keyframes, every line
// ending in CR LF; and the autosave of a finished match. Main-thread data.
#pragma once

#include <cstdio>

// The program version the header comment names.
#define REPLAY_MADE_WITH_VERSION "3.9-beta2"

// Writes the replay store to path (through data_path), atomically: the old file stays as it
// was unless every write and the close succeeded. Names are the bout list's entries when
// names_from_bout_list is 1, else the fighters'. 0, or 1 after "Unable to open %s\n" (or
// "Unable to write %s\n") on the standard error stream.
int write_replay(const char *path, int names_from_bout_list);

// The same replay into an open stream (write_replay hands it the file it replaces): true when
// every write succeeded.
bool write_replay_stream(FILE *file, int names_from_bout_list);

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
