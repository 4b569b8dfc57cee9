// Moving a vertex onto the floor plane along the light, mirrored below the floor.

uniform vec3 vlightdir;
vec3 floor_light(float z) {
    vec3 l = vlightdir;
    if (z < 0.0) l.z = -l.z;
    return l;
}
vec3 onto_floor(vec3 u, vec3 l) {
    return u - l * (u.z / l.z);
}
