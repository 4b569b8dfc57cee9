/*
 * Checks how match frames become replay records and how records become match state again. Most
 * tests share a fixture that stands up a store and a world. They either queue changes on the
 * fighters, record a frame and read the record back, or fill a record by hand and play it onto the
 * fighters. Recording and playback share the game state's recorded count, cursor and frame
 * counter, so several tests set these by hand before playing. The last two tests need no store:
 * they pass values straight to the checked body setter on a bare ODE body.
 */
#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/match/new_game.h"
#include "core/record/replay_store.h"
#include "core/sim/joint_breaks.h"
#include "core/sim/joint_motors.h"
#include "core/sim/ode_util.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "resident_pages.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Only the effect of the call matters, not the value. As a namespace-scope initialiser it runs
// before the first fixture allocates a store, and the memory test further down measures that store
// page by page.
[[maybe_unused]] const int stores_have_own_pages = give_large_blocks_own_pages();

// A local match on the built-in world with the replay store standing, live play.
class ReplayStore : public testing::Test {
  protected:
    // The clear comes last, so each test starts with play mode off and with frame counter,
    // recorded count and cursor at 0. Several tests rely on those zeros without setting them.
    void SetUp() override {
        ASSERT_EQ(alloc_replay_store(), 0);
        init_world();
        get_play_context()->replay_mode = REPLAY_OFF;
        clear_replay();
    }
    // Runs after a failed assertion too, so one broken test does not leave its world or store to
    // the next.
    void TearDown() override {
        destroy_world();
        free_replay_store();
    }

    static player_slot *fighter(int i) { return get_player(i); }
    // ODE returns a pointer into the body, not a copy: a value to be compared after playback has
    // to be saved first.
    static const double *position(int i, int b) { return dBodyGetPosition(fighter(i)->bodies[b]); }
};

// Probes both sides of each limit: 0 and REPLAY_FRAME_COUNT - 1 give a record, -1 and
// REPLAY_FRAME_COUNT give null. The second half repeats the calls with the store gone, where
// lookups give null and recording gives 0.
TEST_F(ReplayStore, RecordsAreBoundedAndAbsentWithoutAStore) {
    EXPECT_NE(get_replay_frame(0), nullptr);
    EXPECT_NE(get_replay_frame(REPLAY_FRAME_COUNT - 1), nullptr);
    EXPECT_EQ(get_replay_frame(-1), nullptr);
    EXPECT_EQ(get_replay_frame(REPLAY_FRAME_COUNT), nullptr);
    EXPECT_NE(get_batch_record(), nullptr);
    // The batch record is a place of its own, so writing it cannot overwrite the last numbered
    // frame.
    EXPECT_NE(get_batch_record(), get_replay_frame(REPLAY_FRAME_COUNT - 1));
    EXPECT_EQ(record_replay_frame(1, REPLAY_FRAME_COUNT), 0);
    EXPECT_EQ(record_replay_frame(1, -2), 0);

    free_replay_store();
    EXPECT_EQ(get_replay_frame(0), nullptr);
    EXPECT_EQ(get_batch_record(), nullptr);
    EXPECT_EQ(record_replay_frame(1, 0), 0);
    EXPECT_EQ(record_replay_frame_if_room(1), 0);
    EXPECT_EQ(get_game_state()->recorded_frames, 0);
    // For playback 1 means that nothing was applied and 0 that a record was.
    EXPECT_EQ(replay_play_frame(0), 1);
    // These three calls give nothing to compare; the check is that they return at all without a
    // store.
    record_emote(0, 0, "hi");
    truncate_replay(0);
    clear_replay();
    // Puts a store back, so that TearDown meets the same state as after the other tests.
    ASSERT_EQ(alloc_replay_store(), 0);
}

