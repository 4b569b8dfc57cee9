// The ray-traced background: the pixel's world point and the eye.
#include "pieces/camera.glsl"

varying vec3 P;
varying vec3 E;
void main() {
    gl_Position = gl_Vertex;
    E = camera_position();
    P = (gl_ProjectionMatrixInverse * gl_Vertex).xyz * gl_NormalMatrix + E;
}
