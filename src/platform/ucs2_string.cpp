#include "platform/ucs2_string.h"

#include <cstring>

namespace {

const wchar16 empty_text[1] = {0};

// Where text appended to dest (capacity units, capacity > 0) goes: after its text, or on
// its last unit when dest holds no terminator, so the result is always terminated.
size_t append_point(const wchar16 *dest, size_t capacity) {
    size_t n = 0;
    while (n + 1 < capacity && dest[n]) ++n;
    return n;
}

// True when unit is one of the units of set (never for the terminator).
bool is_one_of(wchar16 unit, const wchar16 *set) {
    for (const wchar16 *s = set; s && *s; ++s)
        if (*s == unit) return true;
    return false;
}

} // namespace

size_t ucs2_strlen(const wchar16 *text) {
    size_t n = 0;
    if (text)
        while (text[n]) ++n;
    return n;
}

int ucs2_compare(const wchar16 *a, const wchar16 *b) {
    if (!a) a = empty_text;
    if (!b) b = empty_text;
    while (*a && *a == *b) ++a, ++b;
    return *a == *b ? 0 : 1;
}

const wchar16 *ucs2_strstr(const wchar16 *text, const wchar16 *pattern) {
    if (!text) return nullptr;
    if (!pattern) pattern = empty_text;
    for (;; ++text) {
        size_t i = 0;
        while (pattern[i] && text[i] == pattern[i]) ++i;
        if (!pattern[i]) return text;
        if (!*text) return nullptr;
    }
}

const wchar16 *ucs2_find_text(const wchar16 *text, const char *pattern) {
    wchar16 wide[WIDE_TEXT_MAX + 1];
    size_t length = pattern ? std::strlen(pattern) : 0;
    str_to_wide(wide, WIDE_TEXT_MAX + 1, pattern, length);
    // One unit per CP1252 byte: a shorter result is a cut pattern, which must not match.
    size_t units = 0;
    while (wide[units]) ++units;
    return units == length ? ucs2_strstr(text, wide) : nullptr;
}

void ucs2_append(wchar16 *dest, size_t capacity, const wchar16 *src) {
    if (!dest || capacity == 0) return;
    size_t n = append_point(dest, capacity);
    for (; src && *src && n + 1 < capacity; ++src) dest[n++] = *src;
    dest[n] = 0;
}

void ucs2_append_text(wchar16 *dest, size_t capacity, const char *text) {
    if (!dest || capacity == 0) return;
    size_t n = append_point(dest, capacity);
    str_to_wide(dest + n, capacity - n, text, text ? std::strlen(text) : 0);
}

wchar16 *ucs2_strtok(wchar16 *text, const wchar16 *separators, wchar16 **cursor) {
    if (!cursor) return nullptr;
    if (!text) text = *cursor;
    if (!text) return nullptr;
    while (*text && is_one_of(*text, separators)) ++text;
    if (!*text) {
        *cursor = nullptr;
        return nullptr;
    }
    wchar16 *token = text;
    while (*text && !is_one_of(*text, separators)) ++text;
    if (*text) *text++ = 0;
    *cursor = text;
    return token;
}

wchar16 *ucs2_tokenize(wchar16 *text, const wchar16 *separators) {
    // Each thread walks its own text, so each keeps its own place.
    static thread_local wchar16 *cursor = nullptr;
    return ucs2_strtok(text, separators, &cursor);
}

wchar16 *ucs2_trim(wchar16 *text) {
    if (!text) return nullptr;
    size_t n = ucs2_strlen(text);
    while (n > 0 && is_one_of(text[n - 1], u"\t\r\n ")) text[--n] = 0;
    while (is_one_of(*text, u" \t")) ++text;
    return text;
}

void ucs2_find_url(const wchar16 *text, int *start, int *end) {
    const wchar16 *match = ucs2_strstr(text, u"http://");
    if (!match) match = ucs2_strstr(text, u"www.");
    if (!match) {
        *start = -1;
        return;
    }
    const wchar16 *stop = match;
    while (*stop && *stop != u' ') ++stop;
    *start = static_cast<int>(match - text);
    *end = static_cast<int>(stop - text) - 1;
}

bool is_alnum_char(wchar16 unit) {
    return (unit >= u'0' && unit <= u'9') || (unit >= u'A' && unit <= u'Z') ||
           (unit >= u'a' && unit <= u'z');
}
