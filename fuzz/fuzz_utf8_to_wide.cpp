// Decodes arbitrary bytes as UTF-8 into destinations of exactly the size given, so the
// address sanitizer sees any write past them, then carries the result through CP1252 and
// back: what survives must be the start of the decoded text.
#include "platform/wide_text.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The units before the terminator, which must lie within the destination.
size_t terminated_length(const std::vector<wchar16> &text) {
    for (size_t n = 0; n < text.size(); ++n)
        if (!text[n]) return n;
    std::abort();
}

void decode_and_round_trip(const char *bytes, size_t count, size_t capacity) {
    std::vector<wchar16> wide(capacity);
    utf8_to_wide(wide.data(), wide.size(), bytes, count);
    size_t units = terminated_length(wide);

    // CP1252 is one byte a character, so units + 1 bytes hold any conversion.
    std::vector<char> narrow(units + 1);
    wide_to_str(narrow.data(), narrow.size(), wide.data());
    size_t length = std::strlen(narrow.data());

    std::vector<wchar16> back(length + 1);
    str_to_wide(back.data(), back.size(), narrow.data(), length);
    if (terminated_length(back) != length ||
        std::memcmp(back.data(), wide.data(), length * sizeof(wchar16)) != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const char *bytes = reinterpret_cast<const char *>(data);
    // Each byte yields at most one unit: room for all of it, then room for about half.
    decode_and_round_trip(bytes, size, size + 1);
    decode_and_round_trip(bytes, size, size / 2 + 1);
    return 0;
}
