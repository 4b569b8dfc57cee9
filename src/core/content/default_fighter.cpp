#include "core/content/default_fighter.h"

// The built-in fighter: 21 bodies (with their end row) and 20 joints (with theirs). Every
// body is flesh with no rotation, force or thrust and density 0.25; every joint is flesh,
// flag 0, white, density 0.25, and takes the rules' dismember threshold (-1).
// Body columns: id, name, shape, material, pos, rot, sides, alt_sides, flag, ground, colour,
// force, density, thrust frames, thrust.
// clang-format off
const body_def default_body_table[BODY_COUNT + 1] = {
    {0, "head", SHAPE_SPHERE, MATERIAL_FLESH, {1, 0.85f, 2.65f}, {0, 0, 0}, {0.2f, 0, 0}, {0, 0, 0}, 0, 0, {1, 1, 1}, {0, 0, 0}, 0.25f, 0, {0, 0, 0}},
    {1, "breast", SHAPE_BOX, MATERIAL_FLESH, {1, 0.9f, 2.2f}, {0, 0, 0}, {0.2f, 0.1f, 0.3f}, {0, 0, 0}, 0, 0, {1, 1, 1}, {0, 0, 0}, 0.25f, 0, {0, 0, 0}},
    {2, "chest", SHAPE_BOX, MATERIAL_FLESH, {1, 0.9f, 1.95f}, {0, 0, 0}, {0.5f, 0.15f, 0.2f}, {0, 0, 0}, 0, 0, {1, 1, 1}, {0, 0, 0}, 0.25f, 0, {0, 0, 0}},
    {3, "stomach", SHAPE_BOX, MATERIAL_FLESH, {1, 0.95f, 1.75f}, {0, 0, 0}, {0.35f, 0.15f, 0.2f}, {0, 0, 0}, 0, 0, {1, 1, 1}, {0, 0, 0}, 0.25f, 0, {0, 0, 0}},
    {4, "groin", SHAPE_BOX, MATERIAL_FLESH, {1, 1, 1.55f}, {0, 0, 0}, {0.2f, 0.15f, 0.2f}, {0, 0, 0}, 0, 0, {1, 1, 1}, {0, 0, 0}, 0.25f, 0, {0, 0, 0}},
    {5, "r_pecs", SHAPE_BOX, MATERIAL_FLESH, {0.75f, 0.9f, 2.15f}, {0, 0, 0}, {0.2f, 0.15f, 0.2f}, {0, 0, 0}, 0, 0, {1, 1, 1}, {0, 0, 0}, 0.25f, 0, {0, 0, 0}},
    {6, "r_biceps", SHAPE_BOX, MATERIAL_FLESH, {0.45f, 0.9f, 2.3f}, {0, 0, 0}, {0.4f, 0.2f, 0.2f}, {0, 0, 0}, 0, 0, {1, 1, 1}, {0, 0, 0}, 0.25f, 0, {0, 0, 0}},
    {7, "r_triceps", SHAPE_BOX, MATERIAL_FLESH, {0.05f, 0.9f, 2.3f}, {0, 0, 0}, {0.4f, 0.1f, 0.1f}, {0, 0, 0}, 0, 0, {1, 1, 1}, {0, 0, 0}, 0.25f, 0, {0, 0, 0}},
    {8, "l_pecs", SHAPE_BOX, MATERIAL_FLESH, {1.25f, 0.9f, 2.15f}, {0, 0, 0}, {0.2f, 0.15f, 0.2f}, {0, 0, 0}, 0, 0, {1, 1, 1}, {0, 0, 0}, 0.25f, 0, {0, 0, 0}},
    {9, "l_biceps", SHAPE_BOX, MATERIAL_FLESH, {1.55f, 0.9f, 2.3f}, {0, 0, 0}, {0.4f, 0.2f, 0.2f}, {0, 0, 0}, 0, 0, {1, 1, 1}, {0, 0, 0}, 0.25f, 0, {0, 0, 0}},
    {10, "l_triceps", SHAPE_BOX, MATERIAL_FLESH, {1.95f, 0.9f, 2.3f}, {0, 0, 0}, {0.4f, 0.1f, 0.1f}, {0, 0, 0}, 0, 0, {1, 1, 1}, {0, 0, 0}, 0.25f, 0, {0, 0, 0}},
    {11, "r_hand", SHAPE_BOX, MATERIAL_FLESH, {-0.35f, 0.85f, 2.3f}, {0, 0, 0}, {0.22f, 0.22f, 0.22f}, {0.3f, 0.1f, 0.15f}, 1, 1, {0.95f, 0.8f, 0.8f}, {0, 0, 0}, 0.25f, 0, {0, 0, 0}},
    {12, "l_hand", SHAPE_BOX, MATERIAL_FLESH, {2.35f, 0.85f, 2.3f}, {0, 0, 0}, {0.22f, 0.22f, 0.22f}, {0.3f, 0.1f, 0.15f}, 1, 1, {0.95f, 0.8f, 0.8f}, {0, 0, 0}, 0.25f, 0, {0, 0, 0}},
    {13, "r_butt", SHAPE_BOX, MATERIAL_FLESH, {0.8f, 1, 1.45f}, {0, 0, 0}, {0.1f, 0.1f, 0.1f}, {0, 0, 0}, 0, 0, {1, 1, 1}, {0, 0, 0}, 0.25f, 0, {0, 0, 0}},
    {14, "l_butt", SHAPE_BOX, MATERIAL_FLESH, {1.2f, 1, 1.45f}, {0, 0, 0}, {0.1f, 0.1f, 0.1f}, {0, 0, 0}, 0, 0, {1, 1, 1}, {0, 0, 0}, 0.25f, 0, {0, 0, 0}},
    {15, "r_thigh", SHAPE_CYLINDER, MATERIAL_FLESH, {0.8f, 1, 1.1f}, {0, 0, 0}, {0.12f, 0.3f, 0}, {0, 0, 0}, 0, 0, {1, 1, 1}, {0, 0, 0}, 0.25f, 0, {0, 0, 0}},
    {16, "l_thigh", SHAPE_CYLINDER, MATERIAL_FLESH, {1.2f, 1, 1.1f}, {0, 0, 0}, {0.12f, 0.3f, 0.2f}, {0, 0, 0}, 0, 0, {1, 1, 1}, {0, 0, 0}, 0.25f, 0, {0, 0, 0}},
    {17, "l_leg", SHAPE_CYLINDER, MATERIAL_FLESH, {1.2f, 1, 0.5f}, {0, 0, 0}, {0.13f, 0.3f, 0}, {0, 0, 0}, 0, 0, {1, 1, 1}, {0, 0, 0}, 0.25f, 0, {0, 0, 0}},
    {18, "r_leg", SHAPE_CYLINDER, MATERIAL_FLESH, {0.8f, 1, 0.5f}, {0, 0, 0}, {0.13f, 0.3f, 0}, {0, 0, 0}, 0, 0, {1, 1, 1}, {0, 0, 0}, 0.25f, 0, {0, 0, 0}},
    {19, "r_foot", SHAPE_BOX, MATERIAL_FLESH, {0.8f, 0.9f, 0.1f}, {0, 0, 0}, {0.2f, 0.5f, 0.08f}, {0, 0, 0}, 0, 1, {0.95f, 0.8f, 0.8f}, {0, 0, 0}, 0.25f, 0, {0, 0, 0}},
    {20, "l_foot", SHAPE_BOX, MATERIAL_FLESH, {1.2f, 0.9f, 0.1f}, {0, 0, 0}, {0.2f, 0.5f, 0.08f}, {0, 0, 0}, 0, 1, {0.95f, 0.8f, 0.8f}, {0, 0, 0}, 0.25f, 0, {0, 0, 0}},
    {BODY_COUNT, "", -1, 0, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0, 0, {0, 0, 0}, {0, 0, 0}, 0, 0, {0, 0, 0}},
};
// clang-format on

