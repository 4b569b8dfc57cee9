// The reflector shapes of a frame: the solid shapes the draw list registers while the frame is
// queued (at most REFLECTOR_CAPACITY a frame, later ones dropped), which the ray-traced
// reflections of the floor pass (floor_pass.h) mirror in the objects. setup_lights
// (sky_and_lights.h) empties them at the start of the frame. Main thread.
#pragma once

constexpr int REFLECTOR_CAPACITY = 512;

enum reflector_kind {
    REFLECT_SPHERE = 0,
    REFLECT_CAPSULE = 1,
    REFLECT_BOX = 2,
};

struct reflector_shape {
    reflector_kind kind;
    int size_code;    // 4, 8 or 28: the words of its shape parameters
    float centre[3];  //
    float size;       // sphere: 0.99 radius; capsule: radius; box: half-side vector length
    float planes[24]; // capsule: axis and half-length; box: six planes (normal, offset)
    float color[4];   // r, g, b, 1
    float bound_centre[3];
    float bound_radius;
};

// Registers a solid shape: centre, rotation with its columns scaled by the size (a sphere's and
// capsule's by the radius, a box's by its half sides), a capsule's half-length, the colour.
// Sets the reflectors flag.
void register_reflector(reflector_kind kind, const float centre[3], const float scaled_rotation[9],
                        float half_length, const float color[3]);
void clear_reflectors(); // the shapes and the flag
int reflectors_registered();
int reflector_count();
const reflector_shape *reflector_list();
