/*
 * Decides when joints break and carries out the break. Each intact joint is tested either for a
 * pending impact mark, for hinge feedback above its thresholds, or for a scheduled break whose
 * frame has come; these paths meet in break_joint, which updates the record, the physics, the
 * score, the sound and the recorder's mark. Because the paths test for JOINT_INTACT first, a joint
 * broken by one of them is not broken again by another. The feedback must come from a finished
 * physics step for the force test to mean anything.
 */
#include "core/sim/joint_breaks.h"

#include "core/content/default_fighter.h"
#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/sim/blood_drops.h"
#include "core/sim/joint_motors.h"
#include "core/sim/ode_util.h"
#include "core/sim/slot_rows.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>

enum { JOINT_NECK = 0, JOINT_R_ELBOW = 6, JOINT_L_ELBOW = 9, JOINT_R_WRIST = 10 };
enum { JOINT_L_WRIST = 11, JOINT_R_KNEE = 16, JOINT_L_KNEE = 17 };
enum { JOINT_R_ANKLE = 18, JOINT_L_ANKLE = 19 };

// A joint row's threshold percentage that means "the rules' threshold".
enum { THRESHOLD_FROM_RULES = -1 };

namespace {

// Start value of a record's bleed timer, which loses 1 per call of bleed_dismembered_joint.
const float bleed_frames = 30;
// The blood a dismembered joint throws when it breaks: one drop at the anchor.
const double break_blood_speed = 1;
const double break_blood_size = 4;
// Bleeding: the change of the body's squared speed, capped, makes drops of growing size.
const double bleed_change_cap = 20;
const int bleed_first_size = 4, bleed_size_limit = 10;

bool valid_joint(int joint) {
    return joint >= 0 && joint < JOINT_COUNT;
}

// The same amount is added to the injury and taken from the points, whether the joint is
// dismembered or fractured.
float joint_penalty(int joint) {
    if (joint == JOINT_NECK) return 15000;
    if (joint == JOINT_R_WRIST || joint == JOINT_L_WRIST) return 2000;
    return 5000;
}

} // namespace

int set_joint_stops(int slot, int joint, double low, double high) {
    player_slot *p = get_built_slot(slot);
    // The finite tests are needed because a comparison with NaN is false, so low > high alone
    // would let NaN through.
    if (!p || !valid_joint(joint) || !std::isfinite(low) || !std::isfinite(high) || low > high)
        return 1;
    dJointID hinge = p->hinges[joint];
    // Keep low <= high at every step: when the new low lies above the current high stop,
    // raise the high stop first.
    if (low > dJointGetHingeParam(hinge, dParamHiStop)) {
        // With stops at -1 and 0.5 and new ones at 0.8 and 1.2, a low stop of 0.8 would be ignored
        // until the high stop stands at 1.2.
        dJointSetHingeParam(hinge, dParamHiStop, high);
        dJointSetHingeParam(hinge, dParamLoStop, low);
    } else {
        // With stops at 0.5 and 1 and new ones at -1 and 0, the low stop must drop first, or a
        // high stop of 0 would be ignored.
        dJointSetHingeParam(hinge, dParamLoStop, low);
        dJointSetHingeParam(hinge, dParamHiStop, high);
    }
    return 0;
}

int detach_joint(int slot, int joint) {
    player_slot *p = get_built_slot(slot);
    if (!p || !valid_joint(joint)) return 1;
    // Which bodies a joint connects is read from the built-in table, not from the slot's live row.
    const joint_def &row = default_joint_table[joint];
    dGeomSetCollideBits(p->body_geoms[row.body1], COLLIDE_ALL);
    dGeomSetCollideBits(p->body_geoms[row.body2], COLLIDE_ALL);
    dGeomSetCollideBits(p->joint_geoms[joint], COLLIDE_ALL);
    // The hinge is only detached, not destroyed, so the handle stays valid for later parameter
    // calls such as those in motors_off. Afterwards it has no bodies to ask for.
    dJointAttach(p->hinges[joint], nullptr, nullptr);
    return 0;
}

int fracture_joint(int slot, int joint) {
    player_slot *p = get_built_slot(slot);
    if (!p || !valid_joint(joint)) return 1;
    const joint_record &record = p->joints[joint];
    // The stops come from this slot's own record. When copying to a ghost, that is the ghost's
    // record, not the fighter's.
    set_joint_stops(slot, joint, record.fractured_low, record.fractured_high);
    dGeomSphereSetRadius(p->joint_spheres[joint], get_joint_sphere_radius(slot, joint));
    dJointSetHingeParam(p->hinges[joint], dParamVel, 0);
    dJointSetHingeParam(p->hinges[joint], dParamFMax, 0);
    // The joint stays limp: a state queued before the break is not applied.
    p->queued_states[joint] = MOTOR_NONE;
    return 0;
}

