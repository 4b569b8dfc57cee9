/*
 * Fills GL textures from PNG or TGA files or from computed two-colour patterns, and draws them as
 * quads with fixed-function GL. File and generated images alike go through upload_level0, which
 * expects tightly packed bytes. The loaded flag and the stored path together decide whether
 * texture_load can skip reading. The drawers mostly leave fixed GL state behind instead of
 * restoring the caller's, so the order of draws matters.
 */
#include "render/texture.h"

#include "render/assets/png_image.h"
#include "render/assets/tga_image.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr int SIDE = GENERATED_TEXTURE_SIDE;
constexpr int GENERATED_BITS = 32;
constexpr int BOX_FACES_END = 102; // columns of the box's four side faces (s 0 to 0.8)
constexpr int BOX_END_FACE = 26;   // rows of each end face (t 0.2 each)
constexpr int FOOT_BAND = 32;      // rows of each band of a foot's side faces

uint32_t largest_texture_side() {
    GLint side = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
    return side > 0 ? static_cast<uint32_t>(side) : 0;
}

// GL's default minifying filter needs mipmaps; as only level 0 is uploaded, the texture would be
// incomplete without this.
void set_linear_filters() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

// Level 0 of the bound name from tightly packed rows of 1 to 4 components.
void upload_level0(unsigned gl_name, int components, uint32_t width, uint32_t height,
                   const uint8_t *pixels) {
    static const GLenum formats[] = {GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_RGB, GL_RGBA};
    glBindTexture(GL_TEXTURE_2D, gl_name);
    set_linear_filters();
    // With an alignment of 4, a row of 5 RGB pixels (15 bytes) would be read as 16 and skew the
    // image. The old value is put back for other uploads.
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, components, static_cast<GLsizei>(width),
                 static_cast<GLsizei>(height), 0, formats[components - 1], GL_UNSIGNED_BYTE,
                 pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

struct rgb {
    float c[3];
};

// Keeps components in [0, 1], so that put can scale them to a byte without overflow.
rgb held(const float v[3]) {
    return {
        {std::clamp(v[0], 0.0f, 1.0f), std::clamp(v[1], 0.0f, 1.0f), std::clamp(v[2], 0.0f, 1.0f)}};
}

// t = 0 gives a and t = 1 gives b. The callers divide an index by the length of its range, so the
// last step stops just short of b.
rgb ramp(const rgb &a, const rgb &b, float t) {
    return {{a.c[0] + (b.c[0] - a.c[0]) * t, a.c[1] + (b.c[1] - a.c[1]) * t,
             a.c[2] + (b.c[2] - a.c[2]) * t}};
}

// The colour of a box texture's pixel: the side faces left of BOX_FACES_END, the two end
// faces right of it; the rest of the end-face columns is left as a.
rgb box_pixel(const rgb &a, const rgb &b, int x, int y, bool feet) {
    if (x >= BOX_FACES_END) {
        if (y >= 2 * BOX_END_FACE) return a;
        if (!feet) return y < BOX_END_FACE ? b : a;
        // Both end faces repeat the same ramp: row 30 is row 4 of the second face, so t is 4 / 26.
        return ramp(a, b, static_cast<float>(y % BOX_END_FACE) / BOX_END_FACE);
    }
    if (!feet) return ramp(a, b, static_cast<float>(x) / BOX_FACES_END);
    // The bands run b to a, plain a, a to b, then plain b, so neighbouring bands meet without a
    // jump. Row 80 is in band 2 with t = 16 / 32, halfway from a to b.
    const int band = y / FOOT_BAND;
    const float t = static_cast<float>(y % FOOT_BAND) / FOOT_BAND;
    if (band == 0) return ramp(b, a, t);
    if (band == 1) return a;
    if (band == 2) return ramp(a, b, t);
    return b;
}

void put(std::vector<uint8_t> &pixels, int x, int y, const rgb &colour) {
    uint8_t *p = &pixels[4 * (y * SIDE + x)];
    for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(255 * colour.c[k]);
    p[3] = 255;
}

// A generated image into the texture: its own size and bits, loaded, and no path, so that a
// later texture_load of any file reads it.
void upload_generated(texture *image, const std::vector<uint8_t> &pixels) {
    upload_level0(image->gl_name, 4, SIDE, SIDE, pixels.data());
    image->bits = GENERATED_BITS;
    image->width = image->height = SIDE;
    // A path built by texture_load holds at least the "/", so it cannot match an empty one.
    image->path[0] = '\0';
    image->loaded = 1;
}

// The quad of the screen drawers from (0, 0) to (w, h), its image upright on the screen.
void draw_screen_quad(float w, float h) {
    // Texture row 0 lands at y = h, the lower edge when y grows downwards, because images are
    // stored bottom row first.
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(0, h);
    glTexCoord2f(0, 1);
    glVertex2f(0, 0);
    glTexCoord2f(1, 1);
    glVertex2f(w, 0);
    glTexCoord2f(1, 0);
    glVertex2f(w, h);
    glEnd();
}

// What the screen drawers share: an identity modelview moved to (x, y), the texture bound with
// alpha blending, and no culling, lighting or generated coordinates.
void begin_screen_quad(const texture *image, float x, float y) {
    // The modelview matrix is overwritten, not pushed, so the caller's is gone afterwards.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(x, y, 0);
    // Sets only the blend function: texture_draw_rect enables GL_BLEND itself, while
    // texture_draw_2d draws with the caller's setting.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glBindTexture(GL_TEXTURE_2D, image->gl_name);
}

} // namespace