TEST_F(ReplayStore, AFrameWithoutChangesIsNotKeptUnlessItStartsAnOnlineTurn) {
    // Empties the joint queue of fighter 0, so that nothing is left to count as a change.
    for (int j = 0; j < JOINT_COUNT; ++j) fighter(0)->queued_states[j] = MOTOR_NONE;
    EXPECT_EQ(record_replay_frame_if_room(0), 0);
    EXPECT_EQ(get_game_state()->recorded_frames, 0);

    get_game_state()->frame_counter = 7;
    // With argument 1 the frame is kept although nothing changed: each fighter's count reads 1,
    // and the call returns 1 rather than their sum.
    EXPECT_EQ(record_replay_frame_if_room(1), 1);
    ASSERT_EQ(get_game_state()->recorded_frames, 1);
    const replay_frame *r = get_replay_frame(0);
    EXPECT_EQ(r->frame, 7);
    EXPECT_EQ(r->change_counts[0], 1);
    EXPECT_EQ(r->change_counts[1], 1);
    EXPECT_EQ(r->kind_bits[0], REPLAY_BODY_STATE);
    const dReal *p = position(1, 5);
    EXPECT_EQ(r->positions[1][5][0], p[0]);
    EXPECT_EQ(r->positions[1][5][2], p[2]);
}

TEST_F(ReplayStore, ChangesOfAFrameAreCountedPerFighter) {
    ASSERT_EQ(queue_joint_state(0, 4, MOTOR_FWD), 0);
    ASSERT_EQ(queue_joint_state(0, 9, MOTOR_RELAX), 0);
    fighter(1)->grip_request_left = GRIP_CLOSED;
    set_player_emote(1, " an emote that is much longer than thirty-one characters", 5);
    fighter(0)->injury = 12.75f;
    fighter(1)->points = 300.5f;
    get_game_state()->frame_counter = 40;

    // Two joint states for fighter 0, a grip and an emote for fighter 1: 2 + 2 = 4.
    EXPECT_EQ(record_replay_frame_if_room(0), 4);
    const replay_frame *r = get_replay_frame(0);
    EXPECT_EQ(r->change_counts[0], 2);
    EXPECT_EQ(r->change_counts[1], 2);
    EXPECT_EQ(r->joint_states[0][4], MOTOR_FWD);
    EXPECT_EQ(r->joint_states[0][9], MOTOR_RELAX);
    EXPECT_EQ(r->joint_states[0][5], MOTOR_NONE);
    EXPECT_EQ(r->grips_a[1], GRIP_CLOSED);
    EXPECT_EQ(r->grips_b[1], GRIP_NONE);
    EXPECT_EQ(r->kind_bits[1], REPLAY_BODY_STATE | REPLAY_EMOTE);
    // The cut to 31 characters counts the leading space, which trimming then removes, so 30
    // remain.
    EXPECT_STREQ(r->emotes[1], "an emote that is much longer t") << "trimmed, 31 at most";
    EXPECT_EQ(fighter(1)->emote.pending, 0) << "an emote is recorded once";
    EXPECT_EQ(r->injury[0], 12.75f);
    EXPECT_EQ(r->points[1], 300.5f);
    EXPECT_EQ(r->frame, 40);
}

TEST_F(ReplayStore, TheFrameAfterABreakRecordsItOnce) {
    ASSERT_EQ(break_joint(0, 6, BREAK_DISMEMBER), 0);
    ASSERT_EQ(break_joint(1, 2, BREAK_FRACTURE), 0);
    ASSERT_EQ(break_joint(1, 16, BREAK_FRACTURE), 0);
    // One break for fighter 0 and two for fighter 1 make 3.
    EXPECT_EQ(record_replay_frame_if_room(0), 3);
    const replay_frame *r = get_replay_frame(0);
    EXPECT_EQ(r->breaks[0][6], BREAK_DISMEMBER);
    EXPECT_EQ(r->breaks[1][2], BREAK_FRACTURE);
    EXPECT_EQ(r->breaks[1][16], BREAK_FRACTURE);
    // The mask drops the other kind bits, such as the one for body states, and leaves the two
    // break kinds to compare.
    EXPECT_EQ(r->kind_bits[0] & (REPLAY_DISMEMBERMENTS | REPLAY_FRACTURES), REPLAY_DISMEMBERMENTS);
    EXPECT_EQ(r->kind_bits[1] & (REPLAY_DISMEMBERMENTS | REPLAY_FRACTURES), REPLAY_FRACTURES);
    EXPECT_EQ(record_replay_frame_if_room(0), 0) << "the breaks were taken";
}

