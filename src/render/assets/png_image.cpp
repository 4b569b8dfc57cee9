/*
 * Decodes PNG data in two steps, header first and pixels second, and offers the same for a file by
 * reading it whole and passing the bytes on.
 */
#include "render/assets/png_image.h"

#include "render/assets/image_file.h"

#include <lodepng.h>

#include <cstdio>

// The image is emptied first and its size is set last, so after a failure it has zero width and
// height and no pixels.
int decode_png(const uint8_t *data, size_t size, uint32_t max_side, rgba_image *image) {
    *image = {};
    unsigned width = 0, height = 0;
    LodePNGState state;
    lodepng_state_init(&state);
    unsigned error = lodepng_inspect(&width, &height, &state, data, size);
    lodepng_state_cleanup(&state);
    if (error) {
        std::fprintf(stderr, "PNG image refused: %s\n", lodepng_error_text(error));
        return 1;
    }
    // Checked before decoding, so a small file that declares huge sides costs no pixel memory. A
    // side equal to max_side passes.
    if (width > max_side || height > max_side) {
        std::fprintf(stderr, "PNG image refused: %u x %u is larger than the largest texture (%u)\n",
                     width, height, max_side);
        return 1;
    }
    error = lodepng::decode(image->pixels, width, height, data, size);
    if (error) {
        std::fprintf(stderr, "PNG image refused: %s\n", lodepng_error_text(error));
        image->pixels.clear();
        return 1;
    }
    image->width = width;
    image->height = height;
    return 0;
}

int read_png_file(const char *path, uint32_t max_side, rgba_image *image) {
    std::vector<uint8_t> data;
    if (read_image_file(path, &data) != IMAGE_FILE_READ) return 1;
    return decode_png(data.data(), data.size(), max_side, image);
}
