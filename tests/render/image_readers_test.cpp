// The TGA and PNG readers without a window: every TGA form the game reads, the sizes and maps
// it refuses (each buffer exactly as long as its file, so a read past the data stops the
// sanitizer tree), laying an image over white, and PNGs that ImageMagick writes in every
// colour type decoding to the pixels ImageMagick itself reports.
#include "render/assets/png_image.h"
#include "render/assets/tga_image.h"

#include "test_env.h"
#include "tga_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<uint8_t>;

// Above any side a TGA header can state (16 bits, at most 65535), so in these cases a refusal
// comes from some other rule than the side limit.
constexpr uint32_t NO_LIMIT = 1u << 20;

// Decodes from a heap copy of exactly the file's size; stderr is captured into *printed.
int decode_exact(const bytes &file, uint32_t max_side, tga_image *image, std::string *printed) {
    // An empty file is passed as a null pointer with size 0, so decode_tga must check the size
    // before it reads a byte.
    std::unique_ptr<uint8_t[]> copy(file.empty() ? nullptr : new uint8_t[file.size()]);
    if (!file.empty()) std::copy(file.begin(), file.end(), copy.get());
    testing::internal::CaptureStderr();
    // Nothing between the capture's start and end may return early: the capture has to be ended
    // before the next one can begin.
    int result = decode_tga(copy.get(), file.size(), max_side, image);
    *printed = testing::internal::GetCapturedStderr();
    return result;
}

// One row of the table. components picks the branch the test takes: nonzero compares the decoded
// pixels, 0 expects a refusal and looks for message in what was printed.
struct tga_case {
    const char *what;
    bytes file;
    int components; // 0: refused
    bytes pixels;
    // A refused row has to give some text here: an empty string is found in any output, so the
    // search would prove nothing.
    const char *message = ""; // refused: a part of the one line printed
};

// Index 0 decodes to {30, 20, 10} and index 1 to {60, 50, 40}. It has to stand above tga_cases,
// which copies it while being initialised: objects in one source file are initialised from top to
// bottom.
const bytes MAP_TWO = {10, 20, 30, 40, 50, 60}; // entries (blue, green, red)

