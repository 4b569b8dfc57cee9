/*
 * Scales millionths to doubles for two kinds of input: lists that carry their own length, which is
 * bounded before use, and fixed records of 13 values. Both go through one conversion loop, which
 * relies on its callers for the bounds.
 */
#include "platform/micro_units.h"

namespace {

double from_micro(int32_t value) {
    return value * 1e-6;
}

void convert(const int32_t *values, int count, double *out) {
    for (int i = 0; i < count; ++i) out[i] = from_micro(values[i]);
}

// The one list decoder behind micro_to_vec3 and micro_to_quat.
int micro_to_groups(const int32_t *list, int list_len, int group, double *out, int out_groups) {
    if (!list || !out || list_len < 1 || list[0] < 1 || out_groups < 1) return 0;
    int length = list[0] < list_len ? list[0] : list_len;
    // The length element is not a value, hence the 1 taken off. A length of 8 with groups of three
    // gives 7 / 3 = 2 groups, so six values are converted and the seventh is ignored.
    int groups = (length - 1) / group;
    if (groups > out_groups) groups = out_groups;
    convert(list + 1, groups * group, out);
    return groups;
}

} // namespace

int micro_to_vec3(const int32_t *list, int list_len, double *out, int out_groups) {
    return micro_to_groups(list, list_len, 3, out, out_groups);
}

int micro_to_quat(const int32_t *list, int list_len, double *out, int out_groups) {
    return micro_to_groups(list, list_len, 4, out, out_groups);
}

int decode_body_state(const int32_t *values, int available, double position[3],
                      double quaternion[4], double angular_velocity[3], double linear_velocity[3]) {
    if (!values || available < 13) return 1;
    convert(values, 3, position);
    convert(values + 3, 4, quaternion);
    convert(values + 7, 3, angular_velocity);
    convert(values + 10, 3, linear_velocity);
    return 0;
}
