// The joint-state machine of a fighter and its hinge motors: each turn every joint is given
// one of four motor states (joint_state), queued here and turned into hinge motor values at
// the next simulation frame, together with the hands' grip requests (a slot's rows are read
// through slot_rows.h). Main-thread data.
//
// Every function that takes indices accepts only a built slot, a joint in 0..19 and a body
// in 0..20; anything else gives the stated failure value and changes nothing.
#pragma once

#include "core/state/mod_definition.h"
#include "core/state/player_slot.h"

// The queued state when one is queued; otherwise read from the hinge motor: velocity < 0
// gives MOTOR_FWD, > 0 MOTOR_BACK, 0 with a maximum force MOTOR_HOLD, else MOTOR_RELAX.
// -1 for a bad index.
int get_joint_state(int slot, int joint);

// Queues state (MOTOR_NONE .. MOTOR_RELAX) and counts the edit: 1 when that state was already
// queued, 0 when it changed; -1 for a bad index or state, or a fractured joint.
int queue_joint_state(int slot, int joint, int state);

// queue_joint_state for every joint (the fractured ones refuse).
void set_all_joint_states(int slot, int state);

// The player's edits of one joint; each queues the new state. 0 done; 1 refused while the
// world is simulating, for a bad index or a broken joint.
// Forward 1 -> 2 -> 3 -> 4 -> 1 from get_joint_state; backwards 4 -> 3 -> 2 -> 1 -> 4.
int cycle_joint_state(int backwards, int slot, int joint);
int toggle_hold_relax(int slot, int joint); // HOLD becomes RELAX, anything else HOLD
int toggle_fwd_back(int slot, int joint);   // FWD becomes BACK, anything else FWD

// Sets the hinge motor for state from the joint row's strength s and velocity v: FWD -v and
// s, BACK +v and s, HOLD 0 and |s / 3|, RELAX 0 and 0 with the joint sphere back at the row's
// radius; any other state changes nothing. 0, or 1 for a bad index.
int apply_joint_motor(int slot, int joint, int state);

// Once per simulation frame, for every built slot that is not disabled: the queued states
// become motor values and are cleared; then each hand (left first) with a grip request takes
// it as its grip state, closing (the hand's alternate size) or opening (its own size, its
// grip joint destroyed); the requests are cleared.
void apply_queued_joint_states();

// Every hinge of the slot gets motor velocity 0 and maximum force 0. A slot that was not
// built is ignored.
void motors_off(int slot);

// The joint row's motor strength and velocity; 0 for a bad index.
float get_joint_strength(int slot, int joint);
float get_joint_velocity(int slot, int joint);

// The game state's waiting-for-input flag := 1 / 0.
void set_waiting_for_input();
void clear_waiting_for_input();

// The slot's edit counter and moves-sent flag := 0 (a slot outside 0..3 is ignored).
void clear_edit_counters(int slot);
