#include "platform/number_lists.h"

#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <type_traits>

namespace {

int32_t clamp_int32(long value) {
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

int32_t read_decimal(const char *text, char **end) {
    return clamp_int32(std::strtol(text, end, 10));
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// A text that std::from_chars reads exactly as strtod does: a plain decimal, an optional minus
// and digits with an optional point before an optional exponent (no plus sign, no "0x", no
// "inf" or "nan", no leading white space). Both round the decimal correctly, so they give the
// same value, and both stop where the decimal ends.
bool plain_decimal(const char *text) {
    const char *p = text + (*text == '-');
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) return false;
    return is_digit(p[0]) || (p[0] == '.' && is_digit(p[1]));
}

// The powers of ten a double holds exactly: 10^0 .. 10^22.
constexpr double exact_powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int SHORT_DECIMAL_DIGITS = 19;                    // an unsigned 64-bit integer holds them
constexpr uint64_t EXACT_INTEGER_LIMIT = uint64_t(1) << 53; // doubles hold every integer up to it

// The short decimals that replays hold ("%f", "%.8f"), and most other texts: an optional minus, at
// most 19 digits with an optional point, no exponent. Their digits make an integer m, and k
// of them follow the point; when m is at most 2^53 and k at most 22, m and 10^k are exact
// doubles and their quotient is the correctly rounded value, strtod's own. False for any
// other text, which is then read the long way.
bool read_short_decimal(const char *text, double *value, const char **end) {
    const bool negative = *text == '-';
    const char *p = text + negative;
    const char *integer_digits = p;
    uint64_t m = 0;
    for (; is_digit(*p); ++p) m = m * 10 + uint64_t(*p - '0');
    long digits = p - integer_digits, after_point = 0;
    if (*p == '.') {
        const char *fraction_digits = ++p;
        for (; is_digit(*p); ++p) m = m * 10 + uint64_t(*p - '0');
        after_point = p - fraction_digits;
        digits += after_point;
    }
    if (digits == 0 || digits > SHORT_DECIMAL_DIGITS || m > EXACT_INTEGER_LIMIT ||
        after_point >= long(std::size(exact_powers_of_ten)) || *p == 'e' || *p == 'E')
        return false;
    const double magnitude = double(m) / exact_powers_of_ten[after_point];
    *value = negative ? -magnitude : magnitude;
    *end = p;
    return true;
}

// The characters a plain decimal is made of: a decimal ends before any other.
bool in_decimal(char c) {
    return is_digit(c) || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+';
}

// strtod's or strtof's value and end: a short decimal through read_short_decimal (doubles
// only), another plain decimal through std::from_chars, both several times as fast as the C
// readers, and everything else, or a value beyond the type's range, through the C reader.
template <typename T>
T read_real(const char *text, char **end, T (*c_reader)(const char *, char **)) {
    if (plain_decimal(text)) {
        T value;
        const char *read_end;
        if constexpr (std::is_same_v<T, double>) {
            if (read_short_decimal(text, &value, &read_end)) {
                *end = const_cast<char *>(read_end);
                return value;
            }
        }
        const char *decimal_end = text;
        while (in_decimal(*decimal_end)) ++decimal_end;
        std::from_chars_result read = std::from_chars(text, decimal_end, value);
        if (read.ec == std::errc()) {
            *end = const_cast<char *>(read.ptr);
            return value;
        }
    }
    return c_reader(text, end);
}

double read_double(const char *text, char **end) {
    return read_real<double>(text, end, std::strtod);
}

float read_float(const char *text, char **end) {
    return read_real<float>(text, end, std::strtof);
}

bool is_line_end(char c) {
    return c == '\r' || c == '\n';
}

// The white space the standard readers skip in the "C" locale.
bool is_white(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The one list reader behind every parse_ function: reads up to limit elements with read
// into out. With stop_at_line_end a CR or LF before the next number ends the list; otherwise
// only the end of the text does. Returns the text after the last number read and stores the
// number of elements written in *written.
template <auto read, typename T>
const char *read_list(const char *text, long long limit, bool stop_at_line_end, T *out,
                      long long *written) {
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
    read_list<read_decimal>(text, group_limit(count, 1), true, out, &written);
    return static_cast<int>(written);
}

int parse_int_pairs(const char *text, int count, int32_t *out) {
    long long written;
    read_list<read_decimal>(text, group_limit(count, 2), true, out, &written);
    return static_cast<int>(written / 2);
}

void parse_double_list(const char *text, int count, double *out) {
    long long written;
    read_list<read_double>(text, group_limit(count, 1), true, out, &written);
}

void parse_float_list(const char *text, int count, float *out) {
    long long written;
    read_list<read_float>(text, group_limit(count, 1), true, out, &written);
}

const char *parse_double_triples(const char *text, int count, double *out) {
    long long written;
    return read_list<read_double>(text, group_limit(count, 3), true, out, &written);
}

void parse_double_quads(const char *text, int count, double *out) {
    long long written;
    read_list<read_double>(text, group_limit(count, 4), true, out, &written);
}

const char *parse_doubles_n(const char *text, int n, double *out) {
    long long written;
    return read_list<read_double>(text, group_limit(n, 1), false, out, &written);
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
