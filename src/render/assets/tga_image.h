// The TGA reader: uncompressed and run-length images, colour-mapped (24-bit map, one-byte
// indices), true colour (16, 24 and 32 bits) and grey (8 bits, or grey and alpha), square
// with a power-of-two side only. Rows stay in their stored order (bottom-up); the origin bit
// of the descriptor is not read. Window-free: the pixels go to memory, the caller uploads.
//
// Every size is checked against the data before anything is allocated: a header the file
// cannot hold, a side above the caller's limit, a missing colour map, a map with entries of
// another size than 24 bits or an index past its end is refused with one line on the
// standard error stream. Decoding never reads past the data, and a run-length packet that
// would run past the image is cut at its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum tga_image_type {
    TGA_NO_IMAGE = 0,
    TGA_MAPPED = 1,
    TGA_TRUE_COLOR = 2,
    TGA_GREY = 3,
    TGA_RLE_MAPPED = 9,
    TGA_RLE_TRUE_COLOR = 10,
    TGA_RLE_GREY = 11,
};

struct tga_image {
    uint32_t width = 0, height = 0;
    int depth = 0;               // bits per pixel as the header gives them
    int components = 0;          // 1 grey, 2 grey and alpha, 3 RGB, 4 RGBA
    std::vector<uint8_t> pixels; // width x height x components bytes; empty for type 0
};

// Reads the image in data (size bytes). max_side bounds the width and the height (the GL's
// largest texture). Returns 0 and fills image, or 1 after one line on stderr.
int decode_tga(const uint8_t *data, size_t size, uint32_t max_side, tga_image *image);

// decode_tga of a whole file; the path is lower-cased and its leading "[tag]" removed before
// it is opened. Returns 0, or 1 when the file cannot be read or decoded.
int read_tga_file(const char *path, uint32_t max_side, tga_image *image);

// Lays an RGBA image over white: each colour c becomes (alpha (c - 255) + 65025) >> 8 and
// every alpha 255. Images without alpha are left as they are.
void flatten_over_white(tga_image *image);
