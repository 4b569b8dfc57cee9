// Motion blur: eight frames weighted 8 down to 1, the largest alpha.

uniform sampler2D s0, s1, s2, s3, s4, s5, s6, s7;
void main() {
    vec2 tc = gl_TexCoord[0].st;
    vec4 a0 = texture2D(s0, tc);
    vec4 a1 = texture2D(s1, tc);
    vec4 a2 = texture2D(s2, tc);
    vec4 a3 = texture2D(s3, tc);
    vec4 a4 = texture2D(s4, tc);
    vec4 a5 = texture2D(s5, tc);
    vec4 a6 = texture2D(s6, tc);
    vec4 a7 = texture2D(s7, tc);
    vec3 rgb = (8.0 * a0.rgb + 7.0 * a1.rgb + 6.0 * a2.rgb + 5.0 * a3.rgb + 4.0 * a4.rgb +
                3.0 * a5.rgb + 2.0 * a6.rgb + a7.rgb) / 36.0;
    float alpha = max(max(max(a0.a, a1.a), max(a2.a, a3.a)), max(max(a4.a, a5.a), max(a6.a, a7.a)));
    gl_FragColor = vec4(rgb, alpha);
}