// Joint columns: id, name, anchor, axis, body 1, body 2, sphere radius, range (high, low),
// strength, velocity, fractured range (high, low), last, material, colour, flag, density,
// dismember threshold.
// clang-format off
const joint_def default_joint_table[JOINT_COUNT + 1] = {
    {0, "neck", {1, 0.9f, 2.5f}, {1, 0, 0}, 1, 0, 0.11f, {0.5f, -0.5f}, 1, 50, {2.4f, -1}, 0, MATERIAL_FLESH, {1, 1, 1}, 0, 0.25f, -1},
    {1, "chest", {1, 0.9f, 2.05f}, {0, 0, 1}, 1, 2, 0.18f, {1, -1}, 4, 20, {1.3f, -1.3f}, 1, MATERIAL_FLESH, {1, 1, 1}, 0, 0.25f, -1},
    {2, "lumbar", {1, 0.95f, 1.85f}, {0, 1, 0}, 2, 3, 0.16f, {0.5f, -0.5f}, 3, 5, {1.8f, -1.8f}, 1, MATERIAL_FLESH, {1, 1, 1}, 0, 0.25f, -1},
    {3, "abs", {1, 1, 1.65f}, {1, 0, 0}, 4, 3, 0.14f, {0.4f, -0.6f}, 3, 5, {1.8f, -0.8f}, 0, MATERIAL_FLESH, {1, 1, 1}, 0, 0.25f, -1},
    {4, "r_pecs", {0.85f, 0.85f, 2.2f}, {0, 0, 1}, 5, 1, 0.18f, {1.5f, -0.7f}, 3, 15, {1.5f, -1.3f}, 0, MATERIAL_FLESH, {1, 1, 1}, 0, 0.25f, -1},
    {5, "r_shoulder", {0.65f, 0.9f, 2.3f}, {0, 1, 0}, 6, 5, 0.18f, {1.2f, -1.2f}, 4, 20, {1.5f, -1.3f}, 0, MATERIAL_FLESH, {1, 1, 1}, 0, 0.25f, -1},
    {6, "r_elbow", {0.25f, 0.9f, 2.3f}, {0, 0, 1}, 7, 6, 0.16f, {2.3f, 0.05f}, 2, 40, {2.3f, -1.5f}, 1, MATERIAL_FLESH, {1, 1, 1}, 0, 0.25f, -1},
    {7, "l_pecs", {1.15f, 0.85f, 2.2f}, {0, 0, 1}, 1, 8, 0.18f, {1.5f, -0.7f}, 3, 15, {1.5f, -1.3f}, 0, MATERIAL_FLESH, {1, 1, 1}, 0, 0.25f, -1},
    {8, "l_shoulder", {1.35f, 0.9f, 2.3f}, {0, 1, 0}, 8, 9, 0.18f, {1.2f, -1.2f}, 4, 20, {1.5f, -1.3f}, 0, MATERIAL_FLESH, {1, 1, 1}, 0, 0.25f, -1},
    {9, "l_elbow", {1.75f, 0.9f, 2.3f}, {0, 0, 1}, 9, 10, 0.16f, {2.3f, 0.05f}, 2, 40, {2.3f, -1.5f}, 1, MATERIAL_FLESH, {1, 1, 1}, 0, 0.25f, -1},
    {10, "r_wrist", {-0.2f, 0.9f, 2.3f}, {0, 0, 1}, 11, 7, 0.11f, {2, -0.3f}, 2, 60, {2, -2}, 0, MATERIAL_FLESH, {1, 1, 1}, 0, 0.25f, -1},
    {11, "l_wrist", {2.2f, 0.9f, 2.3f}, {0, 0, 1}, 10, 12, 0.11f, {2, -0.3f}, 2, 60, {2, -2}, 0, MATERIAL_FLESH, {1, 1, 1}, 0, 0.25f, -1},
    {12, "r_glute", {0.9f, 1.1f, 1.51f}, {0, 1, 0}, 13, 4, 0.16f, {1.2f, -0.2f}, 4, 10, {1.9f, -0.2f}, 1, MATERIAL_FLESH, {1, 1, 1}, 0, 0.25f, -1},
    {13, "l_glute", {1.1f, 1.1f, 1.51f}, {0, 1, 0}, 4, 14, 0.16f, {1.2f, -0.2f}, 4, 10, {1.9f, -0.2f}, 1, MATERIAL_FLESH, {1, 1, 1}, 0, 0.25f, -1},
    {14, "r_hip", {0.79f, 1, 1.4f}, {1, 0, 0}, 15, 13, 0.16f, {1, -1.8f}, 2, 12, {1.8f, -1.8f}, 0, MATERIAL_FLESH, {1, 1, 1}, 0, 0.25f, -1},
    {15, "l_hip", {1.21f, 1, 1.4f}, {1, 0, 0}, 16, 14, 0.16f, {1, -1.8f}, 2, 12, {1.8f, -1.8f}, 0, MATERIAL_FLESH, {1, 1, 1}, 0, 0.25f, -1},
    {16, "r_knee", {0.8f, 1, 0.8f}, {1, 0, 0}, 18, 15, 0.14f, {2.3f, 0}, 4, 40, {2.3f, -1.8f}, 1, MATERIAL_FLESH, {1, 1, 1}, 0, 0.25f, -1},
    {17, "l_knee", {1.2f, 1, 0.8f}, {1, 0, 0}, 17, 16, 0.14f, {2.3f, 0}, 4, 40, {2.3f, -1.8f}, 1, MATERIAL_FLESH, {1, 1, 1}, 0, 0.25f, -1},
    {18, "r_ankle", {0.8f, 1.05f, 0.25f}, {1, 0, 0}, 19, 18, 0.11f, {1.1f, -0.3f}, 1, 8, {2.5f, -0.7f}, 0, MATERIAL_FLESH, {1, 1, 1}, 0, 0.25f, -1},
    {19, "l_ankle", {1.2f, 1.05f, 0.25f}, {1, 0, 0}, 20, 17, 0.11f, {1.1f, -0.3f}, 1, 8, {2.5f, -0.7f}, 0, MATERIAL_FLESH, {1, 1, 1}, 0, 0.25f, -1},
    {JOINT_COUNT, "", {0, 0, 0}, {0, 0, 0}, 0, 0, 0, {0, 0}, 0, 0, {0, 0}, 0, 0, {0, 0, 0}, 0, 0, -1},
};
// clang-format on

// The joint sphere of each joint is fixed to this body.
const int joint_sphere_body[JOINT_COUNT] = {0,  1,  2,  3,  5,  6,  7,  8,  9,  10,
                                            11, 12, 13, 14, 15, 16, 15, 16, 18, 17};

// The order in which the joint spheres are made.
const int joint_sphere_order[JOINT_COUNT] = {0,  1,  2, 3, 13, 12, 15, 14, 18, 19,
                                             16, 17, 7, 4, 8,  5,  9,  6,  11, 10};
