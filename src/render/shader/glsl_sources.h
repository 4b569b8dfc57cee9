// The texts of the shader path's GLSL programs (OpenGL Shading Language 1.10 with the
// built-in matrices and attributes, no #version line): 16 vertex sources, 45 fragment sources
// and the ray-trace prefix that the ray-trace rows put between their define and their
// fragment source. Each is the file of its name under render/shader/glsl/, with the shared
// pieces it takes in (pieces/), embedded at build time (tools/embed_glsl.py). The uniform and
// attribute names are the drawing code's interface:
//
// - Object sources read the model transform from texture matrix 0 and the camera from the
//   modelview matrix; "konstant" stretches (x) and flips (z) them, "globalcolor" colours
//   them, "lightdir" (vec3, world space) lights them with a half-Lambert term.
// - Occlusion sources take up to twelve occluders "occa" to "occl" (centre, radius).
// - The ray-trace prefix reads "skytexture", "floorcolor" and "fogcolor".
// Constant data; any thread may read it.
#pragma once

namespace glsl {

// Vertex sources.
extern const char *const vs_object;
extern const char *const vs_objecttex;
extern const char *const vs_tcgen;
extern const char *const vs_bump;
extern const char *const vs_bump_tcgen;
extern const char *const vs_ground;
extern const char *const vs_copy;
extern const char *const vs_ghost;
extern const char *const vs_shadow;
extern const char *const vs_shadow_floor;
extern const char *const vs_stain;
extern const char *const vs_screen;
extern const char *const vs_raytrace;
extern const char *const vs_reflection;
extern const char *const vs_capsulereflection;
extern const char *const vs_blood;

// Fragment sources.
extern const char *const fs_diff;
extern const char *const fs_diff_ao4;
extern const char *const fs_diff_ao6;
extern const char *const fs_diff_ao12;
extern const char *const fs_difftex;
extern const char *const fs_difftex_ao4;
extern const char *const fs_difftex_ao6;
extern const char *const fs_difftex_ao12;
extern const char *const fs_difftex_bump;
extern const char *const fs_difftex_ao4_bump;
extern const char *const fs_difftex_ao6_bump;
extern const char *const fs_difftex_ao12_bump;
extern const char *const fs_ground;
extern const char *const fs_ground_ao4;
extern const char *const fs_ground_ao6;
extern const char *const fs_ground_ao12;
extern const char *const fs_copy;
extern const char *const fs_ghost;
extern const char *const fs_simp;
extern const char *const fs_simptex;
extern const char *const fs_topsimptex;
extern const char *const fs_simpd;
extern const char *const fs_simpdtex;
extern const char *const fs_blood;
extern const char *const fs_blood_1;
extern const char *const fs_shadow;
extern const char *const fs_shadow_floor;
extern const char *const fs_stain;
extern const char *const fs_staincopy;
extern const char *const fs_combine;
extern const char *const fs_smooth;
extern const char *const fs_final;
extern const char *const fs_bumpmap;
extern const char *const fs_depthfilter;
extern const char *const fs_gaussian;
extern const char *const fs_anaglyph;
extern const char *const fs_texture;
extern const char *const fs_raytrace;
extern const char *const fs_reflection;
extern const char *const fs_refbackground;
extern const char *const fs_diff_ao12_shiny;
extern const char *const fs_difftex_ao12_shiny;
extern const char *const fs_raytracespheres;
extern const char *const fs_raytracecylinders;
extern const char *const fs_raytraceboxes;

// The shared definitions of the ray-trace rows.
extern const char *const raytrace_prefix;

} // namespace glsl
