// Motion blur: the sharp frame blended towards the soft one by its alpha.

uniform sampler2D s0;
uniform sampler2D s2;
void main() {
    vec2 tc = gl_TexCoord[0].st;
    vec4 sharp = texture2D(s2, tc);
    vec4 soft = texture2D(s0, tc);
    gl_FragColor = vec4((sharp + (soft - sharp) * soft.a * soft.a).rgb, soft.a * 2.0);
}
