/*
 * Turns generated 32-bit pixels into a repeating, mip-mapped GL texture, reordering the channels
 * in place before the upload.
 */
#include "render/texture_upload.h"

#include <GL/glew.h>
#include <GL/glu.h>

unsigned upload_rgba_mipmapped(uint32_t *pixels, int width, int height) {
    for (long i = 0; i < static_cast<long>(width) * height; ++i) {
        uint32_t p = pixels[i];
        // The highest and second-lowest bytes stay put: 0x11223344 becomes 0x11443322. A second
        // call on the same buffer would swap the bytes back.
        pixels[i] = (p & 0xff00ff00u) | ((p & 0xffu) << 16) | ((p >> 16) & 0xffu);
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    gluBuild2DMipmaps(GL_TEXTURE_2D, 4, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return name;
}