TEST_F(ReplayStore, AReusedRecordKeepsNothingOfItsEarlierUse) {
    fighter(0)->grip_request_right = GRIP_CLOSED;
    set_player_emote(0, "old", 5);
    ASSERT_EQ(break_joint(0, 3, BREAK_FRACTURE), 0);
    // Grip, emote and break are three changes, and the argument 1 adds one: 4.
    EXPECT_EQ(record_replay_frame(1, REPLAY_BATCH_RECORD), 4);
    apply_queued_joint_states(); // the frame runs: the request is taken
    // Recording already took the emote and the break, and the step above took the grip request.
    // Only the 1 from the argument is left, so anything else found in the record would be a
    // leftover of the first use.
    EXPECT_EQ(record_replay_frame(1, REPLAY_BATCH_RECORD), 1);
    const replay_frame *r = get_batch_record();
    EXPECT_EQ(r->grips_b[0], GRIP_NONE);
    EXPECT_EQ(r->breaks[0][3], 0);
    EXPECT_EQ(r->kind_bits[0], REPLAY_BODY_STATE);
    EXPECT_EQ(get_game_state()->recorded_frames, 0) << "the batch record is not counted";
}

TEST_F(ReplayStore, AFullStoreIgnoresFurtherFrames) {
    game_state *game = get_game_state();
    for (int k = 0; k < REPLAY_FRAME_COUNT; ++k) {
        game->frame_counter = k;
        queue_joint_state(0, 0, MOTOR_HOLD);
        // Stops at the first frame not kept, since the checks below need a store that is exactly
        // full.
        ASSERT_EQ(record_replay_frame_if_room(0), 1) << k;
    }
    ASSERT_EQ(game->recorded_frames, REPLAY_FRAME_COUNT);
    // A copy by value: the pointer leads into the store and would show a later overwrite on both
    // sides of the comparison.
    replay_frame last = *get_replay_frame(REPLAY_FRAME_COUNT - 1);
    game->frame_counter = 999;
    queue_joint_state(0, 1, MOTOR_FWD);
    set_player_emote(0, "late", 5);
    // A joint state and an emote are waiting, so a count of changes would be at least 2. The 1
    // given by a full store is therefore not such a count.
    EXPECT_EQ(record_replay_frame_if_room(0), 1);
    EXPECT_EQ(game->recorded_frames, REPLAY_FRAME_COUNT);
    EXPECT_EQ(std::memcmp(&last, get_replay_frame(REPLAY_FRAME_COUNT - 1), sizeof last), 0)
        << "the last record is left as it was";
}

TEST_F(ReplayStore, TruncateAndClearEmptyTheStore) {
    game_state *game = get_game_state();
    for (int k = 0; k < 5; ++k) {
        queue_joint_state(0, 0, MOTOR_HOLD);
        record_replay_frame_if_room(0);
    }
    // Of records 0 to 4 the first three stay. Record 3 and those after it are zeroed, and the
    // cursor moves to the cut as well.
    truncate_replay(3);
    EXPECT_EQ(game->recorded_frames, 3);
    EXPECT_EQ(game->replay_cursor, 3);
    EXPECT_NE(get_replay_frame(2)->change_counts[0], 0);
    EXPECT_EQ(get_replay_frame(3)->change_counts[0], 0);
    // A negative length is taken as 0.
    truncate_replay(-5);
    EXPECT_EQ(game->recorded_frames, 0);
    EXPECT_EQ(get_replay_frame(0)->change_counts[0], 0);
    // A length past the end is taken as the capacity. The count goes up from 0 to reach it, so
    // truncating sets the count and does not merely lower it.
    truncate_replay(REPLAY_FRAME_COUNT + 10);
    EXPECT_EQ(game->recorded_frames, REPLAY_FRAME_COUNT);

    // Gives the mode, the frame counter and the batch record values that the clear below has to
    // undo.
    get_play_context()->replay_mode = REPLAY_PLAYING;
    game->frame_counter = 12;
    record_replay_frame(1, REPLAY_BATCH_RECORD);
    clear_replay();
    EXPECT_EQ(get_play_context()->replay_mode, REPLAY_OFF);
    EXPECT_EQ(game->frame_counter, 0);
    EXPECT_EQ(game->recorded_frames, 0);
    EXPECT_EQ(game->replay_cursor, 0);
    EXPECT_EQ(get_batch_record()->change_counts[0], 0);
}

