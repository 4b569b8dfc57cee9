/*
 * Queues the states players choose for their joints and turns them into hinge motor settings.
 * Edits go through queue_joint_state and leave the engine alone; apply_queued_joint_states later
 * sends them to the motors, settles the grip requests and empties both queues. No separate record
 * of the applied state is kept: get_joint_state reads it back from the motor's velocity and force.
 */
#include "core/sim/joint_motors.h"

#include "core/content/players.h"
#include "core/sim/grips.h"
#include "core/sim/slot_rows.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"

#include <cmath>

namespace {

// HOLD keeps a third of the motor's strength.
const float hold_strength_factor = 0.33333334f;

bool valid_joint(int joint) {
    return joint >= 0 && joint < JOINT_COUNT;
}

// A motor value as it may reach the engine.
double finite_or_zero(double v) {
    return std::isfinite(v) ? v : 0;
}

} // namespace

int get_joint_state(int slot, int joint) {
    player_slot *p = get_built_slot(slot);
    if (!p || !valid_joint(joint)) return -1;
    // A queued choice hides the motor's present state, so repeated edits build on each other
    // before anything is applied.
    if (p->queued_states[joint] != MOTOR_NONE) return p->queued_states[joint];
    dJointID hinge = p->hinges[joint];
    double velocity = dJointGetHingeParam(hinge, dParamVel);
    // The sign follows apply_joint_motor: MOTOR_FWD drives at negative velocity. At velocity 0 the
    // force alone tells MOTOR_HOLD from MOTOR_RELAX.
    if (velocity < 0) return MOTOR_FWD;
    if (velocity > 0) return MOTOR_BACK;
    return dJointGetHingeParam(hinge, dParamFMax) != 0 ? MOTOR_HOLD : MOTOR_RELAX;
}

int queue_joint_state(int slot, int joint, int state) {
    player_slot *p = get_built_slot(slot);
    if (!p || !valid_joint(joint) || !joint_state_ok(state)) return -1;
    // Only a fractured joint is refused, which keeps it limp; a dismembered one may still be
    // queued here.
    if (p->joints[joint].broken == JOINT_FRACTURED) return -1;
    // Counted even when the state is the one already queued, which returns 1.
    ++p->edit_counter;
    if (p->queued_states[joint] == state) return 1;
    p->queued_states[joint] = state;
    return 0;
}

void set_all_joint_states(int slot, int state) {
    for (int j = 0; j < JOINT_COUNT; ++j) queue_joint_state(slot, j, state);
}

namespace {

// The current state of a joint the player may edit now, or -1.
int editable_state(int slot, int joint) {
    // Stricter than queue_joint_state: no edits during simulation and none on a joint broken in
    // either way.
    if (is_simulating()) return -1;
    player_slot *p = get_built_slot(slot);
    if (!p || !valid_joint(joint) || p->joints[joint].broken != JOINT_INTACT) return -1;
    return get_joint_state(slot, joint);
}

} // namespace

int cycle_joint_state(int backwards, int slot, int joint) {
    int state = editable_state(slot, joint);
    if (state < 0) return 1;
    // Relies on MOTOR_FWD being the lowest state and MOTOR_RELAX the highest; stepping past either
    // end wraps to the other.
    int next = backwards ? (state <= MOTOR_FWD ? MOTOR_RELAX : state - 1)
                         : (state >= MOTOR_RELAX ? MOTOR_FWD : state + 1);
    queue_joint_state(slot, joint, next);
    return 0;
}

int toggle_hold_relax(int slot, int joint) {
    int state = editable_state(slot, joint);
    if (state < 0) return 1;
    // MOTOR_FWD and MOTOR_BACK also go to MOTOR_HOLD.
    queue_joint_state(slot, joint, state == MOTOR_HOLD ? MOTOR_RELAX : MOTOR_HOLD);
    return 0;
}

int toggle_fwd_back(int slot, int joint) {
    int state = editable_state(slot, joint);
    if (state < 0) return 1;
    // MOTOR_HOLD and MOTOR_RELAX, like MOTOR_BACK, go to MOTOR_FWD.
    queue_joint_state(slot, joint, state == MOTOR_FWD ? MOTOR_BACK : MOTOR_FWD);
    return 0;
}

