/*
 * Reads byte by byte, so an empty line still returns true; size must be at least 1.
 */
#include "platform/line_reader.h"

bool read_bounded_line(FILE *file, char *line, size_t size) {
    size_t length = 0;
    bool any = false;
    int c;
    while ((c = std::getc(file)) != EOF) {
        any = true;
        if (c == '\n') break;
        if (length + 1 < size) line[length++] = static_cast<char>(c);
    }
    line[length] = '\0';
    return any;
}
