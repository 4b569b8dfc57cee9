// The state lines: a fighter's 21 bodies (positions, quaternions, velocities) as text or
// as binary blocks in millionths, its hinge motor values, and the moving environment
// objects. The server's column fills the received state, the replay's the frame being
// filled. Only the values a line carries are written.
#include "core/content/players.h"
#include "core/lines/match_line_handlers.h"
#include "core/match/received_values.h"
#include "core/sim/slot_rows.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "platform/micro_units.h"
#include "platform/number_lists.h"

#include <cmath>

namespace {

// The values index the fields table, so their order must match its rows.
enum body_field { FIELD_POS, FIELD_QAT, FIELD_LINVEL, FIELD_ANGVEL };

// What differs between the four body values: the group size and the bit that marks them as
// present, one for received state and one for a replay frame. The text and block readers share the
// rest of their code through it.
struct field_info {
    int quads; // 4 numbers per body, else 3
    int received_bit;
    int replay_bit;
};

// One row per body_field, in enum order. Only the quaternion row has quads set, so it reads 4 * 21
// = 84 numbers where the other rows read 3 * 21 = 63.
const field_info fields[] = {
    {0, RECEIVED_POS, REPLAY_POSITIONS},
    {1, RECEIVED_QUAT, REPLAY_QUATERNIONS},
    {0, RECEIVED_LINVEL, REPLAY_LINEAR_VELOCITIES},
    {0, RECEIVED_ANGVEL, REPLAY_ANGULAR_VELOCITIES},
};

// Gives the first number of the chosen array so that the readers can fill it as one flat run, body
// after body. The last enum value leaves the switch for the final return, so every path returns a
// pointer.
double *received_field(received_values *received, body_field field) {
    switch (field) {
    case FIELD_POS:
        return &received->positions[0][0];
    case FIELD_QAT:
        return &received->quaternions[0][0];
    case FIELD_LINVEL:
        return &received->linear_velocities[0][0];
    case FIELD_ANGVEL:
        break;
    }
    return &received->angular_velocities[0][0];
}

// The replay counterpart of received_field: here one frame holds both fighters, so fighter picks
// the row. It is not checked here; callers must have passed it through line_fighter_ok first.
double *frame_field(replay_frame *frame, int fighter, body_field field) {
    switch (field) {
    case FIELD_POS:
        return &frame->positions[fighter][0][0];
    case FIELD_QAT:
        return &frame->quaternions[fighter][0][0];
    case FIELD_LINVEL:
        return &frame->linear_velocities[fighter][0][0];
    case FIELD_ANGVEL:
        break;
    }
    return &frame->angular_velocities[fighter][0][0];
}

void read_text_groups(const char *payload, body_field field, double *out) {
    if (fields[field].quads)
        parse_double_quads(payload, BODY_COUNT, out);
    else
        parse_double_triples(payload, BODY_COUNT, out);
}

// The complete groups of a block (at most 21); the number written.
int read_block_groups(const int32_t *list, int list_len, body_field field, double *out) {
    return fields[field].quads ? micro_to_quat(list, list_len, out, BODY_COUNT)
                               : micro_to_vec3(list, list_len, out, BODY_COUNT);
}

// Writes straight into the fighter's received values and then marks the field as received. The bit
// is set however many numbers the payload held, so a short line also counts as received.
int server_text(int fighter, const char *payload, body_field field) {
    received_values *received = get_received_values(fighter);
    if (!received) return 1;
    read_text_groups(payload, field, received_field(received, field));
    get_player(fighter)->received_mask |= fields[field].received_bit;
    return 0;
}

// Both checks come before the fighter number is used as an index into the frame. A null frame
// means there is nothing to fill, and the line is refused without touching any state.
int replay_text(const match_line_state *state, int fighter, const char *payload, body_field field) {
    replay_frame *frame = frame_being_filled(state);
    if (!frame || !line_fighter_ok(fighter)) return 1;
    read_text_groups(payload, field, frame_field(frame, fighter, field));
    // The "FRAME" handler moves on to the next frame only when one of these counts is not zero, so
    // a stored line has to raise it or the following frame would be written over this one.
    frame->change_counts[fighter] += 1;
    frame->kind_bits[fighter] |= fields[field].replay_bit;
    return 0;
}

// As the text line: a block without a complete group keeps the old values but still counts
// as received.
int server_block(int fighter, const int32_t *list, int list_len, body_field field) {
    // The lookup also guards get_player below: a number without received values returns before any
    // slot is touched.
    received_values *received = get_received_values(fighter);
    if (!received) return 1;
    read_block_groups(list, list_len, field, received_field(received, field));
    get_player(fighter)->received_mask |= fields[field].received_bit;
    return 0;
}

// The block form of replay_text, with the same checks, change count and kind bit; only the
// decoding of the numbers differs.
int replay_block(const match_line_state *state, int fighter, const int32_t *list, int list_len,
                 body_field field) {
    replay_frame *frame = frame_being_filled(state);
    if (!frame || !line_fighter_ok(fighter)) return 1;
    read_block_groups(list, list_len, field, frame_field(frame, fighter, field));
    frame->change_counts[fighter] += 1;
    frame->kind_bits[fighter] |= fields[field].replay_bit;
    return 0;
}

// The 20 hinge values of a fighter (the maximum motor forces, or with dParamVel the motor
// velocities): the values the line carries are received, then every hinge takes its
// received value at once (a value that is not finite, or a negative maximum force, is not
// handed to the engine).
int hinge_line(int fighter, const char *payload, int parameter) {
    received_values *received = get_received_values(fighter);
    if (!received) return 1;
    // The parameter decides three things together: which array is filled, whether negative values
    // are usable, and which bit is set at the end.
    bool fmax = parameter == dParamFMax;
    double *values = fmax ? received->hinge_fmax : received->hinge_velocities;
    // Parsed over the stored values, so a hinge the line does not reach keeps its earlier value,
    // and the loop below hands that one to the engine again.
    parse_double_list(payload, JOINT_COUNT, values);
    // Without a built slot there are no hinges to set; the values are still stored and the bit
    // below is still set.
    if (player_slot *player = get_built_slot(fighter)) {
        for (int j = 0; j < JOINT_COUNT; ++j) {
            // A value of -5 is usable as a motor velocity, where the sign gives the direction, but
            // not as a maximum force. The finite test comes first and covers both, since a NaN or
            // infinity would spread through the simulation.
            bool usable = std::isfinite(values[j]) && (!fmax || values[j] >= 0);
            if (player->hinges[j] && usable)
                dJointSetHingeParam(player->hinges[j], parameter, values[j]);
        }
    }
    get_player(fighter)->received_mask |= fmax ? RECEIVED_HINGEFMAX : RECEIVED_HINGEVEL;
    return 0;
}

enum object_field { OBJECT_POS, OBJECT_QAT, OBJECT_ANGVEL, OBJECT_LINVEL };

// "EPOS", "EQAT", "EANGVEL", "ELINVEL": the numbers of each moving object in order, for at
// most the moving objects there are.
int object_line(const match_line_state *state, const char *payload, object_field field) {
    // The numbers are packed by rank among the moving objects, not by object index: if objects 2
    // and 5 move, their values go to rows 0 and 1 of the frame's arrays.
    replay_frame *frame = frame_being_filled(state);
    int objects[ENV_OBJECT_COUNT];
    int count = list_moving_objects(objects);
    if (!frame || count == 0) return 1;
    switch (field) {
    case OBJECT_POS:
        // Rows are filled as one flat run, so 2 moving objects take 6 numbers here and 8 in the
        // quaternion case.
        parse_doubles_n(payload, 3 * count, &frame->object_positions[0][0]);
        break;
    case OBJECT_QAT:
        parse_doubles_n(payload, 4 * count, &frame->object_quaternions[0][0]);
        break;
    case OBJECT_ANGVEL:
        parse_doubles_n(payload, 3 * count, &frame->object_angular_velocities[0][0]);
        break;
    case OBJECT_LINVEL:
        parse_doubles_n(payload, 3 * count, &frame->object_linear_velocities[0][0]);
        break;
    }
    frame->object_state = OBJECTS_RECORDED;
    return 0;
}

// One moving object's state in the block: 13 values per object in object order. The
// number of objects whose values were complete.
template <typename Store> int read_object_states(const int32_t *list, int list_len, Store store) {
    int objects[ENV_OBJECT_COUNT];
    int count = list_moving_objects(objects);
    // The first integer of the block is not part of any object's state and is skipped. An empty
    // list makes available -1, so the loop below never runs and nothing is read.
    const int32_t *values = list + 1;
    int available = list_len - 1;
    int done = 0;
    // Stops at the last object that still has 13 integers. A list of 30 leaves 29: object 0 sees
    // 29, object 1 sees 16, and a third would see 3 and is not read.
    for (int k = 0; k < count && available - 13 * k >= 13; ++k) {
        // Decoded into locals first, so an object that fails to decode stores nothing; the objects
        // before it stay stored and counted.
        double position[3], quaternion[4], angular[3], linear[3];
        if (decode_body_state(values + 13 * k, available - 13 * k, position, quaternion, angular,
                              linear) != 0)
            break;
        // The store gets both the rank k and the object's own index, because the server's column
        // files by index and the replay's by rank.
        store(k, objects[k], position, quaternion, angular, linear);
        ++done;
    }
    return done;
}

// N comes from the destination array, so its size can't be mistaken; from must point to at least N
// values.
template <int N> void copy_values(double (&to)[N], const double *from) {
    for (int i = 0; i < N; ++i) to[i] = from[i];
}

} // namespace

