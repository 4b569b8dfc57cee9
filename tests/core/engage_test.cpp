/*
 * Checks where the fighters stand at the start of a match and the helpers that move and turn a
 * whole fighter. The expected poses are rebuilt from the first stance of the play context: the
 * stance is shifted into place and then turned about body 0, the head. engage_players reads the
 * live rules, so a test changes those first, calls it and then captures the bodies with pose_of
 * for comparison. The last test stands apart and covers the team assignment and its text line.
 */
#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/sim/engage.h"
#include "core/sim/stances.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// The built fighters with the single default rules live.
class Engage : public testing::Test {
  protected:
    void SetUp() override {
        // This already builds the fighters, so tests can read and move bodies without calling
        // create_world. That call is needed only for another number of players.
        init_world();
        game_rules *rules = get_live_rules();
        std::memset(rules, 0, sizeof *rules);
        rules_set_defaults(0, rules);
    }
    void TearDown() override { destroy_world(); }
};

struct pose {
    double position[BODY_COUNT][3];
    // An ODE rotation has three rows of four numbers; the fourth in each row is padding and is
    // skipped by the comparisons.
    double rotation[BODY_COUNT][12];
};

pose pose_of(int slot) {
    pose p{};
    for (int b = 0; b < BODY_COUNT; ++b) {
        dBodyID body = get_player(slot)->bodies[b];
        // The bytes are copied straight out of ODE, so this needs a build in which dReal is
        // double. A single precision build would fill the arrays with nonsense.
        std::memcpy(p.position[b], dBodyGetPosition(body), sizeof p.position[b]);
        std::memcpy(p.rotation[b], dBodyGetRotation(body), sizeof p.rotation[b]);
    }
    return p;
}

double distance(const double *a, const double *b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

// got is want turned by degrees about the vertical line through want's body 0, then moved
// so that body 0 is at got's.
void expect_turned(const pose &want, const pose &got, double degrees, double tolerance) {
    // A positive angle turns anticlockwise seen from above: at 90 degrees an offset of (1, 0) from
    // body 0 becomes (0, 1). Heights above body 0 are left as they are.
    double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a);
    const double *w0 = want.position[0], *g0 = got.position[0];
    for (int b = 0; b < BODY_COUNT; ++b) {
        SCOPED_TRACE(b);
        double dx = want.position[b][0] - w0[0], dy = want.position[b][1] - w0[1];
        EXPECT_NEAR(got.position[b][0], g0[0] + c * dx - s * dy, tolerance);
        EXPECT_NEAR(got.position[b][1], g0[1] + s * dx + c * dy, tolerance);
        EXPECT_NEAR(got.position[b][2] - g0[2], want.position[b][2] - w0[2], tolerance);
        dMatrix3 turn, turned;
        dRFromAxisAndAngle(turn, 0, 0, 1, a);
        // The turn is multiplied from the left because it is about the world's vertical. On the
        // right it would be about each body's own axis.
        dMultiply0_333(turned, turn, want.rotation[b]);
        for (int k = 0; k < 12; ++k)
            if (k % 4 != 3) {
                EXPECT_NEAR(got.rotation[b][k], turned[k], tolerance);
            }
    }
}

// Where the stance puts the bodies: shifted by x and z, body 3 at y.
void expect_in_stance(const pose &got, const stance &s, double x, double y, double z) {
    // x and z are plain shifts, but y is a target: the shift is chosen so that body 3 lands
    // exactly on it, wherever the stance has that body.
    double dy = y - s.position[3][1];
    for (int b = 0; b < BODY_COUNT; ++b) {
        SCOPED_TRACE(b);
        EXPECT_NEAR(got.position[b][0], s.position[b][0] + x, 1e-9);
        EXPECT_NEAR(got.position[b][1], s.position[b][1] + dy, 1e-9);
        EXPECT_NEAR(got.position[b][2], s.position[b][2] + z, 1e-9);
    }
}

const stance &init_stance() {
    return get_play_context()->stances[0];
}

TEST_F(Engage, DefaultRulesFaceTheFightersHalfAUnitFromTheMiddle) {
    engage_players();
    EXPECT_EQ(get_live_rules()->engagedistance, 100);
    pose f0 = pose_of(0), f1 = pose_of(1);
    // Half of the distance of 100, in hundredths, gives 0.5 on the plus side. A height of 0 puts
    // the bodies 0.01 below the stance.
    expect_in_stance(f0, init_stance(), 0, 0.5, -0.01);
    EXPECT_NEAR(f0.position[3][1], 0.5, 1e-12);
    // Fighter 1 stood in the stance at -0.5 and was then turned by 180 degrees about its
    // head.
    pose before{};
    const stance &s = init_stance();
    for (int b = 0; b < BODY_COUNT; ++b) {
        before.position[b][0] = s.position[b][0];
        before.position[b][1] = s.position[b][1] - 0.5 - s.position[3][1];
        before.position[b][2] = s.position[b][2] - 0.01;
        // The stance stores quaternions and the bodies report matrices, so the orientation is
        // converted before the two are compared.
        dRfromQ(before.rotation[b], s.quaternion[b]);
    }
    // Checked separately because expect_turned measures from the head of the captured pose and
    // would not notice the whole fighter standing elsewhere.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(f1.position[0][k], before.position[0][k], 1e-9);
    expect_turned(before, f1, 180, 1e-9);
}

