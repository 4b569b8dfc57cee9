/*
 * Turns hand requests into hand sizes and into hinges that hold a body, an object or the world.
 * Setting or toggling a grip writes only the request and resizes the hand; the grip state follows
 * when apply_queued_joint_states runs, which also releases the hinge of an opened hand.
 * grip_on_contact makes the hinge on touch, and the slot's grip_joints handle, null when the hand
 * is free, keeps a hand to one grip at a time. Ghosts use the same code but grip the ghosts'
 * copies of the objects.
 */
#include "core/sim/grips.h"

#include "core/content/default_fighter.h"
#include "core/content/players.h"
#include "core/sim/slot_rows.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"

#include <cmath>

// A row flag: the part or object cannot be gripped.
enum { FLAG_NO_GRIP = 0x10 };

namespace {

// The grip hinge's motor holds with this force at velocity 0.
const double grip_max_force = 100;

bool is_hand(int body) {
    return body == R_HAND || body == L_HAND;
}

// Whatever is not L_HAND yields the right hand's field, so callers test is_hand first.
int32_t *grip_request(player_slot *p, int hand) {
    return hand == L_HAND ? &p->grip_request_left : &p->grip_request_right;
}

int32_t *grip_state_of(player_slot *p, int hand) {
    return hand == L_HAND ? &p->grip_state_left : &p->grip_state_right;
}

} // namespace

int set_grip(int slot, int hand, int value) {
    player_slot *p = get_built_slot(slot);
    if (!p || !is_hand(hand) || !grip_state_ok(value)) return 1;
    *grip_request(p, hand) = value;
    // The hand shows its new size at once, although its grip state has not changed yet.
    resize_body_geom(slot, hand, value == GRIP_CLOSED ? 1 : 0);
    return 0;
}

int fit_hand_to_grip(int slot, int hand) {
    player_slot *p = get_built_slot(slot);
    if (!p || !is_hand(hand)) return 1;
    int request = *grip_request(p, hand);
    // A pending request outranks the state: a hand whose state is GRIP_CLOSED but whose request is
    // GRIP_OPEN gets its ordinary size.
    bool closed =
        request != GRIP_NONE ? request == GRIP_CLOSED : *grip_state_of(p, hand) == GRIP_CLOSED;
    resize_body_geom(slot, hand, closed ? 1 : 0);
    return 0;
}

void apply_grips() {
    // Fighters fill the slots from 0 up to players, so ghost slots are not resized here.
    int fighters = get_game_state()->players;
    for (int f = 0; f < fighters; ++f) {
        fit_hand_to_grip(f, L_HAND);
        fit_hand_to_grip(f, R_HAND);
    }
}

int toggle_grip(int slot, int hand) {
    const game_state *state = get_game_state();
    bool may_edit = get_play_context()->replay_mode != REPLAY_OFF ||
                    state->ghost_mode != GHOST_OFF || state->waiting_for_input || state->game_over;
    player_slot *p = get_built_slot(slot);
    if (!may_edit || !p || !is_hand(hand)) return 1;
    int32_t *request = grip_request(p, hand);
    *request = *request == GRIP_CLOSED ? GRIP_OPEN : GRIP_CLOSED;
    resize_body_geom(slot, hand, *request == GRIP_CLOSED ? 1 : 0);
    // The running preview was computed with the old request, so it has to start over.
    core_ghost.ghost_restart(1);
    return 0;
}

namespace {

// The row the geom was built from: the live row when it has the geom's shape, else the
// built-in one (the fighter was built from it).
const body_def *row_of_geom(int slot, int body, int geom_class) {
    const body_def *row = get_body_row(slot, body);
    static const int class_of_shape[3] = {dSphereClass, dBoxClass, dCapsuleClass};
    // The range test guards the three-entry lookup. A live row of another shape cannot supply
    // sizes, since a box's lengths, for instance, mean nothing to a sphere.
    bool same = row->shape >= SHAPE_SPHERE && row->shape <= SHAPE_CYLINDER &&
                class_of_shape[row->shape] == geom_class;
    return same ? row : &default_body_table[body];
}

} // namespace

