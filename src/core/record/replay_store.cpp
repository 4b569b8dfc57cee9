/*
 * Keeps one block of frame records plus a batch record, fills a record from the live fighters and
 * moving objects, and later puts it back into the world. The game state's recorded_frames names
 * the next slot to fill and replay_cursor the next to play, so recording appends and playback
 * walks the same array. Playback and batch jumps both go through apply_batch_record, which checks
 * grips, joint states and body states before they reach the fighter. alloc_replay_store has to
 * come first: without a store the lookups give null, and recording and playback back out.
 */
#include "core/record/replay_store.h"

#include "core/content/players.h"
#include "core/record/written_slots.h"
#include "core/sim/grips.h"
#include "core/sim/joint_breaks.h"
#include "core/sim/joint_motors.h"
#include "core/sim/ode_util.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "platform/string_util.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The 256 records (6.6 kB each), then the batch record.
replay_frame *records;
// A match records as many as it has turns and a replay fills as many as it holds: the others
// stay unwritten (see written_slots.h). A record handed out may be written.
written_slots records_written;

// The batch record's index is -1, so it can't be used as an array index: it is mapped to the
// element after the last match record.
replay_frame *record_at(int record) {
    if (!records) return nullptr;
    if (record == REPLAY_BATCH_RECORD) return &records[REPLAY_FRAME_COUNT];
    return get_replay_frame(record);
}

// The fighters of the match that stand in the world.
int fighters_in_play() {
    int players = get_game_state()->players;
    int built = get_slots_built();
    // The result is the smaller of the two counts, with the match's count first held to
    // 0..FIGHTER_COUNT so that loops stay inside a record's arrays. 3 players with 2 slots built
    // gives 2; -1 players gives 0.
    if (players > FIGHTER_COUNT) players = FIGHTER_COUNT;
    return players < built ? (players < 0 ? 0 : players) : built;
}

// Goes element by element because the engine's dReal may be float or double, while the records
// hold double.
void copy_vector(double *out, const dReal *in, int n) {
    for (int i = 0; i < n; ++i) out[i] = in[i];
}

// The engine returns pointers into its own body data, which the next step changes, so the values
// are copied out here.
void take_body_state(dBodyID body, double position[3], double quaternion[4], double angular[3],
                     double linear[3]) {
    copy_vector(position, dBodyGetPosition(body), 3);
    copy_vector(quaternion, dBodyGetQuaternion(body), 4);
    copy_vector(angular, dBodyGetAngularVel(body), 3);
    copy_vector(linear, dBodyGetLinearVel(body), 3);
}

// Grip and joint state values from a file are kept to their ranges.
int32_t grip_value(int32_t value) {
    // A value out of range becomes no request, not the nearest valid one.
    return grip_state_ok(value) ? value : GRIP_NONE;
}
int32_t joint_state_value(int32_t value) {
    return joint_state_ok(value) ? value : MOTOR_NONE;
}

// The fighter's emote := text trimmed of blanks at both ends, cut at 31 characters; the
// emote bit. (The caller counts the change.)
void store_emote(replay_frame *r, int fighter, const char *text) {
    // Blanks are trimmed before the cut to 31, so they don't use up the characters kept: two
    // leading blanks and 31 letters keep all 31 letters.
    char copy[REPLAY_EMOTE_SIZE];
    n_strncpyz(copy, text, sizeof copy);
    n_strncpyz(r->emotes[fighter], str_trim(copy), REPLAY_EMOTE_MAX + 1);
    r->kind_bits[fighter] |= REPLAY_EMOTE;
}

