/*
 * Drives joint motors on a real ODE world and reads the result back from the hinges' velocity and
 * force parameters. A state can be applied to a motor directly, or queued by queue_joint_state and
 * the cycle and toggle calls until apply_queued_joint_states hands it to the motor and empties the
 * queue. Reading a joint's state looks at the queue first and falls back to the motor. The shared
 * game state decides whether the cycle and toggle calls are accepted, so the fixture has a helper
 * that puts it into the simulating condition.
 */
#include "core/content/default_fighter.h"
#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/sim/grips.h"
#include "core/sim/joint_breaks.h"
#include "core/sim/joint_motors.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A real world of two fighters (or of one, with its ghost) waiting for input, as between
// turns.
class Motors : public testing::Test {
  protected:
    void SetUp() override {
        init_world();
        rules_set_defaults(0, get_live_rules());
        get_play_context()->replay_mode = REPLAY_OFF;
    }
    void TearDown() override { destroy_world(); }

    void build_one_fighter() {
        // The player count is set before the build, which then makes two slots: the fighter and
        // its ghost.
        get_game_state()->players = 1;
        ASSERT_EQ(create_world(get_default_mod()), 0);
        ASSERT_EQ(get_slots_built(), 2);
    }

    // Sets all four conditions under which the game counts as simulating. Changing one of them
    // afterwards is enough to end it.
    static void simulate() {
        game_state *g = get_game_state();
        g->waiting_for_input = 0;
        g->ghost_mode = GHOST_OFF;
        g->game_over = 0;
        get_play_context()->replay_mode = REPLAY_OFF;
    }

    static dJointID hinge(int slot, int joint) { return get_player(slot)->hinges[joint]; }
    static double vel(int slot, int joint) {
        return dJointGetHingeParam(hinge(slot, joint), dParamVel);
    }
    static double fmax(int slot, int joint) {
        return dJointGetHingeParam(hinge(slot, joint), dParamFMax);
    }
};

// Forward runs at the negated row velocity and back at the positive one. Hold aims at velocity 0
// with a third of the row's strength, and relax has no force at all, which is how the four can be
// told apart when read back.
TEST_F(Motors, EachStateSetsTheHingeMotorFromTheJointRow) {
    for (int j = 0; j < JOINT_COUNT; ++j) {
        SCOPED_TRACE(default_joint_table[j].name);
        const joint_def &row = default_joint_table[j];
        struct {
            int state;
            double velocity, max_force;
        } cases[] = {
            {MOTOR_FWD, -row.velocity, row.strength},
            {MOTOR_BACK, row.velocity, row.strength},
            {MOTOR_HOLD, 0, std::fabs(row.strength * 0.33333334f)},
            {MOTOR_RELAX, 0, 0},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.state);
            for (int slot : {0, 1}) {
                ASSERT_EQ(apply_joint_motor(slot, j, c.state), 0);
                EXPECT_EQ(vel(slot, j), c.velocity);
                EXPECT_EQ(fmax(slot, j), c.max_force);
                // With nothing queued the state reads back from the motor.
                EXPECT_EQ(get_joint_state(slot, j), c.state);
            }
        }
    }
}

TEST_F(Motors, HoldOfStrengthThreeIsOneAndRelaxRestoresTheSphere) {
    ASSERT_EQ(default_joint_table[2].strength, 3); // lumbar
    apply_joint_motor(0, 2, MOTOR_HOLD);
    // In float, 3 * 0.33333334 rounds to exactly 1, so an exact comparison works.
    EXPECT_EQ(fmax(0, 2), 1.0);

    dGeomID sphere = get_player(0)->joint_spheres[2];
    dGeomSphereSetRadius(sphere, 0.5);
    apply_joint_motor(0, 2, MOTOR_HOLD);
    // Hold leaves the altered radius alone; relax is the state that puts the row's radius back.
    EXPECT_EQ(dGeomSphereGetRadius(sphere), 0.5);
    apply_joint_motor(0, 2, MOTOR_RELAX);
    EXPECT_DOUBLE_EQ(dGeomSphereGetRadius(sphere), default_joint_table[2].radius);
}

