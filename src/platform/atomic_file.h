// Files that matter are replaced whole or not at all: the content goes to a temporary file
// in the same directory, and only when every write succeeded does it take the old file's
// place (keeping the old file's mode). A failed write leaves the old file as it was. A path
// inside one of the program's own directories gets its missing directories first
// (make_program_dir_for).
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>

// `write` fills the open temporary file and answers whether every write succeeded.
// Returns 0, or 1 after one line on the standard error stream: "Unable to open %s\n" when
// the file may not be written or no temporary file can be made, "Unable to write %s\n"
// when writing or replacing failed.
int write_file_atomic(const char *path, const std::function<bool(FILE *)> &write);

// The same for a block of bytes.
int write_data_atomic(const char *path, const void *data, size_t size);
