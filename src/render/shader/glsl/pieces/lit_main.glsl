// A simply lit object: colour = colour.rgb times LIGHT, then TEXTURE (a factor, or none).
void main() {
    vec3 n = normalize(N);
    gl_FragColor = vec4(gl_Color.rgb * @LIGHT@@TEXTURE@, gl_Color.a);
}