TEST_F(Motors, OtherStatesAndBadIndicesChangeNothing) {
    apply_joint_motor(0, 5, MOTOR_FWD);
    // An unknown state still returns 0 like a success but leaves the motor as it was, whereas a
    // bad index returns 1.
    for (int state : {0, 5, -1}) {
        EXPECT_EQ(apply_joint_motor(0, 5, state), 0);
        EXPECT_EQ(vel(0, 5), -default_joint_table[5].velocity);
    }
    // The refusal value differs by function. queue_joint_state needs -1 because its 0 and 1
    // already mean a new state and a repeated one.
    for (auto [slot, joint] : {std::pair{0, -1}, {0, 20}, {0, 21}, {-1, 0}, {4, 0}}) {
        SCOPED_TRACE(testing::Message() << slot << "," << joint);
        EXPECT_EQ(apply_joint_motor(slot, joint, MOTOR_FWD), 1);
        EXPECT_EQ(get_joint_state(slot, joint), -1);
        EXPECT_EQ(queue_joint_state(slot, joint, MOTOR_FWD), -1);
        EXPECT_EQ(cycle_joint_state(0, slot, joint), 1);
        EXPECT_EQ(toggle_hold_relax(slot, joint), 1);
        EXPECT_EQ(toggle_fwd_back(slot, joint), 1);
        EXPECT_EQ(get_joint_strength(slot, joint), 0);
        EXPECT_EQ(get_joint_velocity(slot, joint), 0);
    }
}

TEST_F(Motors, OnlyBuiltSlotsAreAccepted) {
    build_one_fighter(); // slot 0 and its ghost in slot 1
    EXPECT_EQ(apply_joint_motor(1, 0, MOTOR_FWD), 0);
    // The player records of slots 2 and 3 can be read, but the world has built nothing for them,
    // so being within the array is not enough.
    for (int slot : {2, 3}) {
        EXPECT_EQ(apply_joint_motor(slot, 0, MOTOR_FWD), 1);
        EXPECT_EQ(queue_joint_state(slot, 0, MOTOR_FWD), -1);
        EXPECT_EQ(cycle_joint_state(0, slot, 0), 1);
        EXPECT_EQ(get_joint_state(slot, 0), -1);
        EXPECT_EQ(get_player(slot)->edit_counter, 0);
    }
}

TEST_F(Motors, QueueCountsEditsAndTellsARepeat) {
    player_slot *p = get_player(0);
    EXPECT_EQ(queue_joint_state(0, 3, MOTOR_HOLD), 0);
    // A repeat is reported as 1 but still counts as an edit, which is why three calls bring the
    // counter to 3.
    EXPECT_EQ(queue_joint_state(0, 3, MOTOR_HOLD), 1);
    EXPECT_EQ(queue_joint_state(0, 3, MOTOR_FWD), 0);
    EXPECT_EQ(p->edit_counter, 3);
    EXPECT_EQ(get_joint_state(0, 3), MOTOR_FWD); // the queued state wins over the motor
    EXPECT_EQ(queue_joint_state(0, 3, 5), -1);
    EXPECT_EQ(p->edit_counter, 3);

    // A fractured joint refuses; a dismembered one takes the state.
    break_joint(0, 6, BREAK_FRACTURE);
    break_joint(0, 9, BREAK_DISMEMBER);
    EXPECT_EQ(queue_joint_state(0, 6, MOTOR_RELAX), -1);
    EXPECT_EQ(queue_joint_state(0, 9, MOTOR_RELAX), 0);

    set_all_joint_states(1, MOTOR_HOLD);
    // One edit is counted for each of the 20 joints.
    EXPECT_EQ(get_player(1)->edit_counter, 20);
    // Setting all joints follows the same refusal: the fractured joint 6 stays empty while the
    // dismembered joint 9 takes the state.
    set_all_joint_states(0, MOTOR_BACK);
    for (int j = 0; j < JOINT_COUNT; ++j)
        EXPECT_EQ(p->queued_states[j], j == 6 ? MOTOR_NONE : MOTOR_BACK) << j;

    clear_edit_counters(0);
    p->moves_sent = 1;
    // The second call starts with moves_sent at 1, to show that it is cleared together with the
    // counter.
    clear_edit_counters(0);
    EXPECT_EQ(p->edit_counter, 0);
    EXPECT_EQ(p->moves_sent, 0);
}

