// The light of the simple sources: "lightfov" scales and offsets the light's cosine.

uniform vec2 lightfov;
float fov_light(vec3 n) {
    return dot(n, lightdir) * lightfov.x + lightfov.y;
}
