/*
 * Turns 8-bit text into escaped ASCII one byte at a time. The public functions measure the source
 * and pick an encoding; one shared loop then copies each byte, writes a plus or writes escapes,
 * and stops when the destination is full.
 */
#include "platform/url_encode.h"

#include "platform/wide_text.h"

#include <cstring>

namespace {

// The code points of CP1252 bytes 0x80..0x9F. The five bytes CP1252 leaves undefined keep
// their own number, as Windows reads them.
const unsigned short cp1252_high[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Besides letters and digits, what each encoding copies as it is.
const char *const FORM_MARKS = "-_.!~*'()";
const char *const UNRESERVED_MARKS = "-_.~";

bool is_kept(unsigned char c, const char *marks) {
    // The zero byte is ruled out first because strchr also finds a string's terminator; a zero
    // among the n bytes would otherwise be copied and end the output early.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           (c != '\0' && std::strchr(marks, c));
}

// The UTF-8 form of a CP1252 byte from 0x80 up; returns its length (2 or 3).
int cp1252_to_utf8(unsigned char c, unsigned char out[4]) {
    // From 0xA0 up a CP1252 byte equals its code point, so only 0x80 to 0x9F need the table: 0x80
    // reads entry 0, 0x20AC.
    return encode_utf8(c < 0xA0 ? cp1252_high[c - 0x80] : c, out);
}

enum encoding { FORM_ENCODING, PERCENT_ENCODING };

void encode_bytes(char *dest, const char *source, int n, int size, encoding how) {
    if (!dest || size < 1) return;
    static const char hex[] = "0123456789abcdef";
    int used = 0;
    for (int i = 0; source && i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(source[i]);
        // Nine characters hold the longest result for one byte: three UTF-8 bytes at three
        // characters each.
        char text[9];
        int length = 0;
        if (is_kept(c, how == FORM_ENCODING ? FORM_MARKS : UNRESERVED_MARKS)) {
            text[length++] = static_cast<char>(c);
        } else if (how == FORM_ENCODING && c == ' ') {
            text[length++] = '+';
        } else {
            unsigned char bytes[4] = {c};
            // Percent encoding escapes the byte as it stands, since its source is already UTF-8;
            // converting it again would encode it twice.
            int count = c < 0x80 || how == PERCENT_ENCODING ? 1 : cp1252_to_utf8(c, bytes);
            for (int b = 0; b < count; ++b) {
                text[length++] = '%';
                text[length++] = hex[bytes[b] >> 4];
                text[length++] = hex[bytes[b] & 0x0F];
            }
        }
        for (int k = 0; k < length; ++k) {
            // One place is kept for the terminator. With size 3, a blank's "%20" is cut to "%2".
            if (used >= size - 1) {
                dest[used] = '\0';
                return;
            }
            dest[used++] = text[k];
        }
    }
    dest[used] = '\0';
}

} // namespace

void url_encode_n(char *dest, const char *source, int n, int size) {
    encode_bytes(dest, source, n, size, FORM_ENCODING);
}

void url_encode(char *dest, const char *source, int size) {
    url_encode_n(dest, source, source ? static_cast<int>(std::strlen(source)) : 0, size);
}

void percent_encode(char *dest, const char *source, int size) {
    encode_bytes(dest, source, source ? static_cast<int>(std::strlen(source)) : 0, size,
                 PERCENT_ENCODING);
}
