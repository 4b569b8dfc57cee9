// fs_difftex darkened by 6 occluders (form B).
uniform vec3 lightdir;
uniform sampler2D texture0;
#include "pieces/object_fs.glsl"
#include "pieces/occlusion.glsl"
#include "pieces/shaded_main.glsl" INTENSITY="half_lambert(n) - occlusion(FORM_B, 6, P, n)" TEXTURE=" * texture2D(texture0, gl_TexCoord[0].st)" SHINY=""
