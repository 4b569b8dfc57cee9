// The occluders and the three forms of their terms: A (one-sided), B (two-sided), C (the
// floor, lit from a fixed direction).

uniform vec4 occa, occb, occc, occd, occe, occf, occg, occh, occi, occj, occk, occl;
const int FORM_A = 0;
const int FORM_B = 1;
const int FORM_C = 2;
float occluder_term(int form, vec4 o, vec3 p, vec3 n) {
    vec3 r = o.xyz - p;
    float d = length(r);
    vec3 light = form == FORM_C ? normalize(vec3(0.0, 0.701, 0.701)) : lightdir;
    float b = dot(r, light) / d * 0.5 + 0.5;
    float w2 = o.w * o.w;
    if (form == FORM_A) {
        float ka = 1.0 / (d + 0.6 * o.w);
        return max(b * (dot(n, r) + o.w) * ka * ka * ka * w2 * 0.9 - 0.005, 0.0);
    }
    float k = 1.0 / (d + o.w);
    if (form == FORM_B) {
        float nr = dot(n, r);
        float s = (max(nr + o.w, 0.0) + max(nr - o.w, 0.0)) / 2.0;
        return max(b * s * k * k * k * w2 * 3.0 - 0.005, 0.0);
    }
    return max(b * (r.z + o.w) * k * k * k * w2 * 1.3, 0.0);
}
float occlusion(int form, int count, vec3 p, vec3 n) {
    float sum = occluder_term(form, occa, p, n) + occluder_term(form, occb, p, n) +
                occluder_term(form, occc, p, n) + occluder_term(form, occd, p, n);
    if (count > 4)
        sum += occluder_term(form, occe, p, n) + occluder_term(form, occf, p, n);
    if (count > 6)
        sum += occluder_term(form, occg, p, n) + occluder_term(form, occh, p, n) +
               occluder_term(form, occi, p, n) + occluder_term(form, occj, p, n) +
               occluder_term(form, occk, p, n) + occluder_term(form, occl, p, n);
    return sum;
}
