/*
 * Converts points between world and window by handing the current OpenGL state to GLU. Both
 * directions read the matrices anew on each call, so they need a current context with the scene's
 * matrices still loaded.
 */
#include "platform/window/projection.h"

#include "platform/options.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace {

struct view_matrices {
    GLint viewport[4];
    GLdouble modelview[16];
    GLdouble projection[16];
};

view_matrices current_matrices() {
    view_matrices m;
    glGetIntegerv(GL_VIEWPORT, m.viewport);
    glGetDoublev(GL_MODELVIEW_MATRIX, m.modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, m.projection);
    return m;
}

} // namespace

int project_to_screen(double x, double y, double z, double out[3]) {
    view_matrices m = current_matrices();
    int status =
        gluProject(x, y, z, m.modelview, m.projection, m.viewport, &out[0], &out[1], &out[2]);
    // OpenGL counts rows from the bottom: with a height of 600, its row 599 becomes row 0. The
    // point is meaningful only when status is GL_TRUE.
    out[1] = option_table[OPT_HEIGHT].value - 1 - out[1];
    return status;
}

int unproject_ray(int x, int y, double near_point[3], double far_point[3]) {
    view_matrices m = current_matrices();
    // The same flip the other way: in a viewport 600 high, y = 0 becomes row 599.
    double gl_y = m.viewport[3] - y - 1;
    int near_ok = gluUnProject(x, gl_y, 0.0, m.modelview, m.projection, m.viewport, &near_point[0],
                               &near_point[1], &near_point[2]);
    int far_ok = gluUnProject(x, gl_y, 1.0, m.modelview, m.projection, m.viewport, &far_point[0],
                              &far_point[1], &far_point[2]);
    return near_ok == GL_TRUE && far_ok == GL_TRUE ? GL_TRUE : GL_FALSE;
}
