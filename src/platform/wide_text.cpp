#include "platform/wide_text.h"

#include <iconv.h>
#include <mutex>

// The units iconv writes as "UCS-2LE" are read as the machine's own.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "16-bit text assumes a little-endian machine");

namespace {

// One conversion direction: its descriptor, opened on first use and reused after, and the
// lock that lets threads share it.
struct converter {
    const char *to;
    const char *from;
    std::mutex lock;
    iconv_t cd;
};

converter to_wide{"UCS-2LE", "CP1252", {}, nullptr};
converter to_narrow{"CP1252", "UCS-2LE", {}, nullptr};

// Converts as much of the input as converts and fits; returns the number of bytes written.
size_t convert(converter &c, const char *in, size_t in_bytes, char *out, size_t out_bytes) {
    std::lock_guard<std::mutex> hold(c.lock);
    if (!c.cd) {
        iconv_t cd = iconv_open(c.to, c.from);
        if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
        c.cd = cd;
    }
    iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
    char *in_at = const_cast<char *>(in);
    char *out_at = out;
    size_t out_left = out_bytes;
    iconv(c.cd, &in_at, &in_bytes, &out_at, &out_left);
    return out_bytes - out_left;
}

// What a UTF-8 lead byte starts: the number of continuation bytes it takes (0 when it
// cannot start a sequence) and the range its first continuation byte must lie in; the
// later ones always lie in 0x80..0xBF. The narrowed ranges keep out overlong forms,
// surrogates and values beyond U+10FFFF.
struct utf8_lead {
    int continuations;
    unsigned char low;
    unsigned char high;
};

utf8_lead read_lead(unsigned char b) {
    if (b >= 0xC2 && b <= 0xDF) return {1, 0x80, 0xBF};
    if (b == 0xE0) return {2, 0xA0, 0xBF};
    if (b == 0xED) return {2, 0x80, 0x9F};
    if (b >= 0xE1 && b <= 0xEF) return {2, 0x80, 0xBF};
    if (b == 0xF0) return {3, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3) return {3, 0x80, 0xBF};
    if (b == 0xF4) return {3, 0x80, 0x8F};
    return {0, 0, 0};
}

} // namespace

void str_to_wide(wchar16 *dest, size_t capacity, const char *text, size_t length) {
    if (!dest || capacity == 0) return;
    size_t units = 0;
    if (text && length > 0)
        units = convert(to_wide, text, length, reinterpret_cast<char *>(dest),
                        (capacity - 1) * sizeof(wchar16)) /
                sizeof(wchar16);
    dest[units] = 0;
}

void wide_to_str(char *dest, size_t size, const wchar16 *text) {
    if (!dest || !text || size == 0) return;
    size_t units = 0;
    while (units < WIDE_TEXT_MAX && text[units]) ++units;
    size_t bytes = convert(to_narrow, reinterpret_cast<const char *>(text), units * sizeof(wchar16),
                           dest, size - 1);
    dest[bytes] = 0;
}

void utf8_to_wide(wchar16 *dest, size_t capacity, const char *bytes, size_t count) {
    if (!dest || capacity == 0) return;
    const unsigned char *in = reinterpret_cast<const unsigned char *>(bytes);
    if (!in) count = 0;
    size_t at = 0;
    size_t out = 0;
    while (at < count && out + 1 < capacity) {
        unsigned char lead = in[at++];
        if (lead < 0x80) {
            dest[out++] = lead;
            continue;
        }
        utf8_lead form = read_lead(lead);
        unsigned long code = lead & (0x7F >> (form.continuations + 1));
        int taken = 0;
        while (taken < form.continuations && at < count) {
            unsigned char low = taken == 0 ? form.low : 0x80;
            unsigned char high = taken == 0 ? form.high : 0xBF;
            if (in[at] < low || in[at] > high) break;
            code = code << 6 | (in[at] & 0x3F);
            ++at;
            ++taken;
        }
        bool whole = form.continuations > 0 && taken == form.continuations;
        dest[out++] = whole && code <= 0xFFFF ? static_cast<wchar16>(code) : WIDE_REPLACEMENT;
    }
    dest[out] = 0;
}

int encode_utf8(unsigned c, unsigned char out[4]) {
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = WIDE_REPLACEMENT;
    if (c < 0x80) {
        out[0] = static_cast<unsigned char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
        out[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
        out[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
    out[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 4;
}
