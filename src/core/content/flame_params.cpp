#include "core/content/flame_params.h"

#include <cmath>
#include <cstring>

const flame_param_row flame_param_rows[FLAME_PARAM_COUNT + 1] = {
    {"bodypart", 0, 20, 0, 1, 0},
    {"timestep", 0, 100, 100, 2, 0},
    {"damping", 0, 100, 90, 3, 0},
    {"blend", 0, 1, 0, 4, 0},
    {"sink", 0, 1, 1, 5, 1},
    {"color_r", 0, 255, 20, 6, 1},
    {"color_g", 0, 255, 80, 7, 1},
    {"color_b", 0, 255, 200, 8, 1},
    {"color_a", 0, 255, 255, 9, 1},
    {"color_random", 0, 255, 0, 10, 1},
    {"target_color_r", 0, 255, 10, 11, 1},
    {"target_color_g", 0, 255, 120, 12, 1},
    {"target_color_b", 0, 255, 255, 13, 1},
    {"target_color_a", 0, 255, 255, 14, 1},
    {"target_color_random", 0, 255, 0, 15, 1},
    {"target_color_scale", 0, 100, 0, 16, 2},
    {"age_start", 0, 100, 0, 17, 2},
    {"age_limit", 0, 100, 25, 18, 2},
    {"age_sigma", 0, 200, 0, 19, 2},
    {"emit_scale", 0, 100, 0, 20, 2},
    {"emit_amount", 0, 100, 30, 21, 3},
    {"size", 0, 100, 15, 22, 3},
    {"size_random", 0, 100, 2, 23, 3},
    {"target_size", 0, 100, 0, 24, 3},
    {"target_size_scale", 0, 100, 50, 25, 3},
    {"target_size_random", 0, 100, 0, 26, 4},
    {"random_displace_x", 0, 100, 0, 27, 4},
    {"random_displace_y", 0, 100, 0, 28, 4},
    {"random_displace_z", 0, 100, 0, 29, 4},
    {"random_displace_random", 0, 100, 0, 30, 4},
    {"rotatable", 0, 1, 0, 31, 4},
    {"gravity_x", -100, 100, 0, 32, 4},
    {"gravity_y", -100, 100, 0, 33, 4},
    {"gravity_z", -100, 100, 30, 34, 4},
    {"velocity_x", -100, 100, 0, 35, 4},
    {"velocity_y", -100, 100, 0, 36, 4},
    {"velocity_z", -100, 100, 0, 37, 4},
    {"velocity_random", 0, 100, 0, 38, 5},
    {"orbit", 0, 1, 0, 39, 5},
    {"orbit_bodypart", 0, 20, 0, 40, 5},
    {"orbit_magnitude", 0, 100, 0, 41, 5},
    {"orbit_epsilon", 0, 100, 0, 42, 5},
    {"gravitate", 0, 1, 0, 43, 5},
    {"gravitate_magnitude", 0, 100, 0, 44, 5},
    {"gravitate_epsilon", 0, 100, 0, 45, 5},
    {"gravitate_max_radius", 0, 100, 0, 46, 5},
    {"follow", 0, 1, 0, 47, 5},
    {"follow_magnitude", 0, 100, 0, 48, 5},
    {"follow_epsilon", 0, 100, 0, 49, 5},
    {"sink_body", 0, 1, 0, 50, 5},
    {"sink_body_bodypart", 0, 20, 0, 51, 5},
    {"sink_body_radius", 0, 100, 0, 52, 0},
    {nullptr, 0, 0, 0, 0, 0},
};

