// A shadow on the floor: every vertex moved onto the floor along the light.
#include "pieces/camera.glsl"
#include "pieces/object_vs.glsl"
#include "pieces/floor_shadow.glsl"

varying vec3 eyepos;
void main() {
    place_object();
    eyepos = (gl_ModelViewMatrix * gl_Vertex).xyz;
    gl_FrontColor = gl_Color;
    vec3 l = floor_light(P.z);
    vec3 u = vec3(P.xy, P.z * (1.0 + konstant.z));
    gl_Position = gl_ModelViewProjectionMatrix * vec4(onto_floor(u, l), 1.0);
}
