/*
 * Draws the scene's markers directly with fixed-function OpenGL: state is switched, a few vertices
 * or a display list are sent, and then the state is put back. Matrix changes are bracketed by push
 * and pop, so the caller's modelview survives a marker. The blood sprites share state across
 * calls: begin_billboards saves the view in billboard, begin_blood_sprites sets texturing and the
 * alpha test, draw_blood_sprite reads the saved view, and end_blood_sprites undoes the setup. That
 * order matters, because lighting switched off by begin_billboards comes back on only in
 * end_blood_sprites.
 */
#include "render/markers.h"

#include "core/base/float_copy.h"
#include "platform/setup_settings.h"
#include "render/current_color.h"
#include "render/render_resources.h"
#include "render/scene.h"
#include "render/shader/render_targets.h"
#include "render/texture.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <cmath>

namespace {

constexpr float PI = 3.14159265358979f;
const float IDENTITY_ROWS[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};

// The modelview as begin_billboards last read it, column by column; identity until then. It goes
// stale when the camera moves.
GLfloat billboard[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

void set_ring_blend(int additive) {
    glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
}

} // namespace

void draw_square_marker(float x, float y, float z, int, float border, float size) {
    const float h = size / 2;
    if (shaders_active()) {
        draw_square_frame(x, y, z, h, border);
        return;
    }
    begin_material();
    glColor4fv(get_current_color());
    glDisable(GL_LIGHTING);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The first corner is repeated as the fifth, so that k + 1 needs no wrap on the last side.
    const float corners[5][2] = {
        {x - h, y - h}, {x + h, y - h}, {x + h, y + h}, {x - h, y + h}, {x - h, y - h}};
    glBegin(GL_LINES);
    for (int k = 0; k < 4; ++k) {
        glVertex3f(corners[k][0], corners[k][1], z);
        glVertex3f(corners[k + 1][0], corners[k + 1][1], z);
    }
    glEnd();
    glEnable(GL_LIGHTING);
}

void draw_ring(float x, float y, float inner, float outer, int slices, int loops, float start,
               float sweep, int additive) {
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glPushMatrix();
    // Dropping the view makes x and y plain projection coordinates; the pop brings the view back.
    glLoadIdentity();
    glTranslatef(x, y, 0);
    const float *c = get_current_color();
    set_material(c[0], c[1], c[2], c[3]);
    set_ring_blend(additive);
    if (GLUquadric *q = get_quadric(1))
        gluPartialDisk(q, inner, outer, slices, loops, start, sweep);
    glPopMatrix();
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_CULL_FACE);
}

void draw_flat_ring_textured(const float centre[3], float first_radius, float second_radius, int,
                             int, float, float, int additive, texture *image) {
    glDisable(GL_CULL_FACE);
    push_body_transform(centre, IDENTITY_ROWS);
    const float *c = get_current_color();
    if (shaders_active()) {
        set_material(c[0], c[1], c[2], c[3]);
    } else {
        glDisable(GL_LIGHTING);
        glColor4fv(c);
    }
    set_ring_blend(additive);
    glRotatef(90, 0, 0, 1);
    if (image) {
        glBindTexture(GL_TEXTURE_2D, texture_gl_name(image));
        glEnable(GL_TEXTURE_2D);
    } else {
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glBegin(GL_QUAD_STRIP);
    // The 33 pairs of points make 32 segments: k = 32 gives an angle of 2 PI and closes the ring
    // on its first pair. The first texture coordinate grows by a half per step, from 0 to 16, so
    // two segments span one image width.
    for (int k = 0; k <= 32; ++k) {
        float a = k * PI / 16, s = std::sin(a), co = std::cos(a);
        glTexCoord2f(k / 2.0f, 1);
        glVertex3f(s * first_radius, co * first_radius, 0);
        glTexCoord2f(k / 2.0f, 0);
        glVertex3f(s * second_radius, co * second_radius, 0);
    }
    glEnd();
    glPopMatrix();
    glDisable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
}

void draw_flat_ring(const float centre[3], float first_radius, float second_radius, int slices,
                    int loops, float start, float sweep, int additive) {
    draw_flat_ring_textured(centre, first_radius, second_radius, slices, loops, start, sweep,
                            additive, nullptr);
}

void draw_line_3d(const double from[3], const double to[3]) {
    begin_material();
    const float *c = get_current_color();
    // Three components set alpha to 1, so the cached colour's alpha has no effect on the line.
    glColor3f(c[0], c[1], c[2]);
    glDisable(GL_LIGHTING);
    glBegin(GL_LINES);
    glVertex3dv(from);
    glVertex3dv(to);
    glEnd();
    glEnable(GL_LIGHTING);
}

void draw_indicator(const double position[3], const double rotation[12], const float axis[3],
                    float angle, float distance) {
    push_body_transform(floats<3>(position).v, floats<12>(rotation).v);
    // The arc lies in the local xy plane. An x axis turns the plane's normal onto x, a y axis onto
    // -y, and otherwise it stays on z; the first nonzero component decides, whatever its sign.
    if (axis[0] != 0)
        glRotatef(90, 0, 1, 0);
    else if (axis[1] != 0)
        glRotatef(90, 1, 0, 0);
    // Without depth writes the overlapping quads cannot hide one another.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    texture *image = get_ui_image(UI_INDICATOR)->image;
    for (int k = 10; k >= 1; --k) {
        glPushMatrix();
        // With angle 0 the quads run from 150 degrees at k = 10 down to 15 degrees at k = 1.
        glRotatef(150 - 15.0f * (10 - k) + angle, 0, 0, 1);
        glTranslatef(distance, 0, 0);
        GLfloat m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        // Resetting the rotation part while keeping the translation turns the quad to the viewer
        // at its place on the arc.
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 3; ++row) m[column * 4 + row] = column == row ? 1.0f : 0.0f;
        m[12] += k * 0.005f;
        glLoadMatrixf(m);
        // White, not the cached colour; alpha falls from 1 at k = 10 to 0.1 at k = 1.
        glColor4f(1, 1, 1, 0.1f * k);
        if (image) texture_draw_quad(image, 0, 0, 0, k * 0.005f, 0);
        glPopMatrix();
    }
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glPopMatrix();
}

void begin_billboards() {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_TRUE);
    begin_material();
    glDisable(GL_LIGHTING);
    glGetFloatv(GL_MODELVIEW_MATRIX, billboard);
}

void begin_blood_sprites() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Fragments with an alpha of a half or less are dropped and so write no depth either.
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.5f);
    glShadeModel(GL_FLAT);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, disc_texture());
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    // draw_blood_sprite pushes and scales the current matrix stack, so the modelview must be
    // selected again here.
    glMatrixMode(GL_MODELVIEW);
}

void draw_blood_sprite(const double position[3], float size) {
    // The saved modelview's columns taken as rows undo its rotation: the sprite faces the
    // viewer.
    push_body_transform(floats<3>(position).v, billboard);
    glColor4fv(get_current_color());
    glScalef(size, size, size);
    glCallList(display_list(shaders_active() ? LIST_OCTAGON_DISC : LIST_QUAD));
    glPopMatrix();
}

// Pops the texture matrix pushed by begin_blood_sprites, so the two must be paired. Blending and
// flat shading stay as that call set them.
void end_blood_sprites() {
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
}
