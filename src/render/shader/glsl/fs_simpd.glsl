// An object in the ambient light and the sun.
uniform vec3 lightdir;
#include "pieces/object_fs.glsl"
#include "pieces/simp.glsl"
#include "pieces/simpd.glsl"
#include "pieces/lit_main.glsl" LIGHT="sun_light(n)" TEXTURE=""
