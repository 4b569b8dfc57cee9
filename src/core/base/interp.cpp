#include "core/base/interp.h"

float interp_cubic4(float p0, float p1, float p2, float p3, float t) {
    // The fractions are float constants on purpose: the camera path has always been evaluated
    // with these rounded values.
    const float sixth = 0.16666667f, eleven_sixths = 1.8333334f, third = 0.33333334f;
    long double a = p0, b = p1, c = p2, d = p3, x = t;
    long double linear = 3.0L * b - eleven_sixths * a - 1.5L * c + third * d;
    long double square = a - 2.5L * b + 2.0L * c - 0.5L * d;
    long double cube = 0.5L * b - sixth * a - 0.5L * c + sixth * d;
    return static_cast<float>(a + x * linear + x * x * square + x * x * x * cube);
}
