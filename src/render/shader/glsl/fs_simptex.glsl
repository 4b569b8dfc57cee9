// fs_simp times the colour of "texture0".
uniform vec3 lightdir;
uniform sampler2D texture0;
#include "pieces/object_fs.glsl"
#include "pieces/simp.glsl"
#include "pieces/lit_main.glsl" LIGHT="fov_light(n)" TEXTURE=" * texture2D(texture0, gl_TexCoord[0].st).rgb"
