// A stain splat: the field at its position (red) and one step along its velocity (green).

float one(vec2 p) {
    vec3 u = gl_TexCoord[1].xyz;
    float l = length(vec3(p.x, p.y, length(cross(vec3(p.x, p.y, 0.0), u))));
    return (1.0 / (l * l + 0.1) - 1.0 / 1.1) * 0.03;
}
void main() {
    vec3 s = gl_TexCoord[0].xyz;
    gl_FragColor = vec4(one(s.xy), one(s.xy + vec2(s.z, s.z)), 0.0, 0.0);
}
