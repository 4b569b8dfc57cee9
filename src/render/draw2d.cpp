/*
 * Switches OpenGL into a window-pixel projection and back, and draws plain rectangles and UI
 * images. begin_2d and end_2d must be paired, since each begin leaves a matrix on both the
 * projection and model-view stacks.
 */
#include "render/draw2d.h"

#include "platform/options.h"
#include "render/render_resources.h"
#include "render/texture.h"

#include <GL/glew.h>

namespace {

texture *ui_texture(int index) {
    // The range check comes first, so a bad index gives null and the drawers below skip it.
    return index >= 0 && index < UI_IMAGE_COUNT ? get_ui_image(index)->image : nullptr;
}

} // namespace

void begin_2d() {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, option_table[OPT_WIDTH].value, option_table[OPT_HEIGHT].value, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glEnable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glDisable(GL_CULL_FACE); // y grows downwards: every quad's winding is turned around
}

void end_2d() {
    // The model-view is popped last so that it is also the matrix mode left selected. Lighting and
    // blending stay as they are.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glEnable(GL_CULL_FACE);
}

void draw_rect_2d(float x1, float y1, float x2, float y2) {
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    // Pushes whichever matrix stack is selected, so the mode must be model-view here, as begin_2d
    // and end_2d leave it.
    glPushMatrix();
    glLoadIdentity();
    glBegin(GL_QUADS);
    glVertex2f(x1, y1);
    glVertex2f(x2, y1);
    glVertex2f(x2, y2);
    glVertex2f(x1, y2);
    glEnd();
    glPopMatrix();
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
}

void draw_ui_image(int index, float x, float y) {
    draw_ui_image_scaled(index, x, y, 1);
}

void draw_ui_image_scaled(int index, float x, float y, float factor) {
    if (texture *image = ui_texture(index)) texture_draw_2d(image, x, y, factor, factor);
}

void draw_ui_image_quad(int index, float x, float y, float z, int additive) {
    if (texture *image = ui_texture(index)) texture_draw_quad(image, x, y, z, 1, additive);
}