// The header braces give image type, width, height and bits per pixel, then map flag, map entries
// and bits per entry, then the ID's length; what is left out is 0. Types 1, 2 and 3 are mapped,
// true colour and grey, and 8 more means run-length. A packet byte of 0x80 or more repeats one
// pixel (0x81 twice, 0xFF 128 times), a lower one announces literals (0x01 two). 32768 x 32768 x 4
// is 2^32, which would wrap to 0 in 32 bits, so the byte count must be computed wider.
const tga_case tga_cases[] = {
    {"16-bit 0x7C1F is magenta", tga({2, 1, 1, 16}, {0x1F, 0x7C}), 3, {0xF8, 0x00, 0xF8}},
    {"16-bit channels", tga({2, 1, 1, 16}, {0xE0, 0x03}), 3, {0x00, 0xF8, 0x00}},
    {"24-bit BGR", tga({2, 1, 1, 24}, {1, 2, 3}), 3, {3, 2, 1}},
    {"32-bit BGRA", tga({2, 1, 1, 32}, {1, 2, 3, 4}), 4, {3, 2, 1, 4}},
    {"grey", tga({3, 2, 2, 8}, {1, 2, 3, 4}), 1, {1, 2, 3, 4}},
    {"grey and alpha", tga({3, 1, 1, 16}, {9, 8}), 2, {9, 8}},
    {"colour-mapped",
     tga({1, 2, 2, 8, 1, 2, 24}, MAP_TWO + bytes{0, 1, 1, 0}),
     3,
     {30, 20, 10, 60, 50, 40, 60, 50, 40, 30, 20, 10}},
    {"a map on a true-colour image is skipped",
     tga({2, 1, 1, 24, 1, 2, 24}, MAP_TWO + bytes{1, 2, 3}),
     3,
     {3, 2, 1}},
    {"the image ID is skipped", tga({2, 1, 1, 24, 0, 0, 0, 2}, {9, 9, 1, 2, 3}), 3, {3, 2, 1}},
    {"run-length run and literals",
     tga({10, 2, 2, 24}, {0x81, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9}),
     3,
     {3, 2, 1, 3, 2, 1, 6, 5, 4, 9, 8, 7}},
    {"a run past the image end is cut there", tga({11, 2, 2, 8}, {0xFF, 7}), 1, {7, 7, 7, 7}},
    {"literals past the image end are cut there", tga({11, 1, 1, 8}, {0x01, 5, 6}), 1, {5}},
    {"run-length colour-mapped",
     tga({9, 2, 2, 8, 1, 2, 24}, MAP_TWO + bytes{0x83, 1}),
     3,
     {60, 50, 40, 60, 50, 40, 60, 50, 40, 60, 50, 40}},

    {"256 x 128", tga({2, 256, 128, 24}), 0, {}, "texture is not power of two 256 128\n"},
    {"4 x 8", tga({2, 4, 8, 24}), 0, {}, "texture is not power of two 4 8\n"},
    {"no side", tga({2, 0, 0, 24}), 0, {}, "texture is not power of two 0 0\n"},
    {"unknown type", tga({5, 1, 1, 24}, {1, 2, 3}), 0, {}, "error: unknown TGA image type 5!\n"},
    {"a zero-byte file", {}, 0, {}, "shorter than a header"},
    {"a header cut short", bytes(17, 0), 0, {}, "shorter than a header"},
    {"an image ID past the end", tga({2, 1, 1, 24, 0, 0, 0, 40}), 0, {}, "image ID"},
    {"a 32768 x 32768 header on a small file",
     tga({2, 32768, 32768, 32}, {1, 2, 3, 4}),
     0,
     {},
     "need at least 4294967296 bytes"},
    {"a 32768 x 32768 run-length header on a small file",
     tga({10, 32768, 32768, 32}, {0xFF, 1, 2, 3, 4}),
     0,
     {},
     "need at least"},
    {"pixels cut short", tga({2, 2, 2, 24}, bytes(11, 1)), 0, {}, "need at least 12 bytes"},
    {"run-length data ending before the image is full",
     tga({10, 4, 4, 24}, {0x81, 1, 2, 3}),
     0,
     {},
     "ends before the image is full"},
    {"run-length literals cut short",
     tga({10, 2, 2, 24}, {0x03, 1, 2, 3, 4, 5, 6}),
     0,
     {},
     "ends inside a packet"},
    {"a mapped image without a map", tga({1, 1, 1, 8}, {0}), 0, {}, "without a colour map"},
    {"a map of 16-bit entries",
     tga({1, 1, 1, 8, 1, 2, 16}, {1, 2, 3, 4, 0}),
     0,
     {},
     "colour-map entries of 16 bits"},
    {"an index past the map",
     tga({1, 1, 1, 8, 1, 2, 24}, MAP_TWO + bytes{2}),
     0,
     {},
     "past the colour map"},
    {"a run-length index past the map",
     tga({9, 2, 2, 8, 1, 1, 24}, {1, 2, 3, 0x83, 1}),
     0,
     {},
     "past the colour map"},
    {"a map past the end of the file",
     tga({1, 1, 1, 8, 1, 100, 24}, {1, 2, 3}),
     0,
     {},
     "colour map runs past"},
    {"true colour of 8 bits", tga({2, 1, 1, 8}, {1}), 0, {}, "true-colour pixels of 8 bits"},
    {"mapped pixels of 16 bits",
     tga({1, 1, 1, 16, 1, 1, 24}, {1, 2, 3, 0, 0}),
     0,
     {},
     "colour-mapped pixels of 16 bits"},
};

TEST(TgaReader, ReadsEveryFormAndRefusesWhatItCannotHold) {
    for (const tga_case &c : tga_cases) {
        SCOPED_TRACE(c.what);
        // A new image for each row, so that the check for no pixels after a refusal can't be upset
        // by those of the row before.
        tga_image image;
        std::string printed;
        const int result = decode_exact(c.file, NO_LIMIT, &image, &printed);
        if (c.components) {
            EXPECT_EQ(result, 0) << printed;
            EXPECT_EQ(printed, "");
            EXPECT_EQ(image.components, c.components);
            EXPECT_EQ(image.pixels, c.pixels);
        } else {
            EXPECT_EQ(result, 1);
            EXPECT_NE(printed.find(c.message), std::string::npos) << printed;
            // The first newline must also be the last character, which allows one line only. Empty
            // output would slip through, as npos equals size() - 1 for size 0, but the message
            // search above has already failed then.
            EXPECT_EQ(printed.find('\n'), printed.size() - 1) << "one line: " << printed;
            EXPECT_TRUE(image.pixels.empty());
        }
    }
}

// Type 0 means a file without image data: decoding succeeds though nothing follows the header, and
// the caller has to expect a size with an empty pixel vector.
TEST(TgaReader, ReportsSizeAndDepthAndAnImageWithoutPixels) {
    tga_image image;
    std::string printed;
    ASSERT_EQ(decode_exact(tga({0, 64, 64, 32}), NO_LIMIT, &image, &printed), 0);
    EXPECT_EQ(image.width, 64u);
    EXPECT_EQ(image.height, 64u);
    EXPECT_EQ(image.depth, 32);
    EXPECT_TRUE(image.pixels.empty());
}

