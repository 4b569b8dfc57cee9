/*
 * Runs joint breaking on real ODE worlds: the thresholds, breaks caused by force, by an impact
 * mark or by a scheduled frame, what a break does to stops, motors and collision, and the bleeding
 * that follows. Every case starts from a world built in SetUp and reads the outcome back from
 * hinge parameters, joint records and the blood drops. Edits to the fixture's body and joint rows
 * reach the world through rebuild(). The drops are shared state, so a case that looks at bleeding
 * empties them after the break that it sets up first.
 */
#include "core/content/default_fighter.h"
#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/sim/grips.h"
#include "core/sim/joint_breaks.h"
#include "core/sim/joint_motors.h"
#include "core/sim/ode_util.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "thrown_blood.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A drop thrown from a body as the throw gave it: the place it was thrown from (the pool puts
// the drop its base size further on each axis), the direction and speed of its flight, and
// the factor its size was scaled by.
struct blood_call {
    // A drop from a joint has BODY_COUNT plus the joint's index as its part, so joint 10 gives
    // BODY_COUNT + 10.
    int fighter, part;
    double position[3], direction[3];
    double speed, size;
};

// Every drop's base size in these cases: within the pool's bounds for the size factors of a
// break and of the bleeding, so that a drop's size gives its factor back.
constexpr float BASE_SIZE = 0.004f;

// Turns the drops reported by thrown_drops() back into the arguments of the throws, in the same
// order, so a case can index the first and second drop of one call.
std::vector<blood_call> thrown_blood() {
    std::vector<blood_call> out;
    for (const thrown_drop &d : thrown_drops()) {
        // With the base size fixed at 0.004, a drop of size 0.016 gives the factor 4.
        blood_call c{d.fighter, d.part, {}, {}, 0, d.size / BASE_SIZE};
        c.speed = std::sqrt(d.velocity[0] * d.velocity[0] + d.velocity[1] * d.velocity[1] +
                            d.velocity[2] * d.velocity[2]);
        for (int k = 0; k < 3; ++k) {
            c.position[k] = d.position[k] - d.base_size;
            // A drop at rest has no direction. It gets zeros here, where dividing by its speed
            // would give NaN.
            c.direction[k] = c.speed > 0 ? d.velocity[k] / c.speed : 0;
        }
        out.push_back(c);
    }
    return out;
}

// A world built from tables of its own (the built-in fighter unless a case edits them),
// waiting for input, with an empty blood pool of drops of one base size.
class Breaks : public testing::Test {
  protected:
    // Working copies of the built-in tables. SetUp copies each table whole, so the arrays must be
    // at least as long as the tables.
    body_def bodies[BODY_COUNT + 1];
    joint_def joints[JOINT_COUNT + 1];

    void SetUp() override {
        init_world();
        rules_set_defaults(0, get_live_rules());
        // 100 per cent leaves both thresholds unscaled, so cases that don't touch the rules work
        // with the plain base values.
        get_live_rules()->dismemberthreshold = 100;
        get_live_rules()->fracturethreshold = 100;
        get_play_context()->replay_mode = REPLAY_OFF;
        std::copy(std::begin(default_body_table), std::end(default_body_table), bodies);
        std::copy(std::begin(default_joint_table), std::end(default_joint_table), joints);
        forget_blood();
    }
    // The pool emptied, every drop of the base size.
    static void forget_blood() {
        reset_blood();
        // Written after the reset, so that whatever base sizes the reset leaves are replaced and
        // thrown_blood() can divide by BASE_SIZE.
        for (int i = 0; i < BLOOD_DROP_COUNT; ++i) get_blood_drop(i)->base_size = BASE_SIZE;
    }
    void TearDown() override { destroy_world(); }

    // Builds the world again with the edited rows for fighter 0.
    void rebuild() {
        // Starts from a copy of the default mod and replaces the tables of fighter 0 alone, so
        // fighter 1 keeps the built-in rows and can serve as a comparison.
        mod_definition def = *get_default_mod();
        def.body_defs[0] = bodies;
        def.joint_defs[0] = joints;
        ASSERT_EQ(create_world(&def), 0);
        forget_blood();
    }

    static player_slot *p0() { return get_player(0); }
    // Asks the engine for the stop, so cases see what the hinge holds and not what a joint record
    // says.
    static double stop(int joint, int which) {
        return dJointGetHingeParam(p0()->hinges[joint], which);
    }
};

