// A vertex drawn at its mirror image on a reflecting sphere (4 Newton steps).
#include "pieces/camera.glsl"
#include "pieces/mirror.glsl"

void main() {
    vec3 e = camera_position();
    vec3 v = gl_Vertex.xyz;
    vec3 pa = (e - reflectorsphere.xyz) / reflectorsphere.w;
    vec3 pb = (v - reflectorsphere.xyz) / reflectorsphere.w;
    float t;
    vec3 r = sphere_point(pa, pb, 4, t);
    show_mirrored(e, v, r, hidden_tests(1.0 - 1.0 / (1.0 + length(pb)), pa, pb));
}