// The cycle runs forward, back, hold, relax and round again; a first argument of 1 goes the other
// way. Each toggle has a default: hold unless the joint already holds, and forward unless it
// already goes forward.
TEST_F(Motors, CyclesAndTogglesFromEveryState) {
    struct {
        int from, forward, backward, hold_relax, fwd_back;
    } cases[] = {
        {MOTOR_FWD, MOTOR_BACK, MOTOR_RELAX, MOTOR_HOLD, MOTOR_BACK},
        {MOTOR_BACK, MOTOR_HOLD, MOTOR_FWD, MOTOR_HOLD, MOTOR_FWD},
        {MOTOR_HOLD, MOTOR_RELAX, MOTOR_BACK, MOTOR_RELAX, MOTOR_FWD},
        {MOTOR_RELAX, MOTOR_FWD, MOTOR_HOLD, MOTOR_HOLD, MOTOR_FWD},
    };
    player_slot *p = get_player(1);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.from);
        // From the motor (nothing queued) and from a queued state.
        for (bool queued : {false, true}) {
            // Run before each call, since the call before it left its result in the queue. In the
            // queued round the motor is set to relax, so code that read the motor instead of the
            // queue would give the wrong answer for the other states.
            auto start = [&] {
                p->queued_states[4] = MOTOR_NONE;
                apply_joint_motor(1, 4, queued ? MOTOR_RELAX : c.from);
                if (queued) p->queued_states[4] = c.from;
            };
            start();
            EXPECT_EQ(cycle_joint_state(0, 1, 4), 0);
            EXPECT_EQ(p->queued_states[4], c.forward);
            start();
            EXPECT_EQ(cycle_joint_state(1, 1, 4), 0);
            EXPECT_EQ(p->queued_states[4], c.backward);
            start();
            EXPECT_EQ(toggle_hold_relax(1, 4), 0);
            EXPECT_EQ(p->queued_states[4], c.hold_relax);
            start();
            EXPECT_EQ(toggle_fwd_back(1, 4), 0);
            EXPECT_EQ(p->queued_states[4], c.fwd_back);
        }
    }
}

TEST_F(Motors, AFreshJointReadsAsRelaxAndCyclesToForward) {
    // A new world's motors have no force, and that reads as relax.
    EXPECT_EQ(fmax(0, 7), 0);
    EXPECT_EQ(get_joint_state(0, 7), MOTOR_RELAX);
    EXPECT_EQ(cycle_joint_state(0, 0, 7), 0);
    EXPECT_EQ(get_player(0)->queued_states[7], MOTOR_FWD);
}

TEST_F(Motors, EditsAreRefusedWhileSimulatingAndForBrokenJoints) {
    simulate();
    EXPECT_EQ(cycle_joint_state(0, 0, 1), 1);
    EXPECT_EQ(toggle_hold_relax(0, 1), 1);
    EXPECT_EQ(toggle_fwd_back(0, 1), 1);
    EXPECT_EQ(get_player(0)->queued_states[1], MOTOR_NONE);

    // Any one of these stops the simulation, and editing is allowed again.
    auto waiting = [] { get_game_state()->waiting_for_input = 1; };
    auto replay = [] { get_play_context()->replay_mode = REPLAY_PLAYING; };
    auto ghost = [] { get_game_state()->ghost_mode = GHOST_ONE; };
    auto over = [] { get_game_state()->game_over = 1; };
    // The unary plus turns each lambda into a plain function pointer; the lambdas would otherwise
    // have four different types and could not share one list.
    for (auto stop : {+waiting, +replay, +ghost, +over}) {
        // Back to simulating each time, so that a single condition is responsible for the edit
        // being allowed.
        simulate();
        stop();
        EXPECT_EQ(toggle_fwd_back(0, 1), 0);
    }

    // With the game waiting again, the refusals below come from the breaks and not from the
    // simulation. Cycling and toggling refuse a dismembered joint too, although queue_joint_state
    // accepts one.
    set_waiting_for_input();
    EXPECT_EQ(get_game_state()->waiting_for_input, 1);
    break_joint(0, 10, BREAK_DISMEMBER);
    break_joint(0, 11, BREAK_FRACTURE);
    for (int j : {10, 11}) {
        EXPECT_EQ(cycle_joint_state(0, 0, j), 1);
        EXPECT_EQ(cycle_joint_state(1, 0, j), 1);
        EXPECT_EQ(toggle_hold_relax(0, j), 1);
        EXPECT_EQ(toggle_fwd_back(0, j), 1);
    }
    clear_waiting_for_input();
    EXPECT_EQ(get_game_state()->waiting_for_input, 0);
}

