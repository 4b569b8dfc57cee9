/*
 * Saves the rendered frame as a BMP or PPM image, and can pair the BMP with a ray-tracing scene
 * and report on both in the chat. Both image writers fetch the pixels through read_pixels and
 * reverse the row order, because OpenGL delivers the bottom row first. They need a current OpenGL
 * context.
 */
#include "platform/window/screenshot.h"

#include "platform/dirs.h"
#include "platform/options.h"
#include "platform/window/window_hooks.h"

#include <GL/gl.h>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// The colour buffer's width x height pixels as rows of width x 3 bytes, bottom row first
// (free it with std::free), or null when it cannot be allocated. The pack state is set for
// tight rows and put back afterwards.
unsigned char *read_pixels(int width, int height) {
    // Checked before the casts, because a negative size would turn into a huge size_t.
    if (width <= 0 || height <= 0) return nullptr;
    size_t row_bytes = static_cast<size_t>(width) * 3;
    auto *pixels = static_cast<unsigned char *>(std::malloc(row_bytes * height));
    if (!pixels) return nullptr;
    GLint old_alignment;
    GLint old_row_length;
    GLint old_read_buffer;
    glGetIntegerv(GL_PACK_ALIGNMENT, &old_alignment);
    glGetIntegerv(GL_PACK_ROW_LENGTH, &old_row_length);
    glGetIntegerv(GL_READ_BUFFER, &old_read_buffer);
    // The default alignment of 4 pads rows: at width 5 a row of 15 bytes would take 16, and the
    // read would run past the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    // The back buffer holds the frame drawn but not yet shown. Its content is undefined after a
    // buffer swap, so the read belongs between drawing and swapping.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    glReadBuffer(static_cast<GLenum>(old_read_buffer));
    glPixelStorei(GL_PACK_ALIGNMENT, old_alignment);
    glPixelStorei(GL_PACK_ROW_LENGTH, old_row_length);
    return pixels;
}

// SDL's BMP writer over a file of our own, so that a failed write or close is seen.
int save_bmp_file(const char *path, SDL_Surface *image) {
    make_program_dir_for(path);
    FILE *file = std::fopen(path, "wb");
    if (!file) return -1;
    // The 0 leaves the file open when SDL closes its wrapper, so the checks below can still use
    // it.
    SDL_RWops *out = SDL_RWFromFP(file, 0);
    int result = -1;
    if (out) {
        result = SDL_SaveBMP_RW(image, out, 0) < 0 ? -1 : 0;
        SDL_RWclose(out);
    }
    // Buffered bytes may reach the disk only here or at the close, so a full disk can show up
    // after SDL has reported success.
    if (std::fflush(file) != 0 || std::ferror(file)) result = -1;
    if (std::fclose(file) != 0) result = -1;
    return result;
}

void format_report(char *out, size_t size, const char *bmp, bool bmp_ok, const char *pov,
                   bool pov_ok) {
    if (bmp_ok && pov_ok)
        std::snprintf(out, size, "Wrote %s %s", bmp, pov);
    else if (bmp_ok)
        std::snprintf(out, size, "Wrote %s; failed to write %s", bmp, pov);
    else if (pov_ok)
        std::snprintf(out, size, "Failed to write %s; wrote %s", bmp, pov);
    else
        std::snprintf(out, size, "Failed to write %s %s", bmp, pov);
}

} // namespace

int write_bmp(const char *path, SDL_Surface *surface) {
    if (!path || !surface) return -1;
    int width = surface->w;
    int height = surface->h;
    // The masks put red in the lowest byte, which on a little-endian machine is the byte order
    // GL_RGB delivers, so rows can be copied unchanged.
    SDL_Surface *image =
        SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 24, 0xFF, 0xFF00, 0xFF0000, 0);
    if (!image) return -1;
    unsigned char *pixels = read_pixels(width, height);
    if (!pixels) {
        SDL_FreeSurface(image);
        return -1;
    }
    size_t row_bytes = static_cast<size_t>(width) * 3;
    auto *rows = static_cast<unsigned char *>(image->pixels);
    // Rows are copied one by one to turn the image over and because the surface's pitch may
    // include padding. At height 480, row 0 takes pixel row 479.
    for (int row = 0; row < height; ++row)
        std::memcpy(rows + static_cast<size_t>(row) * image->pitch,
                    pixels + static_cast<size_t>(height - 1 - row) * row_bytes, row_bytes);
    std::free(pixels);
    int result = save_bmp_file(path, image);
    SDL_FreeSurface(image);
    return result;
}

int write_ppm(const char *path) {
    if (!path) return 1;
    int width = option_table[OPT_WIDTH].value;
    int height = option_table[OPT_HEIGHT].value;
    unsigned char *pixels = read_pixels(width, height);
    if (!pixels) return 1;
    make_program_dir_for(path);
    FILE *file = std::fopen(path, "wb");
    if (!file) {
        std::fprintf(stderr, "cannot open %s for writing\n", path);
        std::free(pixels);
        return 1;
    }
    size_t row_bytes = static_cast<size_t>(width) * 3;
    bool ok = std::fprintf(file, "P6\n%d %d\n255\n", width, height) > 0;
    // PPM stores the top row first, so the loop runs downwards; it stops at the first short write.
    for (int row = height - 1; ok && row >= 0; --row)
        ok = std::fwrite(pixels + static_cast<size_t>(row) * row_bytes, 1, row_bytes, file) ==
             row_bytes;
    // The close comes first in the condition so that it runs even after a failed write.
    ok = std::fclose(file) == 0 && ok;
    std::free(pixels);
    if (!ok) {
        std::fprintf(stderr, "cannot write %s\n", path);
        return 1;
    }
    return 0;
}

// Failure is -1 for a BMP or an unknown kind but 1 for a PPM, so callers should test for nonzero.
int save_frame(const char *path, int kind) {
    if (kind == FRAME_BMP) return write_bmp(path, SDL_GetVideoSurface());
    if (kind == FRAME_PPM) return write_ppm(path);
    return -1;
}

int take_screenshot() {
    std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    char name[32];
    // Day, hour, minute and second: the 5th at 14:03:09 gives "05-14-03-09". Both files share this
    // name.
    std::snprintf(name, sizeof name, "%02i-%02i-%02i-%02i", local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec);
    char bmp[64];
    char pov[64];
    std::snprintf(bmp, sizeof bmp, "screenshots/screenshot-%s.bmp", name);
    std::snprintf(pov, sizeof pov, "raytrace/screenshot-%s.pov", name);
    // Without a video surface the pointer is null, which write_bmp refuses, so it counts as a
    // failed BMP.
    bool bmp_ok = write_bmp(bmp, SDL_GetVideoSurface()) == 0;
    // The scene is written even when the BMP failed, and the report names the outcome of each.
    bool pov_ok = window_import.pov_write_scene(pov) == 0;
    char report[192];
    format_report(report, sizeof report, bmp, bmp_ok, pov, pov_ok);
    window_import.chat_message(report);
    return bmp_ok && pov_ok ? 0 : 1;
}