// For elbows and knees the expected value runs linearly from 220 at the low stop to 420 at the
// high one: 1.175 gives (1.175 - 0.05) / 2.25 = 0.5, hence 320. A bruise takes off up to three
// quarters, so 0.5 leaves 0.625 * 420 = 262.5. The rules' percentage is applied on top, as in 350
// * 150 / 100 = 525 for an ankle.
TEST_F(Breaks, ThresholdsByJointAngleBruiseAndRules) {
    // r_elbow stops 0.05 .. 2.3, r_knee 0 .. 2.3.
    struct {
        int joint;
        float angle, bruise;
        int dismember_pct, fracture_pct;
        float dismember, fracture;
    } cases[] = {
        {6, 0.05f, 0, 100, 100, 220, 220},  // elbow at its low stop
        {6, 2.3f, 0, 100, 100, 420, 420},   // at its high stop
        {6, 3.0f, 0, 100, 100, 420, 420},   // beyond it: as at the stop
        {6, 1.175f, 0, 100, 100, 320, 320}, // half way
        {6, 2.3f, 1, 100, 100, 105, 105},   // a full bruise: a quarter
        {6, 2.3f, 0.5f, 100, 100, 262.5f, 262.5f},
        {16, 1.15f, 0, 100, 100, 320, 320}, // knee half way
        {9, 0.05f, 0, 50, 100, 110, 220},   // 50 halves the threshold
        {17, 0, 0, 0, 200, 220, 440},       // 0 and 100 leave it unscaled
        {0, 0, 0, 100, 100, 100, 100},      // neck
        {0, 0, 0.5f, 100, 100, 62.5f, 62.5f},
        {18, 0, 1, 100, 100, 350, 350}, // ankles ignore bruises
        {19, 0.5f, 0, 150, 10, 525, 35},
        {1, 0, 0, 100, 100, 220, 220}, // every other joint
        {10, -2, 1, 100, 100, 55, 55},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "joint " << c.joint << " angle " << c.angle << " bruise " << c.bruise);
        // The bruise array holds the bodies first and the joints after them, hence the offset.
        p0()->bruise[BODY_COUNT + c.joint] = c.bruise;
        get_live_rules()->dismemberthreshold = c.dismember_pct;
        get_live_rules()->fracturethreshold = c.fracture_pct;
        EXPECT_NEAR(joint_dismember_threshold(0, c.joint, c.angle), c.dismember, 1e-3);
        EXPECT_NEAR(joint_fracture_threshold(0, c.joint, c.angle), c.fracture, 1e-3);
        p0()->bruise[BODY_COUNT + c.joint] = 0;
    }
    // An index out of range answers -1, whether it is a joint past the last, a joint below the
    // first or a slot past the last.
    EXPECT_EQ(joint_dismember_threshold(0, 20, 0), -1);
    EXPECT_EQ(joint_fracture_threshold(0, -1, 0), -1);
    EXPECT_EQ(joint_dismember_threshold(4, 0, 0), -1);
}

TEST_F(Breaks, AJointsOwnPercentageAndEqualStops) {
    joints[6].dm_threshold = 200;                // r_elbow: its own percentage over the rules'
    // Equal stops leave no span to place the angle in. The threshold is then the low stop's 220,
    // halved to 110 by the rules' 50 per cent.
    joints[9].range[0] = joints[9].range[1] = 1; // l_elbow: both stops equal
    rebuild();
    get_live_rules()->dismemberthreshold = 50;
    get_live_rules()->fracturethreshold = 50;
    // 420 at the high stop times the joint's own 200 per cent is 840; the rules' 50 is replaced,
    // not multiplied in. Fracturing still uses the rules: 420 * 0.5 = 210.
    EXPECT_NEAR(joint_dismember_threshold(0, 6, 2.3f), 840, 1e-3);
    EXPECT_NEAR(joint_fracture_threshold(0, 6, 2.3f), 210, 1e-3);  // the rules' fracture share
    EXPECT_NEAR(joint_dismember_threshold(0, 9, 2), 110, 1e-3);    // as at the low stop
    EXPECT_NEAR(joint_dismember_threshold(1, 6, 2.3f), 210, 1e-3); // fighter 1: built-in rows
}

