// Binary blocks after the rows marked binary, built by Python's struct module: a '<i'
// count that counts itself, then values in millionths.
#include "core/content/players.h"
#include "core/lines/match_lines.h"
#include "core/match/received_values.h"
#include "core/record/replay_store.h"
#include "core/sim/world.h"
#include "line_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Adds nothing to LineTest but a suite name; each test still starts with a fresh line state from
// SetUp.
class MatchBlocks : public LineTest {};

struct block_kind {
    const char *keyword;
    // Three for vectors and four for quaternions, so 21 bodies take 63 or 84 values.
    int groups_of; // numbers per body
    // Expected in the player's received_mask after a server block, while replay_bit is expected in
    // the frame's kind_bits after a replay block.
    int received_bit;
    int replay_bit;
};

// P_ENV is not listed because its values are grouped by moving object and not by body; it has a
// test of its own below.
const block_kind kinds[] = {
    {"P_POS", 3, RECEIVED_POS, REPLAY_POSITIONS},
    {"P_QAT", 4, RECEIVED_QUAT, REPLAY_QUATERNIONS},
    {"P_LINVEL", 3, RECEIVED_LINVEL, REPLAY_LINEAR_VELOCITIES},
    {"P_ANGVEL", 3, RECEIVED_ANGVEL, REPLAY_ANGULAR_VELOCITIES},
};

// Returns the first number of the array so that tests can walk it in block order: for P_QAT, value
// 5 is body 1, component 1. An unlisted keyword falls through to the angular velocities, so pass
// only keywords from kinds.
const double *received_array(int fighter, const std::string &keyword) {
    received_values *r = get_received_values(fighter);
    if (keyword == "P_POS") return &r->positions[0][0];
    if (keyword == "P_QAT") return &r->quaternions[0][0];
    if (keyword == "P_LINVEL") return &r->linear_velocities[0][0];
    return &r->angular_velocities[0][0];
}

// Same walk as received_array, but a replay frame holds both fighters, so the fighter is an index
// inside the record.
const double *frame_array(int record, int fighter, const std::string &keyword) {
    replay_frame *f = get_replay_frame(record);
    if (keyword == "P_POS") return &f->positions[fighter][0][0];
    if (keyword == "P_QAT") return &f->quaternions[fighter][0][0];
    if (keyword == "P_LINVEL") return &f->linear_velocities[fighter][0][0];
    return &f->angular_velocities[fighter][0][0];
}

// The reals body b, component c carries in the blocks below, as Python writes them.
const char *const reals_python = "[round(0.5 * i - 7.25, 6) for i in range(%d)]";
// Must stay in step with reals_python. The values are multiples of a quarter, exact both in binary
// and in millionths, and none is zero (value 14 is -0.25, value 15 is 0.25), so a number that was
// never written cannot pass for a received one.
double real_at(int i) {
    return 0.5 * i - 7.25;
}

std::string reals(int count) {
    char expression[128];
    std::snprintf(expression, sizeof expression, reals_python, count);
    return python_millionths(expression);
}

} // namespace

TEST_F(MatchBlocks, AServerBlockFillsTheReceivedStateOnlyWhenItArrives) {
    for (const block_kind &kind : kinds) {
        // Clears received_mask between kinds; the comparison below expects exactly one bit, and
        // one left by the previous kind would break it.
        reset_line_state();
        int values = 21 * kind.groups_of;
        int result = -5;
        EXPECT_EQ(feed(COLUMN_SERVER, std::string(kind.keyword) + " 1;\n", &result), "");
        EXPECT_EQ(result, MATCH_LINE_NO_HANDLER);
        EXPECT_EQ(state.pending, 1) << kind.keyword;
        EXPECT_EQ(get_player(1)->received_mask, 0) << "the line alone calls nothing";

        std::string block = python_block(reals(values));
        // The extra one is the count itself: 63 values make 256 bytes and 84 make 340.
        ASSERT_EQ(block.size(), 4u * (values + 1));
        EXPECT_EQ(feed_block(COLUMN_SERVER, block, &result), "");
        EXPECT_EQ(result, 0);
        EXPECT_EQ(state.pending, 0);
        const double *got = received_array(1, kind.keyword);
        for (int i = 0; i < values; ++i)
            ASSERT_NEAR(got[i], real_at(i), 1e-9) << kind.keyword << " value " << i;
        EXPECT_EQ(get_player(1)->received_mask, kind.received_bit) << kind.keyword;
        EXPECT_EQ(get_player(0)->received_mask, 0);
        // The line named fighter 1, so fighter 0 must keep its zeros.
        const double *other = received_array(0, kind.keyword);
        for (int i = 0; i < values; ++i) ASSERT_EQ(other[i], 0.0);
    }
}

