// Depth of field: the colour with its blur amount (distance from the focus depth) as alpha.
uniform sampler2D texture0;

uniform sampler2D depth_tex;
uniform float focus_depth;
uniform float fstop;
void main() {
    vec2 tc = gl_TexCoord[0].st;
    float blur = abs(focus_depth - texture2D(depth_tex, tc).r) * fstop;
    gl_FragColor = vec4(texture2D(texture0, tc).rgb, blur);
}