// Stores fighter i's part of the frame into r; the changes it counted.
int record_fighter(replay_frame *r, int i) {
    player_slot *p = get_player(i);
    int changes = 0;
    r->grips_a[i] = p->grip_request_left;
    r->grips_b[i] = p->grip_request_right;
    // A request of 0 is stored but is no change, so an idle fighter doesn't cause a record to be
    // kept.
    changes += (p->grip_request_left != 0) + (p->grip_request_right != 0);
    if (p->emote.pending) {
        store_emote(r, i, p->emote.text);
        // Clearing the flag puts an emote into one record; the next one taken doesn't repeat it.
        p->emote.pending = 0;
        changes += 1;
    }
    int32_t kinds[JOINT_COUNT];
    take_breaks_to_record(i, kinds);
    for (int j = 0; j < JOINT_COUNT; ++j) {
        // Written even when it is MOTOR_NONE, so that a record taken again loses the states of its
        // earlier use.
        r->joint_states[i][j] = p->queued_states[j];
        if (p->queued_states[j] != MOTOR_NONE) changes += 1;
        // Skipping is enough for intact joints, because record_replay_frame zeroed this row before
        // the call.
        if (kinds[j] == 0) continue;
        r->breaks[i][j] = kinds[j];
        r->kind_bits[i] |= kinds[j] == BREAK_DISMEMBER ? REPLAY_DISMEMBERMENTS : REPLAY_FRACTURES;
        changes += 1;
    }
    for (int b = 0; b < BODY_COUNT; ++b)
        if (p->bodies[b])
            take_body_state(p->bodies[b], r->positions[i][b], r->quaternions[i][b],
                            r->angular_velocities[i][b], r->linear_velocities[i][b]);
    // Body states set their bits but add nothing to changes: movement alone doesn't make a frame
    // worth keeping.
    r->kind_bits[i] |= REPLAY_BODY_STATE;
    // Added rather than assigned, because record_replay_frame preset the count to first. With
    // first = 1 and two changes the fighter's count is 3, while this returns 2.
    r->change_counts[i] += changes;
    return changes;
}

// Rows are packed: if objects 2 and 5 move, they take rows 0 and 1. Playback and the file writer
// call list_moving_objects again to find which object a row belongs to, so the same mod must be
// live then.
void record_objects(replay_frame *r) {
    int objects[ENV_OBJECT_COUNT];
    int count = list_moving_objects(objects);
    for (int k = 0; k < count; ++k) {
        dBodyID body = get_env_object(objects[k])->body;
        if (body)
            take_body_state(body, r->object_positions[k], r->object_quaternions[k],
                            r->object_angular_velocities[k], r->object_linear_velocities[k]);
    }
    r->object_state = count > 0 ? OBJECTS_RECORDED : OBJECTS_NONE;
}

// The emote is shown here and not in apply_batch_record, so a jump to a batch's start doesn't show
// it again.
int play_fighter(const replay_frame *r, int i) {
    if (r->kind_bits[i] & REPLAY_EMOTE) {
        char text[REPLAY_EMOTE_MAX + 1];
        n_strncpyz(text, r->emotes[i], sizeof text);
        set_player_emote(i, text, PLAYBACK_EMOTE_SECONDS);
    }
    return apply_batch_record(i, r);
}

// The quaternion as the body may take it: within the bounds and of a length the engine can
// normalise.
bool quaternion_fits(const double *q) {
    if (!values_within(q, 4, QUATERNION_LIMIT)) return false;
    // Four zeros lie within the bounds but have length 0, and normalising would divide by it. The
    // bounds test comes first so that this sum is made of finite, limited values.
    return std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]) >= 1e-9;
}

} // namespace

// Writes the same grip and queued-state fields that record_fighter reads, replacing whatever the
// fighter had queued, also with none.
int apply_batch_record(int i, const replay_frame *r) {
    player_slot *p = get_player(i);
    if (!r || !p || i >= FIGHTER_COUNT) return 0;
    p->grip_request_left = grip_value(r->grips_a[i]);
    p->grip_request_right = grip_value(r->grips_b[i]);
    for (int j = 0; j < JOINT_COUNT; ++j) {
        p->queued_states[j] = joint_state_value(r->joint_states[i][j]);
        // A joint already broken is left alone, so applying a record twice doesn't break it twice.
        // A joint that is broken now but has no break in the record isn't mended here.
        if (p->joints[j].broken == JOINT_INTACT && r->breaks[i][j] != 0)
            break_joint(i, j, r->breaks[i][j]);
    }
    int bits = r->kind_bits[i];
    // Gathered over all bodies, so one that is left out doesn't stop those after it. An array
    // whose kind bit is clear goes in as null and doesn't count as refused.
    int refused = 0;
    for (int b = 0; b < BODY_COUNT; ++b)
        refused |= set_body_state_checked(
            p->bodies[b], bits & REPLAY_POSITIONS ? r->positions[i][b] : nullptr,
            bits & REPLAY_QUATERNIONS ? r->quaternions[i][b] : nullptr,
            bits & REPLAY_ANGULAR_VELOCITIES ? r->angular_velocities[i][b] : nullptr,
            bits & REPLAY_LINEAR_VELOCITIES ? r->linear_velocities[i][b] : nullptr);
    return refused;
}

