// The shared definitions of the ray-trace rows, put between a row's define and its fragment
// source: the background (sky above, fogged floor below), the Fresnel term and the running
// colour, factor and material that shade() adds to.

uniform sampler2D skytexture;
uniform vec4 floorcolor;
uniform vec4 fogcolor;
vec3 rt_color = vec3(0.0, 0.0, 0.0);
float rt_factor = 1.0;
vec3 rt_material = vec3(0.7, 0.0, 1.0);
vec3 background(vec3 p, vec3 d) {
    float a = abs(d.z);
    vec3 color = 2.0 * texture2D(skytexture, d.xy * (1.0 - a) * 0.5 + 0.5).rgb;
    if (d.z < 0.0) {
        vec3 h = (p.z / d.z) * d - p;
        float fog = exp(length(h - p) * fogcolor.w);
        color = floorcolor.rgb * fog + fogcolor.rgb * (1.0 - fog);
    }
    return color;
}
float fresnel(vec3 n, vec3 d) {
    float c = clamp(1.0 + dot(n, d), 0.0, 1.0);
    return 0.10 + 0.9 * c * c * c * c;
}
void shade(vec3 n, vec3 d) {
    float f = fresnel(n, d);
    rt_color += rt_factor * rt_material * (n.z * 0.5 + 0.5) * (1.0 - f);
    rt_factor *= f;
}