TEST_F(MatchBlocks, AReplayBlockFillsTheFrameBeingFilled) {
    for (const block_kind &kind : kinds) {
        reset_line_state();
        // reset_line_state does not touch the line state, so it is started again here; frame_index
        // has to be set afterwards or this call could overwrite it.
        init_match_line_state(&state);
        state.frame_index = 3;
        int values = 21 * kind.groups_of;
        feed(COLUMN_REPLAY, std::string(kind.keyword) + " 0;\r\n");
        ASSERT_EQ(state.pending, 1);
        EXPECT_EQ(feed_block(COLUMN_REPLAY, python_block(reals(values))), "");
        const double *got = frame_array(3, 0, kind.keyword);
        for (int i = 0; i < values; ++i) ASSERT_NEAR(got[i], real_at(i), 1e-9) << kind.keyword;
        replay_frame *frame = get_replay_frame(3);
        EXPECT_EQ(frame->kind_bits[0], kind.replay_bit);
        EXPECT_EQ(frame->change_counts[0], 1);
        EXPECT_EQ(frame->kind_bits[1], 0);
        EXPECT_EQ(get_replay_frame(2)->change_counts[0], 0);
        EXPECT_EQ(get_player(0)->received_mask, 0) << "a replay never touches the received state";
    }
}

TEST_F(MatchBlocks, CountsZeroOneAndTooLarge) {
    struct count_case {
        std::string bytes;
        std::string error;
        // Used only as yes or no. Together with marked it separates three outcomes: values
        // written, an empty block accepted, and a block refused.
        int applied; // groups written
        int marked;  // counted as received
    };
    const std::string four_values = python_block("[1000000, 2000000, 3000000, 4000000]");
    // The count agrees with the 2052 bytes sent (513 times 4), so the refusal comes from its size
    // and not from missing data.
    std::string huge = python_block("[0] * 512"); // count 513
    std::string overstated = four_values;
    // Changes the lowest byte of the little-endian count from 5 to 64, which claims 256 bytes
    // where only 20 exist.
    overstated[0] = 64; // count 64 over four values
    // Strings with zero bytes are built with an explicit length, since a plain literal would end
    // at the first zero. In the last case eight bytes follow the counted values, and they are
    // ignored without an error.
    const count_case cases[] = {
        {python_block("[]"), "", 0, 1}, // as an empty POS line: received, nothing changed
        {std::string("\0\0\0\0", 4), "parse_cmd bad block P_POS count 0 bytes 4\n", 0, 0},
        {std::string("\xff\xff\xff\xff", 4), "parse_cmd bad block P_POS count -1 bytes 4\n", 0, 0},
        {huge, "parse_cmd bad block P_POS count 513 bytes 2052\n", 0, 0},
        {overstated, "parse_cmd bad block P_POS count 64 bytes 20\n", 0, 0},
        {std::string("\x02\0\0", 3), "parse_cmd bad block P_POS count 0 bytes 3\n", 0, 0},
        {four_values, "", 1, 1},
        {four_values + std::string(8, '\x7f'), "", 1, 1},
    };
    for (const count_case &c : cases) {
        reset_line_state();
        feed(COLUMN_SERVER, "P_POS 0;");
        int result = 0;
        EXPECT_EQ(feed_block(COLUMN_SERVER, c.bytes, &result), c.error) << c.bytes.size();
        // A refused block uses up the announcement just as an accepted one does.
        EXPECT_EQ(state.pending, 0);
        const received_values *r = get_received_values(0);
        if (c.applied) {
            EXPECT_EQ(result, 0);
            EXPECT_DOUBLE_EQ(r->positions[0][0], 1.0);
            EXPECT_DOUBLE_EQ(r->positions[0][1], 2.0);
            EXPECT_DOUBLE_EQ(r->positions[0][2], 3.0);
            EXPECT_EQ(r->positions[1][0], 0.0) << "the fourth value is no whole group";
            EXPECT_EQ(get_player(0)->received_mask, RECEIVED_POS);
        } else {
            // The empty block is accepted with result 0 although it writes nothing; the refused
            // ones must give a nonzero result.
            EXPECT_EQ(result != 0, !c.marked);
            EXPECT_EQ(r->positions[0][0], 0.0);
            EXPECT_EQ(get_player(0)->received_mask, c.marked ? RECEIVED_POS : 0)
                << "only a refused block marks nothing";
        }
    }
    // The result includes the count itself, so four values in 20 bytes give 5. The calls below
    // expect -1 for an oversized count, for three bytes where a count needs four, and for a null
    // pointer.
    EXPECT_EQ(match_block_count(reinterpret_cast<const unsigned char *>(four_values.data()), 20),
              5);
    EXPECT_EQ(match_block_count(reinterpret_cast<const unsigned char *>(huge.data()), 4), -1);
    EXPECT_EQ(match_block_count(reinterpret_cast<const unsigned char *>("\1\0\0\0"), 3), -1);
    EXPECT_EQ(match_block_count(nullptr, 4), -1);
}

