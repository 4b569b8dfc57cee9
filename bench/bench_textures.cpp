// Loading a 512 x 512 image into a texture: a PNG through LodePNG and a TGA (uncompressed
// 32-bit and run-length 24-bit) through our reader, each read from the file, decoded and
// uploaded as level 0 (glFinish inside the measure), beside the decoding alone of the same
// bytes in memory, so the share of the upload shows. Needs a display (the bench target runs it
// under xvfb-run).
#include "platform/window/window.h"
#include "render/assets/png_image.h"
#include "render/assets/tga_image.h"
#include "render/texture.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>
#include <lodepng.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

// Encodes one generated picture three ways and times how long each form takes to become a texture.
// main fills the three byte vectors, writes the same bytes as files into a scratch directory that
// is then the working directory, opens the window and only then runs the benchmarks. The loading
// benchmarks open those files by relative name, while the decoding ones read the vectors directly.
// Both the vectors and the GL context must therefore exist before any benchmark runs.
constexpr unsigned SIDE = 512;
constexpr uint32_t NO_LIMIT = 1u << 20;

std::vector<uint8_t> png_bytes, tga_bytes, rle_bytes;

// Soft gradients with some noise, as a body texture might hold: neither flat nor random.
std::vector<uint8_t> sample_rgba() {
    std::vector<uint8_t> rgba(4 * SIDE * SIDE);
    unsigned seed = 12345;
    for (unsigned y = 0; y < SIDE; ++y)
        for (unsigned x = 0; x < SIDE; ++x) {
            // The fixed start value and unsigned wrap-around give the same picture, and so the
            // same file sizes, on every run.
            seed = seed * 1103515245u + 12345u;
            uint8_t *p = &rgba[4 * (y * SIDE + x)];
            // The top four bits add 0 to 15 to red alone. The cast wraps past 255: at x = 511, 255
            // + 15 is stored as 14.
            p[0] = static_cast<uint8_t>(x / 2 + (seed >> 28));
            p[1] = static_cast<uint8_t>(y / 2);
            p[2] = static_cast<uint8_t>((x + y) / 4);
            p[3] = 255;
        }
    return rgba;
}

// Builds the 18-byte TGA header. Width and height are little-endian 16-bit values, so 512 is
// stored as 0x00, 0x02.
std::vector<uint8_t> tga_header(int type, int depth) {
    return {0,
            0,
            static_cast<uint8_t>(type),
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            SIDE & 0xff,
            SIDE >> 8,
            SIDE & 0xff,
            SIDE >> 8,
            static_cast<uint8_t>(depth),
            0};
}

// 32-bit BGRA rows, and 24-bit run-length packets (runs of equal pixels, else literals).
void make_tgas(const std::vector<uint8_t> &rgba) {
    // Uncompressed, the file comes to 18 + 4 * 262144 = 1048594 bytes.
    tga_bytes = tga_header(2, 32);
    for (size_t i = 0; i < rgba.size(); i += 4)
        tga_bytes.insert(tga_bytes.end(), {rgba[i + 2], rgba[i + 1], rgba[i], rgba[i + 3]});
    rle_bytes = tga_header(10, 24);
    const size_t pixels = rgba.size() / 4;
    // Alpha is left out of the comparison because the 24-bit packets don't store it.
    auto same = [&](size_t a, size_t b) {
        return rgba[4 * a] == rgba[4 * b] && rgba[4 * a + 1] == rgba[4 * b + 1] &&
               rgba[4 * a + 2] == rgba[4 * b + 2];
    };
    auto put = [&](size_t i) {
        rle_bytes.insert(rle_bytes.end(), {rgba[4 * i + 2], rgba[4 * i + 1], rgba[4 * i]});
    };
    for (size_t i = 0; i < pixels;) {
        // A packet holds 1 to 128 pixels, since its length is kept less one in seven bits.
        size_t run = 1;
        while (i + run < pixels && run < 128 && same(i, i + run)) ++run;
        if (run > 1) {
            // The high bit marks a run, whose pixel is stored once: five equal pixels become 0x84
            // and three colour bytes.
            rle_bytes.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
            put(i);
        } else {
            while (i + run < pixels && run < 128 && !same(i + run - 1, i + run)) ++run;
            // A literal stops at the first pixel equal to its predecessor, so it takes the first
            // pixel of the coming run with it: A B B B becomes a literal A B (0x01 and six bytes),
            // then a run of two B (0x81 and three bytes).
            rle_bytes.push_back(static_cast<uint8_t>(run - 1));
            for (size_t k = 0; k < run; ++k) put(i + k);
        }
        i += run;
    }
}

