/*
 * Runs the preview of a turn on copies of the fighters and keeps its path for playing back. The
 * choosing functions end in start_preview or ghost_stop, which swap the fighters' slots and the
 * ghost slots in and out of the simulation. ghost_step stores a path frame, simulates the next,
 * and at the preview's length restarts and switches playback on; ghost_playback_step then only
 * puts stored poses back. The path, its validity, the playback switch and the player's choice are
 * shared by all of these, while the running mode and time live in the game state.
 */
#include "core/match/ghost_preview.h"

#include "core/content/players.h"
#include "core/match/match_reset.h"
#include "core/match/world_step.h"
#include "core/sim/blood_drops.h"
#include "core/sim/fighter_build.h"
#include "core/sim/ghost_copy.h"
#include "core/sim/grips.h"
#include "core/sim/joint_motors.h"
#include "core/sim/ode_util.h"
#include "core/sim/slot_rows.h"
#include "core/sim/world.h"
#include "core/sim/world_forces.h"
#include "core/state/game_state.h"

#include <algorithm>

// The flags decide how a row behaves: 0x6 contains 0x4, so the -1 of "turnframe" gives way to the
// first turn's length; 0xb and 0x1b contain 0x8, so choosing such a row again stops the preview;
// 0x3 has neither bit, so "long" and "slow" restart instead.
const ghost_mode_row ghost_modes[GHOST_MODE_ROW_COUNT + 1] = {
    {"", 100, 0xb},        {"long", 400, 0x3}, {"turnframe", -1, 0x6}, {"stats", 100, 0x1b},
    {"console", 100, 0xb}, {"slow", 100, 0x3}, {nullptr, 0, 0},
};

namespace {

// Within a ghost's poses, body b is at index b and joint j at BODY_COUNT + j.
enum { GEOMS_PER_GHOST = BODY_COUNT + JOINT_COUNT };

// A geom's world pose; for a geom on a body also the body's quaternion, from which the
// engine derives the rotation, so that putting it back gives the very same rotation.
struct geom_pose {
    // Twelve values because an ODE rotation is three rows of four, the fourth being padding.
    double rotation[12];
    double position[3];
    // Left untouched for a geom without a body, so write_pose must not use it there.
    double quaternion[4];
};

// One path frame: both ghost slots' bodies then joints, then the ghost-space objects.
struct path_frame {
    geom_pose ghosts[FIGHTER_COUNT][GEOMS_PER_GHOST];
    geom_pose objects[ENV_OBJECT_COUNT];
};

// Frames are overwritten in place; dropping the path only clears path_valid and leaves the old
// poses standing.
path_frame path[GHOST_PATH_FRAMES];
int path_valid = 0;
// What the player asked for, kept apart from the game state's running mode: ghost_stop and
// ghost_restart don't change it.
int choice = GHOST_ONE;
int playback = 0;

int fighters() {
    return match_fighter_count();
}

// Fighter f's ghost slot: the slots of the ghosts follow those of the fighters.
int ghost_slot(int fighter) {
    // With two fighters, the ghosts of 0 and 1 are slots 2 and 3.
    return fighter + fighters();
}

void read_pose(dGeomID geom, geom_pose &pose) {
    dVector3 position = {};
    dMatrix3 rotation = {};
    geom_world_transform(geom, position, rotation);
    std::copy(rotation, rotation + 12, pose.rotation);
    std::copy(position, position + 3, pose.position);
    if (dBodyID body = dGeomGetBody(geom)) {
        const dReal *q = dBodyGetQuaternion(body);
        std::copy(q, q + 4, pose.quaternion);
    }
}

// Setting the position of a geom on a body moves the body too, so only the orientation needs two
// cases.
void write_pose(dGeomID geom, const geom_pose &pose) {
    dGeomSetPosition(geom, pose.position[0], pose.position[1], pose.position[2]);
    if (dBodyID body = dGeomGetBody(geom))
        dBodySetQuaternion(body, pose.quaternion);
    else
        dGeomSetRotation(geom, pose.rotation);
}

// The preview of fighter (all 0) or of every fighter (all 1): everything is parked, each
// previewed fighter is copied with its grips into its enabled ghost slot, and the fighters'
// objects into the ghosts' set.
void start_preview(int all, int fighter, ghost_mode_id mode) {
    // Twice the fighter count covers the fighters' slots and the ghost slots behind them. With all
    // 0 and fighter -1 no fighter matches, and every slot stays parked.
    for (int s = 0; s < 2 * fighters(); ++s) disable_player(s);
    disable_blood_bodies();
    disable_fighter_objects();
    for (int f = 0; f < fighters(); ++f) {
        get_player(f)->ghost_start = all || f == fighter ? 0 : 1;
        // Grips left from an earlier preview go before new ones are copied, for the fighters not
        // previewed as well.
        destroy_player_grips(ghost_slot(f));
    }
    auto previewed = [&](int f) { return all || f == fighter; };
    for (int f = 0; f < fighters(); ++f)
        if (previewed(f)) enable_player(ghost_slot(f));
    enable_ghost_objects();
    game_state *game = get_game_state();
    // Time 0 makes the next ghost_step store path frame 0.
    game->ghost_time = 0;
    game->ghost_mode = mode;
    for (int f = 0; f < fighters(); ++f)
        if (previewed(f)) copy_player_to_ghost(f, ghost_slot(f));
    copy_objects_to_ghosts();
    // Grips get a pass of their own, after every previewed ghost and the objects have been copied.
    for (int f = 0; f < fighters(); ++f)
        if (previewed(f)) copy_grips_to_ghost(f, ghost_slot(f));
    clear_waiting_for_input();
}

bool replaying() {
    return get_play_context()->replay_mode != REPLAY_OFF;
}

// Frames past the cache are not stored, so "long" with its 400 plays back as 100, while a turn of
// 10 frames plays as 10.
int path_length() {
    return std::min<int>(get_game_state()->ghost_length, GHOST_PATH_FRAMES);
}

} // namespace

