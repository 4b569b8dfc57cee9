// Vectors of three doubles and 3 x 4 affine transforms: the physics placement of fighters.
#pragma once

struct vec3d {
    double x, y, z;
};

// Three rows of four: a 3 x 3 rotation with the translation in the last column
// (row i holds r_i0, r_i1, r_i2, t_i).
struct affine3x4 {
    double m[3][4];
};

double vec3d_length_xyz(double x, double y, double z);
double vec3d_length(const vec3d &v);
double vec3d_length_sq(const vec3d &v);
// v divided by its length (a zero v gives non-finite components).
vec3d vec3d_normalized(const vec3d &v);
vec3d vec3d_sub(const vec3d &a, const vec3d &b);
// The distance between a and b, or 0 when it is below 5.
double vec3d_distance_min5(const vec3d &a, const vec3d &b);

// a applied after b: the rotations multiplied, b's translation carried through a.
affine3x4 affine_compose(const affine3x4 &a, const affine3x4 &b);

// The point turned by angle radians about the vertical (z) line through centre: its offset
// from the centre in x and y keeps its length and gains angle in polar angle; z stays.
vec3d rotate_point_about_vertical(const vec3d &centre, const vec3d &point, double angle);