// The corrected values are written back to the live rules, not merely used for placing, so
// anything reading them afterwards sees 100 and 0.
TEST_F(Engage, ZeroDistanceBecomesTheDefaultAndNegativeSpaceZero) {
    get_live_rules()->engagedistance = 0;
    get_live_rules()->engagespace = -30;
    engage_players();
    EXPECT_EQ(get_live_rules()->engagedistance, 100);
    EXPECT_EQ(get_live_rules()->engagespace, 0);
    EXPECT_NEAR(pose_of(0).position[3][1], 0.5, 1e-12);
}

TEST_F(Engage, DistanceAndHeight) {
    const struct {
        int distance, height;
        double depth, lift;
    } cases[] = {
        {100, 0, 0.5, -0.01},  {100, 100, 0.5, 0.99}, {300, 0, 1.5, -0.01},
        {40, -50, 0.2, -0.51}, {-100, 1, -0.5, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << " " << c.height);
        get_live_rules()->engagedistance = c.distance;
        get_live_rules()->engageheight = c.height;
        engage_players();
        pose f0 = pose_of(0);
        expect_in_stance(f0, init_stance(), 0, c.depth, c.lift);
        // Fighter 1's head stands where the stance at -depth puts it.
        const stance &s = init_stance();
        pose f1 = pose_of(1);
        // Only the head is compared for fighter 1: it is the point the half turn goes about, so it
        // stays where the untouched stance puts it.
        EXPECT_NEAR(f1.position[0][1], s.position[0][1] - c.depth - s.position[3][1], 1e-9);
        EXPECT_NEAR(f1.position[0][2], s.position[0][2] + c.lift, 1e-9);
    }
}

// The rule's angle is added to the half turn that fighter 1 gets anyway, which makes 90 for
// fighter 0 and 90 + 180 = 270 for fighter 1.
TEST_F(Engage, RotationTurnsBothFightersKeepingTheirShape) {
    get_live_rules()->engagerotation = 90;
    engage_players();
    const stance &s = init_stance();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        pose got = pose_of(i);
        pose placed{};
        double depth = i == 0 ? 0.5 : -0.5;
        for (int b = 0; b < BODY_COUNT; ++b) {
            placed.position[b][0] = s.position[b][0];
            placed.position[b][1] = s.position[b][1] + depth - s.position[3][1];
            placed.position[b][2] = s.position[b][2] - 0.01;
            dRfromQ(placed.rotation[b], s.quaternion[b]);
        }
        // 90 and 270 degrees: turned, not mirrored, about the head.
        expect_turned(placed, got, i == 0 ? 90 : 270, 1e-9);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got.position[0][k], placed.position[0][k], 1e-9);
        // Distances between all pairs of bodies show that the fighter moved as one piece, whatever
        // the angle was.
        for (int a = 0; a < BODY_COUNT; ++a)
            for (int b = a + 1; b < BODY_COUNT; ++b)
                EXPECT_NEAR(distance(got.position[a], got.position[b]),
                            distance(placed.position[a], placed.position[b]), 1e-12);
    }
}

TEST_F(Engage, StoredPositionsAndRotations) {
    game_rules *rules = get_live_rules();
    // With this set, the stored places and angles replace distance, height and rotation. They are
    // whole units and degrees, and the 0.01 drop of the default placing is not applied.
    rules->engage_set = 1;
    const float where[2][3] = {{0.3f, 1.25f, 0.2f}, {-0.4f, -2, 0}};
    std::memcpy(rules->engage_pos, where, sizeof where);
    rules->engage_rot[0][2] = 0;
    rules->engage_rot[1][2] = 90;
    engage_players();
    pose f0 = pose_of(0);
    expect_in_stance(f0, init_stance(), 0.3f, 1.25f, 0.2f);
    // Fighter 1: orientations turned by 90 degrees, positions mirrored through its head.
    const stance &s = init_stance();
    pose f1 = pose_of(1);
    double head[3] = {s.position[0][0] - 0.4f, s.position[0][1] - 2 - s.position[3][1],
                      s.position[0][2]};
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(f1.position[0][k], head[k], 1e-6);
    for (int b = 0; b < BODY_COUNT; ++b) {
        double dx = s.position[b][0] - s.position[0][0];
        double dy = s.position[b][1] - s.position[0][1];
        // The offsets change sign whatever the angle is, so the positions make a half turn
        // although the stored angle is 90. The orientations do follow the 90.
        EXPECT_NEAR(f1.position[b][0], head[0] - dx, 1e-6);
        EXPECT_NEAR(f1.position[b][1], head[1] - dy, 1e-6);
    }
    dMatrix3 quarter;
    dRFromAxisAndAngle(quarter, 0, 0, 1, M_PI / 2);
    for (int k = 0; k < 12; ++k)
        if (k % 4 != 3) {
            // The bare quarter turn is the expected matrix because the comparison takes body 5 as
            // unrotated in the first stance.
            EXPECT_NEAR(f1.rotation[5][k], quarter[k], 1e-9);
        }
}