// Every fighter's slot is enabled, whichever one was previewed. The stored path and the playback
// switch stay as they are.
void ghost_stop() {
    game_state *game = get_game_state();
    game->ghost_time = 0;
    game->ghost_mode = GHOST_OFF;
    for (int f = 0; f < fighters(); ++f) {
        disable_player(ghost_slot(f));
        enable_player(f);
    }
    enable_blood_bodies();
    enable_fighter_objects();
    disable_ghost_objects();
    set_waiting_for_input();
}

void ghost_start(int fighter) {
    start_preview(0, fighter, GHOST_ONE);
}

void ghost_start_all() {
    path_valid = 0;
    start_preview(1, -1, GHOST_ALL);
}

void ghost_restart(int reset_path) {
    if (reset_path) path_valid = 0;
    // Read before ghost_stop, which sets the mode to off; read later, the preview would never
    // start again.
    int mode = get_game_state()->ghost_mode;
    if (mode == GHOST_OFF) return;
    ghost_stop();
    if (mode == GHOST_ALL)
        ghost_start_all();
    else
        ghost_start(get_play_context()->selected_fighter);
}

void ghost_set_mode(int row) {
    game_state *game = get_game_state();
    if (row < 0 || row >= GHOST_MODE_ROW_COUNT) return;
    if (is_simulating() || game->game_over || replaying()) return;
    const ghost_mode_row &r = ghost_modes[row];
    game->ghost_flags = r.flags;
    // Set before the preview starts or restarts, since ghost_step compares its time with this
    // length.
    game->ghost_length = (r.flags & GHOST_FLAG_TURN_LENGTH) ? game->first_turn_length : r.length;
    if (game->ghost_mode == GHOST_OFF) {
        get_play_context()->selected_fighter = 0;
        // Row still counts as chosen below, so picking a stop-again row a second time finds it
        // equal to ghost_mode_row and stops the preview.
        ghost_start(0);
    } else if ((r.flags & GHOST_FLAG_STOP_AGAIN) && row == game->ghost_mode_row) {
        ghost_stop();
    } else {
        ghost_restart(0);
    }
    game->ghost_mode_row = row;
}

void ghost_toggle_one() {
    game_state *game = get_game_state();
    play_context *context = get_play_context();
    if (game->game_over) return;
    if (!replaying()) {
        // With no fighter selected, the toggle starts fighter 0. Otherwise a running one-fighter
        // preview stops, and an off preview or one of all fighters turns into the selected
        // fighter's.
        if (context->selected_fighter < 0) {
            context->selected_fighter = 0;
            ghost_start(0);
            choice = GHOST_ONE;
        } else if (game->ghost_mode == GHOST_ONE) {
            ghost_stop();
            choice = GHOST_OFF;
        } else {
            ghost_start(context->selected_fighter);
            choice = GHOST_ONE;
        }
    }
    // Done in replay mode too, where the toggle changes nothing else.
    path_valid = 0;
}

void ghost_toggle_all() {
    game_state *game = get_game_state();
    if (is_simulating() || game->game_over) return;
    if (!replaying()) {
        if (game->ghost_mode == GHOST_ALL) {
            ghost_stop();
            choice = GHOST_OFF;
        } else {
            ghost_start_all();
            choice = GHOST_ALL;
        }
    }
    path_valid = 0;
}

