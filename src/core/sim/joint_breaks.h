// Breaking joints: a joint is dismembered (its hinge detached) or fractured (its stops
// widened, its motor limp) by contact forces beyond thresholds that depend on the joint, its
// angle, its bruise and the rules, by an impact mark, or by the server's scheduled breaks.
// Also the bleeding of dismembered joints. Main-thread data.
//
// Indices: a built slot and a joint in 0..19; anything else is refused.
#pragma once

#include "core/state/mod_definition.h"
#include "core/state/player_slot.h"

#include <cstdint>

enum break_kind { BREAK_DISMEMBER = 1, BREAK_FRACTURE = 2 };

// The broken state a break of kind leaves: the two share their numbers.
static_assert(int{JOINT_DISMEMBERED} == BREAK_DISMEMBER && int{JOINT_FRACTURED} == BREAK_FRACTURE);
inline broken_state broken_state_of(int kind) {
    return static_cast<broken_state>(kind);
}

// Sound numbers a break requests.
enum { SOUND_BREAK = 22, SOUND_NECK_FRACTURE = 47 };

// Breaks the joint (kind BREAK_DISMEMBER or BREAK_FRACTURE): the record's broken state and
// break kind, a bleed timer of 30, a sound request, the penalty (unless the game is over),
// and the mark for the replay recorder (take_breaks_to_record). Dismembering also throws
// blood, detaches the joint and switches the slot's motors off. 0, or 1 refused.
int break_joint(int slot, int joint, int kind);
int break_joint_dismember(int slot, int joint);

// For every joint that is not broken: a pending impact mark breaks it with that kind;
// otherwise the hinge feedback's squared force and torque per axis against the thresholds,
// as the rules allow (RULE_FLAG_DISMEMBERMENT, RULE_FLAG_FRACTURE).
void break_joints_by_force(int slot);

// Online: every fighter's joint that is not broken and has a scheduled break at or before
// frame breaks with the scheduled kind.
void apply_scheduled_breaks(int frame);

// The squared force beyond which the joint at angle dismembers or fractures; -1 for a bad
// index.
float joint_dismember_threshold(int slot, int joint, float angle);
float joint_fracture_threshold(int slot, int joint, float angle);

// Per axis i: force_i^2 + torque_i^2 of the hinge's feedback on its first body. 0, or 1
// refused (out untouched).
int joint_force_squared(int slot, int joint, float out[3]);

// Once per frame for a dismembered joint: blood from its sphere as the body's speed changes;
// the bleed timer counts down.
void bleed_dismembered_joint(int slot, int joint);

// The break-free parts of break_joint, also used to copy a broken fighter into its ghost.
// detach_joint: the joint's two bodies and its sphere collide with COLLIDE_ALL and the hinge
// is attached to nothing. fracture_joint: the fractured stops, the sphere at its row's
// radius, the motor off. 0, or 1 refused.
int detach_joint(int slot, int joint);
int fracture_joint(int slot, int joint);

// Sets the hinge's stops, in the order the engine accepts (it ignores a low stop above the
// current high stop and a high stop below the current low stop). 0, or 1 refused for a bad
// index, a value that is not finite or low above high.
int set_joint_stops(int slot, int joint, double low, double high);

// The replay recorder takes the breaks of the slot since it last took them: kinds[j] is the
// break kind of joint j (0 none); the marks are cleared. The number of breaks taken; 0 for a
// bad slot (kinds all 0).
int take_breaks_to_record(int slot, int32_t kinds[JOINT_COUNT]);