TEST_F(Engage, OneFighterStandsOnThePlusSide) {
    get_game_state()->players = 1;
    ASSERT_EQ(create_world(get_default_mod()), 0);
    get_live_rules()->engagerotation = 0;
    engage_players();
    expect_in_stance(pose_of(0), init_stance(), 0, 0.5, -0.01);
    // A match of one fighter still builds two slots, the second for its ghost.
    EXPECT_EQ(get_slots_built(), 2);
}

// The angles are chosen to add up: 37 + 323 = 360 must bring the fighter back to its first pose.
// The mirrored turn flips offsets to (-dx, -dy), which is what a real turn gives at 180, where the
// cosine is -1 and the sine 0. At other angles the two differ.
TEST_F(Engage, TurnKeepsDistancesAndMirroredTurnAgreesAtHalfATurn) {
    pose start = pose_of(0);
    ASSERT_EQ(turn_player(0, 37), 0);
    pose turned = pose_of(0);
    expect_turned(start, turned, 37, 1e-12);
    for (int a = 0; a < BODY_COUNT; ++a)
        for (int b = a + 1; b < BODY_COUNT; ++b)
            EXPECT_NEAR(distance(turned.position[a], turned.position[b]),
                        distance(start.position[a], start.position[b]), 1e-12);
    ASSERT_EQ(turn_player(0, 323), 0);
    expect_turned(start, pose_of(0), 0, 1e-12);

    pose other = pose_of(1);
    ASSERT_EQ(turn_player_mirrored(1, 180), 0);
    expect_turned(other, pose_of(1), 180, 1e-12);
}

TEST_F(Engage, MoveKeepsOffsets) {
    pose start = pose_of(1);
    // The target is an absolute place for body 0, not a step to add; the other bodies follow with
    // their offsets unchanged.
    ASSERT_EQ(move_player(1, 4, -3, 0.5), 0);
    pose moved = pose_of(1);
    for (int b = 0; b < BODY_COUNT; ++b)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(moved.position[b][k] - moved.position[0][k],
                        start.position[b][k] - start.position[0][k], 1e-12);
    EXPECT_NEAR(moved.position[0][0], 4, 1e-12);
    EXPECT_NEAR(moved.position[0][1], -3, 1e-12);
    EXPECT_NEAR(moved.position[0][2], 0.5, 1e-12);
}

TEST_F(Engage, SlotsNotBuiltAreRefused) {
    get_game_state()->players = 1;
    ASSERT_EQ(create_world(get_default_mod()), 0); // slots 0 and 1 (its ghost)
    // Slots on both sides of the built range are tried, including numbers far past it. A result of
    // 1 means refused, where 0 means done.
    for (int slot : {-1, 2, 3, 4, 1000}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(move_player(slot, 0, 0, 0), 1);
        EXPECT_EQ(turn_player(slot, 90), 1);
        EXPECT_EQ(turn_player_mirrored(slot, 90), 1);
    }
    // After this no slot is left, so even slot 0 is refused. The teardown destroys the world once
    // more, which must work on one already gone.
    destroy_world();
    EXPECT_EQ(move_player(0, 0, 0, 0), 1);
    EXPECT_EQ(turn_player(0, 90), 1);
}

TEST(Teams, AssignAndFormat) {
    game_rules rules;
    std::memset(&rules, 0, sizeof rules);
    rules.players = 2;
    // A value that no assignment here produces, so an untouched entry can be told from one set to
    // 0 or 1.
    rules.team[0] = rules.team[1] = 7;
    char line[64];
    rules.teams = 1;
    assign_teams(&rules);
    EXPECT_EQ(rules.team[0], 7); // fewer than 2 teams: nothing changes
    rules.teams = 2;
    assign_teams(&rules);
    EXPECT_EQ(rules.team[0], 0);
    EXPECT_EQ(rules.team[1], 1);
    format_teams_line(line, sizeof line, &rules);
    EXPECT_STREQ(line, "TEAMS 2;0 1\n");
    rules.teams = 3;
    rules.players = 1;
    assign_teams(&rules);
    format_teams_line(line, sizeof line, &rules);
    // The printed count is limited by the players: 3 teams with 1 player give 1. Setting the
    // players to 2 below raises it to 2 without a new assignment.
    EXPECT_STREQ(line, "TEAMS 1;0\n");
    char tiny[8];
    rules.players = 2;
    format_teams_line(tiny, sizeof tiny, &rules);
    // Eight bytes hold the seven characters of "TEAMS 2" and the terminator: a short buffer cuts
    // the line but leaves it terminated.
    EXPECT_STREQ(tiny, "TEAMS 2");
}

} // namespace
