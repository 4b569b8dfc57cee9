// Textures: a GL texture name with the path of its last load, its size, a tint for the 2D
// drawers and a loaded flag. texture_load reads "<directory>/<name>.png" (LodePNG, any colour
// type and size up to the GL's largest texture) and else "<directory>/<name>.tga" (square,
// power-of-two side; see tga_image.h), either with the image's own size, and answers a
// repeated load of the same path from what is loaded. The generators make the fighters'
// 128 x 128 body-part colour textures; the drawers put a texture on a quad in the scene or on
// the screen. A file that fails to load leaves the texture unloaded with an empty path (an
// earlier image may stay uploaded). Main thread only; every function needs the GL context.
#pragma once

#include <cstdint>

enum { TEXTURE_PATH_SIZE = 256, GENERATED_TEXTURE_SIDE = 128 };

struct texture {
    char path[TEXTURE_PATH_SIZE]; // "<directory>/<name>" of the last load; empty when none
    unsigned gl_name;
    int32_t bits;           // bits per pixel of a TGA image; 32 for generated textures
    uint32_t width, height; // set by every image load and the generators; 128 x 128 at first
    float tint[3];          // what the 2D drawers multiply with; white at first
    int32_t loaded;         // 1 once an image was uploaded
};

// A new, empty texture with a new GL name.
texture *texture_init();
// texture_init and texture_load (no flatten); a failure prints "failed to load texture
// %s/%s\n" and leaves the tint magenta (green 0).
texture *texture_init_load(const char *directory, const char *name);
// Deletes the GL texture and frees the object (null does nothing).
void texture_destroy(texture *image);

// True when the texture holds the image of directory/name (PNG first, then TGA, flattened
// over white when flatten is set and the TGA has alpha).
bool texture_load(texture *image, const char *directory, const char *name, int flatten);
void texture_delete(texture *image); // the GL texture, and the loaded flag cleared
// Whether it holds an image (its loaded flag set); false for null.
int texture_is_loaded(const texture *image);
unsigned texture_gl_name(const texture *image); // 0 for null
// The GL name of a texture that holds an image (texture_is_loaded), else 0, also for null:
// what a program may sample. A texture made but never loaded has a name and no image, and
// sampling it gives black.
unsigned texture_image_name(const texture *image);
// Binds it with the environment mode modulate (modulate nonzero) or decal.
void texture_bind_env(const texture *image, int modulate);

// The body-part colour texture of a shape form (0 sphere: rows ramp from a to b; 1 box: the
// faces' bands, with the feet's own layout when feet is set; 2 capsule: columns ramp) and the
// split texture (left half a, right half b). Each colour component is held to 0..1; the
// texture's path is cleared, so a later load of any file really reads it.
enum gradient_form { GRADIENT_SPHERE = 0, GRADIENT_BOX = 1, GRADIENT_CAPSULE = 2 };
void texture_make_gradient(texture *image, const float a[3], const float b[3], int form, int feet);
void texture_make_split(texture *image, const float a[3], const float b[3]);

// The two loaders into a GL name; each reports the image's size, so that the drawers show it
// at that size. load_tga_texture opens the path lower-cased and without its "[tag]", also
// reports the bits, and returns 0, or 1 on failure; load_png_texture returns true on success
// (the size is left as it was on a failure). A TGA image without pixels (type 0) loads and
// uploads nothing.
int load_tga_texture(unsigned gl_name, const char *path, uint32_t *width, uint32_t *height,
                     int32_t *bits, int flatten);
bool load_png_texture(unsigned gl_name, const char *path, uint32_t *width, uint32_t *height);

// The drawers.
// In the current 3D transform, moved by (x, y, z) and scaled in x and y: the quad from
// (-2, -1) to (0, 1) facing +z, alpha-blended, or multiplying what is drawn (multiply set).
void texture_draw_quad(texture *image, float x, float y, float z, float scale, int multiply);
// On the screen at (x, y) scaled by (sx, sy), at the texture's size, in its tint.
void texture_draw_2d(texture *image, float x, float y, float sx, float sy);
// On the screen, the rectangle (x, y) to (x + w, y + h) in the current colour.
void texture_draw_rect(texture *image, float x, float y, float w, float h);
// texture_draw_2d's quad moved by (x, y) in the current transform, tinted.
void texture_draw_at(texture *image, float x, float y);
