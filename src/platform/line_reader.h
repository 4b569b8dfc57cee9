// Reading text files line by line with a bounded buffer.
#pragma once

#include <cstddef>
#include <cstdio>

// Reads one line up to the next LF (or the end of the file) into line, keeping at most
// size - 1 bytes: the rest of a longer line is dropped, never read as a line of its own.
// The LF is not kept. False when the file had nothing left.
bool read_bounded_line(FILE *file, char *line, size_t size);