// The counter and cursor move even when the batch record is for another frame; the bodies then
// stay where they are.
void jump_to_replay_frame(int frame) {
    game_state *game = get_game_state();
    game->frame_counter = frame;
    game->replay_cursor = frame;
    const replay_frame *batch = get_batch_record();
    if (!batch || batch->frame != frame) return;
    // Grips go before the bodies are placed: a grip joint kept from the later frame would still
    // tie bodies together at their new places.
    destroy_grip_joints();
    for (int i = 0; i < FIGHTER_COUNT; ++i) apply_batch_record(i, batch);
}

namespace {

int play_objects(const replay_frame *r) {
    int objects[ENV_OBJECT_COUNT];
    int count = list_moving_objects(objects);
    int refused = 0;
    for (int k = 0; k < count; ++k)
        refused |= set_body_state_checked(get_env_object(objects[k])->body, r->object_positions[k],
                                          r->object_quaternions[k], r->object_angular_velocities[k],
                                          r->object_linear_velocities[k]);
    return refused;
}

} // namespace

int alloc_replay_store() {
    if (records) return 0;
    // The extra element is the batch record. Zeroed memory agrees with the emptied written marks
    // below, so a record without a mark reads as all zeros.
    records = static_cast<replay_frame *>(std::calloc(REPLAY_FRAME_COUNT + 1, sizeof *records));
    records_written = {};
    return records ? 0 : 1;
}

void free_replay_store() {
    std::free(records);
    // With the pointer null, the lookups find no store, a second free does nothing and
    // alloc_replay_store can build a new one.
    records = nullptr;
}

replay_frame *get_replay_frame(int index) {
    if (!records || index < 0 || index >= REPLAY_FRAME_COUNT) return nullptr;
    // Marked even when the caller only reads, as playback does, since the pointer handed out
    // allows writing.
    note_written(records_written, index);
    return &records[index];
}

replay_frame *get_batch_record() {
    return record_at(REPLAY_BATCH_RECORD);
}

void clear_replay() {
    clear_written(records, records_written);
    // The written marks cover indices 0..255 only, so this record needs its own clearing.
    if (records) std::memset(&records[REPLAY_FRAME_COUNT], 0, sizeof *records); // the batch record
    get_play_context()->replay_mode = REPLAY_OFF;
    game_state *game = get_game_state();
    game->frame_counter = game->recorded_frames = game->replay_cursor = 0;
}

// truncate_replay(10) keeps records 0 to 9, and the next recording fills slot 10. The cursor then
// equals the recorded count, so replay_play_frame gives 1. The frame counter is left alone.
void truncate_replay(int n) {
    if (n < 0) n = 0;
    if (n > REPLAY_FRAME_COUNT) n = REPLAY_FRAME_COUNT;
    clear_written(records, records_written, n);
    game_state *game = get_game_state();
    game->recorded_frames = game->replay_cursor = n;
}

int record_replay_frame(int first, int record) {
    replay_frame *r = record_at(record);
    if (!r) return 0;
    // Any value but 1 becomes 0, so first can also serve as the starting count: an online turn's
    // first frame begins at 1 and passes the test for 0 below.
    first = first == 1;
    int result = first;
    // A record may be taken again (the batch record): nothing of an earlier use stays.
    for (int i = 0; i < FIGHTER_COUNT; ++i) {
        r->change_counts[i] = first;
        r->kind_bits[i] = 0;
        std::memset(r->breaks[i], 0, sizeof r->breaks[i]);
    }
    r->object_state = OBJECTS_NONE;
    for (int i = 0, n = fighters_in_play(); i < n; ++i) result += record_fighter(r, i);
    // The slot is partly filled by now, but record_replay_frame_if_room doesn't count it, so the
    // next frame overwrites it.
    if (result == 0) return 0;
    record_objects(r);
    for (int i = 0, n = fighters_in_play(); i < n; ++i) {
        r->injury[i] = get_player(i)->injury;
        r->points[i] = get_player(i)->points;
    }
    // Playback compares this number with the frame it is asked for, as the slot index says nothing
    // about the match frame.
    r->frame = get_game_state()->frame_counter;
    return result;
}

