// The script functions of the world around the fighters: the environment objects of the
// loaded mod, the blood drops and the room's information in online play; one row each in
// object_functions.
//
// An object index lies in 0..15 ("index out of range\n"); an index whose object was not built
// raises "Environment object does not exist\n" (some readers spell it without the line feed).
// Each setter writes the object's row of the live mod definition, the object of the fighters'
// space and its ghost copy, and both geoms or bodies where the value has a physics form. Only
// sizes and masses that are positive, finite and within the world's bounds reach the engine
// (anything else raises its error and changes nothing); positions, angles, forces and bounces
// that are not finite, or positions beyond the world's extent, change nothing. A blood drop
// index lies in 0..255 ("blood index out of range"). Main thread only, inside a script chunk or
// a hook call.
#pragma once

#include "script/script_function.h"

// The rows, ending at a null row.
extern const script_function object_functions[];