TEST_F(Breaks, PenaltiesAndSoundsOfEachBreak) {
    struct {
        int joint, kind;
        float penalty;
        int sound;
    } cases[] = {
        {0, BREAK_FRACTURE, 15000, 47}, {0, BREAK_DISMEMBER, 15000, 22},
        {10, BREAK_FRACTURE, 2000, 22}, {11, BREAK_DISMEMBER, 2000, 22},
        {6, BREAK_FRACTURE, 5000, 22},  {19, BREAK_DISMEMBER, 5000, 22},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "joint " << c.joint << " kind " << c.kind);
        // After the game is over a joint still breaks and still sounds, but injury and points stay
        // as they were.
        for (int over : {0, 1}) {
            // A new world for each round, so that the joint is whole again and the sound count
            // starts from zero.
            ASSERT_EQ(create_world(get_default_mod()), 0);
            get_game_state()->game_over = over;
            player_slot *p = get_player(1);
            // Starting values other than zero show that the penalty is added and subtracted, not
            // assigned: 5000 turns 10 and 20 into 5010 and -4980.
            p->injury = 10;
            p->points = 20;
            ASSERT_EQ(break_joint(1, c.joint, c.kind), 0);
            EXPECT_EQ(p->injury, over ? 10 : 10 + c.penalty);
            EXPECT_EQ(p->points, over ? 20 : 20 - c.penalty);
            EXPECT_EQ(p->requested_sound, c.sound);
            EXPECT_EQ(p->sound_requests, 1);
            const joint_record &r = p->joints[c.joint];
            EXPECT_EQ(r.broken, c.kind);
            EXPECT_EQ(r.break_kind, c.kind);
            // Both kinds of break start the timer at 30, although a fracture throws no drop when
            // it happens.
            EXPECT_EQ(r.bleed_timer, 30);
        }
    }
    // The last round leaves game_over set, and it must not carry over into later use of the shared
    // state.
    get_game_state()->game_over = 0;
}

TEST_F(Breaks, DismemberingDetachesTheJointAndSwitchesTheMotorsOff) {
    player_slot *p = p0();
    // Every joint gets a queued state and a running motor first, so the zeros expected below come
    // from the break and not from motors that were off anyway.
    set_all_joint_states(0, MOTOR_HOLD);
    for (int j = 0; j < JOINT_COUNT; ++j) apply_joint_motor(0, j, MOTOR_HOLD);
    p->joints[10].pending_break = 1;
    // Read before the break, because ODE works the anchor out from the attached bodies and the
    // break takes both of them away.
    dVector3 anchor;
    dJointGetHingeAnchor(p->hinges[10], anchor);
    const joint_def &row = default_joint_table[10]; // r_wrist: r_hand and r_triceps
    // ODE stores a rotation by rows of four, so r[0] to r[2] are the first row. The blood is
    // expected along its negative.
    const dReal *r = dBodyGetRotation(p->bodies[row.body1]);
    double away[3] = {-r[0], -r[1], -r[2]};

    ASSERT_EQ(break_joint_dismember(0, 10), 0);
    EXPECT_EQ(p->joints[10].pending_break, 0);
    // The hinge itself survives the break with no body on either side, which is why its parameters
    // can still be read below.
    EXPECT_EQ(dJointGetBody(p->hinges[10], 0), nullptr);
    EXPECT_EQ(dJointGetBody(p->hinges[10], 1), nullptr);
    EXPECT_FALSE(dAreConnected(p->bodies[row.body1], p->bodies[row.body2]));
    EXPECT_EQ(dGeomGetCollideBits(p->body_geoms[row.body1]), COLLIDE_ALL);
    EXPECT_EQ(dGeomGetCollideBits(p->body_geoms[row.body2]), COLLIDE_ALL);
    EXPECT_EQ(dGeomGetCollideBits(p->joint_geoms[10]), COLLIDE_ALL);
    EXPECT_NE(dGeomGetCollideBits(p->body_geoms[6]), COLLIDE_ALL); // the rest is untouched
    // Dismembering one joint stops the motors of the whole fighter, unlike a fracture, which
    // leaves the other joints' motors running.
    for (int j = 0; j < JOINT_COUNT; ++j) {
        EXPECT_EQ(dJointGetHingeParam(p->hinges[j], dParamFMax), 0) << j;
        EXPECT_EQ(dJointGetHingeParam(p->hinges[j], dParamVel), 0) << j;
    }
    const std::vector<blood_call> blood = thrown_blood();
    ASSERT_EQ(blood.size(), 1u);
    EXPECT_EQ(blood[0].fighter, 0);
    EXPECT_EQ(blood[0].part, BODY_COUNT + 10);
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(blood[0].position[i], anchor[i]);
        EXPECT_DOUBLE_EQ(blood[0].direction[i], away[i]);
    }
}

