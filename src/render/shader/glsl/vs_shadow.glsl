// A shadow volume: the vertices facing the light are moved onto the floor along it.
#include "pieces/camera.glsl"
#include "pieces/object_vs.glsl"
#include "pieces/floor_shadow.glsl"

void main() {
    place_object();
    vec3 u = vec3(P.xy, P.z * (1.0 + konstant.z));
    vec3 l = floor_light(u.z);
    if (dot(N, l) > 0.0) u = onto_floor(u, l);
    gl_Position = gl_ModelViewProjectionMatrix * vec4(u, 1.0);
}
