// The floor's copy: the vertex colour where "texture0" (looked up at the screen position) is
// clear, in the fog, over "backgroundcolor".
uniform sampler2D texture0;
#include "pieces/fog.glsl"

uniform vec4 backgroundcolor;
varying vec4 clippos;
void main() {
    vec2 screen = (clippos.xy / clippos.w + vec2(1.0, 1.0)) * 0.5;
    float fog = fog_factor();
    vec4 color = (1.0 - texture2D(texture0, screen).a) * gl_Color * fog +
                 fogcolor * (1.0 - fog) + backgroundcolor;
    gl_FragColor = vec4(color.rgb, fog * backgroundcolor.a);
}
