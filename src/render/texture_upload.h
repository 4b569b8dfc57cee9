// Uploading generated pixels as a mip-mapped 2D texture. Main thread, with a current context.
#pragma once

#include <cstdint>

// A new texture name holding the width x height pixels with every mipmap level: modulate,
// linear-mipmap-nearest minification, linear magnification, repeat in s and t. The lowest
// and third byte of each pixel word are exchanged first, in the caller's buffer, so a word
// reaches the driver with its third byte as red and its lowest as blue.
unsigned upload_rgba_mipmapped(uint32_t *pixels, int width, int height);
