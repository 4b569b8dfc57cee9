// A stain splat in the atlas: its splat-local position and its velocity.

void main() {
    gl_Position = vec4(gl_Vertex.x, gl_Vertex.y, 1.0, 1.0);
    gl_TexCoord[0] = vec4(gl_MultiTexCoord0.xyz, 1.0);
    gl_TexCoord[1] = vec4(gl_MultiTexCoord1.xyz, 1.0);
}
