#include "core/match/game_step.h"

#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/match/match_reset.h"
#include "core/match/match_result.h"
#include "core/match/received_state.h"
#include "core/match/scoring.h"
#include "core/match/turn_commit.h"
#include "core/match/turns.h"
#include "core/record/replay_store.h"
#include "core/record/replay_writer.h"
#include "core/record/world_snapshots.h"
#include "core/sim/blood_drops.h"
#include "core/sim/contact_records.h"
#include "core/sim/contacts.h"
#include "core/sim/damage.h"
#include "core/sim/joint_breaks.h"
#include "core/sim/joint_motors.h"
#include "core/sim/ode_util.h"
#include "core/sim/slot_rows.h"
#include "core/sim/world.h"
#include "core/sim/world_forces.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "platform/options.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Set by check_turn_ready when an online turn starts in this pass: the replay recorder
// records that frame as a turn's first.
int first_frame_flag;
unsigned online_turns = 0;

// A body's state as it entered the step.
struct body_state {
    dBodyID body;
    dReal position[3];
    dReal quaternion[4];
    dReal linear[3];
    dReal angular[3];
};

enum {
    GUARDED_BODY_CAPACITY =
        PLAYER_SLOT_COUNT * BODY_COUNT + 2 * ENV_OBJECT_COUNT + BLOOD_DROP_COUNT,
};

body_state saved[GUARDED_BODY_CAPACITY];
int saved_count;

