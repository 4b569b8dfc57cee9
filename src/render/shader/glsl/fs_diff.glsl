// An object in the half-Lambert light.
uniform vec3 lightdir;
#include "pieces/object_fs.glsl"
#include "pieces/shaded_main.glsl" INTENSITY="half_lambert(n)" TEXTURE="" SHINY=""
