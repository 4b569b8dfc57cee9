#include "core/base/vec3d.h"

#include <cmath>

double vec3d_length_xyz(double x, double y, double z) {
    return std::sqrt(x * x + y * y + z * z);
}

double vec3d_length(const vec3d &v) {
    return vec3d_length_xyz(v.x, v.y, v.z);
}

double vec3d_length_sq(const vec3d &v) {
    return v.x * v.x + v.y * v.y + v.z * v.z;
}

vec3d vec3d_normalized(const vec3d &v) {
    double length = vec3d_length(v);
    return {v.x / length, v.y / length, v.z / length};
}

vec3d vec3d_sub(const vec3d &a, const vec3d &b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

double vec3d_distance_min5(const vec3d &a, const vec3d &b) {
    double distance = vec3d_length(vec3d_sub(a, b));
    return distance < 5.0 ? 0.0 : distance;
}

affine3x4 affine_compose(const affine3x4 &a, const affine3x4 &b) {
    affine3x4 out;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j)
            out.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
        out.m[i][3] += a.m[i][3];
    }
    return out;
}

vec3d rotate_point_about_vertical(const vec3d &centre, const vec3d &point, double angle) {
    double dx = point.x - centre.x, dy = point.y - centre.y;
    if (dx == 0.0 && dy == 0.0) return point;
    // atan2 gives the polar angle in every quadrant, also for dx = 0 (either sign of zero),
    // where a plain atan(dy / dx) would depend on the sign of the zero it divides by.
    double phi = std::atan2(dy, dx);
    double r = vec3d_length_xyz(dx, dy, 0.0);
    return {centre.x + r * std::cos(phi + angle), centre.y + r * std::sin(phi + angle), point.z};
}
