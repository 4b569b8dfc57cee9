// The fog of the floor-space sources, from the eye-space position.

uniform vec4 fogcolor;
varying vec3 eyepos;
float fog_factor() {
    return exp(length(eyepos) * fogcolor.w);
}