namespace {

void set_motor(dJointID hinge, double velocity, double max_force) {
    dJointSetHingeParam(hinge, dParamVel, finite_or_zero(velocity));
    dJointSetHingeParam(hinge, dParamFMax, finite_or_zero(max_force));
}

} // namespace

int apply_joint_motor(int slot, int joint, int state) {
    player_slot *p = get_built_slot(slot);
    if (!p || !valid_joint(joint)) return 1;
    const joint_def *row = get_joint_row(slot, joint);
    float strength = row->strength, velocity = row->velocity;
    dJointID hinge = p->hinges[joint];
    switch (state) {
    case MOTOR_FWD:
        set_motor(hinge, -velocity, strength);
        break;
    case MOTOR_BACK:
        set_motor(hinge, velocity, strength);
        break;
    case MOTOR_HOLD:
        // A strength of 30 holds with about 10. The absolute value keeps the maximum force from
        // being negative.
        set_motor(hinge, 0, std::fabs(strength * hold_strength_factor));
        break;
    case MOTOR_RELAX:
        set_motor(hinge, 0, 0);
        dGeomSphereSetRadius(p->joint_spheres[joint], get_joint_sphere_radius(slot, joint));
        break;
    // An unknown state leaves the motor as it is, yet still returns 0.
    default:
        break;
    }
    return 0;
}

namespace {

// A hand's pending grip request becomes its grip state; opening lets go of the grip.
void apply_grip_request(int slot, int hand, int32_t *request, int32_t *state) {
    // Without a request the state and any hinge stay, so a closed hand keeps holding from turn to
    // turn.
    if (*request == GRIP_NONE) return;
    *state = *request;
    resize_body_geom(slot, hand, *request == GRIP_CLOSED ? 1 : 0);
    // Closing makes no hinge here; that waits for grip_on_contact.
    if (*request == GRIP_OPEN) release_grip(slot, hand);
}

} // namespace

void apply_queued_joint_states() {
    for (int s = 0; s < get_slots_built(); ++s) {
        player_slot *p = get_player(s);
        // A disabled slot keeps its queue and requests untouched.
        if (p->disabled) continue;
        for (int j = 0; j < JOINT_COUNT; ++j) {
            if (p->queued_states[j] == MOTOR_NONE) continue;
            apply_joint_motor(s, j, p->queued_states[j]);
            // Emptied once applied, so get_joint_state reads the motor from now on.
            p->queued_states[j] = MOTOR_NONE;
        }
        apply_grip_request(s, L_HAND, &p->grip_request_left, &p->grip_state_left);
        apply_grip_request(s, R_HAND, &p->grip_request_right, &p->grip_state_right);
        p->grip_request_left = p->grip_request_right = GRIP_NONE;
    }
}

void motors_off(int slot) {
    player_slot *p = get_built_slot(slot);
    if (!p) return;
    // Queued states are left alone and can set these motors again later.
    for (dJointID hinge : p->hinges) {
        dJointSetHingeParam(hinge, dParamVel, 0);
        dJointSetHingeParam(hinge, dParamFMax, 0);
    }
}

float get_joint_strength(int slot, int joint) {
    // The slot is checked before the row is fetched; a refusal gives 0, the same as a joint
    // without strength.
    const joint_def *row = get_built_slot(slot) ? get_joint_row(slot, joint) : nullptr;
    return row ? row->strength : 0;
}

float get_joint_velocity(int slot, int joint) {
    const joint_def *row = get_built_slot(slot) ? get_joint_row(slot, joint) : nullptr;
    return row ? row->velocity : 0;
}

void set_waiting_for_input() {
    get_game_state()->waiting_for_input = 1;
}

void clear_waiting_for_input() {
    get_game_state()->waiting_for_input = 0;
}

// Works through get_player, so the slot need not pass get_built_slot.
void clear_edit_counters(int slot) {
    player_slot *p = get_player(slot);
    if (!p) return;
    p->edit_counter = 0;
    p->moves_sent = 0;
}
