// A textured object: vs_object with texture coordinate 0.
#include "pieces/camera.glsl"
#include "pieces/object_vs.glsl"

void main() {
    place_object();
    gl_TexCoord[0] = gl_MultiTexCoord0;
}
