// The turn lines: the moves of a turn (grips, joint states, batches), readiness, the breaks
// the server schedules and the frame lines, in the server's column and in the replay's.
#include "core/lines/turn_lines.h"

#include "core/content/players.h"
#include "core/lines/match_line_handlers.h"
#include "core/match/received_values.h"
#include "core/sim/grips.h"
#include "core/sim/joint_breaks.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "platform/number_lists.h"

#include <cstdio>

namespace {

// The ready sound: channel 6, sound 28, interrupting, not logged.
enum { READY_CHANNEL = 6, READY_SOUND = 28 };

// "%i %i" into first and second, each only when read and a grip value. 1 when neither was.
int read_grips(const char *payload, int32_t *first, int32_t *second) {
    int32_t values[2];
    int read = parse_int_list(payload, 2, values);
    int applied = 0;
    if (read > 0 && grip_state_ok(values[0])) *first = values[0], ++applied;
    if (read > 1 && grip_state_ok(values[1])) *second = values[1], ++applied;
    return applied ? 0 : 1;
}

// Up to 20 pairs "joint state" into states; pairs with a bad joint or state are skipped.
void read_joint_pairs(const char *payload, int32_t states[JOINT_COUNT]) {
    int32_t pairs[2 * JOINT_COUNT];
    int count = parse_int_pairs(payload, JOINT_COUNT, pairs);
    for (int i = 0; i < count; ++i) {
        int joint = pairs[2 * i], value = pairs[2 * i + 1];
        if (line_joint_ok(joint) && joint_state_ok(value)) states[joint] = value;
    }
}

batch_turn *get_batch_turn(int fighter, int batch) {
    received_values *received = get_received_values(fighter);
    if (!received || batch < 0 || batch >= BATCH_TURN_CAPACITY) return nullptr;
    return &received->batch[batch];
}

// A list of joint numbers (at most 20) that break with kind at the server's word.
int schedule_listed_breaks(int fighter, const char *payload, int kind, int mask_bit) {
    if (!line_fighter_ok(fighter)) return 1;
    player_slot *player = get_player(fighter);
    int32_t joints[JOINT_COUNT];
    int count = parse_int_list(payload, JOINT_COUNT, joints);
    for (int i = 0; i < count; ++i)
        if (line_joint_ok(joints[i]))
            player->scheduled_breaks[joints[i]].broken = broken_state_of(kind);
    player->received_mask |= mask_bit;
    return 0;
}

int record_listed_breaks(const match_line_state *state, int fighter, const char *payload, int kind,
                         int kind_bit) {
    replay_frame *frame = frame_being_filled(state);
    if (!frame || !line_fighter_ok(fighter)) return 1;
    int32_t joints[JOINT_COUNT];
    int count = parse_int_list(payload, JOINT_COUNT, joints);
    frame->change_counts[fighter] += 1;
    for (int i = 0; i < count; ++i)
        if (line_joint_ok(joints[i])) frame->breaks[fighter][joints[i]] = kind;
    frame->kind_bits[fighter] |= kind_bit;
    return 0;
}

// "value joint": the joint breaks with kind once the match reaches frame value.
int schedule_break(int fighter, const char *payload, int kind) {
    int32_t values[2];
    if (!line_fighter_ok(fighter) || parse_int_list(payload, 2, values) != 2 ||
        !line_joint_ok(values[1]))
        return 1;
    joint_record &scheduled = get_player(fighter)->scheduled_breaks[values[1]];
    scheduled.broken = broken_state_of(kind);
    scheduled.break_kind = values[0];
    return 0;
}

bool text_ends(const char *text) {
    while (*text == ' ' || *text == '\t') ++text;
    return !*text || *text == '\r' || *text == '\n';
}

// A "FRAME" payload, as the writer writes it: each fighter's injury, then, unless the line
// ends there, each fighter's points. Only the values present are given.
void read_frame_values(const char *payload, float injury[FIGHTER_COUNT], int *injuries,
                       float points[FIGHTER_COUNT], int *point_count) {
    int fighters = match_fighter_count();
    *injuries = read_float_tokens(&payload, fighters, injury);
    *point_count = *injuries == fighters && !text_ends(payload)
                       ? read_float_tokens(&payload, fighters, points)
                       : 0;
}

} // namespace

void set_ready_flag(int fighter, int value) {
    if (!line_fighter_ok(fighter)) return;
    get_player(fighter)->ready = value;
    bool any_ready = value == 1;
    for (int i = 0; i < FIGHTER_COUNT; ++i)
        if (get_player(i)->ready == 1) any_ready = true;
    if (any_ready) core_sound.play_sound(READY_CHANNEL, READY_SOUND, 1, 0);
}

int apply_grip_line(int fighter, const char *payload) {
    if (!line_fighter_ok(fighter)) return 1;
    player_slot *player = get_player(fighter);
    return read_grips(payload, &player->grip_request_left, &player->grip_request_right);
}

int apply_batch_grip_line(int fighter, int batch, const char *payload) {
    batch_turn *turn = get_batch_turn(fighter, batch);
    if (!turn) return 1;
    return read_grips(payload, &turn->grips[0], &turn->grips[1]);
}

int apply_joint_line(int fighter, const char *payload) {
    if (!line_fighter_ok(fighter)) return 1;
    read_joint_pairs(payload, get_player(fighter)->queued_states);
    return 0;
}

