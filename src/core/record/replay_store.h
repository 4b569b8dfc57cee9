// The replay store: 256 records of what changed in a match frame by frame (joint states,
// grips, breaks, emotes) with the fighters' and the moving objects' body states at those
// frames, recorded by the game step and played back in replay mode; plus the batch record
// that an online batch turn starts from. The game state keeps the number of recorded frames
// and the playback cursor. Main-thread data.
//
// Indices: a record 0..255 (REPLAY_FRAME_COUNT) or REPLAY_BATCH_RECORD, a fighter 0..1;
// anything else is refused and changes nothing.
#pragma once

#include "core/state/mod_definition.h"
#include "core/state/player_slot.h"

#include <cstdint>

// The records of a match, and the index that names the batch record instead.
enum { REPLAY_FRAME_COUNT = 256, REPLAY_BATCH_RECORD = -1 };

enum { REPLAY_EMOTE_SIZE = 80, REPLAY_EMOTE_MAX = 31 }; // a record keeps 31 characters

// Per fighter, what a record holds besides its joint states and grips.
enum replay_kind_bit {
    REPLAY_QUATERNIONS = 1,
    REPLAY_LINEAR_VELOCITIES = 2,
    REPLAY_ANGULAR_VELOCITIES = 4,
    REPLAY_POSITIONS = 8,
    REPLAY_BODY_STATE = 0xf, // all four body arrays
    REPLAY_DISMEMBERMENTS = 0x10,
    REPLAY_FRACTURES = 0x100,
    REPLAY_EMOTE = 0x200,
};

// Whether a record's object arrays hold a state.
enum object_record_state : uint8_t { OBJECTS_NONE = 0, OBJECTS_RECORDED = 1 };

struct replay_frame {
    int32_t frame; // the match frame at which the record was taken
    double quaternions[FIGHTER_COUNT][BODY_COUNT][4]; // w, x, y, z
    double positions[FIGHTER_COUNT][BODY_COUNT][3];
    double angular_velocities[FIGHTER_COUNT][BODY_COUNT][3];
    double linear_velocities[FIGHTER_COUNT][BODY_COUNT][3];
    int32_t joint_states[FIGHTER_COUNT][JOINT_COUNT]; // given at this frame; 0 none
    int32_t breaks[FIGHTER_COUNT][JOINT_COUNT];       // broken at this frame: break_kind, 0 none
    float injury[FIGHTER_COUNT];
    float points[FIGHTER_COUNT];
    // Changes recorded per fighter (joint states, grips, emotes, breaks, state lines read);
    // a fighter with none writes no lines.
    int32_t change_counts[FIGHTER_COUNT];
    int32_t kind_bits[FIGHTER_COUNT]; // replay_kind_bit
    int32_t grips_b[FIGHTER_COUNT];   // the right hand's grip request
    int32_t grips_a[FIGHTER_COUNT];   // the left hand's grip request
    char emotes[FIGHTER_COUNT][REPLAY_EMOTE_SIZE];
    // The moving environment objects (defined and not static), in object order.
    double object_positions[ENV_OBJECT_COUNT][3];
    double object_quaternions[ENV_OBJECT_COUNT][4];
    double object_angular_velocities[ENV_OBJECT_COUNT][3];
    double object_linear_velocities[ENV_OBJECT_COUNT][3];
    object_record_state object_state;
};

// Once at start-up: the 256 records and the batch record, zeroed. 0, or 1 when the memory
// could not be had (the program does not start). A second call keeps the store it has.
int alloc_replay_store();
// At exit; afterwards every function here sees no store (records are null, nothing is
// recorded or played).
void free_replay_store();

// Record index 0..255, or null outside that range or without a store.
replay_frame *get_replay_frame(int index);
// The record game_step takes at an online batch's start frame; null without a store.
replay_frame *get_batch_record();

// Every record zeroed; REPLAY_OFF; the frame counter, recorded-frame count and playback
// cursor 0.
void clear_replay();
// Records n to 255 zeroed (n is kept inside 0..256); recorded frames and cursor := n.
void truncate_replay(int n);

// Records the current frame into record (0..255 or REPLAY_BATCH_RECORD) for every fighter
// in the match: grips, a pending emote (as record_emote stores it), queued joint states, the breaks
// since the last record (take_breaks_to_record), all body states, the moving objects, injuries,
// points and the frame counter. first = 1 (an online turn's first frame) keeps the record even when
// nothing changed. The number of changes recorded; 0 when the record is not kept (or is
// refused).
int record_replay_frame(int first, int record);
// 1 when 256 frames are recorded (the frame is dropped); else record_replay_frame on the
// next free record, which counts as recorded when the result is not 0.
int record_replay_frame_if_room(int first);

// Replay mode: when the record at the playback cursor (below the recorded count) carries
// this frame number, applies it -- grips, emote (shown 5 seconds), queued joint states, the
// recorded breaks of joints that are still intact, body states by the kind bits, then the
// moving objects -- advances the cursor and gives 0; otherwise 1. A body state left out is
// reported (report_state_left_out, "replay").
int replay_play_frame(int frame);

// A record's input and state for one fighter (0..1; anything else, or a null record, is
// ignored): the grip requests, the queued joint states, the recorded breaks of joints still
// intact, then the body states by the kind bits (set_body_state_checked). 0, or 1 when a
// body state was left out.
int apply_batch_record(int fighter, const replay_frame *record);

// A batched turn goes back to the batch's start: the frame counter and the playback cursor
// := frame; when frame is the batch record's frame, the grips let go and both fighters take
// the batch record.
void jump_to_replay_frame(int frame);

// Into record (0..255): the fighter's emote := text trimmed of blanks at both ends, cut at
// 31 characters; one change more; kind bit REPLAY_EMOTE. A bad index or null text changes
// nothing.
void record_emote(int record, int fighter, const char *text);

// The moving environment objects: each object of the live mod that is defined and not
// static, in object order. Fills objects[k] with the object index of the k-th one and gives
// their number (0..16).
int list_moving_objects(int objects[ENV_OBJECT_COUNT]);

// Sets the body's position, quaternion, angular and linear velocity from values that may
// come from a file or a server; a null array leaves that part alone. An array with a value
// that is not finite or lies beyond the world's bounds (WORLD_EXTENT, QUATERNION_LIMIT,
// SPIN_LIMIT, SPEED_LIMIT), and a quaternion that cannot be normalised, are left out and
// leave that part as it was. A null body is ignored. 0, or 1 when an array was left out.
int set_body_state_checked(dBodyID body, const double *position, const double *quaternion,
                           const double *angular, const double *linear);

// Says on the standard error stream that a state of the frame from source ("replay",
// "server") was left out: a body state of fighter, or with fighter -1 an object state.
void report_state_left_out(const char *source, int frame, int fighter);