int record_replay_frame_if_room(int first) {
    game_state *game = get_game_state();
    // This 1 means a full store, but a record with a single change gives 1 too, so the result
    // doesn't tell them apart.
    if (game->recorded_frames >= REPLAY_FRAME_COUNT) return 1;
    // Needed before the call: a count of -1 is REPLAY_BATCH_RECORD and would send the frame into
    // the batch record.
    if (game->recorded_frames < 0) game->recorded_frames = 0;
    int result = record_replay_frame(first, game->recorded_frames);
    if (result != 0) game->recorded_frames += 1;
    return result;
}

int replay_play_frame(int frame) {
    game_state *game = get_game_state();
    if (game->replay_cursor < 0 || game->replay_cursor >= game->recorded_frames) return 1;
    const replay_frame *r = get_replay_frame(game->replay_cursor);
    // Frames without changes have no record, so the cursor waits for an exact match. With records
    // at frames 0 and 10, the calls for 1 to 9 give 1 and leave the cursor on the second record.
    if (!r || r->frame != frame) return 1;
    for (int i = 0, n = fighters_in_play(); i < n; ++i)
        if (play_fighter(r, i)) report_state_left_out("replay", r->frame, i);
    if (r->object_state == OBJECTS_RECORDED && play_objects(r))
        report_state_left_out("replay", r->frame, -1);
    // Advances even when a state was left out, so a bad record is reported once and playback goes
    // on.
    game->replay_cursor += 1;
    return 0;
}

void record_emote(int record, int fighter, const char *text) {
    // This lookup refuses -1, so an emote can't be put into the batch record this way.
    replay_frame *r = get_replay_frame(record);
    if (!r || !text || fighter < 0 || fighter >= FIGHTER_COUNT) return;
    store_emote(r, fighter, text);
    r->change_counts[fighter] += 1;
}

int list_moving_objects(int objects[ENV_OBJECT_COUNT]) {
    const mod_definition *mod = get_mod_tables();
    int count = 0;
    for (int i = 0; i < ENV_OBJECT_COUNT; ++i)
        if (mod->env_objects[i].defined && !(mod->env_objects[i].flag & ENV_FLAG_STATIC))
            objects[count++] = i;
    return count;
}

int set_body_state_checked(dBodyID body, const double *position, const double *quaternion,
                           const double *angular, const double *linear) {
    if (!body) return 0;
    // Each part is judged alone: a position out of bounds doesn't keep a good velocity from being
    // set.
    const bool place = position && values_within(position, 3, WORLD_EXTENT);
    const bool turn = quaternion && quaternion_fits(quaternion);
    const bool spin = angular && values_within(angular, 3, SPIN_LIMIT);
    const bool move = linear && values_within(linear, 3, SPEED_LIMIT);
    if (place) dBodySetPosition(body, position[0], position[1], position[2]);
    if (turn) {
        // The engine normalises what it is given: the quaternion the body already holds
        // would move by a rounding step, so it is left as it is.
        const dReal *held = dBodyGetQuaternion(body);
        bool same = true;
        for (int k = 0; k < 4; ++k) same = same && held[k] == quaternion[k];
        if (!same) {
            dQuaternion q = {quaternion[0], quaternion[1], quaternion[2], quaternion[3]};
            dBodySetQuaternion(body, q);
        }
    }
    if (spin) dBodySetAngularVel(body, angular[0], angular[1], angular[2]);
    if (move) dBodySetLinearVel(body, linear[0], linear[1], linear[2]);
    // A null array makes its pair false, so only arrays that were given and failed their test
    // count.
    return (position && !place) || (quaternion && !turn) || (angular && !spin) || (linear && !move);
}

void report_state_left_out(const char *source, int frame, int fighter) {
    if (fighter < 0)
        std::fprintf(stderr,
                     "%s frame %d: an object state outside the world's bounds is left out\n",
                     source, frame);
    else
        std::fprintf(stderr,
                     "%s frame %d: a body state of fighter %d outside the world's bounds is left "
                     "out\n",
                     source, frame, fighter);
}
