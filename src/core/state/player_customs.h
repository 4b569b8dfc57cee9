// A fighter's customisation: the colours of its joints, body parts, blood and ghost, its
// gradients, texture and bump-map switches, signature, belt name, decals and five flames.
// One record sits in each player slot and is zero-filled with it; every colour is a row of
// the named-colour table (0..124), and a colour of 0 means "not customised": readers take
// their default colour instead. Main-thread data.
#pragma once

#include "core/state/mod_definition.h"

#include <cstdint>

enum {
    CUSTOMS_PART_COUNT = BODY_COUNT, // per-part tables: joints use entries 0..19 of 21
    CUSTOMS_TEXT_SIZE = 256,
    DECAL_NAME_SIZE = 10, // 9 significant characters
    TRAIL_COUNT = 4,      // one per limb trail
    SPLIT_COLOR_COUNT = 2,
    FLAME_COUNT = 5,
    FLAME_RAW_SLOTS = 128, // raw values; slots 0..51 hold the parameters
    FLAME_PARAM_COUNT = 52,
};

// One flame's parameters: the raw values as read and their scaled forms, kept together.
struct flame_record {
    int32_t raw[FLAME_RAW_SLOTS];
    float scaled[FLAME_PARAM_COUNT];
};

struct player_customs {
    int32_t loaded;
    int32_t blood_color;
    int32_t force_colors[CUSTOMS_PART_COUNT];  // per joint
    int32_t relax_colors[CUSTOMS_PART_COUNT];  // per joint
    int32_t replay_colors[CUSTOMS_PART_COUNT]; // per joint
    int32_t body_colors[CUSTOMS_PART_COUNT];   // per body part
    int32_t ground_impact_color;
    int32_t avatar; // non-zero when the fighter has an avatar view
    int32_t ghost_color;
    int32_t score_color;
    int32_t timer_color;
    int32_t item_14; // kept and written back as received
    int32_t grip_color;
    int32_t bruise_color;
    char decal_names[CUSTOMS_PART_COUNT][DECAL_NAME_SIZE];
    int32_t decal_ids[CUSTOMS_PART_COUNT];
    int32_t gradient_colors_1[CUSTOMS_PART_COUNT];
    int32_t gradient_colors_2[CUSTOMS_PART_COUNT];
    int32_t timex_color;
    int32_t split_colors[SPLIT_COLOR_COUNT];
    int32_t win_reward;
    char signature[CUSTOMS_TEXT_SIZE];
    char belt_name[CUSTOMS_TEXT_SIZE];
    int32_t item_17; // kept and written back as received
    int32_t trail_colors[TRAIL_COUNT];
    int32_t body_texture_flags[BODY_COUNT];
    int32_t body_bump_flags[BODY_COUNT];
    int32_t joint_texture_flags[JOINT_COUNT];
    int32_t joint_bump_flags[JOINT_COUNT];
    int32_t trail_texture_flags[TRAIL_COUNT];
    int32_t ground_texture_flag;
    int32_t icon;    // 1 while the fighter's own icon texture is loaded
    int32_t item_18; // kept and written back as received
    flame_record flames[FLAME_COUNT];
    // The sphere-map reflection on the joints, the body parts and the head (1 on).
    int32_t reflect_joints, reflect_bodies, reflect_head;
};
