// fs_diff darkened by 4 occluders (form A).
uniform vec3 lightdir;
#include "pieces/object_fs.glsl"
#include "pieces/occlusion.glsl"
#include "pieces/shaded_main.glsl" INTENSITY="half_lambert(n) - occlusion(FORM_A, 4, P, n)" TEXTURE="" SHINY=""
