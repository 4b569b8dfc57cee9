// What lies between the objects on the shader path: the fogged floor with its soft shadows
// (the occluders' accumulated occlusion, drawn n at a time into the soft-shadow target by the
// ground program of the level the driver carries; with the "softshadow" option off or no
// ground occlusion program the target stays cleared), the sun's shadows cast on it, the
// ambient occlusion of an object by its twelve most important occluders, and with the option
// "raytracing" the reflections of the world and of nearby solid shapes in the objects.
// The reflector shapes are registered while the frame is queued (at most 512 a frame, later
// ones dropped) and emptied by setup_lights. Main thread, GL context current.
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

// The 12 occluders nearest in importance to position (its own, at distance 0, skipped) as the
// uniforms "occa" ... "occl" of program; zeros past the last.
void set_occluder_uniforms(const float position[3], unsigned program);

// The floor colour: floor_color x (ambient_color + s x sunshine_color) with s the sun's height
// when sharp_shadow is on, else floor_color x ambient_color; alpha 1.
void compute_floor_color(float out[4], int with_sun);
// The fog: background_color with -1 / (fog_distance ln 2) in the fourth place.
void compute_fog_color(float out[4]);

// The ray-trace programs' "fogcolor" and "floorcolor" (the floor colour with the sun term).
void set_background_uniforms(unsigned program);

void draw_floor_pass();
// The soft shadows alone, into the soft-shadow target: the draws it made (0 when it skipped).
int draw_soft_shadows();
void draw_shape_reflections();
void draw_raytraced_reflections();
void draw_shiny_occlusion_pass();