// The server's text lines take the fighter from the line number and need no stream state, since
// received values are kept per fighter.
int pos_server_line(match_line_state *, int number, char *payload) {
    return server_text(number, payload, FIELD_POS);
}
int qat_server_line(match_line_state *, int number, char *payload) {
    return server_text(number, payload, FIELD_QAT);
}
int linvel_server_line(match_line_state *, int number, char *payload) {
    return server_text(number, payload, FIELD_LINVEL);
}
int angvel_server_line(match_line_state *, int number, char *payload) {
    return server_text(number, payload, FIELD_ANGVEL);
}
// The replay's text lines pass the stream state on, because it determines which frame is being
// filled.
int pos_replay_line(match_line_state *state, int number, char *payload) {
    return replay_text(state, number, payload, FIELD_POS);
}
int qat_replay_line(match_line_state *state, int number, char *payload) {
    return replay_text(state, number, payload, FIELD_QAT);
}
int linvel_replay_line(match_line_state *state, int number, char *payload) {
    return replay_text(state, number, payload, FIELD_LINVEL);
}
int angvel_replay_line(match_line_state *state, int number, char *payload) {
    return replay_text(state, number, payload, FIELD_ANGVEL);
}

int p_pos_server_block(match_line_state *, int number, const int32_t *list, int list_len) {
    return server_block(number, list, list_len, FIELD_POS);
}
int p_qat_server_block(match_line_state *, int number, const int32_t *list, int list_len) {
    return server_block(number, list, list_len, FIELD_QAT);
}
int p_linvel_server_block(match_line_state *, int number, const int32_t *list, int list_len) {
    return server_block(number, list, list_len, FIELD_LINVEL);
}
int p_angvel_server_block(match_line_state *, int number, const int32_t *list, int list_len) {
    return server_block(number, list, list_len, FIELD_ANGVEL);
}
int p_pos_replay_block(match_line_state *state, int number, const int32_t *list, int list_len) {
    return replay_block(state, number, list, list_len, FIELD_POS);
}
int p_qat_replay_block(match_line_state *state, int number, const int32_t *list, int list_len) {
    return replay_block(state, number, list, list_len, FIELD_QAT);
}
int p_linvel_replay_block(match_line_state *state, int number, const int32_t *list, int list_len) {
    return replay_block(state, number, list, list_len, FIELD_LINVEL);
}
int p_angvel_replay_block(match_line_state *state, int number, const int32_t *list, int list_len) {
    return replay_block(state, number, list, list_len, FIELD_ANGVEL);
}