int resize_body_geom(int slot, int body, int alternate) {
    player_slot *p = get_built_slot(slot);
    if (!p || body < 0 || body >= BODY_COUNT) return 1;
    dGeomID geom = p->body_geoms[body];
    int geom_class = dGeomGetClass(geom);
    const body_def *row = row_of_geom(slot, body, geom_class);
    const float *s = alternate == 1 ? row->alt_sides : row->sides;
    // Sizes are checked before the geom is touched, so a refusal leaves it as it was.
    if (!shape_sides_fit(row->shape, s[0], s[1], s[2])) return 1;
    switch (geom_class) {
    case dSphereClass:
        dGeomSphereSetRadius(geom, s[0]);
        break;
    case dBoxClass:
        dGeomBoxSetLengths(geom, s[0], s[1], s[2]);
        break;
    case dCapsuleClass:
        dGeomCapsuleSetParams(geom, s[0], s[1]);
        break;
    default:
        return 1;
    }
    return 0;
}

namespace {

// The body an object grip holds (null for a static object: the grip holds on to the world),
// in the set the hand is simulated in.
const env_object *gripped_object(int index) {
    // While the ghost preview runs, the hands touch the copies, so the hinge has to be tied to a
    // copy's body.
    return get_game_state()->ghost_mode != GHOST_OFF ? get_env_object_copy(index)
                                                     : get_env_object(index);
}

bool finite3(const dReal *v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

} // namespace

int grip_on_contact(int slot, int other, int hand, int index, const dReal *position) {
    player_slot *p = get_built_slot(slot);
    if (!p || !is_hand(hand) || !position) return 0;
    // A hand that already holds something gets no second hinge. Only contact with the very object
    // it holds returns 1; other contacts return 0 and are handled normally.
    if (p->grip_joints[hand]) return other == -1 && p->grip_targets[hand] == index ? 1 : 0;

    dBodyID hand_body = p->bodies[hand];
    dBodyID target = nullptr;
    if (other == -1) {
        const env_object *object = gripped_object(index);
        // An object without a geom is absent, but one with a geom and no body is static and leaves
        // target null.
        if (!object || !object->geom) return 0;
        if (get_mod_tables()->env_objects[index].flag & FLAG_NO_GRIP) return 0;
        target = object->body;
        if (!finite3(position)) return 0;
    } else {
        player_slot *o = get_built_slot(other);
        const body_def *row = get_body_row(other, index);
        if (!o || !row || (row->flag & FLAG_NO_GRIP)) return 0;
        target = o->bodies[index];
        // A hand cannot be hinged to itself.
        if (target == hand_body) return 0;
    }

    // The refusals all come before this point, so no hinge is created and then left unattached.
    dJointID grip = dJointCreateHinge(get_world(), 0);
    dJointAttach(grip, hand_body, target);
    p->grip_joints[hand] = grip;
    if (other == -1) {
        p->grip_targets[hand] = index;
        dJointSetHingeAnchor(grip, position[0], position[1], position[2]);
        // The axis is the first row of the hand's rotation matrix.
        const dReal *r = dBodyGetRotation(hand_body);
        dJointSetHingeAxis(grip, r[0], r[1], r[2]);
    } else {
        // Marks a body grip; copying to a ghost then looks the target up through the hinge's
        // second body.
        p->grip_targets[hand] = -1;
        const dReal *a = dBodyGetPosition(hand_body), *b = dBodyGetPosition(target);
        // The anchor is midway between the centres: a hand at x 1 and a body at x 2 give 1.5. The
        // contact position is not used here.
        dJointSetHingeAnchor(grip, (a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2);
    }
    dJointSetHingeParam(grip, dParamFMax, grip_max_force);
    dJointSetFeedback(grip, &p->grip_feedback[hand]);
    return other == -1 ? 1 : 0;
}

void release_grip(int slot, int hand) {
    player_slot *p = get_player(slot);
    if (!p || hand < 0 || hand >= BODY_COUNT || !p->grip_joints[hand]) return;
    dJointDestroy(p->grip_joints[hand]);
    // Clearing the handle lets the hand grip again and makes a second release do nothing.
    // grip_targets may keep its old value, as it is read only while a handle is set.
    p->grip_joints[hand] = nullptr;
}

void destroy_player_grips(int slot) {
    // The handles are indexed by body, so entries of bodies that are not hands are simply null and
    // skipped.
    for (int b = 0; b < BODY_COUNT; ++b) release_grip(slot, b);
}

void destroy_grip_joints() {
    for (int s = 0; s < get_slots_built(); ++s) destroy_player_grips(s);
}