void ghost_select(int fighter) {
    game_state *game = get_game_state();
    play_context *context = get_play_context();
    if (game->game_over || replaying() || is_simulating()) return;
    if (game->ghost_mode == GHOST_OFF) {
        context->selected_fighter = fighter;
        ghost_start(fighter);
        choice = GHOST_ONE;
    } else if (game->ghost_mode == GHOST_ONE) {
        if (fighter == context->selected_fighter) {
            ghost_stop();
            choice = GHOST_OFF;
        } else {
            ghost_start_all();
            choice = GHOST_ALL;
        }
        // Both outcomes, off and all, leave no single fighter selected; ghost_toggle_one then
        // begins with fighter 0.
        context->selected_fighter = -1;
    } else if (fighters() == 2) {
        // With everyone shown, a click on fighter 0 leaves 1 - 0 = 1 alone, which hides the
        // fighter clicked. When the match doesn't have two fighters, the click only drops the
        // path.
        ghost_stop();
        context->selected_fighter = 1 - fighter;
        ghost_start(1 - fighter);
        choice = GHOST_ONE;
    }
    path_valid = 0;
}

int get_ghost_choice() {
    return choice;
}

void set_ghost_choice(int value) {
    choice = value;
}

int ghost_path_valid() {
    return path_valid;
}

void set_ghost_playback(int on) {
    playback = on ? 1 : 0;
}

int ghost_playback_on() {
    return playback;
}

void record_ghost_trajectory(int frame) {
    if (frame < 0 || frame >= GHOST_PATH_FRAMES) return;
    // Only the last cache frame makes the path valid, so a preview shorter than 100 frames doesn't
    // raise it.
    if (frame == GHOST_PATH_FRAMES - 1) path_valid = 1;
    path_frame &stored = path[frame];
    for (int f = 0; f < fighters(); ++f) {
        const player_slot *p = get_built_slot(ghost_slot(f));
        // A slot that isn't built is skipped, and its part of the frame keeps what was stored
        // before.
        if (!p) continue;
        for (int b = 0; b < BODY_COUNT; ++b) read_pose(p->body_geoms[b], stored.ghosts[f][b]);
        for (int j = 0; j < JOINT_COUNT; ++j)
            read_pose(p->joint_geoms[j], stored.ghosts[f][BODY_COUNT + j]);
    }
    for (int i = 0; i < ENV_OBJECT_COUNT; ++i) {
        const env_object *o = get_env_object_copy(i);
        if (o && o->geom) read_pose(o->geom, stored.objects[i]);
    }
}

void play_ghost_trajectory(int frame) {
    if (frame < 0 || frame >= GHOST_PATH_FRAMES) return;
    const path_frame &stored = path[frame];
    for (int f = 0; f < fighters(); ++f) {
        const player_slot *p = get_built_slot(ghost_slot(f));
        if (!p) continue;
        // The joint geoms are transforms on the bodies: placing the bodies places them.
        for (int b = 0; b < BODY_COUNT; ++b) write_pose(p->body_geoms[b], stored.ghosts[f][b]);
    }
    for (int i = 0; i < ENV_OBJECT_COUNT; ++i) {
        const env_object *o = get_env_object_copy(i);
        if (o && o->geom) write_pose(o->geom, stored.objects[i]);
    }
}

void ghost_step() {
    game_state *game = get_game_state();
    // Stored before the step, so path frame 0 is the pose copied from the fighters. Beyond frame
    // 99 the call does nothing, though the simulation goes on.
    record_ghost_trajectory(static_cast<int>(game->ghost_time));
    // The thrusts are those of the match frame being foreseen: at match frame 200 and preview time
    // 5, frame 205.
    apply_thrust(static_cast<int>(game->frame_counter + game->ghost_time));
    apply_queued_joint_states();
    clamp_velocities();
    step_world(get_ghost_space());
    game->ghost_time += 1;
    if (game->ghost_time >= game->ghost_length) {
        // The restart puts the time back to 0, so playback begins at the path's first frame.
        ghost_restart(0);
        playback = 1;
    }
}

void ghost_playback_step() {
    game_state *game = get_game_state();
    // For a path of 100 frames, time 98 is shown and becomes 99, which wraps before being shown;
    // the loop runs over 0..98. A path of one frame stays at 0.
    if (game->ghost_time >= path_length() - 1) game->ghost_time = 0;
    play_ghost_trajectory(static_cast<int>(game->ghost_time));
    game->ghost_time += 1;
}
