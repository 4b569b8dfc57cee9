// The 4 x 4 float matrix of the bump-mapped meshes.
#pragma once

#include "core/base/vector_math.h"

// Column-major: element (r, c) at m[r + 4 * c]; the translation at 12, 13, 14 and the bottom
// row at 3, 7, 11, 15.
struct mat4 {
    float m[16];
};

// The elements in index order 0 to 15.
mat4 mat4_set(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7,
              float m8, float m9, float m10, float m11, float m12, float m13, float m14, float m15);
mat4 mat4_identity();
// The identity with the diagonal (s.x, s.y, s.z, 1).
mat4 mat4_scaling(vec3f s);
// a * b. When an operand's bottom row is (0, 0, 0, 1) its products use those constants, so an
// affine pair costs only the upper 3 x 4 part and keeps the bottom row (0, 0, 0, 1).
mat4 mat4_mul(const mat4 &a, const mat4 &b);
mat4 mat4_scale(const mat4 &a, float s);
// Every element divided by s; a plain copy when s is exactly 0 or 1.
mat4 mat4_divide(const mat4 &a, float s);
// The point (x, y, z, 1) transformed, without the division by w.
vec3f mat4_transform_point(const mat4 &a, float x, float y, float z);
mat4 mat4_transpose(const mat4 &a);
// The adjugate divided by the determinant; the identity when the determinant is 0.
mat4 mat4_inverse(const mat4 &a);
mat4 mat4_inverse_transpose(const mat4 &a);
// In place: a := mat4_inverse_transpose(a).
void mat4_invert_transpose(mat4 &a);
