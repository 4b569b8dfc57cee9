// The built-in fighter that every mod starts from.
#pragma once

#include "core/state/mod_definition.h"

extern const body_def default_body_table[BODY_COUNT + 1];
extern const joint_def default_joint_table[JOINT_COUNT + 1];

// The body each joint's sphere is fixed to, and the order the spheres are made in.
extern const int joint_sphere_body[JOINT_COUNT];
extern const int joint_sphere_order[JOINT_COUNT];
