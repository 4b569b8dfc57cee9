// World points to window points and back, with the current OpenGL viewport, modelview and
// projection matrices. Window points count pixels from the top-left corner: pixel row r of
// the window is the OpenGL window row (viewport height - 1 - r), the same in both
// directions, so a pick ray unprojected from a pixel projects back onto that pixel.
#pragma once

// Projects the world point (x, y, z) into out: the window x, the window y from the top (the
// "height" option - 1 - the OpenGL window y) and the depth. Returns gluProject's status
// (GL_TRUE when the point projects).
int project_to_screen(double x, double y, double z, double out[3]);

// The pick ray through window pixel (x, y): the point at depth 0 into near_point and the
// point at depth 1 into far_point. Returns GL_TRUE when both unproject.
int unproject_ray(int x, int y, double near_point[3], double far_point[3]);