TEST(TgaReader, RefusesASideAboveTheLargestTexture) {
    tga_image image;
    std::string printed;
    // The data is too short as well: 400000 bytes are 100000 packets of 4 bytes, each a run of 128
    // pixels, so 12,800,000 of the 67,108,864 needed. The message expected is the one about the
    // side, so the limit has to be tested before the data is found short.
    const bytes file = tga({10, 8192, 8192, 24}, bytes(400000, 0xFF));
    EXPECT_EQ(decode_exact(file, 4096, &image, &printed), 1);
    EXPECT_NE(printed.find("larger than the largest texture (4096)"), std::string::npos) << printed;
    EXPECT_TRUE(image.pixels.empty());
}

TEST(TgaReader, OpensThePathLowerCasedAndWithoutItsTag) {
    const bytes file = tga({2, 1, 1, 24}, {1, 2, 3});
    write_file("shiny.tga", as_text(file));
    tga_image image;
    EXPECT_EQ(read_tga_file("[mk]SHINY.TGA", NO_LIMIT, &image), 0);
    EXPECT_EQ(image.pixels, (bytes{3, 2, 1}));
    EXPECT_EQ(read_tga_file("missing.tga", NO_LIMIT, &image), 1);
    // A player's folder keeps the capitals of the player's name on disk.
    mkdir("custom", 0755);
    // mkdir makes one level at a time, so the parent has to come first.
    mkdir("custom/Bob", 0755);
    write_file("custom/Bob/Head.tga", as_text(file));
    // Where file names are case-sensitive, neither the path as given nor its lower-cased form
    // exists here; the reader has to match the names on disk without regard to case.
    EXPECT_EQ(read_tga_file("custom/Bob/head.tga", NO_LIMIT, &image), 0);
}

TEST(TgaReader, FlatteningLaysAlphaOverWhite) {
    tga_image image;
    image.components = 4;
    image.pixels = {10, 20, 30, 0, 255, 0, 128, 255, 200, 100, 0, 128};
    // The values fit (c a + 255 (255 - a)) >> 8 for each channel: 200 at alpha 128 gives (25600 +
    // 32385) >> 8 = 226. White itself comes out as 254, because the shift divides by 256 and not
    // 255. The image keeps four components, with alpha set to 255.
    flatten_over_white(&image);
    // Alpha 0: 254 whatever the colour; alpha 255: (255 c) >> 8; alpha 128 halfway to white.
    EXPECT_EQ(image.pixels, (bytes{254, 254, 254, 255, 254, 0, 127, 255, 226, 176, 126, 255}));
    tga_image opaque;
    opaque.components = 3;
    opaque.pixels = {1, 2, 3};
    // Without an alpha channel there is nothing to lay over white, and the pixels must stay as
    // they are, not even losing the one step from 255 to 254.
    flatten_over_white(&opaque);
    EXPECT_EQ(opaque.pixels, (bytes{1, 2, 3}));
}

// A 7 x 5 RGBA source with a different colour and alpha in every pixel, as a PAM file.
void write_source(const std::string &path) {
    std::string pam = "P7\nWIDTH 7\nHEIGHT 5\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            // The factors keep each sample within a byte: red reaches 216, green 240, and blue
            // falls no lower than 55. Pixel (1, 0) is 36, 0, 235 with alpha 64.
            pam += static_cast<char>(x * 36);
            pam += static_cast<char>(y * 60);
            pam += static_cast<char>(255 - (x + y) * 20);
            // Mixes opaque, partly clear and fully clear pixels; (4, 0) has alpha 0 but a colour,
            // so a reader that multiplied colour by alpha would show up in the RGBA cases.
            pam += static_cast<char>((x + y) % 3 == 0 ? 255 : 64 * (x % 4));
        }
    write_file(path, pam);
}

bytes file_bytes(const std::string &path) {
    std::string s = read_file(path);
    return bytes(s.begin(), s.end());
}

struct png_case {
    const char *what;
    // Must end in a format prefix with its colon, since the test appends the file name directly:
    // "PNG32:" becomes "PNG32:made.png".
    const char *convert_options; // between the source and the output
    const char *header;          // colour type, bit depth, interlace as identify reports them
};