TEST_F(Motors, QueuedStatesAndGripRequestsLastOneFrame) {
    player_slot *p = get_player(0);
    queue_joint_state(0, 0, MOTOR_FWD);
    queue_joint_state(0, 19, MOTOR_HOLD);
    queue_joint_state(2, 0, MOTOR_FWD); // a disabled ghost is left alone
    set_grip(0, L_HAND, GRIP_CLOSED);
    set_grip(0, R_HAND, GRIP_OPEN);
    // Moves each queued state to its motor and each grip request to the grip state, then empties
    // both, so a request acts for one frame while its result stays.
    apply_queued_joint_states();
    EXPECT_EQ(vel(0, 0), -default_joint_table[0].velocity);
    EXPECT_EQ(fmax(0, 19), std::fabs(default_joint_table[19].strength * 0.33333334f));
    for (int j = 0; j < JOINT_COUNT; ++j) EXPECT_EQ(p->queued_states[j], MOTOR_NONE);
    EXPECT_EQ(p->grip_state_left, GRIP_CLOSED);
    EXPECT_EQ(p->grip_state_right, GRIP_OPEN);
    EXPECT_EQ(p->grip_request_left, GRIP_NONE);
    EXPECT_EQ(p->grip_request_right, GRIP_NONE);
    EXPECT_EQ(get_player(2)->queued_states[0], MOTOR_FWD);
    EXPECT_EQ(fmax(2, 0), 0);

    // A second frame changes nothing.
    apply_joint_motor(0, 0, MOTOR_RELAX);
    // The queue is empty now, so the relax applied directly must survive and not be overwritten by
    // the earlier forward.
    apply_queued_joint_states();
    EXPECT_EQ(vel(0, 0), 0);
    EXPECT_EQ(p->grip_state_left, GRIP_CLOSED);
}

TEST_F(Motors, StrengthAndVelocityComeFromTheSlotsRows) {
    body_def bodies[BODY_COUNT + 1];
    joint_def joints[JOINT_COUNT + 1];
    std::copy(std::begin(default_body_table), std::end(default_body_table), bodies);
    std::copy(std::begin(default_joint_table), std::end(default_joint_table), joints);
    joints[8].strength = 7.5f;
    joints[8].velocity = 12;
    joints[8].radius = 0; // refused at build: the built-in radius stays in use
    // Fighter 1 alone gets the edited rows; fighter 0 keeps the built-in ones, which the strength
    // check below relies on.
    mod_definition def = *get_default_mod();
    def.body_defs[1] = bodies;
    def.joint_defs[1] = joints;
    ASSERT_EQ(create_world(&def), 0);

    EXPECT_EQ(get_joint_strength(1, 8), 7.5f);
    EXPECT_EQ(get_joint_velocity(1, 8), 12);
    EXPECT_EQ(get_joint_strength(0, 8), default_joint_table[8].strength);
    apply_joint_motor(1, 8, MOTOR_BACK);
    EXPECT_EQ(vel(1, 8), 12);
    EXPECT_EQ(fmax(1, 8), 7.5);
    apply_joint_motor(1, 8, MOTOR_RELAX);
    EXPECT_DOUBLE_EQ(dGeomSphereGetRadius(get_player(1)->joint_spheres[8]),
                     default_joint_table[8].radius);
}

} // namespace