texture *texture_init() {
    texture *image = new (std::nothrow) texture{};
    if (!image) return nullptr;
    glGenTextures(1, &image->gl_name);
    image->width = image->height = SIDE;
    image->tint[0] = image->tint[1] = image->tint[2] = 1;
    return image;
}

texture *texture_init_load(const char *directory, const char *name) {
    texture *image = texture_init();
    if (image && !texture_load(image, directory, name, 0)) {
        std::fprintf(stderr, "failed to load texture %s/%s\n", directory, name);
        // The texture is returned even so; its tint is now (1, 0, 1), magenta, which shows up in
        // the drawers that apply the tint. Null comes back only when allocation failed.
        image->tint[1] = 0;
    }
    return image;
}

void texture_destroy(texture *image) {
    if (!image) return;
    texture_delete(image);
    delete image;
}

// Tries the PNG first and the TGA only if that fails. A loaded image with the same path returns at
// once, and flatten is not part of that comparison. After a failure the path is empty and loaded
// is 0, so the next call tries the files again.
bool texture_load(texture *image, const char *directory, const char *name, int flatten) {
    char path[TEXTURE_PATH_SIZE];
    std::snprintf(path, sizeof path, "%s/%s", directory, name);
    if (image->loaded && std::strcmp(image->path, path) == 0) return true;
    std::memcpy(image->path, path, sizeof path);
    image->loaded = 0;
    // Four more bytes for the extension; the terminator is already counted in TEXTURE_PATH_SIZE.
    char file[TEXTURE_PATH_SIZE + 4];
    std::snprintf(file, sizeof file, "%s.png", path);
    bool done = load_png_texture(image->gl_name, file, &image->width, &image->height);
    if (!done) {
        std::snprintf(file, sizeof file, "%s.tga", path);
        done = load_tga_texture(image->gl_name, file, &image->width, &image->height, &image->bits,
                                flatten) == 0;
    }
    if (!done) {
        image->path[0] = '\0';
        return false;
    }
    image->loaded = 1;
    return true;
}

void texture_delete(texture *image) {
    glDeleteTextures(1, &image->gl_name);
    image->loaded = 0;
}

int texture_is_loaded(const texture *image) {
    return image && image->loaded;
}

unsigned texture_gl_name(const texture *image) {
    return image ? image->gl_name : 0;
}

// Unlike texture_gl_name, gives 0 for a texture that exists but has no image loaded.
unsigned texture_image_name(const texture *image) {
    return texture_is_loaded(image) ? image->gl_name : 0;
}

void texture_bind_env(const texture *image, int modulate) {
    glBindTexture(GL_TEXTURE_2D, image->gl_name);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, modulate ? GL_MODULATE : GL_DECAL);
}

// The capsule form ramps across the columns, and a form that is neither box nor capsule ramps
// along the rows. feet matters only for the box.
void texture_make_gradient(texture *image, const float a_in[3], const float b_in[3], int form,
                           int feet) {
    const rgb a = held(a_in), b = held(b_in);
    std::vector<uint8_t> pixels(4 * SIDE * SIDE);
    for (int y = 0; y < SIDE; ++y)
        for (int x = 0; x < SIDE; ++x) {
            rgb colour = form == GRADIENT_BOX       ? box_pixel(a, b, x, y, feet != 0)
                         : form == GRADIENT_CAPSULE ? ramp(a, b, static_cast<float>(x) / SIDE)
                                                    : ramp(a, b, static_cast<float>(y) / SIDE);
            put(pixels, x, y, colour);
        }
    upload_generated(image, pixels);
}

