// Bump-mapped meshes on the fixed-function path: per-pixel lighting from a normal map by
// texture combiners alone. The normal map (unit 0) is combined by a dot product (DOT3) with a
// per-vertex light vector that a normalisation cube map (unit 1) turns into a unit vector;
// the result is multiplied by the colour texture (unit 2) and by the current colour (unit 3,
// a 2 x 2 texture refilled at every draw). The light is the camera.
//
// init_dot3_bump runs at every start of the graphics: it decides whether the path is there
// (the driver offers the four extensions GL_ARB_multitexture, GL_ARB_texture_cube_map,
// GL_ARB_texture_env_combine and GL_ARB_texture_env_dot3, and at least four texture units)
// and then makes the cube map, the colour texture and the three meshes. free_dot3_bump, from
// free_graphics, deletes them all: the GL names are made anew in every context and none is
// kept across a video reset. While the path is not there nothing is made and the drawers keep
// their plain textured drawing. Main thread only; every function needs the GL context.
#pragma once

#include <cstdint>

// One vertex as the client arrays read it (stride 68 bytes).
struct bump_vertex {
    float position[3];
    float s, t;
    float tangent[3];
    float binormal[3];
    float normal[3];
    float light[3]; // the light vector in tangent space, rewritten at every draw
};
static_assert(sizeof(bump_vertex) == 68, "the client arrays' stride");

struct bump_mesh {
    int32_t count; // 0 when the mesh is not made
    bump_vertex *vertices;
};

enum bump_mesh_id {
    BUMP_SPHERE = 0, // 20 quad strips of 42 vertices, unit size
    BUMP_BOX,        // 6 quads
    BUMP_CAPSULE,    // 7 quad strips of 26 vertices: the side, the upper cap, the lower cap
    BUMP_MESH_COUNT
};

enum { CUBE_MAP_SIDE = 32 };

// 1 when the last init_dot3_bump found the path available.
int dot3_bump_available();

void init_dot3_bump();
void free_dot3_bump();

// The mesh by id (null for another id), and the GL names of the cube map and of the colour
// texture (0 while none is made).
const bump_mesh *get_bump_mesh(int id);
unsigned normalisation_cube_map();
unsigned bump_colour_texture();

// Each draws its mesh in the current modelview (the caller's body transform; for the sphere
// also scaled by the radius) and current colour: position and rotation (three rows of four,
// the fourth of each row not read) are the body's, sizes the sphere's radius three times, the
// box's sides, or the capsule's (radius, radius, length between the cap centres). image is
// the colour texture's GL name (0 for none: the DOT3 term times the current colour), bump the
// normal map's. Lighting is off while drawing and on afterwards; unit 0's 2D texturing stays
// on for the caller to switch off.
void draw_dot3_sphere(const float position[3], const float rotation[12], const float sizes[3],
                      unsigned image, unsigned bump);
void draw_dot3_box(const float position[3], const float rotation[12], const float sizes[3],
                   unsigned image, unsigned bump);
void draw_dot3_capsule(const float position[3], const float rotation[12], const float sizes[3],
                       unsigned image, unsigned bump);
