// The mirror image of a vertex on a reflecting sphere (centre xyz, radius w) by Newton steps.

uniform vec4 reflectorsphere;
uniform vec4 globalcolor;
varying vec3 raydir;
varying vec3 P;
varying vec3 normal;
float hidden_tests(float z, vec3 pa, vec3 pb) {
    vec3 ab = pb - pa;
    if (length(pb) < 2.0) z = 0.0;
    if (length(cross(ab, pa)) / length(ab) < 1.0 && length(ab) > length(pa)) z = 0.0;
    return z;
}
vec3 sphere_point(vec3 pa, vec3 pb, int steps, out float v) {
    vec3 ab = pb - pa;
    float la = length(pa) - 0.71;
    v = la / (la + (length(pb) - 0.71));
    for (int i = 0; i < steps; ++i) {
        vec3 q = pa + ab * v;
        vec3 r = normalize(q);
        float e = length(r - pb);
        float f = length(r - pa);
        float g = f / (e + f) - v;
        float a = dot(ab, normalize(r - pa)) / length(q);
        float c = a + dot(ab, normalize(r - pb)) / length(q);
        float derivative = 1.0 - (a * (e + f) - f * c) / ((e + f) * (e + f));
        v = v + g / derivative;
    }
    return normalize(pa + ab * v);
}
void show_mirrored(vec3 e, vec3 v, vec3 r, float z) {
    vec3 w = e + (r * reflectorsphere.w + reflectorsphere.xyz - e) * z;
    raydir = v - w;
    P = v;
    normal = normalize(gl_Normal);
    gl_FrontColor = gl_Color;
    gl_Position = gl_ModelViewProjectionMatrix * vec4(w, 1.0);
}