TEST_F(Breaks, TheDetachedHandFliesOffWhileTheOtherStaysOn) {
    player_slot *p = p0();
    break_joint(0, 10, BREAK_DISMEMBER); // r_wrist
    // ODE returns a pointer to the body's live position, so the start has to be copied; otherwise
    // the distance moved would come out as zero.
    const dReal *v0 = dBodyGetPosition(p->bodies[R_HAND]);
    double start_r[3] = {v0[0], v0[1], v0[2]};
    const dReal *v1 = dBodyGetPosition(p->bodies[L_HAND]);
    double start_l[3] = {v1[0], v1[1], v1[2]};
    dBodySetLinearVel(p->bodies[R_HAND], -5, 0, 0);
    dBodySetLinearVel(p->bodies[L_HAND], 5, 0, 0);
    // Stepping the engine directly runs no collision pass and no break check between the steps.
    for (int i = 0; i < 30; ++i) dWorldStep(get_world(), 0.006f);
    auto moved = [](dBodyID b, const double *start) {
        const dReal *q = dBodyGetPosition(b);
        return std::hypot(q[0] - start[0], q[1] - start[1], q[2] - start[2]);
    };
    // The free hand covers the full 5 * 30 * 0.006 = 0.9. The attached hand is held back by the
    // arm and must stay under half of that, 0.45.
    EXPECT_NEAR(moved(p->bodies[R_HAND], start_r), 5 * 30 * 0.006, 0.05);
    EXPECT_LT(moved(p->bodies[L_HAND], start_l), 0.5 * 5 * 30 * 0.006);
}

TEST_F(Breaks, FracturingWidensTheStopsAndLeavesTheJointLimp) {
    player_slot *p = p0();
    // The radius, the motor and the queued state are all set to something else first, so that the
    // checks below show the fracture resetting each of them.
    dGeomSphereSetRadius(p->joint_spheres[6], 0.4);
    apply_joint_motor(0, 6, MOTOR_FWD);
    queue_joint_state(0, 6, MOTOR_BACK);
    ASSERT_EQ(break_joint(0, 6, BREAK_FRACTURE), 0); // r_elbow
    // The low stop moves from 0.05 to -1.5 while the high one keeps its 2.3.
    EXPECT_NEAR(stop(6, dParamLoStop), -1.5, 1e-6);
    EXPECT_NEAR(stop(6, dParamHiStop), 2.3, 1e-6);
    EXPECT_NEAR(dGeomSphereGetRadius(p->joint_spheres[6]), default_joint_table[6].radius, 1e-7);
    EXPECT_EQ(dJointGetHingeParam(p->hinges[6], dParamFMax), 0);
    EXPECT_EQ(dJointGetHingeParam(p->hinges[6], dParamVel), 0);
    EXPECT_EQ(p->queued_states[6], MOTOR_NONE);
    EXPECT_EQ(queue_joint_state(0, 6, MOTOR_HOLD), -1);
    EXPECT_NE(dJointGetBody(p->hinges[6], 0), nullptr); // still attached
    EXPECT_TRUE(thrown_blood().empty());
    // Fracturing leaves the other motors alone.
    apply_joint_motor(0, 5, MOTOR_FWD);
    break_joint(0, 9, BREAK_FRACTURE);
    EXPECT_NE(dJointGetHingeParam(p->hinges[5], dParamFMax), 0);
}

