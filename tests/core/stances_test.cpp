/*
 * Checks that a fighter's pose can be captured into the stance table and put back onto its ODE
 * bodies. Building a world already captures the starting poses, so a test begins with at least one
 * named row. capture_stance picks its row by name, while apply_stance takes a row number, shifts
 * the pose and brings the bodies to rest. The table belongs to the play context, and the fixture
 * builds a world anew for each test.
 */
#include "core/content/default_fighter.h"
#include "core/content/players.h"
#include "core/sim/stances.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

class Stances : public testing::Test {
  protected:
    void SetUp() override { init_world(); }
    void TearDown() override { destroy_world(); }
};

stance *stances() {
    return get_play_context()->stances;
}

int named_count() {
    int n = 0;
    for (int i = 0; i < STANCE_COUNT; ++i) n += stances()[i].name[0] != '\0';
    return n;
}

TEST_F(Stances, SharedRowsGiveOneInitStance) {
    EXPECT_STREQ(stances()[0].name, "INIT");
    EXPECT_EQ(named_count(), 1);
    EXPECT_EQ(get_player(0)->stance_index, 0);
    EXPECT_EQ(get_player(1)->stance_index, 0);
    // The pose of fighter 0 as built.
    for (int b = 0; b < BODY_COUNT; ++b) {
        const dReal *p = dBodyGetPosition(get_player(0)->bodies[b]);
        for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(stances()[0].position[b][k], p[k]);
        // Component 0 of an ODE quaternion is w, so 1 means that the body is not rotated.
        EXPECT_DOUBLE_EQ(stances()[0].quaternion[b][0], 1);
    }
}

TEST_F(Stances, OwnRowsGiveOneStancePerFighter) {
    body_def second[BODY_COUNT + 1];
    std::memcpy(second, default_body_table, sizeof second);
    mod_definition def = *get_default_mod();
    // The copy holds the same rows, so it is the different pointer and not different values that
    // gives fighter 1 a stance of its own.
    def.body_defs[1] = def.body_defs[3] = second;
    ASSERT_EQ(create_world(&def), 0);
    EXPECT_STREQ(stances()[0].name, "INIT0");
    EXPECT_STREQ(stances()[1].name, "INIT1");
    EXPECT_EQ(named_count(), 2);
    EXPECT_EQ(get_player(0)->stance_index, 0);
    EXPECT_EQ(get_player(1)->stance_index, 1);
    const dReal *p = dBodyGetPosition(get_player(1)->bodies[3]);
    EXPECT_DOUBLE_EQ(stances()[1].position[3][1], p[1]);
}

