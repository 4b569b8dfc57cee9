// A vertex drawn at its mirror image on a reflecting capsule (2 Newton steps).
#include "pieces/camera.glsl"
#include "pieces/mirror.glsl"

uniform vec4 capsule;
void main() {
    vec3 e = camera_position();
    vec3 v = gl_Vertex.xyz;
    vec3 axis = capsule.xyz;
    vec3 pa = (e - reflectorsphere.xyz) / reflectorsphere.w;
    vec3 pb = (v - reflectorsphere.xyz) / reflectorsphere.w;
    float z = 1.0 - 1.0 / (1.0 + length(pb));
    float ha = dot(axis, pa);
    float hb = dot(axis, pb);
    vec3 ca = pa - axis * ha;
    vec3 cb = pb - axis * hb;
    float t;
    vec3 r = sphere_point(ca, cb, 2, t);
    float h = ha + (hb - ha) * t;
    r += axis * h;
    if (length(cb) < 2.5) h = 2.0 * capsule.w * sign(hb);
    if (abs(h) > capsule.w) {
        vec3 shift = axis * (sign(h) * capsule.w);
        vec3 sa = pa - shift;
        vec3 sb = pb - shift;
        z = hidden_tests(z, sa, sb);
        r = sphere_point(sa, sb, 2, t) + shift;
    } else {
        z = hidden_tests(z, ca, cb);
    }
    show_mirrored(e, v, r, z);
}
