// The reflected ray traced against "ocount" cylinders (after the ray-trace prefix).
#include "pieces/hit.glsl"

uniform vec4 s0, s1, s2, s3;
uniform vec4 a0, a1, a2, a3;
uniform vec4 c0, c1, c2, c3;
void try_cylinder(vec4 s, vec4 a, vec4 c, vec3 start, vec3 dir, inout float best,
                  inout vec3 normal, inout vec3 color) {
    vec3 to = s.xyz - start;
    vec3 r = to - a.xyz * dot(to, a.xyz);
    vec3 m = dir - a.xyz * dot(dir, a.xyz);
    vec3 mn = normalize(m);
    float x = length(cross(r, mn));
    if (x >= s.w) return;
    float dist = (dot(r, mn) - sqrt(s.w * s.w - x * x)) / length(m);
    vec3 hit = start + dir * dist;
    if (dist > 0.0 && dist < best && abs(dot(hit - s.xyz, a.xyz)) <= a.w) {
        best = dist;
        normal = normalize(m * dist - r);
        color = c.rgb;
    }
}
void trace(vec3 start, vec3 dir, inout float best, inout vec3 normal, inout vec3 color) {
    if (ocount > 0) try_cylinder(s0, a0, c0, start, dir, best, normal, color);
    if (ocount > 1) try_cylinder(s1, a1, c1, start, dir, best, normal, color);
    if (ocount > 2) try_cylinder(s2, a2, c2, start, dir, best, normal, color);
    if (ocount > 3) try_cylinder(s3, a3, c3, start, dir, best, normal, color);
}
