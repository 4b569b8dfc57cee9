// What lies between the objects on the shader path: the fogged floor with its soft shadows
// (the occluders' accumulated occlusion, drawn n at a time into the soft-shadow target by the
// ground program of the level the driver carries; with the "softshadow" option off or no
// ground occlusion program the target stays cleared), the sun's shadows cast on it, the
// ambient occlusion of an object by its twelve most important occluders, and with the option
// "raytracing" the reflections of the world and of nearby solid shapes in the objects.
// The reflector shapes it draws are reflectors.h's. Main thread, GL context current.
#pragma once

// The 12 occluders nearest in importance to position (its own, at distance 0, skipped) as the
// uniforms "occa" ... "occl" of program; zeros past the last.
void set_occluder_uniforms(const float position[3], unsigned program);

void draw_floor_pass();
// The soft shadows alone, into the soft-shadow target: the draws it made (0 when it skipped).
int draw_soft_shadows();
void draw_shape_reflections();
void draw_raytraced_reflections();
// Each opaque object drawn again with its twelve occluders and a Fresnel alpha, textured when
// its mode has the textured bit and its texture holds an image.
void draw_shiny_occlusion_pass();