// Each component cut back to +-limit; NaN becomes 0.
void bound(const dReal *in, dReal *out, int n, double limit) {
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
    if (!body || !dBodyIsEnabled(body) || saved_count >= GUARDED_BODY_CAPACITY) return;
    dReal v[4];
    const dReal *force = dBodyGetForce(body), *torque = dBodyGetTorque(body);
    if (!values_within(force, 3, FORCE_LIMIT)) {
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
        if (!values_within(q, 4, QUATERNION_LIMIT)) {
            static const dQuaternion identity = {1, 0, 0, 0};
            dBodySetQuaternion(body, identity);
        }
        dBodySetLinearVel(body, 0, 0, 0);
        dBodySetAngularVel(body, 0, 0, 0);
    }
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
        bool left = !body_within(s.body);
        dBodySetPosition(s.body, s.position[0], s.position[1], s.position[2]);
        dBodySetQuaternion(s.body, s.quaternion);
        if (left) {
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

int match_players() {
    return std::max(1, match_fighter_count());
}

// The frame's input: replayed in replay mode, else recorded.
void replay_or_record_frame(const game_state *game, const play_context *play) {
    if (play->replay_mode != REPLAY_OFF) {
        replay_play_frame(game->frame_counter);
    } else if (play->batch_state == BATCH_OFF || play->batch_state == BATCH_PENDING) {
        record_replay_frame_if_room(first_frame_flag);
    } else if (play->batch_state == BATCH_EDITING &&
               game->frame_counter == game->batch_start_frame) {
        record_replay_frame(1, REPLAY_BATCH_RECORD);
    }
}

// Says when the bodies begin to touch at more points than the solver is given, naming the
// frame; not again in the frames that follow while that lasts.
void report_contact_bound(int outcome, int frame) {
    static bool bounded_before = false;
    bool bounded = outcome & STEP_CONTACTS_BOUNDED;
    if (bounded && !bounded_before)
        std::fprintf(stderr,
                     "frame %d: more than %d contact points among bodies that touch; the "
                     "points beyond are left out\n",
                     frame, ISLAND_CONTACT_POINTS_MAX);
    bounded_before = bounded;
}

void simulate_frame(game_state *game, const play_context *play) {
    const int frame = game->frame_counter;
    replay_or_record_frame(game, play);
    if (!game->game_over) core_script.enter_frame();
    apply_thrust(game->frame_counter);
    apply_queued_joint_states();
    store_world_snapshot(game->frame_counter);
    store_emote_cache(game->frame_counter);
    game->frame_counter += 1;
    clamp_velocities();
    core_sound.play_reaction_sounds(game);
    report_contact_bound(step_world(get_fighter_space()), frame);
    if (get_contact_record_count() > 0) contact_damage_pass();
    core_trails.update_trails();
}

void break_and_bleed(const game_state *game, const play_context *play) {
    int players = match_players();
    if (play->replay_mode == REPLAY_OFF && !game->waiting_for_input && !game->game_over) {
        if (is_online())
            apply_scheduled_breaks(game->frame_counter);
        else if (get_live_rules()->flags & (RULE_FLAG_DISMEMBERMENT | RULE_FLAG_FRACTURE))
            for (int i = 0; i < players; ++i) break_joints_by_force(i);
    }
    for (int i = 0; i < players; ++i)
        for (int j = 0; j < JOINT_COUNT; ++j)
            if (get_player(i)->joints[j].broken == JOINT_DISMEMBERED) bleed_dismembered_joint(i, j);
}

// A finished match: one hundred frames after its end the next match (or replay) is due. A
// restart already marked this frame (the shop scene) is kept; the wait then ends next frame.
void await_restart(game_state *game, const play_context *play) {
    if (game->restart_frame == 0 ||
        game->restart_frame + RESTART_DELAY_FRAMES >= game->frame_counter ||
        game->restart_due != RESTART_NONE)
        return;
    if (play->replay_mode == REPLAY_CYCLING) {
        game->restart_due = RESTART_NEXT_REPLAY;
    } else {
        if (is_online() && first_snapshot_used() && play->online_match_count > 1)
            set_snapshot_playback(1);
        game->restart_due = RESTART_MATCH;
    }
    game->restart_frame = 0;
}

void finish_match(game_state *game, const play_context *play) {
    if (play->replay_mode == REPLAY_OFF) core_script.end_game(game->result_kind);
    announce_match_end(game);
    for (int i = 0; i < FIGHTER_COUNT; ++i)
        if (game->losers[i] >= 0) motors_off(game->losers[i]);
    if (is_online() && play->replay_mode == REPLAY_OFF &&
        game->recorded_frames < REPLAY_FRAME_COUNT &&
        record_replay_frame(1, game->recorded_frames) > 0)
        game->recorded_frames += 1;
    if (play->replay_mode == REPLAY_OFF && option_table[OPT_AUTOSAVE].value) autosave_replay();
    game->restart_frame = game->frame_counter;
}

} // namespace

int step_world(dSpaceID space) {
    guard_world();
    contact_pass pass;
    begin_contact_pass(&pass);
    dSpaceCollide(space, &pass, near_callback);
    dWorldStep(get_world(), STEP_SIZE);
    dJointGroupEmpty(get_contact_group());
    int outcome = pass.bounded ? STEP_CONTACTS_BOUNDED : STEP_DONE;
    for (int i = 0; i < saved_count; ++i) {
        if (body_within(saved[i].body)) continue;
        undo_step();
        return outcome | STEP_UNDONE;
    }
    return outcome;
}

void game_step(int) {
    game_state *game = get_game_state();
    play_context *play = get_play_context();
    if (!game->waiting_for_input) simulate_frame(game, play);

    if (!is_online() && play->replay_mode != REPLAY_OFF && game->frames_left != 0) {
        game->frames_left -= 1;
        if (game->frames_left == 0) toggle_pause(0);
    }

    break_and_bleed(game, play);

    if (game->game_over) {
        await_restart(game, play);
    } else {
        if (is_online())
            update_score_multi();
        else
            update_score_single();
        if (game->game_over) finish_match(game, play);
    }

    // A restart already due leaves live play, so the idle deadline no longer applies.
    if (game->restart_due == RESTART_NONE && game->exhibition_idle_deadline != 0 &&
        game->exhibition_idle_deadline < play->current_time && play->replay_mode == REPLAY_OFF &&
        !is_online()) {
        play->replay_mode = REPLAY_CYCLING;
        game->restart_due = RESTART_NEXT_REPLAY;
    }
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
                dBodySetTorque(body, 0, 0, 0);
                dBodySetAngularVel(body, clamped[0], clamped[1], clamped[2]);
                continue;
            }
            const dReal *v = dBodyGetLinearVel(body);
            dReal drag_v[3];
            for (int i = 0; i < 3; ++i)
                drag_v[i] = std::fabs(v[i]) > DRAG_SPEED_LIMIT
                                ? std::copysign(DRAG_SPEED_CLAMPED, v[i])
                                : v[i];
            apply_default_drag(body, drag_v, w);
        }
    }
}

void check_turn_ready() {
    game_state *game = get_game_state();
    const play_context *play = get_play_context();
    first_frame_flag = 0;
    if (is_online() && core_net.server_connected() && turn_state_complete()) {
        for (int i = 0; i < FIGHTER_COUNT; ++i) get_player(i)->ready = get_player(i)->ready2 = 0;
        start_next_turn(0);
        first_frame_flag = 1;
        ++online_turns;
    }
    if (play->replay_mode != REPLAY_OFF) return;
    if (is_online() ? get_match_result()->win_flag != 0 : game->game_over != 0) return;
    if (game->frames_left != 0) {
        game->frames_left -= 1;
        if (game->frames_left == 0) {
            enter_freeze();
            core_sound.play_requested_sounds();
        }
        return;
    }
    check_turn_timeout();
}

unsigned online_turns_started() {
    return online_turns;
}

int set_selected_parts(int fighter, int part) {
    player_slot *p = get_built_slot(fighter);
    if (!p || part < -1 || part > 21) return 1;
    p->selected_parts[0] = p->selected_parts[1] = part;
    return 0;
}
