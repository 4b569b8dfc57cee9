// The normal-mapped objects: the map's normal in the (T, B, N) frame; OCCLUSION (a term that
// subtracts, or none) is taken with the map's normal turned to world space.

uniform sampler2D texture1;
uniform int use_texture0;
varying vec3 T;
varying vec3 B;
void main() {
    vec3 n = normalize(N);
    vec3 m = normalize(texture2D(texture1, gl_TexCoord[0].st).rgb * 2.0 - 1.0);
    vec3 framelight = vec3(dot(lightdir, T), dot(lightdir, B), dot(lightdir, n));
    vec3 mapped = T * m.x + B * m.y + n * m.z;
    float intensity = dot(m, framelight) * 0.3 + 0.7 @OCCLUSION@;
    vec4 color = vec4(gl_Color.rgb * intensity, gl_Color.a);
    if (use_texture0 > 0) color *= texture2D(texture0, gl_TexCoord[0].st);
    gl_FragColor = color;
}
