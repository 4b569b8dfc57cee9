// The background an object reflects (after the ray-trace prefix).

varying vec3 P;
varying vec3 N;
varying vec3 E;
void main() {
    gl_FragColor = vec4(background(P, reflect(normalize(P - E), normalize(N))), 1.0);
}
