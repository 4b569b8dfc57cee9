#include "render/fight_scene.h"

#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "render/fighter_passes.h"

#include <GL/glew.h>

namespace {

constexpr float GROUND_HALF_SIZE = 100;

} // namespace

void draw_ground() {
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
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
    glEnable(GL_BLEND);
    glEnable(GL_LIGHTING);
}

void draw_fight_scene() {
    if (!get_world()) return;
    draw_ground();
    // The floor covers most of the screen: handing it to the driver now lets a software
    // rasterizer fill it on its own threads while the rest of the frame is still being sent.
    glFlush();
    game_state *state = get_game_state();
    draw_fighter_shadows(state);
    draw_fighters(state);
    draw_ghosts(state);
}
