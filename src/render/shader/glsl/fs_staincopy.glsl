// The stains of the atlas on the floor, shaded by the slope of their field.
uniform sampler2D texture0;

void main() {
    vec4 stain = texture2D(texture0, gl_TexCoord[0].st);
    float x = stain.r * 8.0;
    float y = stain.g * 8.0;
    float delta = 1.0 / (y - 0.01) - 1.0 / (x - 0.01);
    x = x - 0.2;
    if (x < 0.0) discard;
    gl_FragColor = vec4((gl_Color * (delta * 0.3 + 0.7) * 1.3).rgb, x * 12.0);
}
