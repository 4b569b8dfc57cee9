/*
 * Checks how state received from outside reaches the simulation. First comes the test for a
 * complete turn, which combines ready flags with bit masks of the parts that arrived. Then
 * received values are written into their holding tables by hand and applied, and the results are
 * read back from the ODE bodies. Applying also clears the received marks, so the same state does
 * not count as new again.
 */
#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/match/match_result.h"
#include "core/match/new_game.h"
#include "core/match/received_state.h"
#include "core/match/received_values.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

namespace {

// Bodies and objects exist only while a world does, so each test builds its own and destroys it
// afterwards.
class ReceivedState : public testing::Test {
  protected:
    void SetUp() override {
        init_world();
        get_play_context()->replay_mode = REPLAY_OFF;
    }
    void TearDown() override { destroy_world(); }
};

TEST_F(ReceivedState, ATurnIsCompleteWhenAllAreReadyAndTheirStateArrived) {
    game_state *game = get_game_state();
    player_slot *a = get_player(0), *b = get_player(1);
    // A turn needs all the bits of 0x13f, either in the game state's flags or in the mask of every
    // fighter in the match. In the last row 0x11f lacks 0x20 and the flags hold just that bit;
    // together they would make 0x13f, but the two sources are judged separately, so the turn is
    // incomplete.
    struct {
        int ready0, ready1;
        int mask0, mask1, flags;
        int players;
        int complete;
    } cases[] = {
        {1, 1, 0, 0, 0x13f, 2, 1},         // the game state's flags cover everyone
        {1, 0, 0x13f, 0x13f, 0x13f, 2, 0}, // fighter 1 is not ready
        {2, 1, 0x13f, 0x13f, 0, 2, 0},     // a ready flag other than 1
        {1, 1, 0x13f, 0x13f, 0, 2, 1},     // both masks
        {1, 1, 0xfff, 0x13f, 0x20, 2, 1},  // more bits do no harm
        {1, 1, 0x13f, 0x03f, 0x100, 2, 0}, // fighter 1 lacks the fracture list
        {1, 1, 0x13f, 0, 0, 1, 1},         // one fighter in the match
        {1, 1, 0x11f, 0x13f, 0x020, 2, 0}, // flags and masks are not mixed
    };
    for (const auto &c : cases) {
        a->ready = c.ready0;
        b->ready = c.ready1;
        a->received_mask = c.mask0;
        b->received_mask = c.mask1;
        game->game_flags = c.flags;
        game->players = c.players;
        EXPECT_EQ(turn_state_complete(), c.complete)
            << c.ready0 << c.ready1 << " " << c.mask0 << " " << c.mask1 << " " << c.flags;
    }
}

TEST_F(ReceivedState, TheFighterTakesTheReceivedBodiesAndResult) {
    match_result *result = get_match_result();
    result->game_frame = 140;
    result->win_flag = 1;
    result->injuries[1] = 250;
    result->points[1] = 77;
    received_values *received = get_received_values(1);
    ASSERT_NE(received, nullptr);
    for (int b = 0; b < BODY_COUNT; ++b) {
        // Each body gets its own index as x, so a body that took another's values would show. The
        // quaternion has unit length, so ODE's normalising leaves it unchanged and exact
        // comparison works.
        const double q[4] = {0, 1, 0, 0}, p[3] = {double(b), 1, 2}, w[3] = {0, 0, 3},
                     v[3] = {4, 0, 0};
        std::memcpy(received->quaternions[b], q, sizeof q);
        std::memcpy(received->positions[b], p, sizeof p);
        std::memcpy(received->angular_velocities[b], w, sizeof w);
        std::memcpy(received->linear_velocities[b], v, sizeof v);
    }
    received->quaternions[7][0] = NAN; // body 7 keeps its orientation
    player_slot *p = get_player(1);
    // Read before the apply, as this is the value the body must still have afterwards.
    const double q7 = dBodyGetQuaternion(p->bodies[7])[0];
    p->received_mask = 0x13f;

    apply_received_state(1);
    EXPECT_EQ(get_game_state()->frame_counter, 140);
    EXPECT_EQ(get_game_state()->game_over, 1);
    EXPECT_EQ(p->injury, 250);
    EXPECT_EQ(p->points, 77);
    // The mask is cleared once the state is used, so the next turn has to collect its parts
    // afresh.
    EXPECT_EQ(p->received_mask, 0);
    EXPECT_EQ(dBodyGetPosition(p->bodies[12])[0], 12);
    EXPECT_EQ(dBodyGetQuaternion(p->bodies[12])[1], 1);
    EXPECT_EQ(dBodyGetAngularVel(p->bodies[12])[2], 3);
    EXPECT_EQ(dBodyGetLinearVel(p->bodies[12])[0], 4);
    EXPECT_EQ(dBodyGetQuaternion(p->bodies[7])[0], q7);
    // The bad orientation blocks only itself: body 7 still moves to its received position.
    EXPECT_EQ(dBodyGetPosition(p->bodies[7])[0], 7);

    // The result still says frame 140, so an index wrongly accepted below would overwrite this 3.
    get_game_state()->frame_counter = 3;
    apply_received_state(2);
    apply_received_state(-1);
    EXPECT_EQ(get_game_state()->frame_counter, 3) << "no such fighter";
}

TEST_F(ReceivedState, MovingObjectsTakeTheirReceivedState) {
    std::filesystem::create_directories("data/mod");
    // The file numbers objects from 1 while the tables count from 0: the box with flag 8 is object
    // 0 and the sphere is object 1.
    write_file("data/mod/objects.mkm",
               "env_obj 1\nshape box\npos 2 2 0.2\nsides 0.4 0.4 0.4\nmass 0.3\nflag 8\n"
               "env_obj 2\nshape sphere\npos 0.5 0.5 0.3\nsides 0.3 0 0\nmass 0.2\n");
    game_rules rules{};
    rules_set_defaults(0, &rules);
    new_game(&rules, {.keep_freeplay_rules =
                          true}); // the built-in world first: the mod's is then built afresh
    std::strcpy(rules.mod, "objects.mkm");
    new_game(&rules, {.keep_freeplay_rules = true});
    // Stops here if the mod was not built, since the geom is dereferenced further down.
    ASSERT_NE(get_env_object(0)->geom, nullptr);
    mod_definition *mod = get_mod_tables();
    env_object_def &sphere = mod->env_objects[1];
    const double p[3] = {1, 2, 3}, q[4] = {0, 0, 1, 0}, w[3] = {0, 5, 0}, v[3] = {0, 0, 6};
    std::memcpy(sphere.received_pos, p, sizeof p);
    std::memcpy(sphere.received_quat, q, sizeof q);
    std::memcpy(sphere.received_angvel, w, sizeof w);
    std::memcpy(sphere.received_linvel, v, sizeof v);
    // Marks the object state as arrived; the apply has to clear it again.
    mod->env_state_received = 1;
    // The box's place is noted before the apply and read through its geom, because a static object
    // must not move.
    const double box_x = dGeomGetPosition(get_env_object(0)->geom)[0];

    apply_object_received_state();
    dBodyID body = get_env_object(1)->body;
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(dBodyGetPosition(body)[2], 3);
    EXPECT_EQ(dBodyGetQuaternion(body)[2], 1);
    EXPECT_EQ(dBodyGetAngularVel(body)[1], 5);
    EXPECT_EQ(dBodyGetLinearVel(body)[2], 6);
    EXPECT_EQ(mod->env_state_received, 0);
    EXPECT_EQ(dGeomGetPosition(get_env_object(0)->geom)[0], box_x) << "a static object stays";
}

} // namespace
