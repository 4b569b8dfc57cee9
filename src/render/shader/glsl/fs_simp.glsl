// An object in the light scaled and offset by "lightfov".
uniform vec3 lightdir;
#include "pieces/object_fs.glsl"
#include "pieces/simp.glsl"
#include "pieces/lit_main.glsl" LIGHT="fov_light(n)" TEXTURE=""
