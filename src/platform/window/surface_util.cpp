/*
 * Gives CPU access to an SDL surface's pixels and hands the finished image to OpenGL. The
 * per-pixel reader and writer share one bounds check and one address calculation, and the fade and
 * recolouring passes are built on them, unpacking channels with SDL_GetRGBA and repacking them
 * with SDL_MapRGBA. These passes edit the surface in place, so they have to run before the upload
 * for the texture to show their result.
 */
#include "platform/window/surface_util.h"

#include <GL/gl.h>
#include <SDL.h>

#include <cmath>

namespace {

constexpr uint32_t CLEAR_WHITE = 0xFFFFFF;

// Rows are pitch bytes apart, not width times pixel size, because SDL may pad them. The caller
// checks the bounds first.
uint8_t *pixel_address(SDL_Surface *surface, int x, int y) {
    return static_cast<uint8_t *>(surface->pixels) + y * surface->pitch +
           x * surface->format->BytesPerPixel;
}

bool inside(SDL_Surface *surface, int x, int y) {
    return surface && x >= 0 && y >= 0 && x < surface->w && y < surface->h;
}

// The upload's row layout for the surface's pitch: the alignment, and a row length in
// pixels when the pitch is not the rows' size rounded up to that alignment. False when no
// layout describes the pitch.
bool unpack_layout(const SDL_Surface *surface, int bytes_per_pixel, GLint *alignment,
                   GLint *row_length) {
    // GL rounds each row up to the alignment, so the loop looks for one that gives the pitch: 5
    // pixels of 3 bytes are 15 bytes, and alignment 8 gives 16. When 5 pixels of 4 bytes have a
    // pitch of 32, no alignment fits, and the row length becomes 32 / 4 = 8 pixels.
    int row_bytes = surface->w * bytes_per_pixel;
    for (GLint a = 8; a >= 1; a /= 2) {
        if ((row_bytes + a - 1) / a * a == surface->pitch) {
            *alignment = a;
            *row_length = 0;
            return true;
        }
    }
    if (surface->pitch % bytes_per_pixel != 0) return false;
    *alignment = 1;
    *row_length = surface->pitch / bytes_per_pixel;
    return true;
}

} // namespace

// The surface must not be null. The early returns for an unsupported depth or pitch come after the
// bind, so the texture stays bound with its filters set but receives no new image.
unsigned surface_to_texture(SDL_Surface *surface, unsigned texture) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    int bytes = surface->format->BytesPerPixel;
    bool rgb_order = surface->format->Rmask == 0xFF;
    GLenum format;
    if (bytes == 4)
        format = rgb_order ? GL_RGBA : GL_BGRA;
    else if (bytes == 3)
        format = rgb_order ? GL_RGB : GL_BGR;
    else
        return texture;
    GLint alignment;
    GLint row_length;
    if (!unpack_layout(surface, bytes, &alignment, &row_length)) return texture;
    // Unpack settings are global GL state that other uploads also use, so they are saved here and
    // restored after the upload.
    GLint old_alignment;
    GLint old_row_length;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &old_alignment);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &old_row_length);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, row_length);
    // The pixel pointer of such a surface is valid only between lock and unlock. glTexImage2D has
    // read the pixels by the time it returns, so unlocking straight after it is enough.
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    glTexImage2D(GL_TEXTURE_2D, 0, bytes, surface->w, surface->h, 0, format, GL_UNSIGNED_BYTE,
                 surface->pixels);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    glPixelStorei(GL_UNPACK_ALIGNMENT, old_alignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, old_row_length);
    return texture;
}

uint32_t surface_get_pixel(SDL_Surface *surface, int x, int y) {
    if (!inside(surface, x, y)) return 0;
    const uint8_t *p = pixel_address(surface, x, y);
    switch (surface->format->BytesPerPixel) {
    case 1:
        return *p;
    case 2:
        return *reinterpret_cast<const uint16_t *>(p);
    case 3:
        // No integer type is three bytes wide, so the value is assembled by hand in the machine's
        // byte order, to match the surface's masks: bytes 12 34 56 (hex) read as 0x563412 on a
        // little-endian machine.
        if (SDL_BYTEORDER == SDL_BIG_ENDIAN)
            return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
        return p[0] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16;
    case 4:
        return *reinterpret_cast<const uint32_t *>(p);
    default:
        return 0;
    }
}

void surface_put_pixel(SDL_Surface *surface, int x, int y, uint32_t value) {
    if (!inside(surface, x, y)) return;
    uint8_t *p = pixel_address(surface, x, y);
    switch (surface->format->BytesPerPixel) {
    case 1:
        *p = static_cast<uint8_t>(value);
        break;
    case 2:
        *reinterpret_cast<uint16_t *>(p) = static_cast<uint16_t>(value);
        break;
    case 3:
        if (SDL_BYTEORDER == SDL_BIG_ENDIAN) {
            p[0] = static_cast<uint8_t>(value >> 16);
            p[1] = static_cast<uint8_t>(value >> 8);
            p[2] = static_cast<uint8_t>(value);
        } else {
            p[0] = static_cast<uint8_t>(value);
            p[1] = static_cast<uint8_t>(value >> 8);
            p[2] = static_cast<uint8_t>(value >> 16);
        }
        break;
    case 4:
        *reinterpret_cast<uint32_t *>(p) = value;
        break;
    default:
        break;
    }
}

void surface_alpha_ramp(SDL_Surface *surface, float k) {
    if (!surface || surface->h <= 0) return;
    if (SDL_LockSurface(surface) < 0) return;
    for (int y = 0; y < surface->h; ++y) {
        // With height 4 and k = 1 the rows get factors 1, 0.75, 0.5 and 0.25, so the last row is
        // not fully transparent. A larger k can make the factor negative, which the clamp below
        // turns into alpha 0 before the narrowing to Uint8.
        float factor = 1.0f - static_cast<float>(y) / static_cast<float>(surface->h) * k;
        for (int x = 0; x < surface->w; ++x) {
            Uint8 r, g, b, a;
            SDL_GetRGBA(surface_get_pixel(surface, x, y), surface->format, &r, &g, &b, &a);
            float faded = std::fmin(std::fmax(a * factor, 0.0f), 255.0f);
            surface_put_pixel(surface, x, y,
                              SDL_MapRGBA(surface->format, r, g, b, static_cast<Uint8>(faded)));
        }
    }
    SDL_UnlockSurface(surface);
}

void surface_recolour(SDL_Surface *surface, uint8_t r, uint8_t g, uint8_t b) {
    if (!surface || surface->format->BytesPerPixel != 4) return;
    if (SDL_LockSurface(surface) < 0) return;
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            uint32_t value = surface_get_pixel(surface, x, y);
            // The raw value is compared, alpha bits included, so white with some alpha is still
            // recoloured: with alpha in the top byte and red below it, 0x80FFFFFF becomes
            // 0x80FF0000 for pure red.
            if (value == CLEAR_WHITE) continue;
            Uint8 old_r, old_g, old_b, a;
            SDL_GetRGBA(value, surface->format, &old_r, &old_g, &old_b, &a);
            surface_put_pixel(surface, x, y, SDL_MapRGBA(surface->format, r, g, b, a));
        }
    }
    SDL_UnlockSurface(surface);
}
