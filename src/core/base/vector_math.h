// Three-float vectors and 3 x 3 float matrices for meshes, lights and shadows.
#pragma once

struct vec3f {
    float x, y, z;
};

// Row-major: element (r, c) at m[3 * r + c].
struct mat3 {
    float m[9];
};

// Scales v to unit length and returns the factor used (1 / length, or 0 for a zero vector,
// which stays zero).
float fvec3_normalize(vec3f &v);
// v scaled to unit length; a zero vector stays zero.
vec3f fvec3_normalized(vec3f v);
// Divides v by its length, unless the length is exactly 0 or 1 (then v is left as it is).
void vec3f_normalize(vec3f &v);
vec3f vec3f_normalized(vec3f v);
vec3f vec3f_add(vec3f a, vec3f b);
vec3f vec3f_sub(vec3f a, vec3f b);
float vec3f_dot(vec3f a, vec3f b);
vec3f vec3f_cross(vec3f a, vec3f b);
// Packs a direction into the 0..1 range of a normal or bump texture: 0.5 * unit(v) + 0.5.
void vec3f_pack_normal(vec3f &v);

vec3f mat3_mul_vec3(const mat3 &m, vec3f v);
// The transpose of m times v.
vec3f mat3t_mul_vec3(const mat3 &m, vec3f v);
// The transpose of b times a: element (i, j) = sum over k of b(k, i) * a(k, j).
mat3 mat3_mul(const mat3 &a, const mat3 &b);
mat3 mat3_scale(const mat3 &m, float s);

// Rotates v about the unit axis k by the angle with the given cosine and sine, in the negative
// sense: v cos + (v x k) sin + k (k . v)(1 - cos).
void vec3_rotate_axis(vec3f &v, vec3f k, float cos_angle, float sin_angle);
// Rotates v about r by |r| radians (negative sense); a zero r leaves v as it is.
void vec3_rotate_by_vector(vec3f &v, vec3f r);
// Rotates every column of m as vec3_rotate_axis does.
void mat3_rotate_axis(mat3 &m, vec3f k, float cos_angle, float sin_angle);
// Rotates every column of m about r by |r| radians; does nothing when r is zero.
void mat3_rotate_by_vector_nz(mat3 &m, vec3f r);

// Normalises v in place; a zero-length vector becomes (1, 0, 0).
void vec3_normalize_or_x(float v[3]);
// The length of v.
float vec3_length(const float v[3]);
// Column c of the row-major 3 x 3 matrix m.
void mat3_column(const float m[9], int c, float out[3]);
