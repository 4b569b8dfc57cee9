// The ray-traced background seen from the eye (after the ray-trace prefix).

varying vec3 P;
varying vec3 E;
void main() {
    gl_FragColor = vec4(background(E, normalize(P - E)), 1.0);
}
