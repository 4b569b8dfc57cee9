// Depth of field: a 3 x 3 blur, of the colour alone or weighted by the blur amounts.
uniform sampler2D texture0;

uniform vec2 WinCoord;
uniform float FilterSwitch;
void main() {
    vec2 tc = gl_TexCoord[0].st;
    vec2 texel = vec2(1.0 / WinCoord.x, 1.0 / WinCoord.y);
    float c = texture2D(texture0, tc).a;
    vec4 sum = vec4(0.0, 0.0, 0.0, (1.0 - FilterSwitch) * c);
    for (int i = -1; i <= 1; ++i) {
        for (int j = -1; j <= 1; ++j) {
            float w = (2.0 - abs(float(i))) * (2.0 - abs(float(j))) / 16.0;
            vec4 tap = texture2D(texture0, tc + vec2(float(i), float(j)) * texel);
            if (FilterSwitch == 1.0)
                sum += min(tap.a, c) * tap * w;
            else
                sum += vec4(tap.rgb * w, 0.0);
        }
    }
    gl_FragColor = sum;
}
