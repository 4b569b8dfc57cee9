/*
 * Edits and builds 0-terminated byte strings, either in place or in a caller's buffer whose
 * capacity bounds the writing. Bounded copies and tag splitting meet in copy_span, replacement
 * builds its output through append_bounded, and the two trims differ only in the character sets
 * they pass to trim_sets. The message formatter and the masking of text by one character return
 * static storage that later calls overwrite.
 */
#include "platform/string_util.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Copies at most size - 1 bytes of the length bytes at start and zero-fills the rest of dest.
void copy_span(char *dest, int size, const char *start, size_t length) {
    // Size must be at least 1, which the callers check: 0 would wrap around to a huge room.
    size_t room = static_cast<size_t>(size) - 1;
    if (length > room) length = room;
    std::memmove(dest, start, length);
    std::memset(dest + length, 0, static_cast<size_t>(size) - length);
}

} // namespace

void n_strncpyz(char *dest, const char *source, int size) {
    if (!source) {
        std::fputs("n_strncpyz: NULL src", stderr);
        return;
    }
    if (size < 1) {
        std::fputs("n_strncpyz: destsize < 1", stderr);
        return;
    }
    if (dest) copy_span(dest, size, source, strnlen(source, static_cast<size_t>(size) - 1));
}

const char *format_message(const char *format, ...) {
    static char buffers[2][32000];
    static unsigned calls;
    // The previous result lies in the other buffer, so it may be an argument of this call; the one
    // before it is overwritten here.
    char *out = buffers[calls % 2];
    ++calls;
    out[0] = '\0';
    if (!format) return out;
    va_list args;
    va_start(args, format);
    std::vsnprintf(out, sizeof buffers[0], format, args);
    va_end(args);
    return out;
}

namespace {

// Removes the characters of at_end from the end of text, then returns the text past the
// characters of at_start.
char *trim_sets(char *text, const char *at_end, const char *at_start) {
    if (!text) return text;
    // strchr also finds the terminator of a set, so the test of *text keeps the second loop from
    // running past the end of a text that is empty or trimmed to nothing.
    size_t length = std::strlen(text);
    while (length > 0 && std::strchr(at_end, text[length - 1])) text[--length] = '\0';
    while (*text && std::strchr(at_start, *text)) ++text;
    return text;
}

} // namespace

char *str_trim(char *text) {
    return trim_sets(text, " \t\r\n", " \t");
}

char *str_trim_quotes(char *text) {
    return trim_sets(text, " \t\r\n\"", " \t\"");
}

namespace {

// Appends up to length bytes of part at dest[*used], keeping room for the terminator.
// Returns false once the buffer is full.
bool append_bounded(char *dest, int size, int *used, const char *part, size_t length) {
    // used never exceeds size - 1, so room cannot go negative. A part that fits exactly still
    // returns true; the next non-empty one returns false.
    size_t room = static_cast<size_t>(size - 1 - *used);
    size_t taken = length < room ? length : room;
    std::memcpy(dest + *used, part, taken);
    *used += static_cast<int>(taken);
    return taken == length;
}

} // namespace

void replace_all_text(char *dest, int size, const char *source, const char *pattern,
                      const char *replacement) {
    if (!dest || size < 1) return;
    int used = 0;
    if (source) {
        // A length of 0 skips the loop: strstr would find an empty pattern at rest each time, and
        // rest would never advance.
        size_t pattern_length = pattern ? std::strlen(pattern) : 0;
        if (!replacement) replacement = "";
        size_t replacement_length = std::strlen(replacement);
        const char *rest = source;
        const char *found;
        while (pattern_length > 0 && (found = std::strstr(rest, pattern)) != nullptr) {
            // With size 6, replacing "-" by "++" in "a-b-c" finds one free place at the second
            // replacement, so the result is "a++b+".
            if (!append_bounded(dest, size, &used, rest, static_cast<size_t>(found - rest)) ||
                !append_bounded(dest, size, &used, replacement, replacement_length)) {
                dest[used] = '\0';
                return;
            }
            rest = found + pattern_length;
        }
        append_bounded(dest, size, &used, rest, std::strlen(rest));
    }
    dest[used] = '\0';
}

void word_wrap(const char *source, int n, char *dest, int size) {
    if (!dest || size < 1) return;
    int used = 0;
    int since_break = 0;
    for (const char *p = source ? source : ""; *p && used < size - 1; ++p) {
        char c = *p;
        // Only a blank can become a break, so words stay whole and a line may exceed n: with n 3,
        // "ab cd ef" breaks after "cd", because the first blank follows 2 characters and the
        // second follows 5.
        if (c == ' ' && since_break > n) c = '\n';
        dest[used++] = c;
        since_break = c == '\n' ? 0 : since_break + 1;
    }
    dest[used] = '\0';
}

