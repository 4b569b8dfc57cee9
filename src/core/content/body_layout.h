// A scaled copy of the built-in fighter's layout: the body proportions of the RPG mode and
// the scripts' body preview. The default body and joint rows are copied and stretched by
// three factors: a (thickness), b (height) and c (width and reach). Shoulders stay where they
// are and the arms grow outward from them; the figure is lowered by one unit in y and 0.05 in
// z, so factors of 1 give the default layout moved and nothing resized. Main-thread data.
#pragma once

#include "core/state/mod_definition.h"

// Overwrites the 21 body rows and 20 joint rows (their end rows are left alone) with the
// scaled layout.
void build_scaled_body_layout(body_def bodies[BODY_COUNT], joint_def joints[JOINT_COUNT], float a,
                              float b, float c);
