/*
 * Tests the store that keeps one world snapshot per frame, and the emote cache beside it. The
 * fixture allocates both, builds a world and clears both; the tests then change fighters, blood
 * drops and grips, store a frame, alter the live world and restore it. The frame number is the
 * slot index, and frames outside 0 to WORLD_SNAPSHOT_COUNT - 1 are ignored by storing and
 * restoring alike. One test also measures how much of the store's memory a clear touches.
 */
#include "core/content/players.h"
#include "core/record/world_snapshots.h"
#include "core/sim/blood_drops.h"
#include "core/sim/damage.h"
#include "core/sim/grips.h"
#include "core/sim/ode_util.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "resident_pages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Initialized before any test runs, and so before the fixture first allocates a store. The value
// itself is not read.
[[maybe_unused]] const int stores_have_own_pages = give_large_blocks_own_pages();

class Snapshots : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(alloc_world_snapshots(), nullptr);
        ASSERT_NE(alloc_emote_cache(), nullptr);
        init_world();
        clear_world_snapshots();
        clear_emote_cache();
    }
    // Asking alloc for the pointer works in either state: it returns the existing store, or makes
    // a new one if the test has already freed it, and that one is then freed.
    void TearDown() override {
        destroy_world();
        free_world_snapshots(alloc_world_snapshots());
        free_emote_cache(alloc_emote_cache());
    }
    static player_slot *fighter(int i) { return get_player(i); }

    // ODE's dVector3 has a fourth, padding element, which is left out; dMatrix3 is three rows of
    // four, hence 12.
    static void world_pose(dGeomID geom, double position[3], double rotation[12]) {
        dVector3 p;
        dMatrix3 r;
        geom_world_transform(geom, p, r);
        for (int i = 0; i < 3; ++i) position[i] = p[i];
        for (int i = 0; i < 12; ++i) rotation[i] = r[i];
    }
};

// While a store exists, allocating again returns the same pointer. Freeing a foreign pointer or
// null must leave the store in place.
TEST_F(Snapshots, StoresAreAllocatedOnceAndFreedOnlyByTheirOwnPointer) {
    world_snapshot *store = alloc_world_snapshots();
    EXPECT_EQ(alloc_world_snapshots(), store);
    world_snapshot other{};
    free_world_snapshots(&other);
    free_world_snapshots(nullptr);
    EXPECT_EQ(alloc_world_snapshots(), store);
    emote_cache *cache = alloc_emote_cache();
    EXPECT_EQ(alloc_emote_cache(), cache);
}

TEST_F(Snapshots, OnlyFramesInsideTheStoreAreKept) {
    for (int frame : {-1, int(WORLD_SNAPSHOT_COUNT), WORLD_SNAPSHOT_COUNT + 5000}) {
        store_world_snapshot(frame);
        EXPECT_EQ(world_snapshot_used(frame), 0) << frame;
        EXPECT_EQ(get_world_snapshot(frame), nullptr) << frame;
        restore_world_snapshot(frame);
    }
    // Still 0, so the out-of-range stores above did not spill into frame 0.
    EXPECT_EQ(first_snapshot_used(), 0);
    store_world_snapshot(0);
    store_world_snapshot(WORLD_SNAPSHOT_COUNT - 1);
    EXPECT_EQ(first_snapshot_used(), 1);
    EXPECT_EQ(world_snapshot_used(WORLD_SNAPSHOT_COUNT - 1), 1);
    EXPECT_EQ(world_snapshot_used(1), 0);

    set_snapshot_playback(1);
    EXPECT_EQ(snapshot_playback_on(), 1);
    // A clear also ends playback, besides marking the stored frames unused.
    clear_world_snapshots();
    EXPECT_EQ(first_snapshot_used(), 0);
    EXPECT_EQ(world_snapshot_used(WORLD_SNAPSHOT_COUNT - 1), 0);
    EXPECT_EQ(snapshot_playback_on(), 0);

    // With the store gone, storing and restoring must do nothing rather than touch freed memory.
    free_world_snapshots(alloc_world_snapshots());
    store_world_snapshot(3);
    EXPECT_EQ(world_snapshot_used(3), 0);
    restore_world_snapshot(3);
}

