// A normal-mapped object, times "texture0" when "use_texture0" is set.
uniform vec3 lightdir;
uniform sampler2D texture0;
#include "pieces/object_fs.glsl"
#include "pieces/occlusion.glsl"
#include "pieces/bump_main.glsl" OCCLUSION=""