void texture_make_split(texture *image, const float a_in[3], const float b_in[3]) {
    const rgb a = held(a_in), b = held(b_in);
    std::vector<uint8_t> pixels(4 * SIDE * SIDE);
    for (int y = 0; y < SIDE; ++y)
        for (int x = 0; x < SIDE; ++x) put(pixels, x, y, x < SIDE / 2 ? a : b);
    upload_generated(image, pixels);
}

int load_tga_texture(unsigned gl_name, const char *path, uint32_t *width, uint32_t *height,
                     int32_t *bits, int flatten) {
    tga_image tga;
    if (read_tga_file(path, largest_texture_side(), &tga) != 0) return 1;
    *width = tga.width;
    *height = tga.height;
    *bits = tga.depth;
    // An image without pixels still counts as success: size and bits are reported, and the GL
    // texture keeps what it held.
    if (tga.pixels.empty()) return 0;
    if (flatten) flatten_over_white(&tga);
    upload_level0(gl_name, tga.components, tga.width, tga.height, tga.pixels.data());
    return 0;
}

bool load_png_texture(unsigned gl_name, const char *path, uint32_t *width, uint32_t *height) {
    rgba_image png;
    if (read_png_file(path, largest_texture_side(), &png) != 0) return false;
    *width = png.width;
    *height = png.height;
    // The first row of the file becomes the last, as TGA rows are stored.
    const size_t row = 4 * static_cast<size_t>(png.width);
    // bottom is one past the last row not yet swapped. With 5 rows, 0 and 4 are swapped, then 1
    // and 3, and row 2 stays; heights of 0 and 1 swap nothing.
    for (size_t top = 0, bottom = png.height; top + 1 < bottom; ++top, --bottom)
        std::swap_ranges(png.pixels.begin() + top * row, png.pixels.begin() + (top + 1) * row,
                         png.pixels.begin() + (bottom - 1) * row);
    upload_level0(gl_name, 4, png.width, png.height, png.pixels.data());
    return true;
}

void texture_draw_quad(texture *image, float x, float y, float z, float scale, int multiply) {
    // GLEW leaves this function pointer null where the driver lacks shaders; the quad needs the
    // fixed pipeline.
    if (glUseProgram) glUseProgram(0);
    // Pushes whichever matrix stack is current, while the last pop is on the modelview, so the
    // caller must be in GL_MODELVIEW mode.
    glPushMatrix();
    glTranslatef(x, y, z);
    glScalef(scale, scale, 1);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glShadeModel(GL_FLAT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    // Multiplying scales what is already drawn by the texel: white leaves it unchanged, black
    // blackens it, and 0.5 over 0.8 gives 0.4.
    if (multiply)
        glBlendFunc(GL_ZERO, GL_SRC_COLOR);
    else
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glBindTexture(GL_TEXTURE_2D, image->gl_name);
    glBegin(GL_QUADS);
    glNormal3f(0, 0, 1);
    glTexCoord2f(0, 0);
    // The quad reaches from -2 to 0 in x, so (x, y, z) is the middle of its right edge: at x = 10
    // with scale 0.5 it covers 9 to 10.
    glVertex3f(-2, -1, 0);
    glTexCoord2f(0, 1);
    glVertex3f(-2, 1, 0);
    glTexCoord2f(1, 1);
    glVertex3f(0, 1, 0);
    glTexCoord2f(1, 0);
    glVertex3f(0, -1, 0);
    glEnd();
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_TEXTURE_GEN_T);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
}

void texture_draw_2d(texture *image, float x, float y, float sx, float sy) {
    begin_screen_quad(image, x, y);
    // Scaling after the translation leaves the position unscaled: a 256-pixel image at x = 100
    // with sx = 0.5 covers 100 to 228.
    glScalef(sx, sy, 1);
    glShadeModel(GL_FLAT);
    glDepthMask(GL_FALSE);
    glColor3fv(image->tint);
    draw_screen_quad(static_cast<float>(image->width), static_cast<float>(image->height));
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

// Applies no tint, so the current colour counts. Texturing and blending stay on, and lighting and
// the depth test stay off, for whatever is drawn next.
void texture_draw_rect(texture *image, float x, float y, float w, float h) {
    begin_screen_quad(image, x, y);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    draw_screen_quad(w, h);
    glEnable(GL_CULL_FACE);
}

// Draws within the caller's modelview matrix and restores it; blending, culling, lighting and
// depth test are used as they stand.
void texture_draw_at(texture *image, float x, float y) {
    glPushMatrix();
    glTranslatef(x, y, 0);
    glColor3fv(image->tint);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, image->gl_name);
    draw_screen_quad(static_cast<float>(image->width), static_cast<float>(image->height));
    glDisable(GL_TEXTURE_2D);
    glPopMatrix();
}
