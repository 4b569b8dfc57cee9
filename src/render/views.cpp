/*
 * Sets up the window's perspective, small views onto a point and a square preview projection,
 * sharing one remembered field of view. Preview push and pop must be paired, with the modelview
 * matrix current.
 */
#include "render/views.h"

#include "platform/options.h"

#include <GL/glew.h>
#include <GL/glu.h>

namespace {

double field_of_view = 50;

void perspective(double fov, double aspect) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(fov, aspect, 0.1, 1000);
    glMatrixMode(GL_MODELVIEW);
}

} // namespace

void set_perspective(double fov) {
    field_of_view = fov;
    int width = option_table[OPT_WIDTH].value, height = option_table[OPT_HEIGHT].value;
    // A window without height keeps a square aspect rather than dividing by zero.
    perspective(fov, height > 0 ? static_cast<double>(width) / height : 1.0);
}

void set_view(float x, float y, float width, float height, const float point[3]) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(point[0], point[1] - 3, point[2], point[0], point[1], point[2], 0, 0, 1);
    // GL measures from the bottom: in a window 480 high, y = 100 puts the viewport's lower edge at
    // 380.
    glViewport(static_cast<GLint>(x), static_cast<GLint>(option_table[OPT_HEIGHT].value - y),
               static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void push_preview_projection() {
    glPushMatrix();
    // Bypasses set_perspective so that the remembered angle survives for the pop.
    perspective(50, 1);
}

void pop_preview_projection() {
    // Leaves the modelview stack current, which the matrix pop needs.
    set_perspective(field_of_view);
    glPopMatrix();
    glViewport(0, 0, option_table[OPT_WIDTH].value, option_table[OPT_HEIGHT].value);
}
