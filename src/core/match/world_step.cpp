/*
 * Steps the physics world between two checks, so that a runaway or non-finite value does not
 * spread from one body to the rest. step_world has guard_world bound the inputs and save the
 * enabled bodies, then collides, steps and checks the saved bodies again; one body out of bounds
 * makes undo_step put them all back. The static saved array carries the states between these
 * functions and holds one step at a time, so steps must not overlap. clamp_velocities is a
 * separate pass that limits spin and applies drag.
 */
#include "core/match/world_step.h"

#include "core/content/players.h"
#include "core/sim/blood_drops.h"
#include "core/sim/contact_records.h"
#include "core/sim/contacts.h"
#include "core/sim/world.h"
#include "core/sim/world_forces.h"

#include <cmath>
#include <cstring>

namespace {

// A body's state as it entered the step.
struct body_state {
    dBodyID body;
    dReal position[3];
    dReal quaternion[4];
    dReal linear[3];
    dReal angular[3];
};

// Room for what guard_world visits: the slots' bodies, each environment object together with its
// copy (hence the factor 2), and the blood drops.
enum {
    GUARDED_BODY_CAPACITY =
        PLAYER_SLOT_COUNT * BODY_COUNT + 2 * ENV_OBJECT_COUNT + BLOOD_DROP_COUNT,
};

body_state saved[GUARDED_BODY_CAPACITY];
// Entries from 0 to saved_count - 1 belong to the current step; what lies beyond is left from
// earlier ones.
int saved_count;

// Each component cut back to +-limit; NaN becomes 0.
void bound(const dReal *in, dReal *out, int n, double limit) {
    // NaN needs its own test: fmin and fmax ignore a NaN operand, so it would come out as +limit.
    // With a limit of 150, -400 becomes -150.
    for (int i = 0; i < n; ++i)
        out[i] = std::isnan(in[i]) ? 0 : std::fmax(-limit, std::fmin(limit, in[i]));
}

bool state_within(const dReal *position, const dReal *quaternion, const dReal *linear,
                  const dReal *angular) {
    return values_within(position, 3, WORLD_EXTENT) &&
           values_within(quaternion, 4, QUATERNION_LIMIT) &&
           values_within(linear, 3, SPEED_LIMIT) && values_within(angular, 3, SPIN_LIMIT);
}

// Bounds the body's accumulated force and torque, puts a body that is beyond the bounds at
// rest inside them, and saves its state.
void guard_and_save(dBodyID body) {
    // A null or disabled body is neither bounded nor saved, so the check after the step and
    // undo_step pass it by.
    if (!body || !dBodyIsEnabled(body) || saved_count >= GUARDED_BODY_CAPACITY) return;
    dReal v[4];
    const dReal *force = dBodyGetForce(body), *torque = dBodyGetTorque(body);
    if (!values_within(force, 3, FORCE_LIMIT)) {
        // ODE hands out pointers into the body, so the bounded values are built in v before the
        // setter writes over their source.
        bound(force, v, 3, FORCE_LIMIT);
        dBodySetForce(body, v[0], v[1], v[2]);
    }
    if (!values_within(torque, 3, FORCE_LIMIT)) {
        bound(torque, v, 3, FORCE_LIMIT);
        dBodySetTorque(body, v[0], v[1], v[2]);
    }
    const dReal *p = dBodyGetPosition(body), *q = dBodyGetQuaternion(body);
    const dReal *lv = dBodyGetLinearVel(body), *av = dBodyGetAngularVel(body);
    if (!state_within(p, q, lv, av)) {
        bound(p, v, 3, WORLD_EXTENT);
        dBodySetPosition(body, v[0], v[1], v[2]);
        // A usable orientation is kept; the identity replaces one that is itself out of bounds.
        if (!values_within(q, 4, QUATERNION_LIMIT)) {
            static const dQuaternion identity = {1, 0, 0, 0};
            dBodySetQuaternion(body, identity);
        }
        dBodySetLinearVel(body, 0, 0, 0);
        dBodySetAngularVel(body, 0, 0, 0);
    }
    // p, q, lv and av still point into the body, so the copies below take the corrected values,
    // not those that failed the check.
    body_state &s = saved[saved_count++];
    s.body = body;
    std::memcpy(s.position, p, sizeof s.position);
    std::memcpy(s.quaternion, q, sizeof s.quaternion);
    std::memcpy(s.linear, lv, sizeof s.linear);
    std::memcpy(s.angular, av, sizeof s.angular);
}

void guard_world() {
    dWorldID world = get_world();
    dVector3 gravity;
    dWorldGetGravity(world, gravity);
    if (!values_within(gravity, 3, FORCE_LIMIT)) {
        dReal g[3];
        bound(gravity, g, 3, FORCE_LIMIT);
        dWorldSetGravity(world, g[0], g[1], g[2]);
    }
    // Has to be reset before the bodies are gathered, or the array would keep filling across
    // steps.
    saved_count = 0;
    for (int s = 0, n = get_slots_built(); s < n; ++s)
        for (dBodyID body : get_player(s)->bodies) guard_and_save(body);
    for (int i = 0; i < ENV_OBJECT_COUNT; ++i) {
        guard_and_save(get_env_object(i)->body);
        guard_and_save(get_env_object_copy(i)->body);
    }
    for (int i = 0; i < BLOOD_DROP_COUNT; ++i) guard_and_save(get_blood_drop(i)->body);
}

bool body_within(dBodyID body) {
    return state_within(dBodyGetPosition(body), dBodyGetQuaternion(body), dBodyGetLinearVel(body),
                        dBodyGetAngularVel(body));
}

// Every saved body back to its state before the step; those that left the bounds at rest.
void undo_step() {
    for (int i = 0; i < saved_count; ++i) {
        const body_state &s = saved[i];
        // Judged before the restore, since the setters below overwrite the state being tested.
        bool left = !body_within(s.body);
        dBodySetPosition(s.body, s.position[0], s.position[1], s.position[2]);
        dBodySetQuaternion(s.body, s.quaternion);
        if (left) {
            // With its old velocity back, the body could leave the bounds again in the very next
            // step.
            dBodySetLinearVel(s.body, 0, 0, 0);
            dBodySetAngularVel(s.body, 0, 0, 0);
        } else {
            dBodySetLinearVel(s.body, s.linear[0], s.linear[1], s.linear[2]);
            dBodySetAngularVel(s.body, s.angular[0], s.angular[1], s.angular[2]);
        }
    }
    clear_contact_records();
    for (int s = 0, n = get_slots_built(); s < n; ++s) {
        player_slot *p = get_player(s);
        std::memset(p->feedback, 0, sizeof p->feedback);
        std::memset(p->grip_feedback, 0, sizeof p->grip_feedback);
    }
}

} // namespace

