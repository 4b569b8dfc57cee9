// Micro-units: reals carried as signed 32-bit millionths (value x 1e6 truncated toward zero)
// in the binary blocks that follow some match lines.
//
// A micro-unit list is an int32 array whose first element is the list's own length, itself
// included, followed by the values. That length comes from the network, so the decoders
// never trust it: they read no more than the list_len int32 the caller actually holds,
// write no more than the out_groups groups the caller has room for, ignore the values beyond
// them, and read a length below 1 as an empty list.
#pragma once

#include <cstdint>

// Converts the values of a list (x 1e-6) into consecutive doubles, three per group (room
// for 3 * out_groups). Only complete groups are written; returns the number written.
int micro_to_vec3(const int32_t *list, int list_len, double *out, int out_groups);

// The same, four per group (room for 4 * out_groups).
int micro_to_quat(const int32_t *list, int list_len, double *out, int out_groups);

// Converts one moving object's 13 wire values (x 1e-6): 0-2 the position, 3-6 the
// quaternion, 7-9 the angular and 10-12 the linear velocity. Returns 0, or 1 without
// writing anything when fewer than 13 values are available.
int decode_body_state(const int32_t *values, int available, double position[3],
                      double quaternion[4], double angular_velocity[3], double linear_velocity[3]);
