// Texture coordinates generated around the object's unturned local axes.

uniform mat4 rotmat;
vec4 generated_texcoord() {
    vec4 q = rotmat * gl_Vertex;
    float s = atan(-q.x, -q.y) / (-2.0 * 3.142) + 0.5;
    float t = atan(q.z, sqrt(q.x * q.x + q.y * q.y)) / 3.142 + 0.5;
    return vec4(s, t, 0.0, 1.0);
}
