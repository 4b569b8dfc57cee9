// The reflected ray traced against "ocount" boxes (after the ray-trace prefix).
#include "pieces/hit.glsl"

uniform vec4 sa, sb, sc, sd, se, sf, sg, sh;
uniform vec4 si, sj, sk, sl, sm, sn, so, sp;
void face(vec4 k, vec3 start, vec3 dir, inout float t_in, inout float t_out, inout vec3 n) {
    float along = dot(k.xyz, dir);
    float t = -(dot(k.xyz, start) - k.w) / along;
    if (along > 0.0) {
        t_out = min(t_out, t);
    } else if (t > t_in) {
        t_in = t;
        n = k.xyz;
    }
}
void try_box(vec4 c, vec4 bound, vec4 f0, vec4 f1, vec4 f2, vec4 f3, vec4 f4, vec4 f5,
             vec3 start, vec3 dir, inout float best, inout vec3 normal, inout vec3 color) {
    if (length(cross(bound.xyz - start, dir)) >= bound.w) return;
    float t_in = -NO_HIT;
    float t_out = NO_HIT;
    vec3 n = vec3(0.0, 0.0, 1.0);
    face(f0, start, dir, t_in, t_out, n);
    face(f1, start, dir, t_in, t_out, n);
    face(f2, start, dir, t_in, t_out, n);
    face(f3, start, dir, t_in, t_out, n);
    face(f4, start, dir, t_in, t_out, n);
    face(f5, start, dir, t_in, t_out, n);
    if (t_out > t_in && t_in > 0.0 && t_in < best) {
        best = t_in;
        normal = n;
        color = c.rgb;
    }
}
void trace(vec3 start, vec3 dir, inout float best, inout vec3 normal, inout vec3 color) {
    if (ocount > 0) try_box(sa, sb, sc, sd, se, sf, sg, sh, start, dir, best, normal, color);
    if (ocount > 1) try_box(si, sj, sk, sl, sm, sn, so, sp, start, dir, best, normal, color);
}
