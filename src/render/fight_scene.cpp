#include "render/fight_scene.h"

#include "platform/setup_settings.h"
#include "render/fighter_passes.h"
#include "render/shader/sky_and_lights.h"

#include <GL/glew.h>

namespace {

constexpr float GROUND_HALF_SIZE = 100;

} // namespace

// Drawn first after the clear, the ground passes the depth test everywhere: it is drawn
// without one, which spares a software rasterizer reading every sample's depth.
void draw_ground() {
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glColor3fv(GROUND_COLOR);
    const float h = GROUND_HALF_SIZE;
    glBegin(GL_QUADS);
    glNormal3f(0, 0, 1);
    glVertex3f(-h, -h, 0);
    glVertex3f(h, -h, 0);
    glVertex3f(h, h, 0);
    glVertex3f(-h, h, 0);
    glEnd();
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glEnable(GL_LIGHTING);
}

void draw_floor_and_shadows(game_state *state) {
    const int shaded = shaders_active();
    if (shaded)
        setup_lights();
    else
        draw_ground();
    draw_fighter_shadows(state);
    if (!shaded) glFlush();
}
