// 16-bit text and its conversions.
//
// Text the player reads or types (console, chat, stored login, text-entry lines) is held as
// 16-bit text: a 0-terminated array of UCS-2 units, one unit per character, little-endian
// in memory, no byte-order mark. Characters beyond 16 bits cannot be held. Files and the
// network carry 8-bit CP1252 text; the GUI's text fields carry UTF-8.
//
// Every converter takes its destination's capacity (terminator included), never writes
// past it and terminates what it writes. A null destination or a capacity of 0 leaves
// everything unchanged. Failures are not reported: the output holds what was converted
// before the failure. The converters may be called from any thread.
#pragma once

#include <cstddef>

// One unit of 16-bit text.
typedef char16_t wchar16;

// The longest 16-bit text wide_to_str takes, in units.
constexpr size_t WIDE_TEXT_MAX = 1024;

// The unit that stands for a character that cannot be decoded or cannot be held.
constexpr wchar16 WIDE_REPLACEMENT = 0xFFFD;

// Converts length bytes of CP1252 text into dest (capacity units). Stops at a byte CP1252
// does not define (0x81, 0x8D, 0x8F, 0x90, 0x9D), or when dest is full. A null text gives
// an empty text.
void str_to_wide(wchar16 *dest, size_t capacity, const char *text, size_t length);

// Converts at most WIDE_TEXT_MAX units of text into CP1252 in dest: at most size - 1 bytes,
// then a 0. Stops at a character CP1252 cannot represent. A null text leaves dest unchanged.
void wide_to_str(char *dest, size_t size, const wchar16 *text);

// Decodes count bytes of UTF-8 into dest (capacity units). A valid sequence of one to three
// bytes yields its character; a valid four-byte sequence (a character beyond 16 bits)
// yields one WIDE_REPLACEMENT. A malformed sequence yields one WIDE_REPLACEMENT for its
// maximal subpart -- the longest start of it that could still begin a valid sequence, or
// the offending byte alone -- and decoding goes on at the first byte that does not fit.
// Overlong forms and encoded surrogates are malformed. A null text gives an empty text.
void utf8_to_wide(wchar16 *dest, size_t capacity, const char *bytes, size_t count);

// The UTF-8 form of a code point into out (room for 4 bytes, not terminated): its length, 1
// to 4. A surrogate or a value beyond 0x10FFFF is encoded as U+FFFD.
int encode_utf8(unsigned code_point, unsigned char out[4]);