namespace {

bool finite3(const dReal *v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// A drop of blood at the anchor, thrown against the first row of the rotation of the
// hinge's first body (its second when there is none).
void throw_break_blood(int slot, player_slot *p, int joint) {
    dJointID hinge = p->hinges[joint];
    dBodyID body = dJointGetBody(hinge, 0);
    // A hinge attached to one body only may report it as the second.
    if (!body) body = dJointGetBody(hinge, 1);
    if (!body) return;
    dVector3 anchor;
    dJointGetHingeAnchor(hinge, anchor);
    const dReal *r = dBodyGetRotation(body);
    double position[3] = {anchor[0], anchor[1], anchor[2]};
    double direction[3] = {-r[0], -r[1], -r[2]};
    if (!finite3(anchor) || !finite3(direction)) return;
    // Joints are numbered after the bodies here, as in the bruise array: with 21 bodies, joint 6
    // is part 27.
    spawn_blood_at_body(slot, BODY_COUNT + joint, position, direction, break_blood_speed,
                        break_blood_size);
}

} // namespace

int break_joint(int slot, int joint, int kind) {
    player_slot *p = get_built_slot(slot);
    if (!p || !valid_joint(joint) || (kind != BREAK_DISMEMBER && kind != BREAK_FRACTURE)) return 1;
    joint_record &record = p->joints[joint];
    // Set for a fracture too, although only dismembered joints bleed.
    record.bleed_timer = bleed_frames;
    record.broken = broken_state_of(kind);
    record.break_kind = kind;
    // The mark is used up, whatever the cause of this break was.
    record.pending_break = 0;
    ++p->sound_requests;
    p->breaks_to_record[joint] = kind;

    // After the game is over a joint still breaks and sounds, but injury and points stay as they
    // are.
    bool scored = !get_game_state()->game_over;
    if (kind == BREAK_DISMEMBER) {
        // Blood comes first because it needs the hinge's body and anchor, which detach_joint takes
        // away.
        throw_break_blood(slot, p, joint);
        detach_joint(slot, joint);
    } else {
        fracture_joint(slot, joint);
    }
    if (scored) {
        p->injury += joint_penalty(joint);
        p->points -= joint_penalty(joint);
    }
    if (kind == BREAK_DISMEMBER) {
        // Losing one joint limps the whole slot, while a fracture limps only its own joint. Queued
        // states are not cleared, so they can still drive the motors again when applied.
        motors_off(slot);
        p->requested_sound = SOUND_BREAK;
    } else {
        p->requested_sound = joint == JOINT_NECK ? SOUND_NECK_FRACTURE : SOUND_BREAK;
    }
    return 0;
}

int break_joint_dismember(int slot, int joint) {
    return break_joint(slot, joint, BREAK_DISMEMBER);
}

namespace {

// The threshold for percentage pct (-1 none yet) before the percentage and the bruise.
float joint_threshold(int slot, int joint, float angle, int pct) {
    player_slot *p = get_built_slot(slot);
    if (!p || !valid_joint(joint)) return -1;
    float t;
    if (joint == JOINT_NECK) {
        t = 100;
    } else if (joint == JOINT_R_ELBOW || joint == JOINT_L_ELBOW || joint == JOINT_R_KNEE ||
               joint == JOINT_L_KNEE) {
        const joint_record &record = p->joints[joint];
        double low = record.range_low, high = record.range_high;
        // The limit rises from 220 at the low end of the range to 420 at the high end: with a
        // range of 0 to 2, angle 1 gives f 0.5 and t 320. An empty range counts as 0 to avoid
        // dividing by zero.
        double f = high != low ? (std::min<double>(angle, high) - low) / (high - low) : 0;
        if (!std::isfinite(f)) f = 0;
        t = 220 + 200 * static_cast<float>(f);
    } else if (joint == JOINT_R_ANKLE || joint == JOINT_L_ANKLE) {
        t = 350;
    } else {
        t = 220;
    }
    if (joint != JOINT_R_ANKLE && joint != JOINT_L_ANKLE)
        t -= t * p->bruise[BODY_COUNT + joint] * 0.75f;
    // Both 100 and 0 leave the limit unchanged; 50 halves it.
    if (pct != 100 && pct != 0) t *= pct * 0.01f;
    return t;
}

} // namespace

float joint_dismember_threshold(int slot, int joint, float angle) {
    const joint_def *row = get_joint_row(slot, joint);
    if (!row) return -1;
    int pct = row->dm_threshold;
    // The joint's own percentage wins unless it is -1, which defers to the rules.
    if (pct == THRESHOLD_FROM_RULES) pct = get_live_rules()->dismemberthreshold;
    return joint_threshold(slot, joint, angle, pct);
}

float joint_fracture_threshold(int slot, int joint, float angle) {
    // Fracture has no percentage per joint; the rules' value applies to all of them.
    return joint_threshold(slot, joint, angle, get_live_rules()->fracturethreshold);
}

int joint_force_squared(int slot, int joint, float out[3]) {
    player_slot *p = get_built_slot(slot);
    if (!p || !valid_joint(joint) || !out) return 1;
    const joint_feedback &fb = p->feedback[joint];
    // The sum stays squared: force 3 and torque 4 give 25. Thresholds are compared on this scale,
    // so 220 is passed by a force of about 14.9.
    for (int i = 0; i < 3; ++i) out[i] = fb.f1[i] * fb.f1[i] + fb.t1[i] * fb.t1[i];
    return 0;
}

namespace {

// The kind the forces on the intact joint break it with, or 0.
int force_break_kind(int slot, player_slot *p, int joint, int flags) {
    float angle = dJointGetHingeAngle(p->hinges[joint]);
    float e[3];
    joint_force_squared(slot, joint, e);
    float dismember = joint_dismember_threshold(slot, joint, angle);
    float fracture = joint_fracture_threshold(slot, joint, angle);
    const joint_record &record = p->joints[joint];
    // Measured against the joint's normal range, not its fractured stops.
    bool at_stop = angle <= record.range_low || angle >= record.range_high;
    for (int i = 0; i < 3; ++i) {
        // Load on the hinge's own axis counts only when the joint is at an end of its range; in
        // between, that axis is skipped.
        if (default_joint_table[joint].axis[i] != 0 && !at_stop) continue;
        // Dismemberment is tested before fracture on each axis, but the first axis to exceed a
        // permitted limit decides, so later axes are not looked at.
        if (e[i] > dismember && (flags & RULE_FLAG_DISMEMBERMENT)) return BREAK_DISMEMBER;
        if (e[i] > fracture && (flags & RULE_FLAG_FRACTURE)) return BREAK_FRACTURE;
    }
    return 0;
}

} // namespace

void break_joints_by_force(int slot) {
    player_slot *p = get_built_slot(slot);
    if (!p) return;
    int flags = get_live_rules()->flags;
    for (int j = 0; j < JOINT_COUNT; ++j) {
        joint_record &record = p->joints[j];
        if (record.broken != JOINT_INTACT) continue;
        int kind =
            record.pending_break ? record.pending_break : force_break_kind(slot, p, j, flags);
        if (kind) break_joint(slot, j, kind);
    }
}

void apply_scheduled_breaks(int frame) {
    int fighters = get_game_state()->players;
    for (int f = 0; f < fighters; ++f) {
        player_slot *p = get_built_slot(f);
        if (!p) continue;
        for (int j = 0; j < JOINT_COUNT; ++j) {
            // The record is reused with other meanings: broken holds the kind of break and
            // break_kind the frame it is due.
            const joint_record &scheduled = p->scheduled_breaks[j];
            int kind = scheduled.broken, at = scheduled.break_kind;
            // A due frame that was skipped still counts: a break set for 120 happens at 125. The
            // entry stays in place, and the intact test keeps it from firing twice.
            if (p->joints[j].broken == JOINT_INTACT && kind != 0 && at <= frame)
                break_joint(f, j, kind);
        }
    }
}

void bleed_dismembered_joint(int slot, int joint) {
    player_slot *p = get_built_slot(slot);
    if (!p || !valid_joint(joint)) return;
    dGeomID sphere = p->joint_geoms[joint];
    dBodyID body = dGeomGetBody(sphere);
    if (!body) return;
    dVector3 position;
    dMatrix3 rotation;
    geom_world_transform(sphere, position, rotation);
    const dReal *b = dBodyGetPosition(body);
    // The direction runs from the body's centre out to the joint sphere, scaled to length 1 unless
    // the two coincide.
    double d[3] = {position[0] - b[0], position[1] - b[1], position[2] - b[2]};
    double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (length > 0 && std::isfinite(length))
        for (double &c : d) c /= length;

    joint_record &record = p->joints[joint];
    const dReal *v = dBodyGetLinearVel(body);
    double speed_sq = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    // Squared speed going from 9 to 25 gives 16: a drop of size 4, then 6 is left for one of size
    // 5, then the loop ends. The cap of 20 allows two drops at most.
    double change = std::min(std::fabs(speed_sq - record.last_speed_sq), bleed_change_cap);
    record.last_speed_sq = speed_sq;
    double from[3] = {position[0], position[1], position[2]};
    if (std::isfinite(change) && finite3(position) && finite3(d)) {
        for (int size = bleed_first_size; change > 0 && size < bleed_size_limit; ++size) {
            double amount = change * 0.05 - d[2] + 1;
            if (amount < 0) break;
            spawn_blood_at_body(slot, BODY_COUNT + joint, from, d, amount, size);
            change -= 10;
        }
    }
    // Counts down even when no drop was thrown; the timer is not tested here, so stopping at its
    // end is up to the caller.
    record.bleed_timer -= 1;
}

int take_breaks_to_record(int slot, int32_t kinds[JOINT_COUNT]) {
    // Cleared before the slot is checked, so a refused slot still leaves valid zeros.
    std::memset(kinds, 0, sizeof(int32_t) * JOINT_COUNT);
    player_slot *p = get_built_slot(slot);
    if (!p) return 0;
    int taken = 0;
    for (int j = 0; j < JOINT_COUNT; ++j) {
        kinds[j] = p->breaks_to_record[j];
        if (kinds[j]) ++taken;
        // Clearing the mark as it is read means each break is handed over once.
        p->breaks_to_record[j] = 0;
    }
    return taken;
}
