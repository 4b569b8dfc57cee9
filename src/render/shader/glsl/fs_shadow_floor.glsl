// A shadow on the floor in the fog.
#include "pieces/fog.glsl"

void main() {
    float fog = fog_factor();
    gl_FragColor = gl_Color * fog + fogcolor * (1.0 - fog);
}
