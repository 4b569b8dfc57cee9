// One object queued for the shader path's frame: where it stands, how it is turned and
// scaled, its colour and draw mode, its shape and the meshes and textures it is drawn with.
// The draw list fills these; the static batch and the program choice read them.
#pragma once

#include <cstdint>

struct mesh_pair;
struct texture;

enum draw_list_shape : int32_t {
    ENTRY_SPHERE = 0, // also the half spheres
    ENTRY_CAPSULE = 1,
    ENTRY_BOX = 2,
};

enum draw_list_pass : int32_t {
    ENTRY_TRANSLUCENT_PASS = 0,
    ENTRY_OPAQUE_PASS = 1,
};

struct draw_list_entry {
    float position[3];
    float rotation[9];      // row-major, columns scaled by the size
    float base_rotation[9]; // half spheres: the rotation before the cut's turns
    float spin[3];          // angular velocity
    float velocity[3];      // linear velocity
    float color[4];         // the current colour when queued
    int32_t mode;           // the drawer's draw mode (half spheres: their flag word)
    uint8_t translucent;    // 1 when the colour's alpha was not exactly 1
    float konstant;         // capsules: length / (2 radius) - 1; else 0
    draw_list_shape shape;
    float outer_size;
    float inner_size;
    draw_list_pass pass;
    const mesh_pair *mesh;
    const mesh_pair *low_mesh; // drawn for the mirror image; its shadow member too
    texture *image;            // or null
    texture *bump;             // or null
};