int split_cells(const char *text, char (*cells)[SPLIT_CELL_SIZE], int count) {
    if (!cells || count < 1) return 0;
    if (!text || !*text || std::strcmp(text, "\n") == 0) {
        cells[0][0] = '\0';
        return 0;
    }
    int cell = 0;
    int length = 0;
    for (const char *p = text; *p && cell < count; ++p) {
        if (*p == '\t' || *p == '\n') {
            cells[cell++][length] = '\0';
            length = 0;
        } else if (length < SPLIT_CELL_SIZE - 1) {
            cells[cell][length++] = *p;
        }
    }
    // cell is still below count only when the text ran out first, so the last field needs ending
    // here. With count 3, "a\tb" gives "a", "b" and an emptied cell and returns 3, while
    // "a\tb\tc\td" stops the loop after three cells and returns 4.
    if (cell < count) cells[cell++][length] = '\0';
    if (cell < count) cells[cell][0] = '\0';
    return cell + 1;
}

namespace {

// Finds a "[tag]" with a non-empty tag and something after the "]"; open and close are the
// offsets of the brackets.
bool find_name_tag(const char *text, size_t *open, size_t *close) {
    const char *left = text ? std::strchr(text, '[') : nullptr;
    const char *right = left ? std::strchr(left + 1, ']') : nullptr;
    // Only the first "[" is tried, so "[]x[ab]y" has no tag. The tag need not start the text:
    // "x[ab]y" strips to "xy" but splits into "ab" and "y".
    if (!right || right == left + 1 || right[1] == '\0') return false;
    *open = static_cast<size_t>(left - text);
    *close = static_cast<size_t>(right - text);
    return true;
}

} // namespace

void strip_name_tag(char *name) {
    size_t open;
    size_t close;
    if (find_name_tag(name, &open, &close)) {
        // The ranges can overlap, hence memmove; the extra 1 carries the terminator along.
        std::memmove(name + open, name + close + 1, std::strlen(name + close + 1) + 1);
    }
}

void split_name_tag(const char *text, int size, char *tag, char *name) {
    if (!tag || !name || size < 1) return;
    if (!text) text = "";
    size_t open;
    size_t close;
    if (find_name_tag(text, &open, &close)) {
        copy_span(tag, size, text + open + 1, close - open - 1);
        n_strncpyz(name, text + close + 1, size);
    } else {
        copy_span(tag, size, "", 0);
        n_strncpyz(name, text, size);
    }
}

void parse_user_name(const char *text, int size, char *tag, char *name) {
    if (!tag || !name || size < 1) return;
    split_name_tag(text, size, tag, name);
    str_to_lower(name);
}

void sanitize_nick(char *name) {
    if (!name) return;
    char *out = name;
    for (const char *p = name; *p; ++p) {
        if (!std::strchr("~!./\\*&| +':;<>", *p)) *out++ = *p;
    }
    *out = '\0';
}

bool str_chop(char *text, int n) {
    if (!text || n < 0) return false;
    size_t length = std::strlen(text);
    if (length < static_cast<size_t>(n)) return false;
    text[length - static_cast<size_t>(n)] = '\0';
    return true;
}

void str_to_upper(char *text) {
    for (char *p = text; p && *p; ++p) {
        if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
    }
}

void str_to_lower(char *text) {
    for (char *p = text; p && *p; ++p) {
        if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
    }
}

const char *mask_text(const char *text, char character) {
    static char buffer[128];
    size_t length = text ? strnlen(text, sizeof buffer - 1) : 0;
    std::memset(buffer, character, length);
    buffer[length] = '\0';
    return buffer;
}

void mask_controls(char *dest, int size, const char *text) {
    if (!dest || size < 1) return;
    dest[0] = '\0';
    if (!text || size < 4) return;
    const size_t room = static_cast<size_t>(size) - 4;
    // Looking one byte past room tells a text that fits from one that is cut: with size 8, "abcd"
    // stays whole and "abcde" becomes "abcd...".
    const size_t length = strnlen(text, room + 1);
    const size_t kept = length > room ? room : length;
    for (size_t i = 0; i < kept; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        dest[i] = c < 0x20 || c == 0x7f ? '?' : text[i];
    }
    if (length > room)
        std::memcpy(dest + kept, "...", 4);
    else
        dest[kept] = '\0';
}

shown_text shown(const char *text) {
    shown_text result;
    mask_controls(result.text, sizeof result.text, text);
    return result;
}
