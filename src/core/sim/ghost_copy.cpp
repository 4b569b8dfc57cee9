/*
 * Mirrors the physics state of the fighters and environment objects onto the ghosts' own bodies.
 * Bodies and joints are overwritten in place, whereas grip hinges are destroyed and made anew. A
 * hinge stores its anchor and axis relative to the current poses of its bodies, so
 * copy_grips_to_ghost needs those poses first: copy_player_to_ghost for the fighter and for a
 * gripped opponent, copy_objects_to_ghosts for a gripped object.
 */
#include "core/sim/ghost_copy.h"

#include "core/content/players.h"
#include "core/sim/grips.h"
#include "core/sim/joint_breaks.h"
#include "core/sim/slot_rows.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"

#include <initializer_list>

namespace {

// Orientation is left to the callers: fighters' bodies take the rotation matrix, objects the
// quaternion.
void copy_body(dBodyID from, dBodyID to) {
    const dReal *v;
    v = dBodyGetLinearVel(from);
    dBodySetLinearVel(to, v[0], v[1], v[2]);
    v = dBodyGetPosition(from);
    dBodySetPosition(to, v[0], v[1], v[2]);
    v = dBodyGetAngularVel(from);
    dBodySetAngularVel(to, v[0], v[1], v[2]);
    v = dBodyGetForce(from);
    dBodySetForce(to, v[0], v[1], v[2]);
    v = dBodyGetTorque(from);
    dBodySetTorque(to, v[0], v[1], v[2]);
}

} // namespace

int copy_player_to_ghost(int fighter, int ghost) {
    player_slot *f = get_built_slot(fighter), *g = get_built_slot(ghost);
    if (!f || !g || f == g) return 1;
    g->grip_request_left = f->grip_request_left;
    g->grip_request_right = f->grip_request_right;
    g->grip_state_left = f->grip_state_left;
    g->grip_state_right = f->grip_state_right;
    // The hands are sized only now because fit_hand_to_grip reads the ghost's request and state,
    // which were just written.
    fit_hand_to_grip(ghost, L_HAND);
    fit_hand_to_grip(ghost, R_HAND);

    for (int b = 0; b < BODY_COUNT; ++b) {
        copy_body(f->bodies[b], g->bodies[b]);
        dBodySetRotation(g->bodies[b], dBodyGetRotation(f->bodies[b]));
    }
    for (int j = 0; j < JOINT_COUNT; ++j) {
        const joint_record &from = f->joints[j];
        joint_record &to = g->joints[j];
        to.broken = from.broken;
        to.break_kind = from.break_kind;
        // Detaching or fracturing comes before the motor, radius and queued state are copied:
        // fracture_joint zeroes the motor and clears the queue, and the lines below then put the
        // fighter's own values in place.
        if (from.broken == JOINT_DISMEMBERED) detach_joint(ghost, j);
        if (from.broken == JOINT_FRACTURED) fracture_joint(ghost, j);
        dJointSetHingeParam(g->hinges[j], dParamFMax,
                            dJointGetHingeParam(f->hinges[j], dParamFMax));
        dJointSetHingeParam(g->hinges[j], dParamVel, dJointGetHingeParam(f->hinges[j], dParamVel));
        dGeomSphereSetRadius(g->joint_spheres[j], dGeomSphereGetRadius(f->joint_spheres[j]));
        g->feedback[j] = f->feedback[j];
        g->queued_states[j] = f->queued_states[j];
    }
    return 0;
}

namespace {

// The ghosts' copy of a body that a fighter's grip holds: a fighter's body maps to the same
// body of that fighter's ghost, an object to its copy (null for a static object or the world).
bool ghost_grip_target(dBodyID target, int object, dBodyID *out) {
    *out = nullptr;
    // grip_on_contact stores the object index for an object grip and -1 for a grip on a fighter's
    // body.
    if (object >= 0) {
        const env_object *copy = get_env_object_copy(object);
        if (!copy || !copy->geom) return false;
        *out = copy->body;
        return true;
    }
    if (!target) return false;
    const geom_info *info = static_cast<const geom_info *>(dBodyGetData(target));
    if (!info || info->player < 0 || info->index < 0 || info->index >= BODY_COUNT) return false;
    // Ghost slots follow the fighters: with 2 players, a grip on fighter 1 maps to slot 3.
    player_slot *copy = get_built_slot(info->player + get_game_state()->players);
    if (!copy) return false;
    *out = copy->bodies[info->index];
    return true;
}

} // namespace

int copy_grips_to_ghost(int fighter, int ghost) {
    player_slot *f = get_built_slot(fighter), *g = get_built_slot(ghost);
    if (!f || !g || f == g) return 1;
    // Must precede the loop, which overwrites the handles; an old hinge would otherwise stay in
    // the world with nothing left to destroy it by.
    destroy_player_grips(ghost);
    for (int hand : {L_HAND, R_HAND}) {
        dJointID grip = f->grip_joints[hand];
        if (!grip) continue;
        dBodyID target;
        // The hand was attached as body 0 of the hinge, so body 1 is what it holds, null for the
        // world.
        if (!ghost_grip_target(dJointGetBody(grip, 1), f->grip_targets[hand], &target)) continue;
        // A hinge needs two different bodies, so a grip that maps back to the hand itself is
        // dropped.
        if (target == g->bodies[hand]) continue;
        dVector3 anchor, axis;
        dJointGetHingeAnchor(grip, anchor);
        dJointGetHingeAxis(grip, axis);
        dJointID copy = dJointCreateHinge(get_world(), 0);
        // Attaching comes before the anchor and axis, which the engine converts into the frames of
        // the attached bodies.
        dJointAttach(copy, g->bodies[hand], target);
        dJointSetHingeAnchor(copy, anchor[0], anchor[1], anchor[2]);
        dJointSetHingeAxis(copy, axis[0], axis[1], axis[2]);
        dJointSetHingeParam(copy, dParamFMax, dJointGetHingeParam(grip, dParamFMax));
        dJointSetHingeParam(copy, dParamVel, dJointGetHingeParam(grip, dParamVel));
        // The engine keeps this pointer and writes to it while stepping, so the block lives in the
        // slot and outlasts the joint.
        dJointSetFeedback(copy, &g->grip_feedback[hand]);
        g->grip_joints[hand] = copy;
        g->grip_targets[hand] = f->grip_targets[hand];
    }
    return 0;
}

void copy_objects_to_ghosts() {
    for (int i = 0; i < ENV_OBJECT_COUNT; ++i) {
        const env_object *from = get_env_object(i);
        env_object *to = get_env_object_copy(i);
        // A static object has no body and nothing to copy.
        if (!from->body || !to->body) continue;
        copy_body(from->body, to->body);
        dBodySetQuaternion(to->body, dBodyGetQuaternion(from->body));
    }
}

namespace {

// The getter passed in selects the set. The engine leaves a disabled body out of the step unless a
// joint links it to an enabled one.
void set_object_bodies(env_object *(*object)(int), bool enabled) {
    for (int i = 0; i < ENV_OBJECT_COUNT; ++i) {
        dBodyID body = object(i)->body;
        if (!body) continue;
        if (enabled)
            dBodyEnable(body);
        else
            dBodyDisable(body);
    }
}

} // namespace

void enable_fighter_objects() {
    set_object_bodies(get_env_object, true);
}

void disable_fighter_objects() {
    set_object_bodies(get_env_object, false);
}

void enable_ghost_objects() {
    set_object_bodies(get_env_object_copy, true);
}

void disable_ghost_objects() {
    set_object_bodies(get_env_object_copy, false);
}
