// The shader path's procedural meshes: unit spheres, capsules and closed half spheres at four
// levels of detail, the box and the gridded box, each with its shadow-volume mesh, and the sky
// dome; and the per-frame static batch of the opaque objects. build_meshes makes them all
// (again) at every start of the shader path; free_meshes deletes them with the graphics.
// Main thread, GL context current.
//
// A render mesh is welded from a triangle soup and uploaded in the textured layout with its
// CPU copies kept; a shadow mesh gives every triangle its own three vertices with the face
// normal and adds two zero-area triangles along each shared edge, so that a closed mesh of T
// triangles has exactly 12 T indices (an open edge prints "Bug: create elementbuffer\n", a
// count other than 12 T "Bug: 2 create elementbuffer\n"; the mesh is still uploaded).
#pragma once

#include "render/shader/vertex_buffer.h"

#include <cstdint>
#include <vector>

struct draw_list_entry;

// The input of mesh building: 32 bytes per vertex.
struct build_vertex {
    float position[3];
    float normal[3];
    float uv[2];
};
static_assert(sizeof(build_vertex) == 32);

// A render mesh and its shadow-volume mesh (plain layout, no copies).
struct mesh_pair {
    vertex_buffer render;
    vertex_buffer shadow;
};

// The flags of build_mesh.
enum mesh_build_flags {
    WELD_NORMALS = 1,   // weld only where the normals lie within the tolerance too
    WELD_UVS = 2,       // weld only where the texture coordinates are equal
    SKY_MESH = 0x80,    // the sky dome (welded like the others)
    SHADOW_VOLUME = 32, // exactly this value: the shadow-volume form
};

// Squared distance at or under which two positions (and normals) weld.
constexpr float WELD_DISTANCE_SQ = 1e-6f;

// Builds target from triangle_count triangles of three build vertices each.
void build_mesh(vertex_buffer &target, const build_vertex *soup, int triangle_count, int flags);

enum mesh_kind {
    MESH_SPHERE = 0,
    MESH_CAPSULE,
    MESH_HEMISPHERE,
    MESH_BOX,
    MESH_BOX_GRID,
    MESH_KIND_COUNT
};
constexpr int MESH_LEVELS = 4; // spheres, capsules and half spheres: depths 1 to 4

// The mesh of kind at level 0..3 (the box kinds have level 0 only); null outside.
mesh_pair *get_mesh(int kind, int level);
vertex_buffer *get_sky_dome_mesh();

// The triangle soups the meshes are built from (texture coordinates mapped, seams closed):
// spheres, capsules and half spheres of depth 1 to 4, the box and its grid, the sky dome.
std::vector<build_vertex> sphere_soup(int depth);
std::vector<build_vertex> capsule_soup(int depth);
std::vector<build_vertex> hemisphere_soup(int depth);
std::vector<build_vertex> box_soup();
std::vector<build_vertex> box_grid_soup();
std::vector<build_vertex> sky_dome_soup();

// The builders, in the order the renderer's start calls them.
void build_sphere_meshes();
void build_box_meshes();
void build_capsule_meshes();
void build_hemisphere_meshes();
void build_sky_dome_mesh();
// All five in that order.
void build_meshes();
// Deletes every mesh's buffers and copies.
void free_meshes();

// The opaque objects of a frame in one coloured mesh, for the ray-traced reflections.
constexpr int STATIC_BATCH_CAPACITY = 65536; // vertices, and indices
struct static_batch {
    int32_t index_count;
    int32_t vertex_count;
    std::vector<uint16_t> indices;       // index_count used
    std::vector<unsigned char> vertices; // vertex_count records of COLORED_STRIDE
    vertex_buffer buffer;
};
// Rebuilds the batch from the frame's entries: each opaque entry whose render mesh keeps
// copies, its vertices turned, scaled and moved into place with the entry's colour; an entry
// that would pass the capacity in vertices or indices is left out. Then uploads it.
void build_static_batch(const draw_list_entry *entries, int count);
const static_batch *get_static_batch();
void free_static_batch();
