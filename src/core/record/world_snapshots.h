// The world snapshots: the pose of every geom of the fighters, the blood drops and the
// environment objects at each of a match's first 2048 frames, with the values the drawing
// needs (breaks, bruises, injuries, ground impacts, hand sizes, grip anchors); and the
// emote cache, the emotes shown at each of those frames. After an online match the run loop
// plays them back as a visual replay. Both stores are allocated at start-up and freed at
// exit. Main-thread data.
//
// Frames outside 0..2047 are never stored and read as unused.
#pragma once

#include "core/sim/blood_drops.h"
#include "core/sim/damage.h"
#include "core/state/mod_definition.h"
#include "core/state/player_slot.h"

#include <cstdint>

enum { WORLD_SNAPSHOT_COUNT = 2048 };

// A geom's world pose: the 3 x 4 rotation matrix of the engine and the position.
struct snapshot_pose {
    double rotation[12];
    float position[3];
};

struct fighter_snapshot {
    ground_impact impact;
    float injury;
    int32_t ground_window[3]; // the disqualification rule's ground time: start, last, length
    snapshot_pose joint_geoms[JOINT_COUNT];
    snapshot_pose body_geoms[BODY_COUNT];
    broken_state broken[JOINT_COUNT];
    float joint_hits[JOINT_COUNT]; // the joints' bruise values
    float body_damage[BODY_COUNT]; // the bodies' bruise values
    double hand_lengths[2][3];     // right hand, left hand, when its geom is a box
    double grip_anchors[2][3];     // right hand, left hand
    int32_t grip_anchor_set[2];    // 1 when the hand held a grip joint
};

struct world_snapshot {
    int32_t used;
    fighter_snapshot fighters[FIGHTER_COUNT];
    float drop_positions[BLOOD_DROP_COUNT][3];
    int32_t drop_life[BLOOD_DROP_COUNT];
    snapshot_pose objects[ENV_OBJECT_COUNT]; // objects that are in the world
};

// One frame's emotes.
struct emote_cache {
    int32_t used;
    char text[FIGHTER_COUNT][EMOTE_TEXT_SIZE];
};

// Start-up: the 2048 snapshots (zeroed); the store, or null when the memory could not be had.
// A second call gives the store it has. free_world_snapshots (the store alloc gave, or null)
// at exit.
world_snapshot *alloc_world_snapshots();
void free_world_snapshots(world_snapshot *store);
// The same for the 2048 emote records.
emote_cache *alloc_emote_cache();
void free_emote_cache(emote_cache *cache);

// From the game step of every match frame outside the ghost preview: the frame's slot is
// marked used and filled.
void store_world_snapshot(int frame);
// Puts the world back as the frame's snapshot shows it: geom poses (the bodies are not
// touched), broken states, bruises, hand sizes, injuries, disqualification positions, ground
// impacts, blood drops and object geoms. Nothing for an unused frame.
void restore_world_snapshot(int frame);
// All slots zeroed and the snapshot playback off (every new game).
void clear_world_snapshots();
int world_snapshot_used(int frame); // the used flag; 0 outside 0..2047 or without a store
int first_snapshot_used();          // slot 0's used flag
// The frame's snapshot, or null outside 0..2047 or without a store.
const world_snapshot *get_world_snapshot(int frame);

// The after-match playback of the snapshots: on (1) or off (0).
void set_snapshot_playback(int on);
int snapshot_playback_on();

// Keeps each fighter's emote text when it is not empty and was set at this frame.
void store_emote_cache(int frame);
// Shows each non-empty emote of the frame above its fighter for 5 seconds.
void play_emote_cache(int frame);
// All records zeroed (every new game).
void clear_emote_cache();
