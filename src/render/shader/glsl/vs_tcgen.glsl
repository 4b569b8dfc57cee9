// A textured object whose texture coordinates are generated around its own axes.
#include "pieces/camera.glsl"
#include "pieces/object_vs.glsl"
#include "pieces/tcgen.glsl"

void main() {
    place_object();
    gl_TexCoord[0] = generated_texcoord();
}
