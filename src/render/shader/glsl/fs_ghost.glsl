// The ghost: its colour times the z of its eye-space normal.

varying vec3 viewnormal;
varying float depth;
void main() {
    gl_FragColor = gl_Color * viewnormal.z;
}
