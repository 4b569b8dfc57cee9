// The text-entry lines of the menus and the script API's chat input: n lines of 16-bit text,
// one of them current, and whether input goes to them. The key handler edits the current
// line in place.
#pragma once

#include "platform/wide_text.h"

constexpr int INPUT_LINE_UNITS = 257; // 256 units and the terminator

struct input_lines {
    wchar16 (*lines)[INPUT_LINE_UNITS]; // count lines, each 0-terminated
    int count;
    int current;          // the line in use, 0..count-1
    unsigned char active; // keys go to the current line while set
    int width;            // 80
};

// count zeroed lines, current 0, inactive, width 80; null when count is below 1 or memory
// runs out.
input_lines *input_lines_create(int count);

// Frees the lines and the record (null is ignored).
void input_lines_free(input_lines *lines);

// Active, current line 0, and that line emptied.
void input_lines_activate(input_lines *lines);

void input_lines_deactivate(input_lines *lines);

int input_lines_is_active(const input_lines *lines);

// Makes line n current; n outside 0..count-1 changes nothing.
void input_lines_select(input_lines *lines, int n);

// Inactive, and every line emptied.
void input_lines_clear(input_lines *lines);
