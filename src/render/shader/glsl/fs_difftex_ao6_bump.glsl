// fs_difftex_bump darkened by 6 occluders (form B, with the map's normal).
uniform vec3 lightdir;
uniform sampler2D texture0;
#include "pieces/object_fs.glsl"
#include "pieces/occlusion.glsl"
#include "pieces/bump_main.glsl" OCCLUSION="- occlusion(FORM_B, 6, P, mapped)"
