// Readers of blank-separated number lists (match-line payloads, customisation files) and the
// writer of integer lists. Numbers are read in the "C" numeric locale with strtol (base 10),
// and reals as strtod/strtof read them, to the bit and to the character where they stop: a
// plain decimal (the replays' "%f" and "%.8f") through a reader several times as fast, any
// other form (a plus sign, "0x", "inf", "nan", a value beyond the range) by the C reader.
//
// The list readers stop at the end of the text, at a CR or LF met between numbers, or when
// count elements or groups are filled; a null or empty text reads nothing. A character that
// is not part of a number stops the advance, so every further element up to count reads as
// 0. Integers beyond the int32 range are clamped to it. Nothing is kept between calls.
#pragma once

#include <cstdint>

// Reads up to count integers into out; returns the number of elements written.
int parse_int_list(const char *text, int count, int32_t *out);

// Reads up to count pairs into out (room for 2 * count integers); returns the number of
// complete pairs.
int parse_int_pairs(const char *text, int count, int32_t *out);

// Reads up to count reals into out.
void parse_double_list(const char *text, int count, double *out);
void parse_float_list(const char *text, int count, float *out);

// Reads up to count groups of three reals into out (room for 3 * count); returns the text
// after the last number read.
const char *parse_double_triples(const char *text, int count, double *out);

// Reads up to count groups of four reals into out (room for 4 * count).
void parse_double_quads(const char *text, int count, double *out);

// Reads n reals into out across line ends (only the end of the text stops it early);
// returns the text after the last number read.
const char *parse_doubles_n(const char *text, int n, double *out);

// Argument readers: skip blanks and tabs, read the next word (up to any white space, so a
// token never crosses a line end) with "%i" (so "0x" reads as hexadecimal and a leading 0 as
// octal) or "%f". On success *error is 0 and the result is the text after the word and the
// blanks after it; when there is no word or it does not start with a number, *error is 1,
// *value is unchanged and the result is the text after the leading blanks.
const char *next_int_token(const char *text, int32_t *value, int *error);
const char *next_float_token(const char *text, float *value, int *error);
// Up to count tokens read in turn from *text, which is advanced past them; the number read
// (the first that does not read stops it).
int read_int_tokens(const char **text, int count, int32_t *out);
int read_float_tokens(const char **text, int count, float *out);

// Writes count values as "%i" separated by blanks into buffer (capacity size), each value
// only while it fits with its blank; returns the length. An empty list or a first value that
// does not fit gives an empty text and 0.
int format_int_list(char *buffer, int size, const int32_t *values, int count);