namespace {

// How a parameter's value becomes the number the emitter uses; p is the value in hundredths
// (0.01 v) where the form is a power of it.
enum flame_scaling {
    SCALE_AS_IS,         // v
    SCALE_SQUARE,        // p^2
    SCALE_HUNDREDTH,     // 0.01 v
    SCALE_COLOR,         // v / 255
    SCALE_THOUSANDTH,    // 0.001 v
    SCALE_EMIT_SCALE,    // p + 1
    SCALE_EMIT_AMOUNT,   // 30 p^2
    SCALE_TENTH_CUBE,    // 0.1 p^3
    SCALE_ORBIT_EPSILON, // 0.0001 p^2
    SCALE_GRAVITATE,     // 0.01 p^4
    SCALE_GRAVITATE_EPS, // 0.0001 p^4
    SCALE_TENTH,         // 0.1 v
    SCALE_CUBE,          // p^3
};

// The scaling of each parameter, in parameter order.
constexpr flame_scaling scalings[FLAME_PARAM_COUNT] = {
    SCALE_AS_IS,       SCALE_SQUARE,        SCALE_HUNDREDTH,  SCALE_AS_IS,      SCALE_AS_IS,
    SCALE_COLOR,       SCALE_COLOR,         SCALE_COLOR,      SCALE_COLOR,      SCALE_COLOR,
    SCALE_COLOR,       SCALE_COLOR,         SCALE_COLOR,      SCALE_COLOR,      SCALE_COLOR,
    SCALE_THOUSANDTH,  SCALE_AS_IS,         SCALE_AS_IS,      SCALE_HUNDREDTH,  SCALE_EMIT_SCALE,
    SCALE_EMIT_AMOUNT, SCALE_HUNDREDTH,     SCALE_HUNDREDTH,  SCALE_HUNDREDTH,  SCALE_THOUSANDTH,
    SCALE_HUNDREDTH,   SCALE_THOUSANDTH,    SCALE_THOUSANDTH, SCALE_THOUSANDTH, SCALE_THOUSANDTH,
    SCALE_AS_IS,       SCALE_TENTH_CUBE,    SCALE_TENTH_CUBE, SCALE_TENTH_CUBE, SCALE_THOUSANDTH,
    SCALE_THOUSANDTH,  SCALE_THOUSANDTH,    SCALE_THOUSANDTH, SCALE_AS_IS,      SCALE_AS_IS,
    SCALE_SQUARE,      SCALE_ORBIT_EPSILON, SCALE_AS_IS,      SCALE_GRAVITATE,  SCALE_GRAVITATE_EPS,
    SCALE_TENTH,       SCALE_TENTH_CUBE,    SCALE_TENTH_CUBE, SCALE_TENTH_CUBE, SCALE_AS_IS,
    SCALE_AS_IS,       SCALE_CUBE,
};

constexpr float COLOR_STEP = 0.003921569f; // 1 / 255

float scaled(flame_scaling scaling, float v) {
    const float p = 0.01f * v;
    switch (scaling) {
    case SCALE_AS_IS:
        return v;
    case SCALE_SQUARE:
        return p * p;
    case SCALE_HUNDREDTH:
        return p;
    case SCALE_COLOR:
        return v * COLOR_STEP;
    case SCALE_THOUSANDTH:
        return 0.001f * v;
    case SCALE_EMIT_SCALE:
        return p + 1;
    case SCALE_EMIT_AMOUNT:
        return 30 * p * p;
    case SCALE_TENTH_CUBE:
        return 0.1f * p * p * p;
    case SCALE_ORBIT_EPSILON:
        return 0.0001f * p * p;
    case SCALE_GRAVITATE:
        return 0.01f * p * p * p * p;
    case SCALE_GRAVITATE_EPS:
        return 0.0001f * p * p * p * p;
    case SCALE_TENTH:
        return 0.1f * v;
    case SCALE_CUBE:
        return p * p * p;
    }
    return v;
}

// The raw form: v truncated toward zero, within the int32 range.
int32_t truncated(float v) {
    if (v >= 2147483520.0f) return INT32_MAX;
    if (v <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(std::trunc(v));
}

} // namespace

void set_flame_param(flame_record *record, int param, float value) {
    if (param < 0 || param >= FLAME_PARAM_COUNT) return;
    // An infinity or NaN from a file, or a number so large that its scaled form overflows,
    // counts as 0, so every scaled parameter stays finite.
    if (!std::isfinite(value) || !std::isfinite(scaled(scalings[param], value))) value = 0;
    // Held to the row's range, so no value from a file or a server indexes a fighter's
    // bodies out of range or asks the emitter for more than the editor offers.
    const flame_param_row &row = flame_param_rows[param];
    value = std::fmin(std::fmax(value, row.min), row.max);
    record->raw[param] = truncated(value);
    record->scaled[param] = scaled(scalings[param], value);
}

void clear_flame(flame_record *record) {
    std::memset(record, 0, sizeof *record);
}
