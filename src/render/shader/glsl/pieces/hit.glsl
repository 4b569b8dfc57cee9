// A ray-traced object's hit: shaded, its reflection's background added, the depth written;
// no hit discards the fragment.

varying vec3 P;
varying vec3 N;
varying vec3 E;
const float NO_HIT = 1e30;
void show_hit(vec3 start, vec3 dir, float best, vec3 normal, vec3 color) {
    if (best >= NO_HIT) discard;
    rt_material = color;
    shade(normal, dir);
    start = start + dir * best;
    dir = reflect(dir, normal);
    rt_color += rt_factor * background(start, dir);
    gl_FragColor = vec4(rt_color, 1.0);
    gl_FragDepth = (1.0 - 0.1 / (best + 0.1)) * 0.1;
}
// Each source's own objects: the nearest hit along the ray, its normal and colour.
void trace(vec3 start, vec3 dir, inout float best, inout vec3 normal, inout vec3 color);
void main() {
    vec3 dir = reflect(normalize(P - E), normalize(N));
    float best = NO_HIT;
    vec3 normal = vec3(0.0, 0.0, 1.0);
    vec3 color = vec3(0.0, 0.0, 0.0);
    trace(P, dir, best, normal, color);
    show_hit(P, dir, best, normal, color);
}
