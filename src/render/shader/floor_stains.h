// The shader path's blood stains on the floor. The floor is cut into cells of 0.24 x 0.24;
// each cell stained in a colour is a floor patch with its own slot of the 64 x 64-slot stain
// atlas (render target stain_target_index), where its splats are drawn, and two triangles on
// the floor that show the slot. Stains of one colour in one cell share a patch; another colour
// in the same cell is another patch. A splat that straddles cells is split between their
// patches, each part clipped to its slot. Patch ids run 1 to 4095, each using the atlas slot
// of its number: past 4095 the ids start again at 1 with "Floor patch buffer overflow\n" on
// the standard error stream, the patch that held the reused id is forgotten and its slot, as
// its splats left it, goes to the new patch, so the map and the patch list never hold more than
// 4095 patches. The splats wait in a pending list until draw_stains draws them into the atlas.
// The patches and the atlas live until clear_blood; the splashes scatter their droplets
// with the run's RANMAR generator. Main thread; drawing and clearing need the GL context.
#pragma once

#include <cstdint>

constexpr int FLOOR_PATCH_CAPACITY = 4095; // the highest patch id
constexpr int ATLAS_SLOTS_PER_SIDE = 64;
constexpr int ATLAS_SLOT_COUNT = ATLAS_SLOTS_PER_SIDE * ATLAS_SLOTS_PER_SIDE; // 4096
constexpr float FLOOR_CELL_SIDE = 0.24f;
constexpr int PATCH_VERTEX_COUNT = 6;

// ((i + 16384) mod 65536) | ((j + 16384) << 16) for the cell floor(x / 0.24), floor(y / 0.24).
uint32_t floor_cell_code(int i, int j);
int floor_cell_of(float coordinate);

// The atlas slot table: entry k is ((k mod 64) / 64, (k div 64) / 64). Prints
// "init_floor_patches bug\n" on the standard error stream when its filling does not end
// with v = 1.
void init_floor_patches();
const float *atlas_slot(int k); // u, v

// A stain where a drop of colour met the floor at velocity: one splat and eight droplets.
void add_stain_splash(const float position[3], const float velocity[3], float size,
                      const float color[3]);
// One splat of radius around centre, stretched along direction, into the patches it covers.
void add_stain_splat(const float centre[3], const float direction[3], float radius,
                     const float color[3]);

// The patch of a cell (its code) in a colour (packed r | g << 8 | b << 16), or 0.
int floor_patch_id(uint32_t cell, uint32_t color);
int floor_patch_count();   // the patches known
int floor_patch_counter(); // the last id handed out

struct floor_patch_vertex {
    float position[3];
    uint8_t color[4];
    float atlas[2];
};
struct pending_stain_vertex {
    float clip[3];      // atlas position in clip coordinates, depth 0.5
    float direction[3]; // the splat's
    float splat[3];     // (corner - centre) * 7.68 / half side in the atlas, and 0.03
};
static_assert(sizeof(pending_stain_vertex) == 36);

// Six vertices per patch in the map's order (colour, then cell). New patches mark the list
// for a rebuild, done once when the list is next read (drawn or counted).
void rebuild_floor_patches();
int floor_patch_vertex_count();
const floor_patch_vertex *floor_patch_vertices();
int pending_stain_vertex_count();
const pending_stain_vertex *pending_stain_vertices();

// With the option "bloodstains" on: the pending splats into the atlas, then the patches on
// the floor, blending left on or off as it was. From the floor pass.
void draw_stains();
// With the option "shaders" on: no patches, no pending splats, the counter at 0, the atlas
// cleared (when it exists) and the clear colour (1, 1, 1, 0).
void clear_blood();
