// The reflected ray traced against "ocount" spheres (after the ray-trace prefix).
#include "pieces/hit.glsl"

uniform vec4 s0, s1, s2, s3, s4, s5;
uniform vec4 c0, c1, c2, c3, c4, c5;
void try_sphere(vec4 s, vec4 c, vec3 start, vec3 dir, inout float best, inout vec3 normal,
                inout vec3 color) {
    vec3 to = s.xyz - start;
    float x = length(cross(to, dir));
    if (x >= s.w) return;
    float dist = dot(to, dir) - sqrt(s.w * s.w - x * x);
    if (dist > 0.0 && dist < best) {
        best = dist;
        normal = normalize(start + dir * dist - s.xyz);
        color = c.rgb;
    }
}
void trace(vec3 start, vec3 dir, inout float best, inout vec3 normal, inout vec3 color) {
    if (ocount > 0) try_sphere(s0, c0, start, dir, best, normal, color);
    if (ocount > 1) try_sphere(s1, c1, start, dir, best, normal, color);
    if (ocount > 2) try_sphere(s2, c2, start, dir, best, normal, color);
    if (ocount > 3) try_sphere(s3, c3, start, dir, best, normal, color);
    if (ocount > 4) try_sphere(s4, c4, start, dir, best, normal, color);
    if (ocount > 5) try_sphere(s5, c5, start, dir, best, normal, color);
}