void write(const char *path, const std::vector<uint8_t> &bytes) {
    std::FILE *file = std::fopen(path, "wb");
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) std::abort();
    std::fclose(file);
}

void BM_LoadPngTexture(benchmark::State &state) {
    // One texture serves all iterations, which keeps its creation and destruction out of the
    // timing.
    texture *image = texture_init();
    for (auto _ : state) {
        if (!load_png_texture(image->gl_name, "sample.png", &image->width, &image->height))
            state.SkipWithError("not loaded");
        // GL may queue the upload and return early; waiting here charges it to the iteration that
        // caused it.
        glFinish();
    }
    texture_destroy(image);
}

void load_tga(benchmark::State &state, const char *name) {
    texture *image = texture_init();
    for (auto _ : state) {
        // Success is 0 here, the reverse of the PNG loader's result.
        if (load_tga_texture(image->gl_name, name, &image->width, &image->height, &image->bits,
                             0) != 0)
            state.SkipWithError("not loaded");
        glFinish();
    }
    texture_destroy(image);
}

void BM_LoadTgaTexture(benchmark::State &state) {
    load_tga(state, "sample.tga");
}

void BM_LoadRunLengthTgaTexture(benchmark::State &state) {
    load_tga(state, "sample_rle.tga");
}

void BM_DecodePngOnly(benchmark::State &state) {
    for (auto _ : state) {
        // A fresh image each time, so no decode starts with the pixels of the one before.
        rgba_image image;
        decode_png(png_bytes.data(), png_bytes.size(), NO_LIMIT, &image);
        // Keeps the compiler from treating the otherwise unused pixels as dead work.
        benchmark::DoNotOptimize(image.pixels.data());
    }
}

void BM_DecodeTgaOnly(benchmark::State &state) {
    for (auto _ : state) {
        tga_image image;
        decode_tga(tga_bytes.data(), tga_bytes.size(), NO_LIMIT, &image);
        benchmark::DoNotOptimize(image.pixels.data());
    }
}

void BM_DecodeRunLengthTgaOnly(benchmark::State &state) {
    for (auto _ : state) {
        tga_image image;
        decode_tga(rle_bytes.data(), rle_bytes.size(), NO_LIMIT, &image);
        benchmark::DoNotOptimize(image.pixels.data());
    }
}

// Each load is registered next to the decode of the same format, so the report lists the two
// together.
BENCHMARK(BM_LoadPngTexture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePngOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTgaTexture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeTgaOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadRunLengthTgaTexture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeRunLengthTgaOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    // A writable array, because mkdtemp replaces the X characters in place.
    char scratch[] = "/tmp/mkbench-XXXXXX";
    if (!mkdtemp(scratch)) return 1;
    // The TGA reader opens its path lower-cased, as the game's own paths are: work in there.
    if (chdir(scratch) != 0) return 1;
    const std::vector<uint8_t> rgba = sample_rgba();
    if (lodepng::encode(png_bytes, rgba, SIDE, SIDE) != 0) return 1;
    make_tgas(rgba);
    write("sample.png", png_bytes);
    write("sample.tga", tga_bytes);
    write("sample_rle.tga", rle_bytes);
    std::printf("512 x 512 files: PNG %zu bytes, TGA %zu bytes, run-length TGA %zu bytes\n",
                png_bytes.size(), tga_bytes.size(), rle_bytes.size());
    if (init_sdl(640, 480) != 0) return 1;
    benchmark::RunSpecifiedBenchmarks();
    shutdown_sdl();
    char remove[64];
    // The command needs 29 bytes with its terminator: 9 for the rm text and quotes, 19 for the
    // path.
    std::snprintf(remove, sizeof remove, "rm -rf '%s'", scratch);
    return std::system(remove) == 0 ? 0 : 1;
}
