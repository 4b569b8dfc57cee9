// Helpers on SDL surfaces for the text renderer: upload to a texture, one pixel read and
// written, a fade towards the bottom rows and a recolouring that keeps the alpha.
// The pixel helpers touch the pixels directly: lock a surface that needs locking first.
#pragma once

#include <cstdint>

struct SDL_Surface;

// Binds texture `texture`, sets linear minification and magnification and uploads the
// surface's pixels (internal format: the bytes per pixel) as RGBA or BGRA for 4 bytes per
// pixel, RGB or BGR for 3 (RGB order when the red mask is 0xFF), row by row at the
// surface's pitch. Surfaces of other depths are not uploaded. Returns texture.
unsigned surface_to_texture(SDL_Surface *surface, unsigned texture);

// The pixel value at (x, y), for 1 to 4 bytes per pixel; 0 outside the surface.
uint32_t surface_get_pixel(SDL_Surface *surface, int x, int y);

// Writes the pixel value at (x, y); a point outside the surface is ignored.
void surface_put_pixel(SDL_Surface *surface, int x, int y, uint32_t value);

// Multiplies each pixel's alpha by 1 - (row / height) * k (held to 0..255), so that the
// bottom rows fade. Locks the surface while it works.
void surface_alpha_ramp(SDL_Surface *surface, float k);

// On a 32-bit surface: every pixel whose value is not 0xFFFFFF (white with zero alpha)
// takes the colour (r, g, b) and keeps its alpha. Other depths are left alone. Locks the
// surface while it works.
void surface_recolour(SDL_Surface *surface, uint8_t r, uint8_t g, uint8_t b);