int apply_batch_joint_line(int fighter, int batch, const char *payload) {
    batch_turn *turn = get_batch_turn(fighter, batch);
    if (!turn) return 1;
    read_joint_pairs(payload, turn->joint_states);
    return 0;
}

int joint_server_line(match_line_state *, int number, char *payload) {
    if (apply_joint_line(number, payload) != 0) return 1;
    set_ready_flag(number, 1);
    return 0;
}

int joint_replay_line(match_line_state *state, int number, char *payload) {
    replay_frame *frame = frame_being_filled(state);
    if (!frame || !line_fighter_ok(number)) return 1;
    frame->change_counts[number] += 1;
    read_joint_pairs(payload, frame->joint_states[number]);
    return 0;
}

int batch_joint_line(match_line_state *, int number, char *payload) {
    received_values *received = get_received_values(number);
    if (!received) return 1;
    return apply_batch_joint_line(number, received->batch_index, payload);
}

int grip_server_line(match_line_state *, int number, char *payload) {
    return apply_grip_line(number, payload);
}

int grip_replay_line(match_line_state *state, int number, char *payload) {
    replay_frame *frame = frame_being_filled(state);
    if (!frame || !line_fighter_ok(number)) return 1;
    return read_grips(payload, &frame->grips_a[number], &frame->grips_b[number]);
}

int batch_grip_line(match_line_state *, int number, char *payload) {
    received_values *received = get_received_values(number);
    if (!received) return 1;
    return apply_batch_grip_line(number, received->batch_index, payload);
}

// "BATCH n;-1" ends the fighter's batch (it is ready); any other value names the batch turn
// that the following "B_GRIP" and "B_JOINT" lines fill.
int batch_line(match_line_state *, int number, char *payload) {
    received_values *received = get_received_values(number);
    int32_t value = 0;
    if (!received || parse_int_list(payload, 1, &value) != 1) return 1;
    if (value == -1) {
        set_ready_flag(number, 1);
        return 0;
    }
    if (value < 0 || value >= BATCH_TURN_CAPACITY) return 1;
    received->batch_index = value;
    return 0;
}

int ready_line(match_line_state *, int number, char *) {
    if (!line_fighter_ok(number)) return 1;
    get_player(number)->ready2 = 1;
    return 0;
}

int break_line(match_line_state *, int number, char *payload) {
    return schedule_break(number, payload, BREAK_DISMEMBER);
}

int discl_line(match_line_state *, int number, char *payload) {
    return schedule_break(number, payload, BREAK_FRACTURE);
}

int crush_server_line(match_line_state *, int number, char *payload) {
    return schedule_listed_breaks(number, payload, BREAK_DISMEMBER, RECEIVED_CRUSH);
}

int fract_server_line(match_line_state *, int number, char *payload) {
    return schedule_listed_breaks(number, payload, BREAK_FRACTURE, RECEIVED_FRACT);
}

int crush_replay_line(match_line_state *state, int number, char *payload) {
    return record_listed_breaks(state, number, payload, BREAK_DISMEMBER, REPLAY_DISMEMBERMENTS);
}

int fract_replay_line(match_line_state *state, int number, char *payload) {
    return record_listed_breaks(state, number, payload, BREAK_FRACTURE, REPLAY_FRACTURES);
}

// "body flag body flag": each body (0..20) takes its alternate size (flag 1) or its own.
int size_line(match_line_state *, int number, char *payload) {
    if (!line_fighter_ok(number)) return 1;
    int32_t values[4];
    int read = parse_int_list(payload, 4, values);
    for (int i = 0; i + 1 < read; i += 2)
        if (line_body_ok(values[i])) resize_body_geom(number, values[i], values[i + 1]);
    return 0;
}

int frame_server_line(match_line_state *state, int number, char *payload) {
    float injury[FIGHTER_COUNT], points[FIGHTER_COUNT];
    int injuries = 0, point_count = 0;
    read_frame_values(payload, injury, &injuries, points, &point_count);
    for (int i = 0; i < injuries; ++i) get_player(i)->injury = injury[i];
    for (int i = 0; i < point_count; ++i) get_player(i)->points = points[i];
    state->last_frame = number;
    return 0;
}

// The lines after a "FRAME" line fill one replay frame up to the next "FRAME" line with
// another number, which moves to the next frame once the one being filled holds a change.
// Past the store's last frame the lines are ignored.
int frame_replay_line(match_line_state *state, int number, char *payload) {
    replay_frame *frame = frame_being_filled(state);
    if (frame && number != state->last_frame) {
        bool changed = false;
        for (int i = 0; i < FIGHTER_COUNT; ++i)
            if (frame->change_counts[i] != 0) changed = true;
        if (changed) {
            state->frame_index += 1;
            frame = frame_being_filled(state);
        }
    }
    state->last_frame = number;
    if (!frame) return 1;
    frame->frame = number;
    float injury[FIGHTER_COUNT], points[FIGHTER_COUNT];
    int injuries = 0, point_count = 0;
    read_frame_values(payload, injury, &injuries, points, &point_count);
    for (int i = 0; i < injuries; ++i) frame->injury[i] = injury[i];
    for (int i = 0; i < point_count; ++i) frame->points[i] = points[i];
    return 0;
}