TEST_F(Stances, CaptureChoosesTheNamedTheFreeOrTheFirst) {
    // No row is called guard yet and row 0 is INIT, so the first row without a name, 1, is used.
    EXPECT_EQ(capture_stance(1, "guard"), 0);
    EXPECT_STREQ(stances()[1].name, "guard");
    std::strcpy(stances()[5].name, "guard");
    // Moving a body first makes the capture traceable: x is 7 in the row it writes and not in the
    // other guard row.
    dBodySetPosition(get_player(1)->bodies[0], 7, 8, 9);
    EXPECT_EQ(capture_stance(1, "guard"), 0); // the highest-numbered of that name
    EXPECT_DOUBLE_EQ(stances()[5].position[0][0], 7);
    EXPECT_NE(stances()[1].position[0][0], 7);
    for (int i = 0; i < STANCE_COUNT; ++i) std::strcpy(stances()[i].name, "full");
    EXPECT_EQ(capture_stance(1, "new"), 0); // no room: stance 0
    EXPECT_STREQ(stances()[0].name, "new");

    std::string long_name(300, 'x');
    EXPECT_EQ(capture_stance(0, long_name.c_str()), 0);
    EXPECT_EQ(std::string(stances()[0].name), long_name.substr(0, 255));

    testing::internal::CaptureStderr();
    EXPECT_EQ(capture_stance(4, "x"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "capture_stance: fighter 4 was not built\n");
}

TEST_F(Stances, CaptureDoesNothingWithoutPlayers) {
    get_game_state()->players = 0;
    // The call counts as a success although no row is written.
    EXPECT_EQ(capture_stance(0, "none"), 0);
    for (int i = 0; i < STANCE_COUNT; ++i) EXPECT_STRNE(stances()[i].name, "none");
}

TEST_F(Stances, ApplyPlacesTheBodiesAndStopsThem) {
    player_slot *p = get_player(1);
    for (int b = 0; b < BODY_COUNT; ++b) {
        // Motion and load are put on first, or the zero checks below would pass without
        // apply_stance doing anything.
        dBodySetLinearVel(p->bodies[b], 1, 2, 3);
        dBodySetAngularVel(p->bodies[b], 4, 5, 6);
        dBodyAddForce(p->bodies[b], 1, 1, 1);
        dBodyAddTorque(p->bodies[b], 1, 1, 1);
    }
    for (dJointID h : p->hinges) dJointSetHingeParam(h, dParamVel, 3);
    stance &s = stances()[4];
    std::strcpy(s.name, "tilted");
    for (int b = 0; b < BODY_COUNT; ++b) {
        s.position[b][0] = b, s.position[b][1] = 2 * b, s.position[b][2] = 1;
        dQuaternion q;
        dQFromAxisAndAngle(q, 0, 1, 0, 0.1 * b);
        for (int k = 0; k < 4; ++k) s.quaternion[b][k] = q[k];
    }
    // x and z are added to the stance, so z becomes 1 - 0.25 = 0.75. y works otherwise: 10 is
    // where body 3 ends up, so all bodies shift by 10 - 6 = 4 and body 0 lands at 4.
    ASSERT_EQ(apply_stance(4, 1, 0.5, 10, -0.25), 0);
    EXPECT_EQ(p->stance_index, 4);
    for (int b = 0; b < BODY_COUNT; ++b) {
        SCOPED_TRACE(b);
        const dReal *pos = dBodyGetPosition(p->bodies[b]);
        EXPECT_DOUBLE_EQ(pos[0], b + 0.5);
        EXPECT_DOUBLE_EQ(pos[1], 2 * b + 10 - 6); // body 3's stance y is 6
        EXPECT_DOUBLE_EQ(pos[2], 0.75);
        const dReal *q = dBodyGetQuaternion(p->bodies[b]);
        // Not exact, because ODE normalises a quaternion when it is set.
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(q[k], s.quaternion[b][k], 1e-12);
        for (const dReal *v : {dBodyGetLinearVel(p->bodies[b]), dBodyGetAngularVel(p->bodies[b]),
                               dBodyGetForce(p->bodies[b]), dBodyGetTorque(p->bodies[b])})
            for (int k = 0; k < 3; ++k) EXPECT_EQ(v[k], 0);
    }
    EXPECT_DOUBLE_EQ(dBodyGetPosition(p->bodies[3])[1], 10);
    for (dJointID h : p->hinges) {
        // Target speed 0 with a maximum torque of 5 makes each hinge motor brake its joint.
        EXPECT_DOUBLE_EQ(dJointGetHingeParam(h, dParamFMax), 5);
        EXPECT_DOUBLE_EQ(dJointGetHingeParam(h, dParamVel), 0);
    }
}

TEST_F(Stances, ApplyRefusals) {
    // Rows 16 and 17 hold the same good pose, so only the row number can decide: 16 is the last
    // one accepted.
    stances()[16] = stances()[0];
    std::strcpy(stances()[16].name, "last");
    stances()[17] = stances()[0];
    std::strcpy(stances()[17].name, "beyond");
    std::strcpy(stances()[9].name, "never captured"); // all its quaternions are zero
    stances()[10] = stances()[0];
    stances()[10].position[4][1] = NAN;
    const dReal before = dBodyGetPosition(get_player(0)->bodies[0])[2];
    // The accepted case comes last, since it moves fighter 0 and the refusals compare against
    // where he stood before.
    const struct {
        int stance, fighter, result;
    } cases[] = {{17, 0, 1}, {31, 0, 1}, {-1, 0, 1}, {3, 0, 1} /* no name */, {0, 4, 1}, {0, -1, 1},
                 {9, 0, 1},  {10, 0, 1}, {16, 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.stance << " " << c.fighter);
        testing::internal::CaptureStderr();
        // A shift of 100 in z would make a wrongly applied stance visible.
        EXPECT_EQ(apply_stance(c.stance, c.fighter, 0, 0, 100), c.result);
        std::string message = testing::internal::GetCapturedStderr();
        // Only an unusable pose is reported; a bad row number, a row without a name or an unknown
        // fighter is refused in silence.
        if (c.stance == 9 || c.stance == 10)
            EXPECT_EQ(message, "apply_stance: stance " + std::to_string(c.stance) + " (" +
                                   stances()[c.stance].name + ") holds no usable pose\n");
        else
            EXPECT_EQ(message, "");
        if (c.result) {
            EXPECT_EQ(dBodyGetPosition(get_player(0)->bodies[0])[2], before);
        }
    }
    EXPECT_EQ(get_player(0)->stance_index, 16);
}

} // namespace
