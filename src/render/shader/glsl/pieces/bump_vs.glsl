// The tangent frame (T, B; N is the object normal) of the bump-mapped sources.

attribute vec3 tangent;
varying vec3 T;
varying vec3 B;
void place_frame() {
    T = normalize((gl_TextureMatrix[0] * vec4(tangent, 0.0)).xyz);
    B = normalize(cross(N, T));
}
