/*
 * Decodes TGA images, plain or run-length coded, into rows of grey, RGB or RGBA bytes in the
 * file's own order. The header is read first, then the offset moves past the image ID and colour
 * map, with each part checked against the file's size before it is used. The chosen pixel format
 * then drives one of two decoders, which share put_pixel for the conversion of each pixel. A
 * separate step can blend a decoded RGBA image over white.
 */
#include "render/assets/tga_image.h"

#include "platform/paths.h"
#include "platform/string_util.h"
#include "render/assets/image_file.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t HEADER_SIZE = 18;
constexpr int PATH_SIZE = 256;
constexpr int RLE_REPEAT = 0x80;  // packet bit: one value repeated
constexpr int RLE_COUNT = 0x7f;   // packet bits: the count minus one
constexpr size_t RLE_LIMIT = 128; // pixels one packet covers at most
constexpr int MAP_ENTRY_BITS = 24;

struct tga_header {
    int id_length, map_type, image_type;
    uint32_t map_length;
    int map_entry_bits;
    uint32_t width, height;
    int depth;
};

// Low byte first, whatever the machine's byte order: the bytes 0x00, 0x01 give 256.
uint32_t little16(const uint8_t *p) {
    return p[0] | (p[1] << 8);
}

// Reads at fixed offsets without a length check; the caller must have made sure that HEADER_SIZE
// bytes are there.
tga_header read_header(const uint8_t *d) {
    return {.id_length = d[0],
            .map_type = d[1],
            .image_type = d[2],
            .map_length = little16(d + 5),
            .map_entry_bits = d[7],
            .width = little16(d + 12),
            .height = little16(d + 14),
            .depth = d[16]};
}

// Always returns 1, so a caller can print and fail in one return statement. The format must bring
// its own newline.
int refuse(const char *format, ...) {
    std::va_list args;
    va_start(args, format);
    std::fputs("TGA image refused: ", stderr);
    std::vfprintf(stderr, format, args);
    va_end(args);
    return 1;
}

// n & (n - 1) clears the lowest set bit, so only a power of two leaves 0: 64 & 63 is 0, but 96 &
// 95 is 64. Zero needs its own test.
bool is_power_of_two(uint32_t n) {
    return n != 0 && (n & (n - 1)) == 0;
}

// How one stored pixel becomes the image's bytes.
struct pixel_format {
    tga_image_type kind; // TGA_MAPPED, TGA_TRUE_COLOR or TGA_GREY
    size_t bytes;        // stored bytes per pixel
    int components;      // written bytes per pixel
    // Points into the caller's file data and owns nothing, so it is valid only as long as that
    // data.
    const uint8_t *map;  // the colour map (mapped images), 3 bytes an entry
    uint32_t map_length;
};

// Writes one pixel; false for a colour index past the map.
bool put_pixel(const pixel_format &f, const uint8_t *src, uint8_t *dst) {
    if (f.kind == TGA_MAPPED) {
        // An index equal to map_length is already past the end: with 16 entries, 0 to 15 are
        // valid.
        if (src[0] >= f.map_length) return false;
        const uint8_t *entry = f.map + 3 * src[0];
        // Map entries are stored blue, green, red; the output is red, green, blue.
        dst[0] = entry[2], dst[1] = entry[1], dst[2] = entry[0];
    } else if (f.kind == TGA_GREY) {
        std::memcpy(dst, src, f.bytes);
    } else if (f.bytes == 2) {
        uint32_t v = little16(src);
        // Five bits per colour, red highest, each moved to the top of its byte; bit 15 is ignored.
        // 0x7C00 gives 248, 0, 0, and a full channel reaches 248, not 255.
        dst[0] = (v >> 7) & 0xF8, dst[1] = (v >> 2) & 0xF8, dst[2] = (v << 3) & 0xFF;
    } else {
        dst[0] = src[2], dst[1] = src[1], dst[2] = src[0];
        if (f.bytes == 4) dst[3] = src[3];
    }
    return true;
}

int bad_index() {
    return refuse("a colour index lies past the colour map\n");
}

