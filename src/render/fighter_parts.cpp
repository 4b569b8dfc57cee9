/*
 * Works out the display colour of a fighter's parts and draws physics geoms, hinge axes and body
 * layouts through the shared object drawers. A part's colour is built in two steps:
 * get_part_colour picks the customised, default or white colour, and get_bodypart_rgb then mixes
 * in the damage. The drawing half reads each shape's size and place, from the physics engine or
 * from a layout, and passes them on. The axis and layout drawings set the current colour before
 * they draw.
 */
#include "render/fighter_parts.h"

#include "core/base/named_colors.h"
#include "core/content/players.h"
#include "core/sim/env_object.h"
#include "core/sim/ode_util.h"
#include "core/state/player_slot.h"
#include "render/current_color.h"
#include "render/markers.h"
#include "render/object_drawers.h"
#include "render/render_resources.h"
#include "render/texture.h"

namespace {

constexpr double ZERO[3] = {0, 0, 0};
// Three rows of four, the layout of ODE's dMatrix3; the fourth value of each row is padding.
constexpr double IDENTITY[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
constexpr float RED[3] = {1, 0, 0};
constexpr float DAMAGE_SHOWN = 0.001f;

constexpr float AXIS_COLOR[4] = {0.4f, 1, 1, 0.8f};
constexpr float AXIS_SPHERE_RADIUS = 0.1f;
constexpr double AXIS_LENGTH = 0.3;

// False as well when the slot has no texture set. The part is not checked here, so the caller must
// pass one in range.
bool part_texture_loaded(int slot, int part) {
    const fighter_textures *textures = get_fighter_textures(slot);
    return textures && texture_is_loaded(textures->part[part]);
}

// The meaning of sides depends on the shape: a box uses all three as lengths, a cylinder takes its
// radius from sides[0] and its length from sides[1], and a sphere reads just its radius from
// sides[0]. An unknown shape draws nothing.
void draw_shape(int shape, const double position[3], const float sides[3]) {
    switch (shape) {
    case SHAPE_BOX: {
        const double lengths[3] = {sides[0], sides[1], sides[2]};
        draw_box_shape(position, ZERO, ZERO, IDENTITY, lengths, DRAW_PLAIN, nullptr, nullptr, 0);
        break;
    }
    case SHAPE_CYLINDER:
        draw_capsule_shape(position, ZERO, ZERO, IDENTITY, sides[1], sides[0], DRAW_PLAIN, nullptr,
                           nullptr, 0);
        break;
    case SHAPE_SPHERE:
        draw_sphere_shape(position, ZERO, ZERO, IDENTITY, sides[0], DRAW_PLAIN, nullptr, nullptr,
                          0);
        break;
    default:
        break;
    }
}

// A geom transform as the sphere it holds, at the combined place and turn.
void draw_held_sphere(dGeomID transform, int kind, texture *image, texture *bump, int sheen) {
    // The radius comes from the held geom, but place and turn come from the transform, which
    // combines its own with those of the geom inside it. An empty transform, or one holding
    // something other than a sphere, is skipped.
    dGeomID held = held_geom(transform);
    if (!held || dGeomGetClass(held) != dSphereClass) return;
    dVector3 place;
    dMatrix3 combined;
    geom_world_transform(transform, place, combined);
    draw_sphere_shape(place, ZERO, ZERO, combined, static_cast<float>(dGeomSphereGetRadius(held)),
                      kind, image, bump, sheen);
}

} // namespace

bool part_takes_fighter_color(int part) {
    return part == 1 || part == 2 || part == 5 || part == 8;
}

void get_part_colour(int slot, int part, float rgb[3]) {
    const player_slot *p = get_player(slot);
    int index = COLOR_NONE;
    // A missing player or a part out of range leaves COLOR_NONE, which ends up white, and keeps
    // the array reads below in bounds.
    if (p && part >= 0 && part < BODY_COUNT) {
        index = p->customs.body_colors[part];
        if (part_takes_fighter_color(part)) {
            // The texture wins even over a customised colour. Part 1 with custom colour 5 gives
            // white with its texture loaded and colour 5 without it; part 3 gives colour 5 either
            // way.
            if (part_texture_loaded(slot, part))
                index = COLOR_NONE;
            else if (index == COLOR_NONE)
                index = p->color_index;
        }
    }
    get_color_rgb(index, rgb);
}

void get_bodypart_rgb(int slot, int part, float rgb[3]) {
    get_part_colour(slot, part, rgb);
    const player_slot *p = get_player(slot);
    if (!p || part < 0 || part >= BODY_COUNT) return;
    const float damage = p->bruise[part];
    if (damage > DAMAGE_SHOWN) {
        // rgb is both the source and the destination of the mix, so the part's colour is copied
        // first and the blend never reads values it has already overwritten. Damage 0.25 moves the
        // colour a quarter of the way to red.
        const float part_rgb[3] = {rgb[0], rgb[1], rgb[2]};
        lerp_color(RED, part_rgb, damage, rgb);
    }
}

void draw_geom_by_class(dGeomID geom, int kind, texture *image, texture *bump, int sheen) {
    // The place is asked only of the classes drawn: a plane has none, and asking it for one
    // would stop the physics engine.
    const int shape = dGeomGetClass(geom);
    if (shape != dSphereClass && shape != dBoxClass && shape != dCapsuleClass) {
        if (shape == dGeomTransformClass) draw_held_sphere(geom, kind, image, bump, sheen);
        return;
    }
    const dReal *position = dGeomGetPosition(geom);
    const dReal *rotation = dGeomGetRotation(geom);
    if (shape == dSphereClass) {
        draw_sphere_shape(position, ZERO, ZERO, rotation,
                          static_cast<float>(dGeomSphereGetRadius(geom)), kind, image, bump, sheen);
    } else if (shape == dBoxClass) {
        dVector3 sides;
        dGeomBoxGetLengths(geom, sides);
        draw_box_shape(position, ZERO, ZERO, rotation, sides, kind, image, bump, sheen);
    } else {
        // ODE returns the radius before the length, while the drawer below takes the length first.
        dReal radius, length;
        dGeomCapsuleGetParams(geom, &radius, &length);
        draw_capsule_shape(position, ZERO, ZERO, rotation, static_cast<float>(length),
                           static_cast<float>(radius), kind, image, bump, sheen);
    }
}

void draw_joint_axis(const env_joint *joint) {
    // The joint must be a hinge, since the anchor and axis are read with ODE's hinge calls.
    if (!joint || !joint->joint) return;
    dVector3 anchor, axis;
    dJointGetHingeAnchor(joint->joint, anchor);
    dJointGetHingeAxis(joint->joint, axis);
    set_current_color(AXIS_COLOR[0], AXIS_COLOR[1], AXIS_COLOR[2], AXIS_COLOR[3]);
    draw_sphere_shape(anchor, ZERO, ZERO, IDENTITY, AXIS_SPHERE_RADIUS, DRAW_PLAIN, nullptr,
                      nullptr, 0);
    const double from[3] = {anchor[0], anchor[1], anchor[2]};
    // ODE gives the hinge axis as a unit vector, so the line is AXIS_LENGTH long: an anchor at (1,
    // 0, 2) with axis (0, 0, 1) ends at (1, 0, 2.3).
    const double to[3] = {anchor[0] + AXIS_LENGTH * axis[0], anchor[1] + AXIS_LENGTH * axis[1],
                          anchor[2] + AXIS_LENGTH * axis[2]};
    draw_line_3d(from, to);
}

void draw_body_layout(const body_def bodies[BODY_COUNT], const joint_def joints[JOINT_COUNT]) {
    // Set once for the whole layout, since draw_shape passes no colour of its own.
    set_color_index(COLOR_GREY);
    for (int j = 0; j < JOINT_COUNT; ++j) {
        const double place[3] = {joints[j].pos[0], joints[j].pos[1], joints[j].pos[2]};
        // Padded to three values because draw_shape expects a full set of sides; a sphere reads
        // the first alone.
        const float radius[3] = {joints[j].radius, 0, 0};
        draw_shape(SHAPE_SPHERE, place, radius);
    }
    for (int i = 0; i < BODY_COUNT; ++i) {
        const double place[3] = {bodies[i].pos[0], bodies[i].pos[1], bodies[i].pos[2]};
        draw_shape(bodies[i].shape, place, bodies[i].sides);
    }
}
