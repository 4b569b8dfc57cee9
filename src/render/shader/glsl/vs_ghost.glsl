// The ghost: an object in its vertex colour with its eye-space normal and depth.
#include "pieces/camera.glsl"
#include "pieces/object_vs.glsl"

varying vec3 viewnormal;
varying float depth;
void main() {
    place_object();
    gl_FrontColor = gl_Color;
    viewnormal = gl_NormalMatrix * N;
    depth = gl_Position.z / gl_Position.w;
}