// Has no end check of its own: it relies on decode_tga having verified that pixels * f.bytes bytes
// remain.
int decode_plain(const pixel_format &f, const uint8_t *src, size_t pixels, uint8_t *dst) {
    for (size_t i = 0; i < pixels; ++i, src += f.bytes, dst += f.components)
        if (!put_pixel(f, src, dst)) return bad_index();
    return 0;
}

int decode_rle(const pixel_format &f, const uint8_t *src, const uint8_t *end, size_t pixels,
               uint8_t *dst) {
    const size_t step = f.components;
    for (size_t done = 0; done < pixels;) {
        if (src == end) return refuse("the run-length data ends before the image is full\n");
        int packet = *src++;
        // The low seven bits hold the count minus one, so 0x82 repeats one value 3 times and 0x02
        // is followed by 3 separate values. The count is cut to the pixels still missing, so a
        // packet that runs past the image can't write beyond dst.
        size_t count = std::min<size_t>((packet & RLE_COUNT) + 1, pixels - done);
        size_t stored = packet & RLE_REPEAT ? f.bytes : count * f.bytes;
        // Checked for the whole packet before put_pixel reads any of it.
        if (static_cast<size_t>(end - src) < stored)
            return refuse("the run-length data ends inside a packet\n");
        for (size_t i = 0; i < count; ++i, ++done, dst += step) {
            // A repeat packet reads the same value each time; src moves on only after the loop, by
            // the bytes the packet stored.
            const uint8_t *value = packet & RLE_REPEAT ? src : src + i * f.bytes;
            if (!put_pixel(f, value, dst)) return bad_index();
        }
        src += stored;
    }
    return 0;
}

// The stored form of the header's type and depth, or a refusal.
int choose_format(const tga_header &h, pixel_format *f) {
    // The low three bits drop the run-length flag, so types 2 and 10 both give 2, and the decoders
    // need only one set of formats.
    f->kind = static_cast<tga_image_type>(h.image_type & 7); // a known type: 1, 2 or 3
    // A 16-bit or 24-bit pixel becomes three bytes; only 32 bits keep an alpha byte.
    f->components = h.depth > 24 ? 4 : 3;
    switch (f->kind) {
    case TGA_MAPPED:
        if (h.depth != 8) return refuse("colour-mapped pixels of %i bits\n", h.depth);
        f->bytes = 1;
        return 0;
    case TGA_TRUE_COLOR:
        if (h.depth != 16 && h.depth != 24 && h.depth != 32)
            return refuse("true-colour pixels of %i bits\n", h.depth);
        f->bytes = h.depth / 8;
        return 0;
    default: // TGA_GREY
        f->components = h.depth == 8 ? 1 : 2;
        // Grey pixels are written as stored, so both sizes must agree for the memcpy in put_pixel.
        f->bytes = f->components;
        return 0;
    }
}

} // namespace

