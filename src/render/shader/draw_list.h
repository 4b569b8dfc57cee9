// The shader path's per-frame draw list. While the shaders-active flag is set the object
// drawers only queue: each box, sphere, capsule and half sphere drawn in mode 1
// or 8 (a half sphere: any of its flags 1, 8, 64, 128) becomes a draw-list entry with the
// current colour, and a solid one also a reflector shape (reflectors.h); each drawn in mode 4
// (a half sphere: flag 4) becomes occluders of the soft shadows and the ambient occlusion;
// every other mode queues nothing. At most 512 entries and 512 occluders a frame: an object
// past the 512th entry prints "Error: Maximum number of objects drawn already\n" on the
// standard error stream and is dropped whole (no occluder, no reflector); an occluder past the
// 512th is dropped silently. setup_lights (sky_and_lights.h) empties the lists at the start of
// the frame; draw_scene (scene_pass.h) draws them at its end.
// Main thread, GL context current.
#pragma once

#include "render/shader/draw_list_entry.h"

struct vertex_buffer;
struct texture;

constexpr int DRAW_LIST_CAPACITY = 512;
constexpr int OCCLUDER_CAPACITY = 512;

struct occluder {
    float x, y, z, radius;
};

// The draw modes and half-sphere flags the list reads.
enum queue_mode {
    QUEUE_PLAIN = 1,
    QUEUE_OCCLUDER = 4,
    QUEUE_TEXTURED = 8,
    QUEUE_CAP_CLOSED = 64,
    QUEUE_CAP_OPEN = 128,
};

// The colour rules of draw_list_group: the entry colour, times sunshine_color, times
// mirror_color and sunshine_color, or six times mirror_color at half the alpha.
enum group_color_rule {
    COLOR_ENTRY = 1,
    COLOR_SUNSHINE = 2,
    COLOR_MIRRORED_SUNSHINE = 3,
    COLOR_MIRRORED_GHOST = 4,
};
// The entries a group draws, by their translucent byte.
enum group_key {
    GROUP_OPAQUE = 0,
    GROUP_TRANSLUCENT = 1,
};
enum group_stencil {
    STENCIL_SHARED = 0,     // the stencil function is left as it is
    STENCIL_PER_OBJECT = 1, // equal to each entry's running index
};

// Rotations are row-major 3 x 3 (world = R local); sizes as the drawers give them.
void queue_sphere(const float rotation[9], const float position[3], const float spin[3],
                  const float velocity[3], float radius, int mode, texture *image, texture *bump);
void queue_box(const float rotation[9], const float position[3], const float half_sides[3],
               const float spin[3], const float velocity[3], int mode, texture *image,
               texture *bump);
// length: the distance between the two cap centres.
void queue_capsule(const float rotation[9], const float position[3], float length, float radius,
                   const float spin[3], const float velocity[3], int mode, texture *image,
                   texture *bump);
void queue_clipped_sphere(const float turned[9], const float unturned[9], const float position[3],
                          const float spin[3], const float velocity[3], float radius, int flags,
                          texture *image, texture *bump);

// Empties the entries and the occluders.
void clear_draw_list();
int draw_list_count();
const draw_list_entry *draw_list_entries();
int occluder_count();
const occluder *occluder_list();

// The stencil values the per-object passes count through.
constexpr int STENCIL_INDICES = 256;

// The entry's "konstant" uniform of program, its z the mirror flip (0 for the object itself).
void give_konstant(unsigned program, const draw_list_entry &e, float flip);

// Draws every entry whose translucent byte is key (a group_key) with program, or with textured
// (when given) for a mode-8 entry whose texture holds an image; colour is a group_color_rule,
// stencil a group_stencil.
void draw_list_group(unsigned program, unsigned textured, int key, int color_rule, int stencil);

// Program, buffers and client arrays (every generic attribute array too) unbound.
void unbind_drawing();
// A render mesh in the textured layout, a shadow mesh in the plain one (count indices; all of
// them when count is negative), as 16-bit indexed triangles.
void draw_render_mesh(const vertex_buffer &mesh);
void draw_shadow_mesh(const vertex_buffer &mesh, int count);
// glColor and the program's "globalcolor".
void set_object_color(unsigned program, float r, float g, float b, float a);

// Texture generation and lighting off, depth test and writes on, counter-clockwise front faces
// with back faces culled, smoothing off, alpha blending on.
void reset_scene_state();
// Texture unit 0 active, its texture matrix the model matrix [rotation, position] the programs
// read; the mirrored form negates the rotation's third row and the position's z.
void load_model_matrix(const float rotation[9], const float position[3]);
void load_mirrored_model_matrix(const float rotation[9], const float position[3]);
// The same for a rotation of scale alone.
void load_scaled_model_matrix(float scale, const float position[3], int mirrored);
