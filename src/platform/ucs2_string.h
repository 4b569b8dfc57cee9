// Small string functions on 0-terminated 16-bit text (see wide_text.h), for the console,
// the chat and the login file. A null text counts as empty wherever a text is read.
#pragma once

#include "platform/wide_text.h"

// The number of units before the terminator; 0 for a null text.
size_t ucs2_strlen(const wchar16 *text);

// 0 when a and b hold the same units (same length), 1 otherwise.
int ucs2_compare(const wchar16 *a, const wchar16 *b);

// The first occurrence of pattern in text, or null. An empty pattern is found at the start.
const wchar16 *ucs2_strstr(const wchar16 *text, const wchar16 *pattern);

// ucs2_strstr with a CP1252 pattern; a pattern that does not convert whole (a byte CP1252
// leaves undefined, or more than WIDE_TEXT_MAX characters) matches nothing.
const wchar16 *ucs2_find_text(const wchar16 *text, const char *pattern);

// Appends src to the text in dest (capacity units), as much as fits, and terminates it.
void ucs2_append(wchar16 *dest, size_t capacity, const wchar16 *src);

// Appends CP1252 text to the text in dest (capacity units), as much as fits, and
// terminates it.
void ucs2_append_text(wchar16 *dest, size_t capacity, const char *text);

// The next token of text, as strtok does: with a null text it goes on from *cursor. Leading
// separators are skipped; the token ends at the next separator, which is overwritten with
// 0, and *cursor moves past it, or to the terminator at the end of the text. When only
// separators remain, *cursor becomes null and there is no token (null).
wchar16 *ucs2_strtok(wchar16 *text, const wchar16 *separators, wchar16 **cursor);

// ucs2_strtok with a cursor kept between calls, one for each thread.
wchar16 *ucs2_tokenize(wchar16 *text, const wchar16 *separators);

// Removes tabs, carriage returns, line feeds and blanks from the end of text (in place) and
// returns where it starts after blanks and tabs; null for a null text.
wchar16 *ucs2_trim(wchar16 *text);

// Looks for "http://", and when that is absent for "www.". *start becomes the unit index of
// the match, or -1 when neither occurs (*end is then left alone). *end becomes the index of
// the unit before the next blank after the match, or of the last unit when no blank follows.
void ucs2_find_url(const wchar16 *text, int *start, int *end);

// True for an ASCII letter or digit.
bool is_alnum_char(wchar16 unit);
