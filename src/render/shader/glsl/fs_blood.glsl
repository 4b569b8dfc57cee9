// The fluid blood of a drop and its three neighbours.
#include "pieces/blood_varyings.glsl"
#include "pieces/blood.glsl"

float field(vec3 f) {
    return drop_field(f, c0, radii2.x, 1.0) + drop_field(f, c1, radii2.y, c1.z / c0.z) +
           drop_field(f, c2, radii2.z, c2.z / c0.z) + drop_field(f, c3, radii2.w, c3.z / c0.z);
}
#include "pieces/blood_main.glsl"
