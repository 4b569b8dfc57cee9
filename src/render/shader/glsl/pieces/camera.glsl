// The eye's world position for a rigid camera in the modelview matrix.

vec3 camera_position() {
    return (gl_ModelViewMatrix * vec4(0.0, 0.0, 0.0, -1.0)).xyz * gl_NormalMatrix;
}
