// The floor's occlusion by 4 occluders (form C) as the alpha of black.
uniform vec3 lightdir;
varying vec3 P;
#include "pieces/occlusion.glsl"
#include "pieces/ground_ao_main.glsl" COUNT="4"