TEST_F(MatchBlocks, ABlockIsTakenOnlyAfterTheLineThatAnnouncedIt) {
    std::string block = python_block("[1000000] * 63");
    int result = 0;
    // With no line waiting, the message has (none) in place of a keyword; 63 values and the count
    // make 64 numbers, or 256 bytes.
    EXPECT_EQ(feed_block(COLUMN_SERVER, block, &result),
              "parse_cmd bad block (none) count 64 bytes 256\n");
    EXPECT_EQ(result, MATCH_LINE_REFUSED);
    feed(COLUMN_SERVER, "P_POS 0;");
    // Any expectation left by P_POS ends with this line, so a block that turns up later is not
    // taken for positions.
    feed(COLUMN_SERVER, "READY 0;"); // the block did not come
    EXPECT_EQ(feed_block(COLUMN_SERVER, block), "parse_cmd bad block (none) count 64 bytes 256\n");
    feed(COLUMN_SERVER, "P_POS 0;");
    EXPECT_EQ(feed_block(COLUMN_SERVER, block), "");
    EXPECT_EQ(feed_block(COLUMN_SERVER, block), "parse_cmd bad block (none) count 64 bytes 256\n")
        << "one block per line";
    EXPECT_EQ(parse_cmd_block(COLUMN_SERVER, nullptr, 0, nullptr), MATCH_LINE_REFUSED);
    EXPECT_EQ(get_player(0)->received_mask, RECEIVED_POS);
}

TEST_F(MatchBlocks, ValuesBeyondTheBodiesAreIgnored) {
    // 30 bodies' worth of values for 21 bodies: nothing past the arrays is written (the
    // sanitizer build checks the memory), the neighbouring record keeps its values.
    received_values *r = get_received_values(0);
    // A marker unlike the 3.0 sent below, so a write that strayed into the quaternions would show.
    r->quaternions[0][0] = 42;
    feed(COLUMN_SERVER, "P_POS 0;");
    // Value 62, the last one used, is component 2 of body 20; values 63 to 89 have no body to go
    // to.
    EXPECT_EQ(feed_block(COLUMN_SERVER, python_block("[3000000] * 90")), "");
    EXPECT_DOUBLE_EQ(r->positions[20][2], 3.0);
    EXPECT_EQ(r->quaternions[0][0], 42.0);
    EXPECT_EQ(get_received_values(1)->positions[0][0], 0.0);

    // A replay frame filled past the store is not written at all.
    state.frame_index = REPLAY_FRAME_COUNT;
    feed(COLUMN_REPLAY, "P_QAT 1;");
    EXPECT_EQ(feed_block(COLUMN_REPLAY, python_block("[1000000] * 84")), "");
    // The last valid frame is checked to show that the index past the end was not clamped onto it.
    EXPECT_EQ(get_replay_frame(REPLAY_FRAME_COUNT - 1)->change_counts[1], 0);
}

