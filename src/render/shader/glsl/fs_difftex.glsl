// fs_diff times the sample of "texture0".
uniform vec3 lightdir;
uniform sampler2D texture0;
#include "pieces/object_fs.glsl"
#include "pieces/shaded_main.glsl" INTENSITY="half_lambert(n)" TEXTURE=" * texture2D(texture0, gl_TexCoord[0].st)" SHINY=""
