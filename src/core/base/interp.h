// Cubic interpolation of the camera path.
#pragma once

// The cubic through (0, p0), (1, p1), (2, p2), (3, p3), evaluated at t in long double.
float interp_cubic4(float p0, float p1, float p2, float p3, float t);
