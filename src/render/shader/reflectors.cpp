/*
 * Collects a frame's shapes in a fixed array, turning a centre and scaled rotation into the
 * radius, axis or slab planes of the kind, plus a bounding sphere. Readers take reflector_list
 * together with reflector_count, since clearing resets the count and leaves old records in place.
 */
#include "render/shader/reflectors.h"

#include "core/base/vector_math.h"

#include <cmath>

namespace {

reflector_shape shapes[REFLECTOR_CAPACITY];
int shape_count;
int registered;

constexpr int SHAPE_SIZE_CODES[3] = {4, 8, 28};

// The box's two slab planes of axis i: (N, N.c + H) and (-N, H - N.c).
void set_slab(reflector_shape &s, int i, const float axis[3], float half) {
    // With axis (1, 0, 0), centre x 5 and half 2 the offsets are 7 and -3: a point is inside when
    // x <= 7 and -x <= -3.
    float *p = s.planes + 8 * i;
    float nc = axis[0] * s.centre[0] + axis[1] * s.centre[1] + axis[2] * s.centre[2];
    for (int k = 0; k < 3; ++k) {
        p[k] = axis[k];
        p[4 + k] = -axis[k];
    }
    p[3] = nc + half;
    p[7] = half - nc;
}

} // namespace

void register_reflector(reflector_kind kind, const float centre[3], const float scaled_rotation[9],
                        float half_length, const float color[3]) {
    // Set before the checks, so the flag is 1 even when the shape is dropped.
    registered = 1;
    if (shape_count >= REFLECTOR_CAPACITY || kind < REFLECT_SPHERE || kind > REFLECT_BOX) return;
    reflector_shape &s = shapes[shape_count++];
    s = {};
    s.kind = kind;
    s.size_code = SHAPE_SIZE_CODES[kind];
    for (int i = 0; i < 3; ++i) s.centre[i] = s.bound_centre[i] = centre[i];
    for (int i = 0; i < 3; ++i) s.color[i] = color[i];
    s.color[3] = 1;
    float axis[3];
    if (kind == REFLECT_SPHERE) {
        mat3_column(scaled_rotation, 0, axis);
        float radius = vec3_length(axis);
        s.size = 0.99f * radius;
        s.bound_radius = radius;
    } else if (kind == REFLECT_CAPSULE) {
        mat3_column(scaled_rotation, 2, axis);
        float radius = vec3_length(axis);
        // A zero radius gives a zero axis instead of a division by zero.
        for (int k = 0; k < 3; ++k) s.planes[k] = radius > 0 ? axis[k] / radius : 0;
        s.planes[3] = half_length;
        s.size = radius;
        s.bound_radius = std::sqrt(radius * radius + half_length * half_length);
    } else {
        float sum = 0;
        for (int i = 0; i < 3; ++i) {
            mat3_column(scaled_rotation, i, axis);
            float half = vec3_length(axis);
            for (int k = 0; k < 3; ++k) axis[k] = half > 0 ? axis[k] / half : 0;
            set_slab(s, i, axis, half);
            sum += half * half;
        }
        // The distance from centre to corner: half sides 1, 2 and 2 give 3.
        s.size = s.bound_radius = std::sqrt(sum);
    }
}

void clear_reflectors() {
    shape_count = 0;
    registered = 0;
}

int reflectors_registered() {
    return registered;
}

int reflector_count() {
    return shape_count;
}

const reflector_shape *reflector_list() {
    return shapes;
}
