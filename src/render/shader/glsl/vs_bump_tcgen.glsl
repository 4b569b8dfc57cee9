// A bump-mapped object with generated texture coordinates.
#include "pieces/camera.glsl"
#include "pieces/object_vs.glsl"
#include "pieces/tcgen.glsl"
#include "pieces/bump_vs.glsl"

void main() {
    place_object();
    gl_TexCoord[0] = generated_texcoord();
    place_frame();
}
