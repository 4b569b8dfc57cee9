// The hands' grips: a closed hand (R_HAND or L_HAND) that touches a fighter's body or an
// environment object welds itself to it with a hinge whose motor holds by friction; opening
// the hand lets go at the next frame. Main-thread data.
//
// Indices: a built slot, a hand body 11 or 12, a body in 0..20; anything else is refused.
#pragma once

#include <ode/ode.h>

// The hand's grip request := value (GRIP_NONE, GRIP_CLOSED or GRIP_OPEN); the hand takes its
// alternate size for GRIP_CLOSED, else its own. 0, or 1 refused.
int set_grip(int slot, int hand, int value);

// Sizes the hand as its grip stands: closed when its request is GRIP_CLOSED or, with no
// request, when its grip state is GRIP_CLOSED. 0, or 1 refused.
int fit_hand_to_grip(int slot, int hand);

// fit_hand_to_grip for both hands of every fighter (after a replay was edited).
void apply_grips();

// Clicking a hand: only in replay mode, while the ghost preview runs, while the game waits
// for input or after the game is over. The request becomes GRIP_OPEN when it is GRIP_CLOSED,
// else GRIP_CLOSED; the hand is resized and the ghost preview restarts. 0, or 1 refused.
int toggle_grip(int slot, int hand);

// The body geom takes its row's alt_sides (alternate 1) or its sides (sphere radius, box
// lengths, capsule radius and length). 0, or 1 refused (also for sizes that do not fit the
// geom's shape).
int resize_body_geom(int slot, int body, int alternate);

// A closed hand of slot (or a joint sphere fixed to it) touches other's body index, or, with
// other -1, the environment object index, at position. Makes the grip hinge unless the hand
// already holds one or the touched row's flag holds 0x10. The rules' no-gripping flag is
// kept where hands are closed (picking, keys, scripts): a hand closed by a replay or the
// server grips, as it does for every other player of that match. 1 when the contact is to
// be ignored: the hand grips, or already gripped, that object; else 0.
int grip_on_contact(int slot, int other, int hand, int index, const dReal *position);

// Destroys the hand's grip joint and clears its handle (bad indices are ignored).
void release_grip(int slot, int hand);
// Destroys the slot's grip joints and clears their handles (a bad slot is ignored).
void destroy_player_grips(int slot);
// destroy_player_grips for every built slot.
void destroy_grip_joints();
