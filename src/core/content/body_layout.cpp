/*
 * Builds each output row by copying the default row and then scaling the copy, so repeated calls
 * do not accumulate. Arm rows stretch in x from their shoulder, while the other rows keep their x.
 * Place and size are handled separately, and the reach functions decide which rows count as arm
 * for both.
 */
#include "core/content/body_layout.h"

#include "core/content/default_fighter.h"

#include <algorithm>
#include <cmath>

namespace {

// Row numbers in the joint table; the next enum numbers body rows, so NECK and HEAD are both 0 but
// index different tables.
enum { RIGHT_SHOULDER = 5, LEFT_SHOULDER = 8, NECK = 0 };
enum { HEAD = 0, R_HAND = 11, L_HAND = 12, R_FOOT = 19, L_FOOT = 20 };

constexpr float LOWER_Z = 0.05f;    // the whole figure sinks by this much
constexpr float HAND_INSET = 0.05f; // the hands sit this much nearer the body
constexpr float MIN_CAPSULE_LENGTH = 0.01f;

// How each row's x follows the width factor: unchanged, or out from a shoulder.
enum reach { STAYS = 0, FROM_RIGHT, FROM_LEFT };

reach joint_reach(int joint) {
    switch (joint) {
    case 6:
    case 10:
        return FROM_RIGHT;
    case 9:
    case 11:
        return FROM_LEFT;
    default:
        return STAYS;
    }
}

reach body_reach(int body) {
    switch (body) {
    case 6:
    case 7:
    case R_HAND:
        return FROM_RIGHT;
    case 9:
    case 10:
    case L_HAND:
        return FROM_LEFT;
    default:
        return STAYS;
    }
}

// The shoulder x comes from the default table, so the result does not depend on which rows are
// already scaled. With c = 1.5 the right elbow moves from 0.25 to 0.65 + (0.25 - 0.65) * 1.5 =
// 0.05.
float reach_x(reach from, float x, float c) {
    const float right = default_joint_table[RIGHT_SHOULDER].pos[0];
    const float left = default_joint_table[LEFT_SHOULDER].pos[0];
    if (from == FROM_RIGHT) return right + (x - right) * c;
    if (from == FROM_LEFT) return left + (x - left) * c;
    return x;
}

void scale_joint(joint_def &joint, int index, float a, float b, float c) {
    float *p = joint.pos;
    p[0] = reach_x(joint_reach(index), p[0], c);
    // The default figure stands around y = 1; taking that off first makes b stretch it about y =
    // 0.
    p[1] = (p[1] - 1) * b;
    p[2] = index == NECK ? (p[2] - 0.1f) * c - LOWER_Z : p[2] * c - LOWER_Z;
    // The radius grows with the square root of thickness: a = 4 only doubles it.
    joint.radius *= std::sqrt(a);
}

void scale_body_place(body_def &body, int index, float b, float c) {
    float *p = body.pos;
    p[0] = reach_x(body_reach(index), p[0], c);
    if (index == R_HAND) p[0] += HAND_INSET;
    if (index == L_HAND) p[0] -= HAND_INSET;
    p[1] = (p[1] - 1) * b;
    // The head drops by 0.08 before scaling, and the feet ignore c so that they keep their height
    // near the floor.
    if (index == HEAD)
        p[2] = (p[2] - 0.08f) * c - LOWER_Z;
    else if (index == R_FOOT || index == L_FOOT)
        p[2] -= LOWER_Z;
    else
        p[2] = p[2] * c - LOWER_Z;
}

void scale_body_sides(body_def &body, int index, float a, float b, float c) {
    float *s = body.sides;
    switch (body_reach(index)) {
    case FROM_RIGHT:
    case FROM_LEFT:
        // Hands keep their default x size whatever c is; only their distance from the shoulder
        // follows it.
        if (index == R_HAND || index == L_HAND) {
            s[1] *= b;
            s[2] *= a;
        } else {
            s[0] *= c;
            s[1] *= b;
            s[2] *= a;
        }
        break;
    case STAYS:
        if (index == HEAD) break;
        s[0] *= a;
        s[1] *= b;
        s[2] *= index == R_FOOT || index == L_FOOT ? a : c;
        break;
    }
    if (body.shape == SHAPE_CYLINDER) {
        // Starts again from the default sides because s is already scaled. The full length with
        // both caps, 2r + l, follows c, and the thicker caps are taken out of it: a thigh (0.12,
        // 0.3) with a = 1.5 and c = 1 gets radius 0.18 and length 0.54 - 0.36 = 0.18. With a = 3
        // the difference is negative, so the minimum length applies.
        const float r = default_body_table[index].sides[0];
        const float l = default_body_table[index].sides[1];
        s[0] = r * a;
        s[1] = std::max((2 * r + l) * c - 2 * r * a, MIN_CAPSULE_LENGTH);
    }
}

} // namespace

void build_scaled_body_layout(body_def bodies[BODY_COUNT], joint_def joints[JOINT_COUNT], float a,
                              float b, float c) {
    for (int j = 0; j < JOINT_COUNT; ++j) {
        joints[j] = default_joint_table[j];
        scale_joint(joints[j], j, a, b, c);
    }
    for (int i = 0; i < BODY_COUNT; ++i) {
        bodies[i] = default_body_table[i];
        scale_body_place(bodies[i], i, b, c);
        scale_body_sides(bodies[i], i, a, b, c);
    }
}
