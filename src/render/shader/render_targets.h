// The shader path's off-screen render targets: frame-buffer objects whose only attachment is
// an RGBA8 colour texture (linear filters, clamped to the edge), at most 16, made once per
// video set-up by create_render_targets. Target 0 is the soft-shadow target (a quarter of the
// window), target 1 the 2048 x 2048 stain atlas; depth of field adds targets 2 and 3, the
// anaglyph one more, each of the window's size. A target that raises a GL error or is not
// complete is not kept: from the failed one's mark up the targets are deleted and
// "Insufficient Video Memory. Abort.\n" is printed. Also here: the full-screen band drawer
// of the post passes, the depth-of-field pass, the shared texture helpers (the mip-mapped upload is
// texture_upload.h's), the square frame of the shader path's markers, the program choice of the
// opaque pass, and the release of the shader path's resources. Main thread, GL context current.
#pragma once

#include <cstdint>

struct draw_list_entry;

struct render_target {
    uint32_t framebuffer;
    uint32_t texture;
    int32_t width;
    int32_t height;
};
constexpr int RENDER_TARGET_CAPACITY = 16;
constexpr int SHADOW_TARGET = 0;
constexpr int DOF_BLUR_AMOUNT_TARGET = 2;
constexpr int DOF_FIRST_BLUR_TARGET = 3;
constexpr int STAIN_ATLAS_SIDE = 2048;
constexpr int NO_TARGET_BOUND = -9999;
constexpr int WINDOW_TARGET = -1;

enum create_targets_result {
    TARGETS_MADE = 0,
    TARGETS_OPTIONAL_FAILED = 1, // depth of field or the anaglyph: "depthoffield" is now 0
    TARGETS_REQUIRED_FAILED = 2, // the shadow target or the stain atlas: none is left
};
int create_render_targets();

// Reads and drops the GL's pending error flags.
void clear_gl_errors();

// Adds a target at the end of the table ("Buffer %i is dimensions %i %i\n" on stderr): 0, or
// 1 when the GL reported an error or the frame buffer is incomplete (the slot is still
// counted; the caller releases it), or when the table is full (nothing added).
int add_render_target(int width, int height);
// Deletes the targets from mark up and prints the memory message.
void release_render_targets_from(int mark);
void free_render_targets();
int render_target_count();
// Slot n, or null outside the targets in use.
const render_target *get_render_target(int n);
int stain_target_index();
int anaglyph_target_index(); // -1 when there is none
int current_render_target();

// Binds target n (its colour texture on the active unit too) or, for a negative n, the
// window's frame buffer, unless it is already bound; the viewport is set to its size in every
// case. 0; 1 for a number past the targets in use (nothing changes).
int bind_render_target(int n);

// The whole screen as 16 bands, in clip space, with texture coordinates for a texture of
// tw x th of which the window covers the lower left part.
void draw_screen_bands(int tw, int th);

// trunc(255 r) + 256 trunc(255 g) + 65536 trunc(255 b), each clamped into [0, 1] first.
uint32_t pack_color_int(float r, float g, float b);
void bind_texture_unit(int unit, unsigned name);
// Linear filters and repeat wrapping for the texture bound on the active unit.
void set_linear_repeat();

// The shader path's square frame: four strips of border width 0.05 times border in the plane
// z, unlit, in the current colour.
void draw_square_frame(float x, float y, float z, float half_size, float border);

// The program an opaque entry is drawn with (its textures bound and the program made
// current), and in *reflection the program of its mirror image. A texture counts only when it
// holds an image, as on the fixed-function path: a fighter's part always has its bump texture
// object, and one never loaded would light the part by the black of an empty normal map.
unsigned choose_entry_program(const draw_list_entry &entry, unsigned *reflection);

// The sky and sun textures that the sky pass makes; freed with the other resources.
void set_sky_textures(unsigned sky, unsigned sun);
unsigned sky_texture();
unsigned sun_texture();
// The anaglyph's two eye textures (0 until made).
unsigned *eye_textures();

// Depth of field: the window's depth copied (step 1), then the blur amount, the two blurs
// and the blend over the frame (step 2). Nothing unless "depthoffield" is on.
constexpr float FOCUS_DEPTH = 0.97f;
constexpr float F_STOP = 150;
void capture_focus_depth();
void draw_depth_of_field();

// Releases everything the shader path made: targets, textures, meshes, the static batch and
// the programs with their slots; the names are 0 afterwards.
void free_render_resources();
