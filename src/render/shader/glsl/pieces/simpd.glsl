// The sun and the ambient light of the simple sources.

uniform vec3 lightdir_sun;
uniform vec4 sun_color;
uniform vec4 ambient_color;
vec3 sun_light(vec3 n) {
    return ambient_color.rgb * fov_light(n) + sun_color.rgb * max(dot(n, lightdir_sun), 0.0);
}