// Every new game clears the store, the first one at start-up too: a clear writes only the
// records handed out since the last one, so those no match has reached stay unwritten memory.
TEST_F(ReplayStore, AClearWritesOnlyTheRecordsHandedOutSinceTheLastOne) {
    const replay_frame *store = get_replay_frame(0);
    ASSERT_NE(store, nullptr);
    clear_replay();
    // Record 0 is left out of the range: the lookup above handed it out, so the clear may write
    // it.
    EXPECT_LT(resident_share(store + 1, store + REPLAY_FRAME_COUNT), 0.05) << "an empty store";

    fighter(1)->injury = 7;
    // Hands out records 0 to 19, each with the injury of 7 that the checks below look for.
    for (int k = 0; k < 20; ++k) ASSERT_GT(record_replay_frame(1, k), 0);
    get_batch_record()->frame = 9;
    EXPECT_EQ(get_replay_frame(19)->injury[1], 7);
    truncate_replay(10);
    EXPECT_EQ(get_replay_frame(9)->injury[1], 7) << "the records before the cut stay";
    // The cut at 10 zeroes 10 to 19 at once, without waiting for the next clear.
    EXPECT_EQ(get_replay_frame(10)->injury[1], 0);
    EXPECT_EQ(get_replay_frame(19)->injury[1], 0);
    clear_replay();
    EXPECT_EQ(get_replay_frame(0)->injury[1], 0);
    EXPECT_EQ(get_replay_frame(9)->frame, 0);
    EXPECT_EQ(get_batch_record()->frame, 0) << "the batch record is cleared too";
    // Measured from record 21, just past the 20 that were used. The lookups in between stayed
    // below 20, so they handed out nothing new.
    EXPECT_LT(resident_share(store + 21, store + REPLAY_FRAME_COUNT), 0.05)
        << "the records after a 20-record match";

    // A record handed out at the end may be written: the next clear zeroes it.
    get_replay_frame(REPLAY_FRAME_COUNT - 1)->frame = 5;
    // This step follows the memory checks because, once the last record has been handed out, a
    // clear may write that far.
    clear_replay();
    EXPECT_EQ(get_replay_frame(REPLAY_FRAME_COUNT - 1)->frame, 0);
}

