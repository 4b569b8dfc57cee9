/*
 * Builds, multiplies, transposes and inverts column-major 4 x 4 float matrices, returning new
 * values, so an operand can also be the target of the assignment. Multiplication looks at the
 * bottom rows of both operands and picks one of four product instances. The inverse gathers
 * cofactors into an adjugate and leaves the scaling by the determinant to mat4_divide; the inverse
 * transpose chains the inverse and the transpose. No function keeps state between calls.
 */
#include "core/base/mat4.h"

// The first four arguments are column 0, not row 0, so a translation goes in as m12, m13 and m14.
mat4 mat4_set(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7,
              float m8, float m9, float m10, float m11, float m12, float m13, float m14,
              float m15) {
    return {{m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15}};
}

mat4 mat4_identity() {
    return mat4_scaling({1.0f, 1.0f, 1.0f});
}

mat4 mat4_scaling(vec3f s) {
    return {{s.x, 0, 0, 0, 0, s.y, 0, 0, 0, 0, s.z, 0, 0, 0, 0, 1}};
}

namespace {

// The comparison is exact: a bottom row off by the least rounding takes the general product, which
// uses its real values.
bool has_affine_bottom_row(const mat4 &a) {
    return a.m[3] == 0.0f && a.m[7] == 0.0f && a.m[11] == 0.0f && a.m[15] == 1.0f;
}

} // namespace

// The product with the bottom row of each operand flagged affine taken as the constants
// (0, 0, 0, 1): an affine b drops the k = 3 terms (adding a's last column to the last column
// instead), an affine a makes the result's bottom row b's bottom row. Each case is its own
// instance, so it carries only its own work.
template <bool a_affine, bool b_affine> static mat4 product(const mat4 &a, const mat4 &b) {
    const float *x = a.m;
    mat4 out;
    for (int c = 0; c < 4; ++c) {
        const float *column = b.m + 4 * c;
        float *o = out.m + 4 * c;
        for (int r = 0; r < 4; ++r)
            o[r] = x[r] * column[0] + x[r + 4] * column[1] + x[r + 8] * column[2];
        // With b affine, columns 0 to 2 take nothing from a's translation and column 3 takes it
        // once: translations by 1 and 2 along x give o[0] = 1 * 2 + 1 = 3.
        if (!b_affine)
            for (int r = 0; r < 4; ++r) o[r] += x[r + 12] * column[3];
        else if (c == 3)
            for (int r = 0; r < 4; ++r) o[r] += x[r + 12];
        // Row 3 goes along in the same four-wide arithmetic, then takes b's value.
        if (a_affine) o[3] = column[3];
    }
    return out;
}

mat4 mat4_mul(const mat4 &a, const mat4 &b) {
    bool a_affine = has_affine_bottom_row(a), b_affine = has_affine_bottom_row(b);
    if (a_affine && b_affine) return product<true, true>(a, b);
    if (a_affine) return product<true, false>(a, b);
    if (b_affine) return product<false, true>(a, b);
    return product<false, false>(a, b);
}

// Scales all 16 elements, m[15] too: an affine matrix scaled by 2 ends with m[15] = 2 and no
// longer counts as affine in mat4_mul.
mat4 mat4_scale(const mat4 &a, float s) {
    mat4 out;
    for (int i = 0; i < 16; ++i) out.m[i] = a.m[i] * s;
    return out;
}

mat4 mat4_divide(const mat4 &a, float s) {
    // Dividing by 0 would fill the result with infinities and NaNs.
    if (s == 0.0f || s == 1.0f) return a;
    mat4 out;
    for (int i = 0; i < 16; ++i) out.m[i] = a.m[i] / s;
    return out;
}

vec3f mat4_transform_point(const mat4 &a, float x, float y, float z) {
    const float *m = a.m;
    return {m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
            m[2] * x + m[6] * y + m[10] * z + m[14]};
}

mat4 mat4_transpose(const mat4 &a) {
    mat4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.m[r + 4 * c] = a.m[c + 4 * r];
    return out;
}

mat4 mat4_inverse(const mat4 &a) {
    const float *m = a.m;
    mat4 adj;
    float *v = adj.m;
    // The cofactors, transposed into place (Laplace expansion by 2 x 2 minors).
    v[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
           m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    // v[r + 4 * c] is the cofactor of a's element (c, r), negative where r + c is odd. Here that
    // element is m[1], so nothing from column 0 (m[0] to m[3]) or row 1 (m[1], m[5], m[9], m[13])
    // appears.
    v[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] -
           m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    v[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
           m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    v[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] -
            m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    v[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] -
           m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    v[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
           m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    v[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
           m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    v[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
            m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    v[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
           m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    v[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
           m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    v[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
            m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    v[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
            m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    v[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
           m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    v[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
           m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    v[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
            m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    v[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
            m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // Column 0 of a times row 0 of the adjugate, which reuses the cofactors. For the diagonal (2,
    // 4, 5, 1), v[0] = 20 gives 2 * 20 = 40, and the inverse's element 0 is 20 / 40 = 0.5.
    float determinant = m[0] * v[0] + m[1] * v[4] + m[2] * v[8] + m[3] * v[12];
    if (determinant == 0.0f) return mat4_identity();
    return mat4_divide(adj, determinant);
}

// The inverse's translation lands in the bottom row: for a translation by 1 along x, m[3] is -1.
// mat4_transform_point does not read that row, but mat4_mul does.
mat4 mat4_inverse_transpose(const mat4 &a) {
    return mat4_transpose(mat4_inverse(a));
}

void mat4_invert_transpose(mat4 &a) {
    a = mat4_inverse_transpose(a);
}