const png_case png_cases[] = {
    {"grey", "-alpha off -colorspace Gray -define png:color-type=0 -depth 8 PNG:", "0 8 0"},
    {"grey with alpha", "-colorspace Gray -define png:color-type=4 -depth 8 PNG:", "4 8 0"},
    {"palette", "-alpha off PNG8:", "3 8 0"},
    {"RGB", "-alpha off PNG24:", "2 8 0"},
    {"RGBA", "PNG32:", "6 8 0"},
    {"16-bit RGBA", "-depth 16 PNG64:", "6 16 0"},
    // Grey made 8-bit first, so that every 16-bit sample is an exact 8-bit value times 257.
    {"16-bit grey",
     "-alpha off -colorspace Gray -depth 8 PGM:- | convert - -define png:color-type=0 -define "
     "png:bit-depth=16 PNG:",
     "0 16 0"},
    {"interlaced RGBA", "-interlace PNG PNG32:", "6 8 1"},
};

TEST(PngReader, DecodesEveryColourTypeToThePixelsImageMagickReports) {
    write_source("source.pam");
    for (const png_case &c : png_cases) {
        SCOPED_TRACE(c.what);
        int status = 0;
        run_command(std::string("convert source.pam ") + c.convert_options + "made.png", &status);
        ASSERT_EQ(status, 0);
        // The file really is of the colour type under test.
        EXPECT_EQ(run_command("identify -format '%[png:IHDR.color-type-orig] "
                              "%[png:IHDR.bit-depth-orig] %[interlace]' made.png | "
                              "sed 's/None/0/;s/PNG/1/'"),
                  c.header);
        // The reference is made from the PNG and not from source.pam, because the grey, palette
        // and opaque forms no longer hold the source's pixels. It is raw RGBA without a header, 7
        // x 5 x 4 = 140 bytes, comparable to the decoded vector as it stands.
        run_command("convert made.png -depth 8 RGBA:made.rgba", &status);
        ASSERT_EQ(status, 0);
        rgba_image image;
        const bytes png = file_bytes("made.png");
        ASSERT_EQ(decode_png(png.data(), png.size(), NO_LIMIT, &image), 0);
        EXPECT_EQ(image.width, 7u);
        EXPECT_EQ(image.height, 5u);
        EXPECT_EQ(image.pixels, file_bytes("made.rgba"));
    }
}

// The CRC-32 that PNG chunks carry, worked bit by bit from the low end: 0u - (crc & 1) is all ones
// or 0, so the polynomial is applied only when a 1 is shifted out.
uint32_t crc32_of(const uint8_t *p, size_t n) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// PNG stores its integers high byte first: 32768 is written as 0, 0, 0x80, 0.
void put_be32(uint8_t *p, uint32_t v) {
    p[0] = v >> 24, p[1] = v >> 16, p[2] = v >> 8, p[3] = v;
}

TEST(PngReader, RefusesBeforeDecodingWhatIsTooLargeOrBroken) {
    write_source("source.pam");
    int status = 0;
    run_command("convert source.pam PNG32:made.png", &status);
    ASSERT_EQ(status, 0);
    const bytes png = file_bytes("made.png");
    rgba_image image;

    testing::internal::CaptureStderr();
    EXPECT_EQ(decode_png(png.data(), png.size(), 4, &image), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("7 x 5 is larger than the largest"),
              std::string::npos);

    // A header claiming 32768 x 32768 (with its checksum made right) over the small image data:
    // refused from the header alone, nothing of that size is allocated.
    bytes huge = png;
    // After the 8-byte signature and the 4-byte length, the header chunk's type is at 12, the
    // width at 16, the height at 20 and the checksum at 29. The checksum covers type and data, 4 +
    // 13 = 17 bytes from 12, so it has to be computed after both sides are written.
    put_be32(&huge[16], 32768);
    put_be32(&huge[20], 32768);
    put_be32(&huge[29], crc32_of(&huge[12], 17));
    testing::internal::CaptureStderr();
    // The limit is 16384 because NO_LIMIT, 1048576, would let a side of 32768 through.
    EXPECT_EQ(decode_png(huge.data(), huge.size(), 16384, &image), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("32768 x 32768"), std::string::npos);
    EXPECT_TRUE(image.pixels.empty());

    // Nothing at all, a cut inside the header chunk (20 bytes end just after the width), and a cut
    // halfway through the file.
    for (size_t cut : {size_t{0}, size_t{20}, png.size() / 2}) {
        SCOPED_TRACE(cut);
        std::unique_ptr<uint8_t[]> copy(new uint8_t[cut + 1]);
        std::copy(png.begin(), png.begin() + cut, copy.get());
        testing::internal::CaptureStderr();
        EXPECT_EQ(decode_png(copy.get(), cut, NO_LIMIT, &image), 1);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("PNG image refused"),
                  std::string::npos);
    }
}

} // namespace
