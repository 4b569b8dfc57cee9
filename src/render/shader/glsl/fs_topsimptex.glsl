// The colour times "texture0", unlit.
uniform sampler2D texture0;

void main() {
    gl_FragColor = gl_Color * texture2D(texture0, gl_TexCoord[0].st);
}
