/*
 * Adds drag, measures contacts and turns bodies through the engine's own handles, keeping no state
 * between calls. The part for geom transforms rests on held_geom, which tells a wrapper from a
 * plain geom. geom_world_transform uses it to compose the two poses, and rotate_body_about_geom
 * compares that result before and after a turn.
 */
#include "core/sim/ode_util.h"

#include "core/base/vec3d.h"

// Geom transforms are deprecated in the engine but still supported; the fighters' joint
// spheres sit in them, and only this file touches them.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

bool mass_fits(const dMass &mass) {
    // The inertia matrix is stored as rows of four values, so 0, 5 and 10 are its diagonal.
    return within_bounds(mass.mass, MOD_MASS_MIN, MOD_MASS_LIMIT) &&
           within_bound(mass.I[0], MOD_INERTIA_LIMIT) &&
           within_bound(mass.I[5], MOD_INERTIA_LIMIT) &&
           within_bound(mass.I[10], MOD_INERTIA_LIMIT);
}

void apply_drag(dBodyID body, const dReal *linear_velocity, const dReal *angular_velocity, double a,
                double b) {
    dMass mass;
    dBodyGetMass(body, &mass);
    double m = mass.mass;
    const dReal *v = linear_velocity, *w = angular_velocity;
    // The engine clears added forces after each step, so drag has to be added again for every step
    // it should act on.
    dBodyAddForce(body, -a * m * v[0], -a * m * v[1], -a * m * v[2]);
    dBodyAddTorque(body, -b * m * w[0] * w[0] * w[0], -b * m * w[1] * w[1] * w[1],
                   -b * m * w[2] * w[2] * w[2]);
}

void apply_default_drag(dBodyID body, const dReal *linear_velocity, const dReal *angular_velocity) {
    apply_drag(body, linear_velocity, angular_velocity, 0.001, 0.00001);
}

double geom_distance_sq(dGeomID a, dGeomID b, double x, double y, double z) {
    dContactGeom contact;
    // One contact is asked for, so the distance belongs to whichever contact the engine reports
    // first.
    if (dCollide(a, b, 1, &contact, sizeof contact) < 1) return -1;
    double dx = contact.pos[0] - x, dy = contact.pos[1] - y, dz = contact.pos[2] - z;
    return dx * dx + dy * dy + dz * dz;
}

void rotate_body_about_point(dBodyID body, const dReal *point, double radians) {
    const dReal *p = dBodyGetPosition(body);
    vec3d turned =
        rotate_point_about_vertical({point[0], point[1], point[2]}, {p[0], p[1], p[2]}, radians);
    dMatrix3 turn, rotation;
    dRFromAxisAndAngle(turn, 0, 0, 1, radians);
    // The turn is the left factor, which makes it act about the world's z axis and not the body's
    // own.
    dMultiply0_333(rotation, turn, dBodyGetRotation(body));
    dBodySetRotation(body, rotation);
    dBodySetPosition(body, turned.x, turned.y, turned.z);
}

dGeomID create_geom_transform(dSpaceID space) {
    return dCreateGeomTransform(space);
}

void hold_in_transform(dGeomID transform, dGeomID geom) {
    dGeomTransformSetGeom(transform, geom);
    dGeomTransformSetCleanup(transform, 1);
    dGeomTransformSetInfo(transform, 1);
}

dGeomID held_geom(dGeomID geom) {
    return dGeomGetClass(geom) == dGeomTransformClass ? dGeomTransformGetGeom(geom) : 0;
}

void geom_world_transform(dGeomID geom, dVector3 position, dMatrix3 rotation) {
    const dReal *outer_position = dGeomGetPosition(geom);
    const dReal *outer_rotation = dGeomGetRotation(geom);
    dGeomID held = held_geom(geom);
    if (!held) {
        for (int i = 0; i < 3; ++i) position[i] = outer_position[i];
        position[3] = 0;
        for (int i = 0; i < 12; ++i) rotation[i] = outer_rotation[i];
        return;
    }
    // Example: a transform at (1, 0, 0) turned 90 degrees about z, holding a geom at (2, 0, 0),
    // gives (0, 2, 0) and then (1, 2, 0).
    dMultiply0_331(position, outer_rotation, dGeomGetPosition(held));
    for (int i = 0; i < 3; ++i) position[i] += outer_position[i];
    position[3] = 0;
    dMultiply0_333(rotation, outer_rotation, dGeomGetRotation(held));
}

void rotate_body_about_geom(dBodyID body, dGeomID transform, const dMatrix3 rotation) {
    dVector3 before, after;
    dMatrix3 unused;
    geom_world_transform(transform, before, unused);
    dBodySetRotation(body, rotation);
    geom_world_transform(transform, after, unused);
    const dReal *p = dBodyGetPosition(body);
    // The turn is about the body's centre, so an off-centre geom swings away. If it went from x =
    // 1 to 1.2, the body moves by -0.2 to bring it back.
    dBodySetPosition(body, p[0] - (after[0] - before[0]), p[1] - (after[1] - before[1]),
                     p[2] - (after[2] - before[2]));
}
