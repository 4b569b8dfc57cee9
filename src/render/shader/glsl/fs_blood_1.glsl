// The fluid blood of a drop alone.
#include "pieces/blood_varyings.glsl"
#include "pieces/blood.glsl"

float field(vec3 f) {
    return drop_field(f, c0, radii2.x, 1.0);
}
#include "pieces/blood_main.glsl"
