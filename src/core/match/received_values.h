// What the game server sent for a fighter during an online turn, kept until the turn is
// complete and applied then (received_state.h): the bodies' state, the hinge motor values
// and the batched turns of the other fighters. The received-state mask itself is the player
// slot's received_mask (RECEIVED_LOST is player_slot.h's). Main-thread data.
#pragma once

#include "core/state/mod_definition.h"

#include <cstdint>

// The bits of player_slot::received_mask and game_state::game_flags that the lines set.
enum received_bits {
    RECEIVED_QUAT = 0x1,
    RECEIVED_LINVEL = 0x2,
    RECEIVED_ANGVEL = 0x4,
    RECEIVED_POS = 0x8,
    RECEIVED_CRUSH = 0x10,
    RECEIVED_RESULT = 0x20,
    RECEIVED_HINGEVEL = 0x40,
    RECEIVED_HINGEFMAX = 0x80,
    RECEIVED_FRACT = 0x100,
    RECEIVED_WORLD = 0x11f, // a "WORLD" line: the game flags gain these at once
    // What an online turn needs before it starts: every body's state, the crush and
    // fracture lists and the result line.
    RECEIVED_TURN_COMPLETE = RECEIVED_QUAT | RECEIVED_LINVEL | RECEIVED_ANGVEL | RECEIVED_POS |
                             RECEIVED_CRUSH | RECEIVED_RESULT | RECEIVED_FRACT,
};

// Batch turns a fighter can hold; a batch index outside 0..BATCH_TURN_CAPACITY - 1 is refused.
enum { BATCH_TURN_CAPACITY = 32 };

// One batched turn: the two grips (the left hand's first) and the joint states.
struct batch_turn {
    int32_t grips[2];
    int32_t joint_states[JOINT_COUNT];
};

struct received_values {
    double quaternions[BODY_COUNT][4]; // w, x, y, z
    double positions[BODY_COUNT][3];
    double angular_velocities[BODY_COUNT][3];
    double linear_velocities[BODY_COUNT][3];
    double hinge_fmax[JOINT_COUNT];
    double hinge_velocities[JOINT_COUNT];
    int32_t batch_index; // the batch turn that "B_GRIP" and "B_JOINT" lines fill
    batch_turn batch[BATCH_TURN_CAPACITY];
};

// Fighter 0 or 1's record; null for any other index.
received_values *get_received_values(int fighter);