TEST_F(Snapshots, RestorePutsTheWorldBackAsStored) {
    player_slot *p = fighter(1);
    p->injury = 42;
    p->bruise[3] = 0.5f;
    // The bruise array runs on past the bodies' entries; this index checks that the part behind
    // them is kept too.
    p->bruise[BODY_COUNT + 6] = 0.25f;
    p->joints[6].broken = JOINT_FRACTURED;
    p->ground_start_frame = 40;
    p->ground_last_frame = 52;
    p->ground_length = 12;
    get_ground_impact(1)->frame = 55;
    dGeomSetPosition(get_blood_drop(9)->geom, 1, 2, 3);
    get_blood_drop(9)->life = 33;
    // A hand holding a grip: its anchor is kept.
    ASSERT_EQ(set_grip(1, R_HAND, GRIP_CLOSED), 0);
    fit_hand_to_grip(1, R_HAND);
    dVector3 closed;
    // The box size of the closed hand is noted here. It is overwritten with 1, 1, 1 later, so
    // getting it back proves that the snapshot holds the size.
    dGeomBoxGetLengths(p->body_geoms[R_HAND], closed);
    dJointID grip = dJointCreateHinge(get_world(), 0);
    // Without a second body ODE ties the hand to the static world.
    dJointAttach(grip, p->bodies[R_HAND], nullptr);
    dJointSetHingeAnchor(grip, 0.5, 0.25, 1);
    p->grip_joints[R_HAND] = grip;

    double body_p[3], body_r[12], joint_p[3], joint_r[12];
    world_pose(p->body_geoms[9], body_p, body_r);
    world_pose(p->joint_geoms[6], joint_p, joint_r);
    store_world_snapshot(12);
    const world_snapshot *s = get_world_snapshot(12);
    ASSERT_NE(s, nullptr);
    // Entry 0 is the right hand's, with the y of the anchor set above. Entry 1 belongs to a hand
    // without a grip joint and must be marked unset.
    EXPECT_EQ(s->fighters[1].grip_anchor_set[0], 1);
    EXPECT_EQ(s->fighters[1].grip_anchors[0][1], 0.25);
    EXPECT_EQ(s->fighters[1].grip_anchor_set[1], 0);
    // Let go only after the frame is stored, since the anchor is kept from the live joint.
    release_grip(1, R_HAND);

    // Everything moves on.
    p->injury = 0;
    p->bruise[3] = p->bruise[BODY_COUNT + 6] = 0;
    p->joints[6].broken = JOINT_INTACT;
    p->ground_start_frame = p->ground_last_frame = p->ground_length = 0;
    get_ground_impact(1)->frame = -1;
    // Every body is shifted and turned, so a pose that matches afterwards can only come from the
    // restore. The quaternion has unit length: 4 * 0.25 = 1.
    for (dBodyID body : p->bodies) {
        const dReal *at = dBodyGetPosition(body);
        dBodySetPosition(body, at[0] + 1, at[1] - 2, at[2] + 0.5);
        dQuaternion q = {0.5, 0.5, 0.5, 0.5};
        dBodySetQuaternion(body, q);
    }
    get_blood_drop(9)->life = 0;
    dGeomBoxSetLengths(p->body_geoms[R_HAND], 1, 1, 1);

    restore_world_snapshot(12);
    EXPECT_EQ(p->injury, 42);
    EXPECT_EQ(p->bruise[3], 0.5f);
    EXPECT_EQ(p->bruise[BODY_COUNT + 6], 0.25f);
    EXPECT_EQ(p->joints[6].broken, JOINT_FRACTURED);
    EXPECT_EQ(p->ground_start_frame, 40) << "the ground-time window";
    EXPECT_EQ(p->ground_last_frame, 52);
    EXPECT_EQ(p->ground_length, 12);
    EXPECT_EQ(get_ground_impact(1)->frame, 55);
    EXPECT_EQ(get_blood_drop(9)->life, 33);
    EXPECT_FLOAT_EQ(dGeomGetPosition(get_blood_drop(9)->geom)[1], 2);
    dVector3 lengths;
    dGeomBoxGetLengths(p->body_geoms[R_HAND], lengths);
    for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(lengths[k], closed[k]);

    // Geom poses come back as stored (positions as floats), a joint sphere's too.
    double now_p[3], now_r[12];
    world_pose(p->body_geoms[9], now_p, now_r);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(now_p[k], body_p[k], 1e-6) << k;
    for (int k = 0; k < 12; ++k) EXPECT_NEAR(now_r[k], body_r[k], 1e-9) << k;
    world_pose(p->joint_geoms[6], now_p, now_r);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(now_p[k], joint_p[k], 1e-6) << k;
    for (int k = 0; k < 12; ++k) EXPECT_NEAR(now_r[k], joint_r[k], 1e-9) << k;
}

