/*
 * Small float vector and 3 x 3 matrix arithmetic without shared state. The rotation functions all
 * end in vec3_rotate_axis: the by-vector forms split a vector into angle and unit axis first, and
 * the matrix forms feed it one column at a time. The normalising functions differ in what they do
 * with a zero length, so they are not interchangeable.
 */
#include "core/base/vector_math.h"

#include <cmath>

namespace {

float length_of(vec3f v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

vec3f scaled(vec3f v, float s) {
    return {v.x * s, v.y * s, v.z * s};
}

} // namespace

float fvec3_normalize(vec3f &v) {
    float length = length_of(v);
    // A zero length gives the factor 0 instead of a division by zero, which vec3_rotate_by_vector
    // relies on for a zero rotation.
    float s = length == 0.0f ? 0.0f : 1.0f / length;
    v = scaled(v, s);
    return s;
}

vec3f fvec3_normalized(vec3f v) {
    fvec3_normalize(v);
    return v;
}

void vec3f_normalize(vec3f &v) {
    float length = length_of(v);
    if (length == 0.0f || length == 1.0f) return;
    v = {v.x / length, v.y / length, v.z / length};
}

vec3f vec3f_normalized(vec3f v) {
    vec3f_normalize(v);
    return v;
}

vec3f vec3f_add(vec3f a, vec3f b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

vec3f vec3f_sub(vec3f a, vec3f b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

float vec3f_dot(vec3f a, vec3f b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

vec3f vec3f_cross(vec3f a, vec3f b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// For example (0, 0, 2) becomes (0.5, 0.5, 1); a zero vector becomes (0.5, 0.5, 0.5).
void vec3f_pack_normal(vec3f &v) {
    v = vec3f_add(scaled(vec3f_normalized(v), 0.5f), {0.5f, 0.5f, 0.5f});
}

vec3f mat3_mul_vec3(const mat3 &m, vec3f v) {
    const float *a = m.m;
    return {a[0] * v.x + a[1] * v.y + a[2] * v.z, a[3] * v.x + a[4] * v.y + a[5] * v.z,
            a[6] * v.x + a[7] * v.y + a[8] * v.z};
}

// Reads m by columns, so for a pure rotation it undoes mat3_mul_vec3.
vec3f mat3t_mul_vec3(const mat3 &m, vec3f v) {
    const float *a = m.m;
    return {a[0] * v.x + a[3] * v.y + a[6] * v.z, a[1] * v.x + a[4] * v.y + a[7] * v.z,
            a[2] * v.x + a[5] * v.y + a[8] * v.z};
}

// Because the second argument enters transposed, the plain product x * y is obtained by passing y
// first and the transpose of x second.
mat3 mat3_mul(const mat3 &a, const mat3 &b) {
    mat3 out;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out.m[3 * i + j] = b.m[i] * a.m[j] + b.m[3 + i] * a.m[3 + j] + b.m[6 + i] * a.m[6 + j];
    return out;
}

mat3 mat3_scale(const mat3 &m, float s) {
    mat3 out;
    for (int i = 0; i < 9; ++i) out.m[i] = m.m[i] * s;
    return out;
}

void vec3_rotate_axis(vec3f &v, vec3f k, float cos_angle, float sin_angle) {
    // This is v x k, not k x v, which sets the negative sense: (1, 0, 0) about z with cosine 0 and
    // sine 1 goes to (0, -1, 0).
    vec3f cross = {v.y * k.z - v.z * k.y, v.z * k.x - v.x * k.z, v.x * k.y - v.y * k.x};
    float along = (k.x * v.x + k.y * v.y + k.z * v.z) * (1.0f - cos_angle);
    v = {v.x * cos_angle + cross.x * sin_angle + k.x * along,
         v.y * cos_angle + cross.y * sin_angle + k.y * along,
         v.z * cos_angle + cross.z * sin_angle + k.z * along};
}

void vec3_rotate_by_vector(vec3f &v, vec3f r) {
    float angle = length_of(r);
    // With r zero the axis is zero, the cosine 1 and the sine 0, so v comes back unchanged.
    vec3_rotate_axis(v, fvec3_normalized(r), std::cos(angle), std::sin(angle));
}

void mat3_rotate_axis(mat3 &m, vec3f k, float cos_angle, float sin_angle) {
    for (int c = 0; c < 3; ++c) {
        vec3f column = {m.m[c], m.m[3 + c], m.m[6 + c]};
        vec3_rotate_axis(column, k, cos_angle, sin_angle);
        m.m[c] = column.x;
        m.m[3 + c] = column.y;
        m.m[6 + c] = column.z;
    }
}

void mat3_rotate_by_vector_nz(mat3 &m, vec3f r) {
    float angle = length_of(r);
    if (angle == 0.0f) return;
    mat3_rotate_axis(m, fvec3_normalized(r), std::cos(angle), std::sin(angle));
}

void vec3_normalize_or_x(float v[3]) {
    float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // Written as a negation so that a NaN length also takes the fallback, as does an infinite one.
    if (!(length > 0) || !std::isfinite(length)) {
        v[0] = 1;
        v[1] = v[2] = 0;
        return;
    }
    for (int i = 0; i < 3; ++i) v[i] /= length;
}

float vec3_length(const float v[3]) {
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

void mat3_column(const float m[9], int c, float out[3]) {
    for (int r = 0; r < 3; ++r) out[r] = m[3 * r + c];
}