// A refusal before the image is reset leaves the caller's old image untouched; a later one leaves
// the new size with no pixels. Callers must go by the return value.
int decode_tga(const uint8_t *data, size_t size, uint32_t max_side, tga_image *image) {
    if (size < HEADER_SIZE) return refuse("the file is shorter than a header (%zu bytes)\n", size);
    const tga_header h = read_header(data);
    size_t at = HEADER_SIZE + h.id_length;
    if (at > size) return refuse("the image ID runs past the end of the file\n");
    // The sides must also be equal: 256 x 128 is refused with this same message. A zero side fails
    // the power-of-two test.
    if (!is_power_of_two(h.width) || h.width != h.height) {
        std::fprintf(stderr, "texture is not power of two %li %li\n", static_cast<long>(h.width),
                     static_cast<long>(h.height));
        return 1;
    }
    // The sides are equal by now, so testing the width covers both.
    if (h.width > max_side)
        return refuse("%u x %u is larger than the largest texture (%u)\n", h.width, h.height,
                      max_side);
    pixel_format f = {};
    if (h.map_type != 0) {
        // The map is stepped over even when the image type doesn't use it, because the pixels
        // start behind it. 256 entries of 24 bits take 768 bytes.
        size_t map_bytes = static_cast<size_t>(h.map_length) * (h.map_entry_bits / 8);
        if (map_bytes > size - at) return refuse("the colour map runs past the end of the file\n");
        f.map = data + at;
        f.map_length = h.map_length;
        at += map_bytes;
    }
    const int type = h.image_type;
    if (type != TGA_NO_IMAGE && type != TGA_MAPPED && type != TGA_TRUE_COLOR && type != TGA_GREY &&
        type != TGA_RLE_MAPPED && type != TGA_RLE_TRUE_COLOR && type != TGA_RLE_GREY) {
        std::fprintf(stderr, "error: unknown TGA image type %i!\n", type);
        return 1;
    }
    *image = {};
    image->width = h.width;
    image->height = h.height;
    image->depth = h.depth;
    // A file that declares no image succeeds with its size and depth set but no pixels.
    if (type == TGA_NO_IMAGE) return 0;
    if (choose_format(h, &f) != 0) return 1;
    image->components = f.components;
    if (f.kind == TGA_MAPPED && (!f.map || h.map_length == 0))
        return refuse("a colour-mapped image without a colour map\n");
    if (f.kind == TGA_MAPPED && h.map_entry_bits != MAP_ENTRY_BITS)
        return refuse("colour-map entries of %i bits\n", h.map_entry_bits);
    // The least the rest of the file must hold for this size: every pixel stored, or, run-length
    // coded, one packet and one value for every RLE_LIMIT pixels.
    const size_t pixels = static_cast<size_t>(h.width) * h.height;
    const size_t left = size - at;
    const bool rle = type >= TGA_RLE_MAPPED;
    // For 256 x 256 at 24 bits, the plain form needs 196608 bytes, the run-length form at least
    // 512 packets of 4 bytes, 2048. The test comes before the resize, so a file too short for its
    // declared size allocates nothing.
    const size_t least =
        rle ? (pixels + RLE_LIMIT - 1) / RLE_LIMIT * (1 + f.bytes) : pixels * f.bytes;
    if (least > left)
        return refuse("%u x %u pixels need at least %zu bytes, the file holds %zu\n", h.width,
                      h.height, least, left);
    image->pixels.resize(pixels * f.components);
    int failed = rle ? decode_rle(f, data + at, data + size, pixels, image->pixels.data())
                     : decode_plain(f, data + at, pixels, image->pixels.data());
    // A failure midway has already written some pixels; they are dropped so that no partial image
    // remains.
    if (failed) image->pixels.clear();
    return failed;
}

int read_tga_file(const char *path, uint32_t max_side, tga_image *image) {
    char name[PATH_SIZE];
    // Works on a copy, since the next two calls change the name in place.
    n_strncpyz(name, path, sizeof name);
    str_to_lower(name);
    strip_name_tag(name);
    // The lower-cased name is how the files are named; a folder or file that has capitals
    // on disk (a player's "custom/Name/") is found ignoring case.
    char found[PATH_SIZE];
    resolve_path_ignoring_case(name, found, sizeof found);
    std::vector<uint8_t> data;
    // An empty result from the lookup falls back to the lower-cased name. Any read failure gives
    // 1.
    if (read_image_file(found[0] ? found : name, &data) != IMAGE_FILE_READ) return 1;
    return decode_tga(data.data(), data.size(), max_side, image);
}

// Blends each colour over white by its alpha, then makes the pixel opaque. Images without four
// components are left alone, and the fourth byte stays in place.
void flatten_over_white(tga_image *image) {
    if (image->components != 4) return;
    for (size_t i = 0; i + 4 <= image->pixels.size(); i += 4) {
        uint8_t *p = image->pixels.data() + i;
        const int alpha = p[3];
        // 65025 is 255 * 255, which keeps the sum from going negative, and the shift divides by
        // 256. Black at alpha 128 gives (-32640 + 65025) >> 8 = 126; a fully transparent pixel
        // gives 254.
        for (int c = 0; c < 3; ++c) p[c] = (alpha * (p[c] - 255) + 65025) >> 8;
        p[3] = 255;
    }
}
