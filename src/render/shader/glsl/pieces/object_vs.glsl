// Stretch and flip by "konstant", the world position P (unflipped), normal N, camera E.

uniform vec4 konstant;
uniform vec4 globalcolor;
varying vec3 P;
varying vec3 N;
varying vec3 E;
vec4 stretch(vec4 v) {
    v.z += v.z < 0.0 ? -konstant.x : konstant.x;
    return v;
}
void place_object() {
    vec4 world = gl_TextureMatrix[0] * stretch(gl_Vertex);
    P = world.xyz;
    N = normalize((gl_TextureMatrix[0] * vec4(gl_Normal, 0.0)).xyz);
    E = camera_position();
    world.z *= 1.0 + konstant.z;
    gl_Position = gl_ModelViewProjectionMatrix * world;
    gl_FrontColor = globalcolor;
}
