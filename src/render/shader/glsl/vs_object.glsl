// An object: stretched, placed by texture matrix 0, flipped, coloured by "globalcolor".
#include "pieces/camera.glsl"
#include "pieces/object_vs.glsl"

void main() {
    place_object();
}
