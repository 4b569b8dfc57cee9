// The editing actions of the fight screen: what the keys, the wheel and the clicks change in
// the selected fighter's joint states and grips, and the checks that decide whether the
// selection may be edited. A change that took restarts the ghost preview. Main thread only.
#pragma once

#include "core/state/player_slot.h"

// 1 when the selected fighter's selection may be edited now: outside replay mode, with a
// fighter (and, unless joint_optional is 1, a joint) selected, online with an own slot and
// the whole queue in, while the game waits for input and is not over, the joint intact
// unless broken_ok is 1, the moves not sent and the fighter not disqualified.
int can_edit_selection(int joint_optional, int broken_ok);

// A click on joint (0..19; anything else does nothing) of fighter: cycles its state (backwards
// with kind non-zero), toggles HOLD/RELAX or FWD/BACK by the "mousebuttons" option; the preview
// restarts when the state changed.
void joint_mouse_action(int kind, int fighter, int joint, int click);

// The wheel's edit: the selected joint queues state when the selection may be edited (as
// can_edit_selection (0, 0)); the preview restarts when the state changed.
void queue_selected_joint(int state);

// Whether the editing keys act now: outside replay mode, and online only on the own fighter
// (or with none selected) while it is not ready.
bool editing_keys_allowed();
// The editing keys' actions. X and Z flip the selected joint, HOLD to RELAX and anything else
// to HOLD, FWD to BACK and anything else to FWD, with the joint sound (as can_edit_selection
// (0, 0)); C relaxes every joint when one holds, else holds them all (as can_edit_selection
// (1, 1)); V switches the grip of the hand at the selected wrist or hand, an open or closed
// request to the other, with none by the hand's state (as can_edit_selection (1, 0), and
// not while the rules forbid gripping).
void flip_hold_relax();
void flip_fwd_back();
void toggle_all_holds();
void switch_grip();

// The selected fighter's slot; null when none of the match's fighters is selected.
player_slot *selected_fighter_slot();
// Whether the live rules forbid gripping: the hands are then neither picked nor gripped.
bool gripping_forbidden();