TEST_F(Breaks, StopsAreSetInAnOrderTheEngineAccepts) {
    // From the elbow's 0.05 .. 2.3: moved wholly above, wholly below, widened and narrowed.
    struct {
        double low, high;
    } moves[] = {{2.5, 3}, {-3, -2.6}, {-1, 1}, {0.2, 0.3}, {-0.4, -0.4}, {0.1, 2.9}};
    // The moves follow one another without a reset. Going from 2.5 .. 3 to -3 .. -2.6, for
    // example, the new high stop lies below the old low one, so the order of the two writes
    // matters.
    for (const auto &m : moves) {
        SCOPED_TRACE(testing::Message() << m.low << " " << m.high);
        ASSERT_EQ(set_joint_stops(0, 6, m.low, m.high), 0);
        EXPECT_EQ(stop(6, dParamLoStop), m.low);
        EXPECT_EQ(stop(6, dParamHiStop), m.high);
    }
    // Refused: inverted, not finite, bad indices; the stops stay.
    for (auto [joint, low, high] : {std::tuple{6, 1.0, 0.5},
                                    {6, NAN, 1.0},
                                    {6, 0.0, INFINITY},
                                    {20, 0.0, 1.0},
                                    {-1, 0.0, 1.0}}) {
        EXPECT_EQ(set_joint_stops(0, joint, low, high), 1);
    }
    EXPECT_EQ(set_joint_stops(4, 6, 0, 1), 1);
    // Still the last accepted move: a refused call must not leave one of the two stops changed.
    EXPECT_EQ(stop(6, dParamLoStop), 0.1);
    EXPECT_EQ(stop(6, dParamHiStop), 2.9);

    // A fractured range wholly above the joint's range.
    joints[3].fractured_range[0] = 2.0f;
    joints[3].fractured_range[1] = 1.5f;
    rebuild();
    // The row lists its pair as 2.0 then 1.5, and the stops come out in order as 1.5 .. 2.0.
    break_joint(0, 3, BREAK_FRACTURE);
    EXPECT_NEAR(stop(3, dParamLoStop), 1.5, 1e-6);
    EXPECT_NEAR(stop(3, dParamHiStop), 2.0, 1e-6);
}

TEST_F(Breaks, ABreakIsMarkedForTheReplayUntilTheRecorderTakesIt) {
    int32_t kinds[JOINT_COUNT];
    // Returns the number of breaks waiting for this slot and fills one entry per joint: 1 for
    // dismembered, 2 for fractured, 0 for none. Each slot is taken separately.
    EXPECT_EQ(take_breaks_to_record(0, kinds), 0);
    break_joint(0, 4, BREAK_FRACTURE);
    break_joint(0, 17, BREAK_DISMEMBER);
    break_joint(1, 2, BREAK_DISMEMBER);
    EXPECT_EQ(take_breaks_to_record(0, kinds), 2);
    for (int j = 0; j < JOINT_COUNT; ++j) EXPECT_EQ(kinds[j], j == 4 ? 2 : j == 17 ? 1 : 0) << j;
    EXPECT_EQ(take_breaks_to_record(0, kinds), 0); // taken once
    // The array still held the 2 and the 1 of the first take, so the zeros show that every entry
    // is written even when there is nothing to report.
    for (int j = 0; j < JOINT_COUNT; ++j) EXPECT_EQ(kinds[j], 0);
    EXPECT_EQ(take_breaks_to_record(1, kinds), 1);
    EXPECT_EQ(kinds[2], 1);
    // A slot out of range gives the same 0 as a slot with nothing to record.
    EXPECT_EQ(take_breaks_to_record(4, kinds), 0);
}

TEST_F(Breaks, BadIndicesAndKindsBreakNothing) {
    // The last two entries have a valid slot and joint but a kind just outside 1 and 2.
    for (auto [slot, joint, kind] :
         {std::tuple{0, 20, 1}, {0, -1, 1}, {-1, 0, 1}, {4, 0, 2}, {0, 0, 0}, {0, 0, 3}}) {
        EXPECT_EQ(break_joint(slot, joint, kind), 1) << slot << " " << joint << " " << kind;
    }
    EXPECT_EQ(break_joint_dismember(0, 21), 1);
    EXPECT_EQ(detach_joint(0, 20), 1);
    EXPECT_EQ(fracture_joint(0, -1), 1);
    // Filled with 7 so that a write to the output by the refused call would show.
    float e[3] = {7, 7, 7};
    EXPECT_EQ(joint_force_squared(0, 20, e), 1);
    EXPECT_EQ(e[0], 7);
    // The results of these two calls are not looked at here; the loop below checks that they left
    // no sound, no broken joint and no blood.
    bleed_dismembered_joint(0, 20);
    break_joints_by_force(5);
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(get_player(s)->sound_requests, 0);
        for (int j = 0; j < JOINT_COUNT; ++j) EXPECT_EQ(get_player(s)->joints[j].broken, 0);
    }
    EXPECT_TRUE(thrown_blood().empty());
}

