// The floor: placed by texture matrix 0, neither stretched nor flipped, in its vertex colour.

varying vec3 P;
void main() {
    vec4 world = gl_TextureMatrix[0] * gl_Vertex;
    P = world.xyz;
    gl_Position = gl_ModelViewProjectionMatrix * world;
    gl_FrontColor = gl_Color;
}
