/*
 * Turns key, wheel and mouse input into changes of joint states and grips. The key and wheel
 * actions first ask can_edit_selection, whose arguments relax the joint requirements for actions
 * that need no intact joint, then read the selection from the play context and queue the change.
 * Joint changes end by restarting the ghost preview, so that it runs with the new states.
 */
#include "program/edit_actions.h"

#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/match/ghost_preview.h"
#include "core/sim/grips.h"
#include "core/sim/joint_motors.h"
#include "core/state/game_state.h"
#include "platform/options.h"
#include "sound/sound_effects.h"

namespace {

// The sound of a joint edit: channel, sound.
enum { EDIT_CHANNEL = 7, JOINT_EDIT_SOUND = 30 };

// The "mousebuttons" option's modes; any other value toggles FWD and BACK.
enum { MOUSE_BUTTONS_CYCLE = 1, MOUSE_BUTTONS_HOLD_RELAX = 2 };

bool replaying() {
    return get_play_context()->replay_mode != REPLAY_OFF;
}

void joint_sound() {
    if (option_table[OPT_JOINTSOUND].value)
        play_sound(EDIT_CHANNEL, JOINT_EDIT_SOUND, SOUND_INTERRUPT, SOUND_UNLOGGED);
}

// The selected joint's state flips between two states.
void flip_selected_joint(int first, int second) {
    // Passing this check guarantees a selected joint and an existing fighter, so neither index is
    // negative below.
    if (!can_edit_selection(0, 0)) return;
    joint_sound();
    play_context *context = get_play_context();
    int f = context->selected_fighter;
    int j = context->selected_joint;
    queue_joint_state(f, j, get_joint_state(f, j) == first ? second : first);
    ghost_restart(1);
}

// The hand at the selected wrist or hand, or -1.
int selected_hand() {
    play_context *context = get_play_context();
    int joint = context->selected_joint;
    int body = context->selected_body;
    // The left side is tested first and wins when the joint and the body name different sides.
    if (joint == L_WRIST || body == L_HAND) return L_HAND;
    if (joint == R_WRIST || body == R_HAND) return R_HAND;
    return -1;
}

// A request of closed or open becomes the other; with none, the hand's state decides.
int switched_grip(int request, int state) {
    // A request outranks the hand's state: a closed hand with an open request gives closed, which
    // takes the request back.
    if (request == GRIP_CLOSED) return GRIP_OPEN;
    if (request == GRIP_OPEN) return GRIP_CLOSED;
    return state == GRIP_CLOSED ? GRIP_OPEN : GRIP_CLOSED;
}

} // namespace

int can_edit_selection(int joint_optional, int broken_ok) {
    game_state *game = get_game_state();
    play_context *context = get_play_context();
    if (replaying()) return 0;
    if (context->selected_joint < 0 && !joint_optional) return 0;
    // From here on the slot is known to exist, and the later checks read it without a null test.
    player_slot *p = selected_fighter_slot();
    if (!p) return 0;
    if (is_online() && context->own_slot < 0) return 0;
    if (is_simulating() || game->game_over) return 0;
    int joint = context->selected_joint;
    // With joint_optional set the joint may still be -1, so the range is checked before the array
    // is indexed.
    if (!broken_ok && joint >= 0 && joint < JOINT_COUNT && p->joints[joint].broken) return 0;
    if (p->moves_sent) return 0;
    if (is_online() && !have_all_fighters()) return 0;
    if (p->disqualified) return 0;
    return 1;
}

void joint_mouse_action(int kind, int fighter, int joint, int click) {
    // A click value other than 1 changes nothing.
    if (click != 1 || joint < 0 || joint >= JOINT_COUNT) return;
    int refused;
    switch (option_table[OPT_MOUSEBUTTONS].value) {
    case MOUSE_BUTTONS_CYCLE:
        // The joint functions return non-zero when they refuse a change. This action relies on
        // that result and does not call can_edit_selection itself.
        refused = cycle_joint_state(kind != 0, fighter, joint);
        break;
    case MOUSE_BUTTONS_HOLD_RELAX:
        refused = toggle_hold_relax(fighter, joint);
        break;
    default:
        refused = toggle_fwd_back(fighter, joint);
        break;
    }
    if (!refused) ghost_restart(1);
}

void queue_selected_joint(int state) {
    if (!can_edit_selection(0, 0)) return;
    play_context *context = get_play_context();
    // Zero means the state was queued; any other result leaves the running preview alone.
    if (queue_joint_state(context->selected_fighter, context->selected_joint, state) == 0)
        ghost_restart(1);
}

bool editing_keys_allowed() {
    if (replaying()) return false;
    play_context *context = get_play_context();
    // Offline, or online without an own slot, the keys are let through here; can_edit_selection
    // still refuses edits in the second case.
    if (!is_online() || context->own_slot < 0) return true;
    // With own slot 1, selecting fighter 0 blocks the keys, while a selection of -1 goes on to the
    // ready check.
    if (context->selected_fighter >= 0 && context->selected_fighter != context->own_slot)
        return false;
    player_slot *own = get_player(context->own_slot);
    return !own || own->ready != 1;
}

void flip_hold_relax() {
    flip_selected_joint(MOTOR_HOLD, MOTOR_RELAX);
}

void flip_fwd_back() {
    flip_selected_joint(MOTOR_FWD, MOTOR_BACK);
}

void toggle_all_holds() {
    // Neither a selected joint nor an intact one is needed, because the action covers the whole
    // fighter.
    if (!can_edit_selection(1, 1)) return;
    int f = get_play_context()->selected_fighter;
    bool any_hold = false;
    for (int j = 0; j < JOINT_COUNT; ++j) any_hold |= get_joint_state(f, j) == MOTOR_HOLD;
    // One held joint is enough to relax them all, so a mixed fighter needs a second press to be
    // held throughout.
    set_all_joint_states(f, any_hold ? MOTOR_RELAX : MOTOR_HOLD);
    ghost_restart(1);
}

void switch_grip() {
    // A hand can be selected as a body, so no joint is required; a selected joint that is broken
    // still refuses.
    if (!can_edit_selection(1, 0) || gripping_forbidden()) return;
    int hand = selected_hand();
    if (hand < 0) return;
    int fighter = get_play_context()->selected_fighter;
    // Not null: can_edit_selection has already found this fighter's slot.
    player_slot *p = get_player(fighter);
    if (hand == L_HAND)
        set_grip(fighter, hand, switched_grip(p->grip_request_left, p->grip_state_left));
    else
        set_grip(fighter, hand, switched_grip(p->grip_request_right, p->grip_state_right));
}

player_slot *selected_fighter_slot() {
    int f = get_play_context()->selected_fighter;
    // The upper bound is the match's fighter count: with two fighters, index 2 gives null.
    return f >= 0 && f < match_fighter_count() ? get_player(f) : nullptr;
}

bool gripping_forbidden() {
    return (get_live_rules()->flags & RULE_FLAG_NO_GRIPPING) != 0;
}
