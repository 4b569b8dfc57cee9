/*
 * Draws the fight without textures: the ground, then the shadows, then the solid shapes.
 * draw_plain_fight_scene runs the passes, draw_fighters and draw_objects choose the colours, and
 * draw_geom_plain turns each physics geom into a call of the matching object drawer. The drawers
 * take the current colour, so it must be set before draw_geom_plain is called.
 */
#include "render/plain_scene.h"

#include "core/content/players.h"
#include "core/sim/ode_util.h"
#include "core/sim/world.h"
#include "render/current_color.h"
#include "render/object_drawers.h"

#include <GL/glew.h>

namespace {

constexpr float GROUND_HALF_SIZE = 100;
// Passed as velocity and spin. It is double so that the calls match the drawers' double forms.
const double ZERO[3] = {0, 0, 0};

void draw_ground() {
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    // The ground leaves no depth behind, so shadows flattened onto the same plane do not fight
    // with it. It must therefore be drawn first.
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
    // Blending and lighting go back on because the object drawers expect them; texturing stays
    // off.
    glEnable(GL_BLEND);
    glEnable(GL_LIGHTING);
}

void draw_fighter(const player_slot *slot, int mode, const float body[3], const float joint[3]) {
    set_current_color_rgb(body[0], body[1], body[2]);
    for (dGeomID geom : slot->body_geoms)
        if (geom) draw_geom_plain(geom, mode);
    set_current_color_rgb(joint[0], joint[1], joint[2]);
    for (dGeomID geom : slot->joint_geoms)
        if (geom) draw_geom_plain(geom, mode);
}

void draw_objects(int mode) {
    for (int i = 0; i < ENV_OBJECT_COUNT; ++i) {
        const env_object *object = get_env_object(i);
        if (!object || !object->geom || !object->record.visible) continue;
        const float *c = object->record.color;
        set_current_color(c[0], c[1], c[2], c[3]);
        draw_geom_plain(object->geom, mode);
    }
}

void draw_fighters(int mode) {
    for (int f = 0; f < FIGHTER_COUNT; ++f) {
        const player_slot *slot = get_player(f);
        if (slot) draw_fighter(slot, mode, FIGHTER_BODY_COLOR[f], FIGHTER_JOINT_COLOR[f]);
    }
}

} // namespace

void draw_plain_fight_scene() {
    if (!get_world()) return;
    draw_ground();
    // The floor covers most of the screen: handing it to the driver now lets a software
    // rasterizer fill it on its own threads while the rest of the frame is still being sent.
    glFlush();
    // Both shadow passes come before the solid ones, so that a shadow is not laid over a body
    // already drawn.
    draw_fighters(DRAW_SHADOW);
    draw_objects(DRAW_SHADOW);
    draw_fighters(DRAW_PLAIN);
    draw_objects(DRAW_PLAIN);
}

void draw_geom_plain(dGeomID geom, int mode) {
    const dReal *position = dGeomGetPosition(geom);
    const dReal *rotation = dGeomGetRotation(geom);
    switch (dGeomGetClass(geom)) {
    case dSphereClass:
        draw_sphere_shape(position, ZERO, ZERO, rotation,
                          static_cast<float>(dGeomSphereGetRadius(geom)), mode, nullptr, nullptr,
                          0);
        break;
    case dBoxClass: {
        dVector3 sides;
        dGeomBoxGetLengths(geom, sides);
        draw_box_shape(position, ZERO, ZERO, rotation, sides, mode, nullptr, nullptr, 0);
        break;
    }
    case dCapsuleClass: {
        dReal radius, length;
        // The engine gives radius before length, while the drawer takes length first. Both measure
        // the length without the caps.
        dGeomCapsuleGetParams(geom, &radius, &length);
        draw_capsule_shape(position, ZERO, ZERO, rotation, static_cast<float>(length),
                           static_cast<float>(radius), mode, nullptr, nullptr, 0);
        break;
    }
    case dGeomTransformClass: {
        // A transform geom carries another geom at an offset. The radius comes from the held
        // sphere, the place from the combined transform; other held shapes are not drawn.
        dGeomID held = held_geom(geom);
        if (!held || dGeomGetClass(held) != dSphereClass) break;
        dVector3 place;
        dMatrix3 combined;
        geom_world_transform(geom, place, combined);
        draw_sphere_shape(place, ZERO, ZERO, combined,
                          static_cast<float>(dGeomSphereGetRadius(held)), mode, nullptr, nullptr,
                          0);
        break;
    }
    default:
        break;
    }
}
