// Data paths and the one check that names from outside pass before they become paths.
//
// Every data file is opened relative to the program's directory (the current directory
// after start-up). A name that comes from outside -- a server line, a replay, a mod, a file
// list, a console argument -- becomes part of a path only through is_plain_name, so a path
// built from it always stays inside the directory it was meant for.
#pragma once

#include <cstddef>

enum {
    MK_PLAIN_NAME_MAX = 31, // fighter, user and mod names
    MK_FILE_NAME_MAX = 63,  // file names in listings and downloads
};

// The characters a plain name is made of: ASCII letters and digits and _ - . [ ].
bool is_plain_name_char(char c);

// True for a plain name: 1..max_len characters of letters, digits and _ - . [ ], not
// starting with "." or "-", holding no "..". Slashes, NUL and control characters never pass.
bool is_plain_name(const char *name, size_t max_len);

// is_plain_name, and when it fails one line on the standard error stream naming what was
// refused (`what` says which kind of name, e.g. "mod name").
bool check_plain_name(const char *name, size_t max_len, const char *what);

// True for a relative path of plain names joined by single slashes ("tutorial/lesson.lua"),
// 1..max_len characters in all: no leading, trailing or doubled slash, and every part passes
// is_plain_name, so the path stays inside the directory it is joined to.
bool is_plain_path(const char *path, size_t max_len);
// is_plain_path, and when it fails one line on the standard error stream as check_plain_name
// prints it.
bool check_plain_path(const char *path, size_t max_len, const char *what);

// Every data-file path passes through here before it is opened; it is returned unchanged.
const char *data_path(const char *path);

// True when nothing exists at path yet (stat fails with ENOENT): a first start finds no
// settings or history, which is no failure to report.
bool path_missing(const char *path);

// 1 when the path is a regular file that opens for reading, else 0.
int file_exists(const char *path);

// The path on disk of the regular file that path names, into out: looked up as given first,
// then each component not found as given is matched ignoring ASCII case within its own
// directory (files and folders made on systems whose names ignore case keep working).
// Returns 0 when the file exists (out holds its path), 1 when out cannot hold the path,
// 2 when no such file exists (out holds the path as given).
int resolve_path_ignoring_case(const char *path, char *out, size_t size);

// Builds "<dir>/<name>" into out for a plain file name. A name not found as given is
// matched ignoring ASCII case within that one directory (files made on systems whose
// names ignore case keep working). Returns 0 when the file exists (out holds its path),
// 1 when the name is refused (nothing is looked up), 2 when no such file exists (out holds
// the path as given).
int resolve_data_file(const char *dir, const char *name, char *out, size_t size);
