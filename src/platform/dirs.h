// The program's directories and directory listings.
//
// Start-up makes the program's own directory the current one (every data path is relative
// to it) and makes sure the per-user directory exists. The replay, mod, script and
// world-shader screens list their directories through a dirlist.
#pragma once

#include <cstddef>

// The running program's file (from /proc/self/exe) into out: 0, or 1 when it cannot be
// read or does not fit (out is then empty).
int get_program_path(char *out, size_t size);

// Changes the current directory to the directory of program_path (a name without a "/"
// stands for the current directory): 0; 1 with "Unable to split path %s\n" (a directory
// longer than 511 characters, or a null path) or "Unable to change to dir %s\n" on the
// standard error stream.
int chdir_to_program(const char *program_path);

// The per-user data home into out: $XDG_DATA_HOME when set to an absolute path, else
// $HOME/.local/share: 0, or 1 when neither is known or it does not fit.
int get_data_home(char *out, size_t size);

// Finds the per-user directory, "<data home>/Mulkevan", and creates it when missing:
// 0, or 1 when there is no data home or the directory cannot be made.
int init_data_dirs();

// The per-user directory found by init_data_dirs (no "/" at its end), or null.
const char *user_data_dir();

// Forgets the per-user directory.
void free_data_dirs();

// Creates, in order, the directory named by each prefix of path that ends just before a
// "/" (existing ones are left alone): "a/b/c/" makes a, a/b and a/b/c; "a/b/name" makes a
// and a/b. 0, or 1 when a directory cannot be made.
int make_dirs_along(const char *path);

// When path does not exist and the part before its last "/" does not either,
// make_dirs_along over the path up to and including that "/". 0, or 1 on failure.
int make_parent_dirs(const char *path);

// When path lies inside one of the program's own directories (see make_program_dirs) and has
// no ".." part, creates the directories missing on its way (make_parent_dirs), so a write
// there works also after the directory was removed. Other paths are left alone. 0, or 1
// when a directory cannot be made.
int make_program_dir_for(const char *path);

// Creates the program's own directories in the current directory when missing: the ones it
// writes into ("replay", "autosave", "screenshots", "raytrace"). 0, or 1 when one cannot be
// made (with a line on the standard error stream).
int make_program_dirs();

// A growable array of pointers: room for 20 at first, growing by 20.
struct ptr_array {
    void **items;
    int count;
    int capacity;
};

constexpr int PTR_ARRAY_STEP = 20;

// An empty array with room for 20 (for none when that cannot be allocated).
void ptr_array_init(ptr_array *array);

// Appends item: 0; 1 when the array cannot grow (it stays as it was, item not added).
int ptr_array_add(ptr_array *array, void *item);

// Frees every item (they were allocated with malloc) and empties the array.
void ptr_array_free_items(ptr_array *array);

// Frees the items and the array's own block.
void ptr_array_release(ptr_array *array);

// One name of a dirlist: at most 62 characters and the terminator.
constexpr int DIRLIST_NAME_SIZE = 64;

// The regular files of one directory whose names hold a given text, sorted in byte order.
struct dirlist {
    ptr_array names; // char blocks of DIRLIST_NAME_SIZE bytes
};

dirlist *dirlist_create();

// Frees the names and the list (null is ignored).
void dirlist_destroy(dirlist *list);

// Refills the list with the regular files of directory whose names contain text anywhere and
// are shorter than 63 characters, sorted in byte order; returns their number. A directory
// that cannot be opened empties the list, prints "cant open the directory %s\n" on the
// standard error stream and returns -1 (callers treat a count of 0 or less as no files).
int dirlist_read(dirlist *list, const char *directory, const char *text);

// The name at index in the list, or null when index is out of range.
const char *dirlist_name(const dirlist *list, int index);

// A listing of one directory's regular files, in the order the system keeps them.
struct dir_listing;

// Opens the listing of directory, or null when it cannot be opened.
dir_listing *dir_open(const char *directory);

// The next regular file's name (valid until the next call), or null at the end.
const char *dir_next(dir_listing *listing);

// Closes the listing (null is ignored).
void dir_close(dir_listing *listing);
