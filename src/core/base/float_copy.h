// Float copies of the physics engine's doubles, for the drawers and the camera, which work in
// floats: floats<3>(position).v is a temporary that lives to the end of the full expression.
#pragma once

template <int N> struct floats {
    float v[N];
    explicit floats(const double *in) {
        for (int i = 0; i < N; ++i) v[i] = static_cast<float>(in[i]);
    }
};
