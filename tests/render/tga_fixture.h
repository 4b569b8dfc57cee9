// TGA files for the tests, byte by byte: an 18-byte header of the given fields and what follows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Builds TGA images in memory as byte vectors, so a test can state whatever header it needs. The
// plain ints of tga_header_fields are packed by tga(), operator+ chains further byte runs onto the
// result, and as_text turns it into a string.
struct tga_header_fields {
    int type;
    int width, height, depth;
    int map_type = 0, map_length = 0, map_bits = 0, id_length = 0;
};

inline std::vector<uint8_t> tga(const tga_header_fields &h, const std::vector<uint8_t> &rest = {}) {
    // Sizes go out low byte first: a width of 300 becomes 44, 1. The one-byte fields keep just
    // their low eight bits, so 256 would become 0.
    auto low = [](int v) { return static_cast<uint8_t>(v & 0xff); };
    auto high = [](int v) { return static_cast<uint8_t>((v >> 8) & 0xff); };
    std::vector<uint8_t> out = {low(h.id_length),
                                low(h.map_type),
                                low(h.type),
                                0,
                                0,
                                low(h.map_length),
                                high(h.map_length),
                                low(h.map_bits),
                                0,
                                0,
                                0,
                                0,
                                low(h.width),
                                high(h.width),
                                low(h.height),
                                high(h.height),
                                low(h.depth),
                                0};
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

inline std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline std::string as_text(const std::vector<uint8_t> &bytes) {
    // The range constructor keeps zero bytes, where one taking a C string would stop at the first.
    return std::string(bytes.begin(), bytes.end());
}
