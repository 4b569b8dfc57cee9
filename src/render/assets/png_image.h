// The PNG reader, through LodePNG: any colour type, bit depth and interlacing becomes 8-bit
// RGBA rows in the file's order (top row first). The header is inspected before anything is
// decoded, and an image whose side is above the caller's limit (the GL's largest texture) is
// refused. Window-free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct rgba_image {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> pixels; // width x height x 4 bytes
};

// Returns 0 and fills image, or 1 after one line on stderr.
int decode_png(const uint8_t *data, size_t size, uint32_t max_side, rgba_image *image);

// decode_png of the file at path, opened as given. Returns 0, or 1 when it is missing (no
// line printed) or cannot be read or decoded.
int read_png_file(const char *path, uint32_t max_side, rgba_image *image);