// Each row runs on an emptied store. A row with a stored text must change exactly that fighter's
// emote, count and kind bit. The refused rows must leave record 0 blank for both fighters, even
// when the bad index was the record's.
TEST_F(ReplayStore, RecordEmoteTrimsAndBoundsTheText) {
    const std::string longest(200, 'x');
    struct {
        int record, fighter;
        const char *text;
        const char *stored; // null: nothing changes
    } cases[] = {
        {0, 0, "  hello there \r\n", "hello there"},
        {0, 1, longest.c_str(), nullptr},
        {-1, 0, "bad record", nullptr},
        {REPLAY_FRAME_COUNT, 0, "bad record", nullptr},
        {0, 2, "bad fighter", nullptr},
        {0, -1, "bad fighter", nullptr},
        {0, 0, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        // Zeroes record 0, so that the emote of one row cannot pass for the result of the next.
        truncate_replay(0);
        record_emote(c.record, c.fighter, c.text);
        const replay_frame *r = get_replay_frame(0);
        if (c.stored) {
            EXPECT_STREQ(r->emotes[c.fighter], c.stored);
            EXPECT_EQ(r->change_counts[c.fighter], 1);
            EXPECT_EQ(r->kind_bits[c.fighter], REPLAY_EMOTE);
        } else if (c.text == longest.c_str()) {
            // This row is known by its pointer. Its text is kept but cut: of 200 characters the
            // first REPLAY_EMOTE_MAX remain.
            EXPECT_EQ(std::string(r->emotes[1]), longest.substr(0, REPLAY_EMOTE_MAX));
        } else {
            for (int i = 0; i < FIGHTER_COUNT; ++i) {
                EXPECT_EQ(r->change_counts[i], 0) << c.text;
                EXPECT_EQ(r->emotes[i][0], '\0') << c.text;
            }
        }
    }
}

TEST_F(ReplayStore, PlayingAFrameAppliesItOnlyAtItsFrameNumber) {
    game_state *game = get_game_state();
    replay_frame *r = get_replay_frame(0);
    // The record is filled by hand, so the count has to be set too, or playback would find no
    // recorded frame.
    game->recorded_frames = 1;
    r->frame = 30;
    r->change_counts[0] = r->change_counts[1] = 1;
    r->grips_a[0] = GRIP_CLOSED;
    r->grips_b[0] = GRIP_OPEN;
    r->joint_states[1][7] = MOTOR_BACK;
    r->joint_states[1][8] = 99; // out of range: nothing is queued
    r->breaks[1][5] = BREAK_DISMEMBER;
    r->breaks[0][0] = 7; // no such kind: refused
    // Positions and an emote are announced but no quaternions, so the bodies must keep the
    // rotation they have.
    r->kind_bits[0] = REPLAY_POSITIONS | REPLAY_EMOTE;
    std::strcpy(r->emotes[0], "gg");
    for (int b = 0; b < BODY_COUNT; ++b) {
        // The body's own number as x shows up any mix-up between bodies: body 9 has to land at x =
        // 9.
        r->positions[0][b][0] = b;
        r->positions[0][b][1] = 2;
        r->positions[0][b][2] = 3;
    }
    r->positions[0][4][1] = NAN; // not finite: body 4 stays
    // Saved before playback. The record holds a good x of 4 for this body, but the NaN in y must
    // refuse the whole position, so x keeps this value.
    const double before4 = position(0, 4)[0];
    const double before_q = dBodyGetQuaternion(fighter(0)->bodies[0])[1];

    // The record is for frame 30: at 29 nothing is applied and the cursor stays, at 30 it is
    // applied and the cursor moves on by one.
    EXPECT_EQ(replay_play_frame(29), 1);
    EXPECT_EQ(game->replay_cursor, 0);
    EXPECT_EQ(replay_play_frame(30), 0);
    EXPECT_EQ(game->replay_cursor, 1);
    EXPECT_EQ(replay_play_frame(30), 1) << "the cursor is past the recorded frames";

    EXPECT_EQ(fighter(0)->grip_request_left, GRIP_CLOSED);
    EXPECT_EQ(fighter(0)->grip_request_right, GRIP_OPEN);
    EXPECT_EQ(fighter(1)->queued_states[7], MOTOR_BACK);
    EXPECT_EQ(fighter(1)->queued_states[8], MOTOR_NONE);
    EXPECT_EQ(fighter(1)->joints[5].broken, JOINT_DISMEMBERED);
    EXPECT_EQ(fighter(0)->joints[0].broken, JOINT_INTACT);
    EXPECT_STREQ(fighter(0)->emote.text, "gg");
    // The test gives the record a text but no duration, and playback shows it for 5000 ms.
    EXPECT_EQ(fighter(0)->emote.duration_ms, 5000);
    EXPECT_EQ(position(0, 9)[0], 9);
    EXPECT_EQ(position(0, 9)[1], 2);
    EXPECT_EQ(position(0, 4)[0], before4);
    EXPECT_EQ(dBodyGetQuaternion(fighter(0)->bodies[0])[1], before_q) << "no quaternion bit";
}

// The joint is fractured live while the record asks for a dismemberment. The first break must
// stand, and the injury must not grow a second time.
TEST_F(ReplayStore, ABrokenJointIsNotBrokenAgainByPlayback) {
    ASSERT_EQ(break_joint(0, 6, BREAK_FRACTURE), 0);
    const float injury = fighter(0)->injury;
    replay_frame *r = get_replay_frame(0);
    get_game_state()->recorded_frames = 1;
    r->breaks[0][6] = BREAK_DISMEMBER;
    // The cleared record carries frame number 0, so it is due at frame 0.
    EXPECT_EQ(replay_play_frame(0), 0);
    EXPECT_EQ(fighter(0)->joints[6].broken, JOINT_FRACTURED);
    EXPECT_EQ(fighter(0)->injury, injury);
}

// A world with one static and two moving objects: only the moving ones are recorded, in
// object order, and played back onto their bodies.
TEST_F(ReplayStore, MovingObjectsAreRecordedAndPlayedInObjectOrder) {
    std::filesystem::create_directories("data/mod");
    write_file("data/mod/objects.mkm",
               "env_obj 1\nshape box\npos 0 0 1.5\nsides 0.4 0.4 0.4\nmass 0.3\n"
               "env_obj 2\nshape box\npos 2 2 0.2\nsides 0.4 0.4 0.4\nmass 0.3\nflag 8\n"
               "env_obj 3\nshape sphere\npos 0.5 0.5 0.3\nsides 0.3 0 0\nmass 0.2\n");
    game_rules rules{};
    rules_set_defaults(0, &rules);
    new_game(&rules, {.keep_freeplay_rules =
                          true}); // the built-in world first: the mod's is then built afresh
    std::strcpy(rules.mod, "objects.mkm");
    new_game(&rules, {.keep_freeplay_rules = true});
    int objects[ENV_OBJECT_COUNT];
    // The file numbers its objects from 1 and the list from 0: the first and third objects become
    // 0 and 2, and the static one between them is passed over.
    ASSERT_EQ(list_moving_objects(objects), 2);
    EXPECT_EQ(objects[0], 0);
    EXPECT_EQ(objects[1], 2);

    EXPECT_EQ(record_replay_frame(1, 0), 1);
    const replay_frame *r = get_replay_frame(0);
    EXPECT_EQ(r->object_state, 1);
    dBodyID sphere = get_env_object(2)->body;
    ASSERT_NE(sphere, nullptr);
    // Records are indexed by place in the list of moving objects, not by object number, so object
    // 2 is found at index 1.
    EXPECT_EQ(r->object_positions[1][0], dBodyGetPosition(sphere)[0]);
    EXPECT_EQ(r->object_positions[1][2], dBodyGetPosition(sphere)[2]);

    // Moves the sphere away and sets it going, so that a playback which did nothing would be
    // noticed.
    dBodySetPosition(sphere, 5, 5, 5);
    dBodySetLinearVel(sphere, 1, 0, 0);
    get_game_state()->recorded_frames = 1;
    get_game_state()->replay_cursor = 0;
    EXPECT_EQ(replay_play_frame(r->frame), 0);
    EXPECT_EQ(dBodyGetPosition(sphere)[0], r->object_positions[1][0]);
    EXPECT_EQ(dBodyGetLinearVel(sphere)[0], 0);

    // A speed beyond the world's bounds is left out, and the frame named.
    replay_frame *damaged = get_replay_frame(0);
    // The same record as r, given a new number so that the message can be checked for naming frame
    // 7.
    damaged->frame = 7;
    // Only z is out of bounds, but the velocity is refused as a whole: x keeps the 1 set below
    // instead of the recorded 0.
    damaged->object_linear_velocities[1][2] = 2 * SPEED_LIMIT;
    dBodySetLinearVel(sphere, 1, 0, 0);
    // The earlier playback moved the cursor past this record.
    get_game_state()->replay_cursor = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(replay_play_frame(7), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "replay frame 7: an object state outside the world's bounds is left out\n");
    EXPECT_EQ(dBodyGetLinearVel(sphere)[0], 1);
    EXPECT_EQ(dBodyGetPosition(sphere)[0], r->object_positions[1][0]) << "the rest is applied";
}

TEST(BodyStateChecked, OnlyValuesTheEngineCanTakeArrive) {
    dInitODE2(0);
    dWorldID world = dWorldCreate();
    dBodyID body = dBodyCreate(world);
    const double zero_q[4] = {0, 0, 0, 0}, nan_q[4] = {NAN, 0, 0, 1}, q[4] = {0, 0, 0, 2};
    const double p[3] = {1, 2, 3}, inf_v[3] = {INFINITY, 0, 0}, v[3] = {4, 5, 6};
    // The arguments run position, quaternion, angular, linear velocity. The zero quaternion and
    // the infinite spin are refused, so the body keeps its identity rotation and zero spin, while
    // position and linear velocity arrive.
    set_body_state_checked(body, p, zero_q, inf_v, v);
    EXPECT_EQ(dBodyGetPosition(body)[1], 2);
    EXPECT_EQ(dBodyGetQuaternion(body)[0], 1);
    EXPECT_EQ(dBodyGetAngularVel(body)[0], 0);
    EXPECT_EQ(dBodyGetLinearVel(body)[2], 6);
    // A null pointer leaves that part of the state alone.
    set_body_state_checked(body, nullptr, nan_q, v, nullptr);
    EXPECT_EQ(dBodyGetQuaternion(body)[0], 1);
    EXPECT_EQ(dBodyGetAngularVel(body)[0], 4);
    set_body_state_checked(body, nullptr, q, nullptr, nullptr);
    // The quaternion given has length 2, so its last component 2 becomes 1.
    EXPECT_DOUBLE_EQ(dBodyGetQuaternion(body)[3], 1) << "normalised by the engine";
    // The quaternion the body holds is left untouched (setting it would round it again).
    const dReal held[4] = {dBodyGetQuaternion(body)[0], dBodyGetQuaternion(body)[1],
                           dBodyGetQuaternion(body)[2], dBodyGetQuaternion(body)[3]};
    const double same[4] = {held[0], held[1], held[2], held[3]};
    set_body_state_checked(body, nullptr, same, nullptr, nullptr);
    // Compared byte by byte, because even a change in the last bit would count as rounding.
    EXPECT_EQ(std::memcmp(held, dBodyGetQuaternion(body), sizeof held), 0);
    // A null body has to be tolerated; there is no result to look at.
    set_body_state_checked(nullptr, p, q, v, v);
    dWorldDestroy(world);
    dCloseODE();
}

// The body is put back to a known state before every row, so each check reads either the row's
// value or the reset one. Which is expected is decided by comparing the row's pointers with the
// named arrays.
TEST(BodyStateChecked, ValuesBeyondTheWorldsBoundsAreLeftOut) {
    dInitODE2(0);
    dWorldID world = dWorldCreate();
    dBodyID body = dBodyCreate(world);
    const double q[4] = {0, 0, 1, 0}, far[3] = {0, 0, 1.5 * WORLD_EXTENT};
    // Exactly at the extent, on both signs, still counts as inside.
    const double edge[3] = {WORLD_EXTENT, -WORLD_EXTENT, 0};
    const double fast[3] = {0, SPEED_LIMIT * 1.01, 0}, spinning[3] = {-2 * SPIN_LIMIT, 0, 0};
    const double long_q[4] = {QUATERNION_LIMIT * 1.5, 0, 0, 0}, v[3] = {1, 2, 3};
    struct {
        const double *position, *quaternion, *angular, *linear;
        int refused;
    } cases[] = {
        {edge, q, v, v, 0}, // at the bounds
        {far, nullptr, nullptr, nullptr, 1},
        {nullptr, long_q, nullptr, nullptr, 1},
        {nullptr, nullptr, spinning, nullptr, 1},
        {nullptr, nullptr, nullptr, fast, 1},
        {far, q, v, fast, 1}, // the rest applies
    };
    const dQuaternion identity = {1, 0, 0, 0};
    for (const auto &c : cases) {
        dBodySetPosition(body, 1, 1, 1);
        dBodySetQuaternion(body, identity);
        dBodySetLinearVel(body, 0, 0, 0);
        dBodySetAngularVel(body, 0, 0, 0);
        // The last row has two values out of bounds and still expects 1: the result tells that
        // something was refused, not how much.
        EXPECT_EQ(set_body_state_checked(body, c.position, c.quaternion, c.angular, c.linear),
                  c.refused);
        const dReal *p = dBodyGetPosition(body), *w = dBodyGetAngularVel(body);
        EXPECT_EQ(p[0], c.position == edge ? WORLD_EXTENT : 1);
        EXPECT_EQ(p[2], c.position == edge ? 0 : 1) << "never beyond the extent";
        // Of the two quaternions in the rows only q has a 1 in this component; the refused one
        // leaves the identity's 0.
        EXPECT_EQ(dBodyGetQuaternion(body)[2], c.quaternion == q ? 1 : 0);
        EXPECT_EQ(w[0], c.angular == v ? 1 : 0);
        EXPECT_EQ(dBodyGetLinearVel(body)[1], c.linear == v ? 2 : 0);
    }
    dWorldDestroy(world);
    dCloseODE();
}

} // namespace
