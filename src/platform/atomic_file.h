// Files that matter are replaced whole or not at all: the content goes to a temporary file
// in the same directory, and only when every write succeeded does it take the old file's
// place (keeping the old file's mode). A failed write leaves the old file as it was. A path
// inside one of the program's own directories gets its missing directories first
// (make_program_dir_for).
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

// How a replacement ended, step by step.
enum atomic_write_result {
    ATOMIC_WRITTEN = 0,
    ATOMIC_NOT_OPENED = 1,   // the file may not be written, or no temporary file can be made
    ATOMIC_NOT_WRITTEN = 2,  // writing, flushing to the disk or closing the temporary failed
    ATOMIC_NOT_REPLACED = 3, // the new file could not take the old one's place
};

// The mode a replacement gets by default: the old file's, or 0644 for a new one.
constexpr int ATOMIC_KEEP_MODE = -1;

// `write` fills the open temporary file and answers whether every write succeeded. Prints
// nothing: the caller words its own report from the result. A mode other than
// ATOMIC_KEEP_MODE is the new file's whatever the old one had (0600 for a private file: the
// temporary file has it from its creation, so the content is never readable by others).
atomic_write_result replace_file(const char *path, const std::function<bool(FILE *)> &write,
                                 int mode = ATOMIC_KEEP_MODE);

// A replacement written piece by piece over time (a recording that grows frame by frame):
// open_replacement makes the temporary file and gives it in `file`; finish_replacement then
// puts it in the old file's place when `ok` holds and every write, the flush to the disk and
// the close succeeded, and removes it otherwise. Either way the handle is closed and cleared.
struct file_replacement {
    FILE *file = nullptr;
    std::string path, temporary;
};
atomic_write_result open_replacement(const char *path, file_replacement *replacement,
                                     int mode = ATOMIC_KEEP_MODE);
atomic_write_result finish_replacement(file_replacement *replacement, bool ok);

// replace_file with the common report: 0, or 1 after one line on the standard error stream,
// "Unable to open %s\n" when the file may not be written or no temporary file can be made,
// "Unable to write %s\n" when writing or replacing failed.
int write_file_atomic(const char *path, const std::function<bool(FILE *)> &write);

// write_file_atomic for a block of bytes.
int write_data_atomic(const char *path, const void *data, size_t size);

// Replaces the file at path with size bytes of data, unless it already holds exactly them:
// the data goes to a temporary file beside it, which then takes its name, so a failed write
// leaves the old file as it was. 0 when written, -1 when it already held the data, 1 on
// failure (with a line on the standard error stream).
int replace_file_if_changed(const char *path, const char *data, size_t size);