int hingefmax_line(match_line_state *, int number, char *payload) {
    return hinge_line(number, payload, dParamFMax);
}

int hingevel_line(match_line_state *, int number, char *payload) {
    return hinge_line(number, payload, dParamVel);
}

// Only raises the game-wide flag; number and payload are not read.
int world_line(match_line_state *, int, char *) {
    get_game_state()->game_flags |= RECEIVED_WORLD;
    return 0;
}

int epos_line(match_line_state *state, int, char *payload) {
    return object_line(state, payload, OBJECT_POS);
}
int eqat_line(match_line_state *state, int, char *payload) {
    return object_line(state, payload, OBJECT_QAT);
}
int eangvel_line(match_line_state *state, int, char *payload) {
    return object_line(state, payload, OBJECT_ANGVEL);
}
int elinvel_line(match_line_state *state, int, char *payload) {
    return object_line(state, payload, OBJECT_LINVEL);
}

// Stores into the mod's object definitions under each object's own index. The lambda ignores the
// rank, its first argument.
int p_env_server_block(match_line_state *, int, const int32_t *list, int list_len) {
    mod_definition *mod = get_mod_tables();
    int done =
        read_object_states(list, list_len,
                           [mod](int, int object, const double *position, const double *quaternion,
                                 const double *angular, const double *linear) {
                               env_object_def &def = mod->env_objects[object];
                               copy_values(def.received_pos, position);
                               copy_values(def.received_quat, quaternion);
                               copy_values(def.received_angvel, angular);
                               copy_values(def.received_linvel, linear);
                           });
    // One complete object is enough to mark the state as received; objects the block did not reach
    // keep their earlier received values.
    if (done == 0) return 1;
    mod->env_state_received = 1;
    return 0;
}

// Stores by rank k, the same packing the text object lines use, so both forms fill the same rows
// of the frame.
int p_env_replay_block(match_line_state *state, int, const int32_t *list, int list_len) {
    replay_frame *frame = frame_being_filled(state);
    if (!frame) return 1;
    int done =
        read_object_states(list, list_len,
                           [frame](int k, int, const double *position, const double *quaternion,
                                   const double *angular, const double *linear) {
                               copy_values(frame->object_positions[k], position);
                               copy_values(frame->object_quaternions[k], quaternion);
                               copy_values(frame->object_angular_velocities[k], angular);
                               copy_values(frame->object_linear_velocities[k], linear);
                           });
    if (done == 0) return 1;
    // Set only after at least one object was stored, so a block with no complete object leaves the
    // frame's object state as it was.
    frame->object_state = OBJECTS_RECORDED;
    return 0;
}
