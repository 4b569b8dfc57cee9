// A lit object: colour = (colour.rgb times INTENSITY, colour.a), then TEXTURE (a factor
// such as " * texture2D(...)", or none), then SHINY (a statement, or none).
void main() {
    vec3 n = normalize(N);
    gl_FragColor = vec4(gl_Color.rgb * (@INTENSITY@), gl_Color.a)@TEXTURE@;
    @SHINY@
}