// The threshold is compared with a squared force: 15 gives 225, which exceeds 220, while 14 gives
// 196. When the rules allow both kinds and both thresholds are exceeded, dismembering wins, as in
// the first row.
TEST_F(Breaks, ForcesBeyondTheThresholdsBreakAsTheRulesAllow) {
    // chest (1): axis z, stops -1 .. 1, threshold 220; at rest the angle is 0.
    struct {
        int flags, fracture_pct;
        double fx, fz;
        bool at_stop;
        int broken;
    } cases[] = {
        {RULE_FLAG_DISMEMBERMENT | RULE_FLAG_FRACTURE, 100, 15, 0, false, 1},
        {RULE_FLAG_FRACTURE, 100, 15, 0, false, 2},
        {RULE_FLAG_DISMEMBERMENT, 100, 14, 0, false, 0}, // 196 is below 220
        {0, 100, 20, 0, false, 0},                       // no breaking in the rules
        {RULE_FLAG_DISMEMBERMENT | RULE_FLAG_FRACTURE, 50, 12, 0, false, 2}, // 110 < 144 < 220
        {RULE_FLAG_DISMEMBERMENT, 100, 0, 20, false, 0},                     // the hinge's own axis
        {RULE_FLAG_DISMEMBERMENT, 100, 0, 20, true, 1},                      // ... counts at a stop
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " fx " << c.fx << " fz " << c.fz
                                        << " at stop " << c.at_stop);
        ASSERT_EQ(create_world(get_default_mod()), 0);
        get_live_rules()->flags = c.flags;
        get_live_rules()->fracturethreshold = c.fracture_pct;
        player_slot *p = p0();
        // The joint rests at angle 0, so moving the recorded low end from -1 to 0 puts it at a
        // stop without turning anything. The 400 along the hinge's axis then counts.
        if (c.at_stop) p->joints[1].range_low = 0;
        // Writes the force into the ODE joint feedback by hand, so no simulation step is needed to
        // produce it.
        p->feedback[1].f1[0] = c.fx;
        p->feedback[1].f1[2] = c.fz;
        float e[3];
        ASSERT_EQ(joint_force_squared(0, 1, e), 0);
        // The component along the hinge's axis is reported whether or not it counts: with fz = 20
        // away from a stop e[2] is 400, yet the joint holds.
        EXPECT_FLOAT_EQ(e[0], c.fx * c.fx);
        EXPECT_FLOAT_EQ(e[2], c.fz * c.fz);
        break_joints_by_force(0);
        EXPECT_EQ(p->joints[1].broken, c.broken);
        for (int j = 0; j < JOINT_COUNT; ++j)
            EXPECT_EQ(p->joints[j].broken, j == 1 ? c.broken : 0) << j;
    }
}

TEST_F(Breaks, AnImpactMarkBreaksAndABrokenJointStaysBroken) {
    player_slot *p = p0();
    // The mark alone breaks the joint; no force is set here.
    p->joints[7].pending_break = 1;
    break_joints_by_force(0);
    EXPECT_EQ(p->joints[7].broken, JOINT_DISMEMBERED);
    EXPECT_EQ(p->sound_requests, 1);
    // A new mark and a squared force of 1000000 together would break a whole joint. The unchanged
    // sound count shows that the broken one is passed over.
    p->joints[7].pending_break = 1;
    p->feedback[7].f1[0] = 1000;
    break_joints_by_force(0);
    EXPECT_EQ(p->sound_requests, 1);
}

TEST_F(Breaks, ScheduledBreaksFallDueAtTheirFrame) {
    player_slot *p = get_player(1);
    // In a scheduled break the field broken says what will happen and break_kind holds the frame
    // at which it falls due.
    p->scheduled_breaks[5].broken = broken_state_of(BREAK_FRACTURE);
    p->scheduled_breaks[5].break_kind = 10; // the frame
    p->scheduled_breaks[8].broken = broken_state_of(BREAK_DISMEMBER);
    p->scheduled_breaks[8].break_kind = 12;
    get_player(2)->scheduled_breaks[0].broken = broken_state_of(BREAK_DISMEMBER); // a ghost: never
    apply_scheduled_breaks(9);
    EXPECT_EQ(p->joints[5].broken, 0);
    apply_scheduled_breaks(10);
    EXPECT_EQ(p->joints[5].broken, JOINT_FRACTURED);
    EXPECT_EQ(p->joints[8].broken, 0);
    // Frame 12 was skipped over, and the break due then still happens at 20: the test is for a
    // frame reached or passed, not for an equal one.
    apply_scheduled_breaks(20);
    EXPECT_EQ(p->joints[8].broken, JOINT_DISMEMBERED);
    EXPECT_EQ(p->sound_requests, 2);
    // The breaks already carried out are not repeated on later frames, so the count stays at one
    // sound for each.
    apply_scheduled_breaks(30);
    EXPECT_EQ(p->sound_requests, 2);
    EXPECT_EQ(get_player(2)->joints[0].broken, 0);
}

