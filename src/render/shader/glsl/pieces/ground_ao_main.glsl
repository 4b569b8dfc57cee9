// The floor's occlusion by COUNT occluders as the alpha of black.
void main() {
    float f = 1.0 - occlusion(FORM_C, @COUNT@, P, vec3(0.0, 0.0, 1.0));
    gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0) * (1.0 - f);
}
