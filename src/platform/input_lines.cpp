/*
 * Keeps the record and its single zeroed block of text rows together: create allocates both or
 * neither, and free releases the rows before the record. The other functions dereference the
 * record unchecked, so a null from create must be caught first.
 */
#include "platform/input_lines.h"

#include <cstring>
#include <new>

input_lines *input_lines_create(int count) {
    if (count < 1) return nullptr;
    input_lines *lines = new (std::nothrow) input_lines;
    if (!lines) return nullptr;
    lines->lines = new (std::nothrow) wchar16[count][INPUT_LINE_UNITS]();
    if (!lines->lines) {
        delete lines;
        return nullptr;
    }
    lines->count = count;
    lines->current = 0;
    lines->active = 0;
    lines->width = 80;
    return lines;
}

void input_lines_free(input_lines *lines) {
    if (!lines) return;
    delete[] lines->lines;
    delete lines;
}

void input_lines_activate(input_lines *lines) {
    lines->active = 1;
    lines->current = 0;
    lines->lines[0][0] = 0;
}

void input_lines_deactivate(input_lines *lines) {
    lines->active = 0;
}

int input_lines_is_active(const input_lines *lines) {
    return lines->active;
}

void input_lines_select(input_lines *lines, int n) {
    if (n >= 0 && n < lines->count) lines->current = n;
}

void input_lines_clear(input_lines *lines) {
    lines->active = 0;
    // One row's size times count, because lines is a pointer whose own size says nothing about the
    // rows.
    std::memset(lines->lines, 0, sizeof lines->lines[0] * static_cast<size_t>(lines->count));
}
