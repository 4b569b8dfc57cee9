// The fluid blood's field: up to four drops seen from the corner's eye point. A drop streaks
// along its velocity on the screen; one that does not move there is round (no streak, and no
// division by a length of 0).

uniform vec4 lightdir;
uniform vec4 mirrorcolor;
const float SHORTEST = 1e-6;
float drop_field(vec3 f, vec4 c, float r2, float z) {
    vec2 vi = velocity.xy * c.w;
    vec3 p = f * z - c.xyz;
    float t = 0.1 * r2;
    float a = length(p.xy + vi * 0.3);
    float round_part = r2 / (a * a + t) * 1.2;
    float speed = length(velocity.xy);
    if (speed < SHORTEST) return round_part * 0.13;
    vec2 q = p.xy - vi * 0.7;
    vec2 uw = vec2(dot(vi, q) / speed, vi.x * q.y - vi.y * q.x) / max(length(vi), SHORTEST);
    uw.y *= (uw.x + 0.2) * 10.0;
    float cl = length(uw);
    return (round_part + r2 / (cl * cl + t)) * 0.13;
}
vec2 light_step() {
    return lightdir.xy / max(length(lightdir.xy), SHORTEST) * 0.001;
}
