// The fighter record: four slots, fighters 0 and 1 and then their ghost copies.
#pragma once

#include "core/state/mod_definition.h"
#include "core/state/player_customs.h"

#include <ode/ode.h>

#include <cstdint>

enum { FIGHTER_COUNT = 2 }; // fighters 0 and 1; slots 2 and 3 are their ghosts
enum { PLAYER_NAME_SIZE = 32, EMOTE_TEXT_SIZE = 32 };
enum { BRUISE_COUNT = BODY_COUNT + JOINT_COUNT }; // bodies 0..20, then joints 21..40

enum joint_state {
    MOTOR_NONE = 0,
    MOTOR_FWD = 1,
    MOTOR_BACK = 2,
    MOTOR_HOLD = 3,
    MOTOR_RELAX = 4,
};
enum broken_state : int32_t { JOINT_INTACT = 0, JOINT_DISMEMBERED = 1, JOINT_FRACTURED = 2 };
enum grip_state { GRIP_NONE = 0, GRIP_CLOSED = 1, GRIP_OPEN = 2 };

// Whether a number from outside names a joint state or a grip state.
inline bool joint_state_ok(int state) {
    return state >= MOTOR_NONE && state <= MOTOR_RELAX;
}
inline bool grip_state_ok(int grip) {
    return grip >= GRIP_NONE && grip <= GRIP_OPEN;
}
enum { R_HAND = 11, L_HAND = 12, R_FOOT = 19, L_FOOT = 20 };
enum { R_WRIST = 10, L_WRIST = 11 }; // the joints that turn the hands

// A received-state bit, also kept in the game state's flags: the server disqualified the fighter.
enum { RECEIVED_LOST = 0x800 };

struct joint_record {
    double last_speed_sq; // for bleeding
    double range_high, range_low;
    double fractured_low, fractured_high;
    float bleed_timer;
    broken_state broken;
    int32_t break_kind;
    int32_t pending_break; // 1 when an impact marked the joint this frame
};

// Force and torque on each of the two bodies, as ODE fills it.
typedef dJointFeedback joint_feedback;

struct player_emote {
    char text[EMOTE_TEXT_SIZE];
    int32_t duration_ms;
    int32_t end_time_ms;
    int32_t frame;
    int32_t color;
    int32_t pending; // 1 until the replay recorder stores it
};

// One fighter's RPG values (the rules' rpg mode); x, y and z are the script API's names for
// the last three.
struct rpg_stats {
    int32_t speed;     // 0..300
    int32_t endurance; // 0..1000
    int32_t strength;  // 0..300
    int32_t x, y, z;   // 0..200 each
};

struct player_slot {
    int32_t team;
    int32_t ready;
    int32_t color_index;
    int32_t display_color_index;

    int32_t loaded_avatar;
    int32_t edit_counter;
    int32_t moves_sent;
    int32_t ready2;

    char name[PLAYER_NAME_SIZE];
    char lower_name[PLAYER_NAME_SIZE]; // without a [tag] prefix, lower case: customisation paths

    player_emote emote;
    int32_t stance_index;

    dBodyID bodies[BODY_COUNT];
    dGeomID body_geoms[BODY_COUNT];
    dGeomID joint_geoms[JOINT_COUNT];   // geom transforms, one per joint
    dGeomID joint_spheres[JOINT_COUNT]; // the spheres the transforms hold
    double total_mass;

    joint_record joints[JOINT_COUNT];
    // The server's scheduled break per joint: its broken field holds the kind, break_kind the
    // frame.
    joint_record scheduled_breaks[JOINT_COUNT];

    dJointID hinges[JOINT_COUNT];
    joint_feedback feedback[JOINT_COUNT];

    player_customs customs;

    dJointID grip_joints[BODY_COUNT]; // per body index; only the hands use theirs
    int32_t grip_targets[BODY_COUNT]; // the gripped object's index; -1 for a fighter's body
    joint_feedback grip_feedback[BODY_COUNT];

    int32_t grip_request_left, grip_request_right;
    int32_t grip_state_left, grip_state_right;
    int32_t queued_states[JOINT_COUNT];
    int32_t disabled;
    int32_t ghost_start;
    int32_t ghost;

    int32_t received_mask; // received-state bits of the online turn (RECEIVED_LOST, ...)

    float bruise[BRUISE_COUNT];

    double ground_impulse, ground_impulse_prev; // impact sum and its previous value
    double head_impact, head_impact_snapshot;
    float injury_snapshot_3, injury_snapshot_20; // taken every 3rd and every 20th frame
    float injury;
    float points;
    int32_t sound_requests, requested_sound, played_sounds;
    // Per limb (left foot, right foot, left hand, right hand) the speeds summed since the
    // last swoosh check, and the sum that check took.
    double limb_speed[4], limb_speed_prev[4];
    int32_t disqualified; // 1 once the fighter is disqualified

    int32_t selected_parts[2];
    int32_t slot_index;
    int32_t bout_flags;
    int32_t collide_bits;
    int32_t body_texture;
    int32_t ground_start_frame, ground_last_frame, ground_length;
    // Per joint the kind of a break that the replay recorder has not taken yet (0 none).
    int32_t breaks_to_record[JOINT_COUNT];
    rpg_stats rpg; // the fighter's RPG values the world was built with
    // Per joint the RGB of the indicator a script sets on it (indicate_joint).
    float indicator_colors[JOINT_COUNT][3];
};
