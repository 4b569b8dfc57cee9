// A bump-mapped object: vs_objecttex with its tangent frame.
#include "pieces/camera.glsl"
#include "pieces/object_vs.glsl"
#include "pieces/bump_vs.glsl"

void main() {
    place_object();
    gl_TexCoord[0] = gl_MultiTexCoord0;
    place_frame();
}