int step_world(dSpaceID space) {
    guard_world();
    contact_pass pass;
    begin_contact_pass(&pass);
    dSpaceCollide(space, &pass, near_callback);
    dWorldStep(get_world(), STEP_SIZE);
    // Contact joints serve one step: emptied before dWorldStep they would have no effect, and left
    // in the group they would act again in the next frame.
    dJointGroupEmpty(get_contact_group());
    int outcome = pass.bounded ? STEP_CONTACTS_BOUNDED : STEP_DONE;
    // The first body out of bounds settles it, as undo_step restores the whole saved set. A
    // bounded contact pass that is also undone returns 2 | 1 = 3.
    for (int i = 0; i < saved_count; ++i) {
        if (body_within(saved[i].body)) continue;
        undo_step();
        return outcome | STEP_UNDONE;
    }
    return outcome;
}

void clamp_velocities() {
    apply_blood_drag();
    for (int s = 0, n = get_slots_built(); s < n; ++s) {
        const player_slot *p = get_player(s);
        if (p->disabled) continue;
        for (dBodyID body : p->bodies) {
            if (!body) continue;
            const dReal *w = dBodyGetAngularVel(body);
            if (!values_within(w, 3, ANGULAR_SPEED_LIMIT)) {
                dReal clamped[3];
                bound(w, clamped, 3, ANGULAR_SPEED_LIMIT);
                // Drops the torque gathered so far, which would otherwise speed the body up again
                // in the coming step. The body also skips the default drag.
                dBodySetTorque(body, 0, 0, 0);
                dBodySetAngularVel(body, clamped[0], clamped[1], clamped[2]);
                continue;
            }
            const dReal *v = dBodyGetLinearVel(body);
            // A copy for the drag alone; the body keeps its real velocity. An axis at -120 counts
            // as -10, one at 80 stays 80.
            dReal drag_v[3];
            for (int i = 0; i < 3; ++i)
                drag_v[i] = std::fabs(v[i]) > DRAG_SPEED_LIMIT
                                ? std::copysign(DRAG_SPEED_CLAMPED, v[i])
                                : v[i];
            apply_default_drag(body, drag_v, w);
        }
    }
}
