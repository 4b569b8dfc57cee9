// The fluid blood's colour from the field (the source's own "field") at the fragment and a
// step towards the light; below 0.2 there is no blood.

void main() {
    vec3 f = offset.xyz + c0.xyz;
    float val = field(f);
    if (val < 0.2) discard;
    float val2 = field(f + vec3(light_step(), 0.0));
    float delta = 1.0 / (val2 - 0.1) - 1.0 / (val - 0.1);
    gl_FragColor = vec4(gl_Color.rgb * (delta * 0.4 + 0.7) * 1.3 * mirrorcolor.rgb,
                        mirrorcolor.a * gl_Color.a);
}
