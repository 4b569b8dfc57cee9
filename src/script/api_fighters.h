// The script functions that read and change the fighters: bodies and joints (state,
// geometry, forces), dismemberment and fracture, the grips, the RPG values and the
// customisation colours; one row each in fighter_functions. Each checks the count and kinds
// of the arguments it reads first (its usage text), then its indices: a player in
// 0..players-1, a body in 0..20, a joint in 0..19, a hand 11 or 12, a colour 0..124, each
// refused with its short message. Forces and torques reach the engine only when finite.
// Main thread only, inside a script chunk or a hook call.
#pragma once

#include "script/script_function.h"

// The rows, ending at a null row.
extern const script_function fighter_functions[];