TEST_F(MatchBlocks, TheMovingObjectsTakeThirteenValuesEach) {
    mod_definition *mod = get_mod_tables();
    // The mod tables are shared and reset_line_state does not restore them, so they are copied
    // here and put back at the end. Keep the checks in between as EXPECT: a failing ASSERT would
    // leave the test before the restore.
    mod_definition saved;
    std::memcpy(&saved, mod, sizeof saved);
    for (env_object_def &o : mod->env_objects) o = env_object_def{};
    mod->env_objects[0].defined = 1;
    mod->env_objects[1].defined = 1;
    mod->env_objects[1].flag = ENV_FLAG_STATIC; // never moves: takes no values
    // Slots 2 and 3 stay undefined, so the second moving object sits in slot 4 and its index in
    // the block differs from its index in the table.
    mod->env_objects[4].defined = 1;
    mod->env_state_received = 0;

    // Object k's value v is k + v / 100 + 0.5 in the block; 2.5 objects' worth of values.
    std::string values =
        python_millionths("[k + v / 100 + 0.5 for k in range(3) for v in range(13)][:32]");
    // The checks below pin the order within the 13 values: position at 0, quaternion at 3, angular
    // velocity at 7, linear velocity ending at 12. The 32 values are two whole objects and six
    // left over.
    feed(COLUMN_SERVER, "P_ENV 0;");
    EXPECT_EQ(feed_block(COLUMN_SERVER, python_block(values)), "");
    EXPECT_NEAR(mod->env_objects[0].received_pos[0], 0.5, 1e-9);
    EXPECT_NEAR(mod->env_objects[0].received_quat[0], 0.53, 1e-9);
    EXPECT_NEAR(mod->env_objects[0].received_angvel[0], 0.57, 1e-9);
    EXPECT_NEAR(mod->env_objects[0].received_linvel[2], 0.62, 1e-9);
    EXPECT_NEAR(mod->env_objects[4].received_pos[0], 1.5, 1e-9) << "the second moving object";
    EXPECT_NEAR(mod->env_objects[4].received_linvel[2], 1.62, 1e-9);
    EXPECT_EQ(mod->env_objects[1].received_pos[0], 0.0);
    EXPECT_EQ(mod->env_state_received, 1);

    state.frame_index = 5;
    feed(COLUMN_REPLAY, "P_ENV 0;");
    EXPECT_EQ(feed_block(COLUMN_REPLAY, python_block(values)), "");
    // Frames number only the moving objects, so index 1 here is table slot 4, and the static
    // object takes no place.
    replay_frame *frame = get_replay_frame(5);
    EXPECT_EQ(frame->object_state, 1);
    EXPECT_NEAR(frame->object_positions[0][0], 0.5, 1e-9);
    EXPECT_NEAR(frame->object_positions[1][0], 1.5, 1e-9) << "frames keep objects in order";
    EXPECT_NEAR(frame->object_quaternions[1][3], 1.56, 1e-9);
    // A leftover value of 2.5 would appear here if the incomplete third object were stored.
    EXPECT_EQ(frame->object_positions[2][0], 0.0);

    // Fewer than 13 values: no object, no flag.
    mod->env_state_received = 0;
    feed(COLUMN_SERVER, "P_ENV 0;");
    // One value short of an object. The flag was cleared just before, so a 1 could only come from
    // this block.
    feed_block(COLUMN_SERVER, python_block("[1] * 12"));
    EXPECT_EQ(mod->env_state_received, 0);

    std::memcpy(mod, &saved, sizeof saved);
}
