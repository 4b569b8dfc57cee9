// Where the updater and the downloads may write, and how a local file compares with the
// digest a list gives for it.
//
// Lists and jobs come from remote services and may be hostile; a path from them is written
// only when it passes the check of its kind, and never through a symbolic link:
// - the updater writes data only: relative paths under "data/" whose parts are plain names
//   (letters, digits, _ - . [ ], not starting with "." or "-"), ending in an image, sound,
//   ".mkm", ".rpl", ".txt" or ".dat" extension, never "mk_login.dat";
// - the downloads write the flame cache "data/flames.dat", and image and ".dat" files
//   directly in a player's folder, "custom/<name>/<file>".
// Everything else is refused and changes nothing. The checks may run on any thread.
#pragma once

#include <cstdio>

// What needs_download finds.
enum download_need {
    NEED_NONE = 0,       // up to date
    NEED_FETCH = 1,      // differs
    NEED_MISSING = 2,    // no such file
    NEED_UNREADABLE = 4, // cannot be opened or read (or not a regular file)
};

// The digest text "0" keeps an existing file, "1" always fetches; any other text is compared
// exactly with the file's MD5 hex digest.
int needs_download(const char *path, const char *md5_text);

// True for a path the updater may write.
bool update_path_allowed(const char *path);

// True for a path a download may write.
bool download_path_allowed(const char *path);

// True when no directory along path (its last part left out) is a symbolic link.
bool no_link_along(const char *path);

// Reads one line of a list (up to LF or the end of the file) into line, keeping at most
// size - 1 bytes: the rest of a longer line is dropped, never read as a line of its own.
// Blanks, tabs, CR and LF at its end are cut. False when the file had nothing left.
bool read_list_line(FILE *file, char *line, int size);