TEST_F(Breaks, BleedingFollowsTheChangeOfTheBodysSpeed) {
    player_slot *p = p0();
    const int j = 9; // l_elbow: its sphere sits on l_biceps
    break_joint(0, j, BREAK_DISMEMBER);
    // Clears the drop thrown by the break itself, leaving the pool to the bleeding alone.
    forget_blood();
    dGeomID sphere = p->joint_geoms[j];
    dBodyID body = dGeomGetBody(sphere);
    dVector3 at;
    dMatrix3 rotation;
    geom_world_transform(sphere, at, rotation);
    const dReal *b = dBodyGetPosition(body);
    // Blood is expected to leave along the line from the body's centre to the sphere's, scaled to
    // length 1.
    double d[3] = {at[0] - b[0], at[1] - b[1], at[2] - b[2]};
    double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    ASSERT_GT(length, 0);
    for (double &c : d) c /= length;

    // At rest: no change, no blood; the timer counts down.
    bleed_dismembered_joint(0, j);
    EXPECT_TRUE(thrown_blood().empty());
    EXPECT_EQ(p->joints[j].bleed_timer, 29);

    // A squared speed of 100: the change is capped at 20, two drops of sizes 4 and 5.
    dBodySetLinearVel(body, 10, 0, 0);
    bleed_dismembered_joint(0, j);
    const std::vector<blood_call> blood = thrown_blood();
    ASSERT_EQ(blood.size(), 2u);
    // The full 100 is remembered, not the capped 20. That is what makes the next call at the same
    // speed see no change.
    EXPECT_EQ(p->joints[j].last_speed_sq, 100);
    // The capped change goes down by 10 for each drop, so the first amount uses 20 and the second
    // 10. With d[2] = 0 the speeds would be 2 and 1.5.
    const double amounts[2] = {20 * 0.05 - d[2] + 1, 10 * 0.05 - d[2] + 1};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(blood[k].part, BODY_COUNT + j);
        EXPECT_FLOAT_EQ(blood[k].size, 4 + k);
        EXPECT_NEAR(blood[k].speed, amounts[k], 1e-12);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(blood[k].position[i], at[i], 1e-12);
            EXPECT_NEAR(blood[k].direction[i], d[i], 1e-12);
        }
    }
    // The same speed again: no change.
    forget_blood();
    // The timer also runs down on a call that throws nothing, so three calls take it from 30 to
    // 27.
    bleed_dismembered_joint(0, j);
    EXPECT_TRUE(thrown_blood().empty());
    EXPECT_EQ(p->joints[j].bleed_timer, 27);
}

TEST_F(Breaks, ASphereAtItsBodysCentreBleedsWithoutADirection) {
    player_slot *p = p0();
    const int j = 9;
    break_joint(0, j, BREAK_DISMEMBER);
    forget_blood();
    dGeomSetPosition(p->joint_spheres[j], 0, 0, 0); // the sphere on the body's centre
    dBodySetLinearVel(dGeomGetBody(p->joint_geoms[j]), 0, 0, 3);
    bleed_dismembered_joint(0, j);
    const std::vector<blood_call> blood = thrown_blood();
    ASSERT_EQ(blood.size(), 1u); // a change of 9: one drop, of the first size
    EXPECT_FLOAT_EQ(blood[0].size, 4);
    // Without a direction its amount moves nothing: the drop stands still.
    for (double c : blood[0].direction) EXPECT_EQ(c, 0);
    EXPECT_EQ(blood[0].speed, 0);
    // Scaling a zero offset to length 1 would divide by zero, and the NaN would surface here.
    EXPECT_TRUE(std::isfinite(blood[0].position[0]));
}

} // namespace
