// Motion blur: the mean of four diagonal neighbours.

uniform sampler2D s0;
void main() {
    vec2 tc = gl_TexCoord[0].st;
    gl_FragColor = (texture2D(s0, tc + vec2(0.004, 0.004)) + texture2D(s0, tc + vec2(-0.004, 0.004)) +
                    texture2D(s0, tc + vec2(0.004, -0.004)) + texture2D(s0, tc + vec2(-0.004, -0.004))) /
                   4.0;
}