// Every new game clears the store, the first one at start-up too: a clear writes only the
// slots stored since the last one, so the frames no match has reached stay unwritten memory.
TEST_F(Snapshots, AClearWritesOnlyTheSlotsStoredSinceTheLastOne) {
    world_snapshot *store = alloc_world_snapshots();
    ASSERT_NE(store, nullptr);
    EXPECT_LT(resident_share(store, store + WORLD_SNAPSHOT_COUNT), 0.05)
        << "an empty store cleared";

    fighter(1)->injury = 7;
    // Fills frames 0 to 99; the clear that follows must zero these slots and leave the later ones
    // untouched.
    for (int frame = 0; frame < 100; ++frame) store_world_snapshot(frame);
    EXPECT_EQ(get_world_snapshot(99)->fighters[1].injury, 7);
    clear_world_snapshots();
    EXPECT_EQ(world_snapshot_used(0), 0);
    EXPECT_EQ(world_snapshot_used(99), 0);
    // An unused frame inside the range still has a slot, so a pointer comes back here, unlike for
    // frames outside the range.
    EXPECT_EQ(get_world_snapshot(99)->fighters[1].injury, 0) << "the whole slot is zeroed";
    // Starts at slot 101 because the beginning of slot 100 can share a memory page with the end of
    // slot 99.
    EXPECT_LT(resident_share(store + 101, store + WORLD_SNAPSHOT_COUNT), 0.05)
        << "the frames after a 100-frame match";

    // After a match that reached the last frame, everything is zeroed again.
    store_world_snapshot(WORLD_SNAPSHOT_COUNT - 1);
    clear_world_snapshots();
    EXPECT_EQ(get_world_snapshot(WORLD_SNAPSHOT_COUNT - 1)->fighters[1].injury, 0);
    EXPECT_EQ(world_snapshot_used(WORLD_SNAPSHOT_COUNT - 1), 0);
}

// The unused slot holds zeros; copying it into the world would turn the injury from 9 to 0.
TEST_F(Snapshots, AnUnusedFrameRestoresNothing) {
    fighter(0)->injury = 9;
    restore_world_snapshot(4);
    EXPECT_EQ(fighter(0)->injury, 9);
}

// An emote is marked with the frame counter at which it was set, and the cache keeps it for that
// frame alone: stored at 10 it is kept, at 11 it is not. Frames outside the store's range are
// dropped even when the emote was set there.
TEST_F(Snapshots, TheEmoteCacheKeepsEmotesOfTheirOwnFrame) {
    game_state *game = get_game_state();
    game->frame_counter = 10;
    set_player_emote(0, "hello", 5);
    store_emote_cache(10);
    store_emote_cache(11); // fighter 0's emote was not set at 11
    game->frame_counter = WORLD_SNAPSHOT_COUNT;
    set_player_emote(1, "too late", 5);
    store_emote_cache(WORLD_SNAPSHOT_COUNT);
    store_emote_cache(-1);

    // The live emotes are wiped, so any text found below must come from the cache.
    std::memset(&fighter(0)->emote, 0, sizeof(player_emote));
    std::memset(&fighter(1)->emote, 0, sizeof(player_emote));
    get_play_context()->current_time = 1000;
    play_emote_cache(11);
    EXPECT_STREQ(fighter(0)->emote.text, "");
    play_emote_cache(10);
    EXPECT_STREQ(fighter(0)->emote.text, "hello");
    // The duration counts from the moment of playback: 1000 + 5 * 1000 = 6000.
    EXPECT_EQ(fighter(0)->emote.end_time_ms, 6000);
    EXPECT_STREQ(fighter(1)->emote.text, "");
    play_emote_cache(WORLD_SNAPSHOT_COUNT);
    play_emote_cache(-3);
    EXPECT_STREQ(fighter(1)->emote.text, "");

    clear_emote_cache();
    std::memset(&fighter(0)->emote, 0, sizeof(player_emote));
    play_emote_cache(10);
    EXPECT_STREQ(fighter(0)->emote.text, "");
}

} // namespace
