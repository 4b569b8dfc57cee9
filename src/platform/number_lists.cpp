#include "platform/number_lists.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int32_t clamp_int32(long value) {
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

int32_t read_decimal(const char *text, char **end) {
    return clamp_int32(std::strtol(text, end, 10));
}

double read_double(const char *text, char **end) {
    return std::strtod(text, end);
}

float read_float(const char *text, char **end) {
    return std::strtof(text, end);
}

bool is_line_end(char c) {
    return c == '\r' || c == '\n';
}

// The white space the standard readers skip in the "C" locale.
bool is_white(char c) {
    return c != '\0' && std::strchr(" \t\n\v\f\r", c);
}

// The one list reader behind every parse_ function: reads up to limit elements with read
// into out. With stop_at_line_end a CR or LF before the next number ends the list; otherwise
// only the end of the text does. Returns the text after the last number read and stores the
// number of elements written in *written.
template <typename T>
const char *read_list(const char *text, long long limit, bool stop_at_line_end, T *out,
                      T (*read)(const char *, char **), long long *written) {
    *written = 0;
    if (!text || !out) return text;
    const char *after_last = text;
    const char *p = text;
    for (long long i = 0; i < limit; ++i) {
        const char *next = p;
        while (is_white(*next) && !(stop_at_line_end && is_line_end(*next))) ++next;
        if (!*next || (stop_at_line_end && is_line_end(*next))) break;
        char *end;
        out[i] = read(next, &end);
        *written = i + 1;
        if (end != next) {
            p = end;
            after_last = end;
        } else {
            p = next;
        }
    }
    return after_last;
}

long long group_limit(int count, int group) {
    return count > 0 ? static_cast<long long>(count) * group : 0;
}

} // namespace

int parse_int_list(const char *text, int count, int32_t *out) {
    long long written;
    read_list(text, group_limit(count, 1), true, out, read_decimal, &written);
    return static_cast<int>(written);
}

int parse_int_pairs(const char *text, int count, int32_t *out) {
    long long written;
    read_list(text, group_limit(count, 2), true, out, read_decimal, &written);
    return static_cast<int>(written / 2);
}

void parse_double_list(const char *text, int count, double *out) {
    long long written;
    read_list(text, group_limit(count, 1), true, out, read_double, &written);
}

void parse_float_list(const char *text, int count, float *out) {
    long long written;
    read_list(text, group_limit(count, 1), true, out, read_float, &written);
}

const char *parse_double_triples(const char *text, int count, double *out) {
    long long written;
    return read_list(text, group_limit(count, 3), true, out, read_double, &written);
}

void parse_double_quads(const char *text, int count, double *out) {
    long long written;
    read_list(text, group_limit(count, 4), true, out, read_double, &written);
}

const char *parse_doubles_n(const char *text, int n, double *out) {
    long long written;
    return read_list(text, group_limit(n, 1), false, out, read_double, &written);
}

namespace {

const char *skip_blanks(const char *text) {
    while (*text == ' ' || *text == '\t') ++text;
    return text;
}

// The one token reader behind next_int_token and next_float_token. A word ends at any white
// space, so a token never runs across a line end.
template <typename T>
const char *read_token(const char *text, T *value, int *error, T (*read)(const char *, char **)) {
    *error = 1;
    if (!text) return text;
    const char *word = skip_blanks(text);
    const char *word_end = word;
    while (*word_end && !is_white(*word_end)) ++word_end;
    if (word_end == word) return word;
    char *end;
    T read_value = read(word, &end);
    if (end == word) return word;
    *value = read_value;
    *error = 0;
    return skip_blanks(word_end);
}

int32_t read_any_base(const char *text, char **end) {
    return clamp_int32(std::strtol(text, end, 0));
}

} // namespace

const char *next_int_token(const char *text, int32_t *value, int *error) {
    return read_token(text, value, error, read_any_base);
}

const char *next_float_token(const char *text, float *value, int *error) {
    return read_token(text, value, error, read_float);
}

namespace {

template <typename T>
int read_tokens(const char **text, int count, T *out,
                const char *(*next)(const char *, T *, int *)) {
    for (int i = 0; i < count; ++i) {
        int error = 0;
        *text = next(*text, &out[i], &error);
        if (error) return i;
    }
    return count;
}

} // namespace

int read_int_tokens(const char **text, int count, int32_t *out) {
    return read_tokens(text, count, out, next_int_token);
}

int read_float_tokens(const char **text, int count, float *out) {
    return read_tokens(text, count, out, next_float_token);
}

int format_int_list(char *buffer, int size, const int32_t *values, int count) {
    if (!buffer || size < 1) return 0;
    int length = 0;
    buffer[0] = '\0';
    for (int i = 0; values && i < count; ++i) {
        char item[16];
        int item_length = std::snprintf(item, sizeof item, "%i ", values[i]);
        if (length + item_length >= size) break;
        std::memcpy(buffer + length, item, static_cast<size_t>(item_length) + 1);
        length += item_length;
    }
    if (length > 0) buffer[--length] = '\0';
    return length;
}
