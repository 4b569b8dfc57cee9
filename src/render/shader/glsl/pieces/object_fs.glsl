// The object's world position, normal and eye, and its half-Lambert light (after "lightdir").

varying vec3 P;
varying vec3 N;
varying vec3 E;
float half_lambert(vec3 n) {
    return dot(n, lightdir) * 0.3 + 0.7;
}
