// The anaglyph: red from the left eye's image, blue from the right's.
uniform sampler2D texture0;

uniform sampler2D texture1;
void main() {
    vec2 tc = gl_TexCoord[0].st;
    gl_FragColor = vec4(texture2D(texture0, tc).r, 0.0, texture2D(texture1, tc).b, 1.0);
}
