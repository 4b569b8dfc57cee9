/*
 * Checks how a contact turns into damage, injury, points, bruises, blood and disqualification. The
 * fixture builds a world whose body and joint rows the tests can edit, with the match running
 * offline at frame 50. Many tests set the live rules, call contact_damage_side for one side of a
 * contact and read the outcome from the player slot; the pass test fills the contact table instead
 * and lets contact_damage_pass score both sides. Rules, game state and player slots are shared and
 * keep their values between calls, so a table of independent cases has to reset them in its loop,
 * while the ground time test relies on them carrying over.
 */
#include "core/content/default_fighter.h"
#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/sim/blood_drops.h"
#include "core/sim/contact_records.h"
#include "core/sim/damage.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "thrown_blood.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Each fighter has its own rows, so a test can flag one fighter's parts.
body_def body_rows[FIGHTER_COUNT][BODY_COUNT + 1];
// The world's definition points at these rows, so a flag that a test writes after create_world is
// expected to take effect without building the world again.
joint_def joint_rows[FIGHTER_COUNT][JOINT_COUNT + 1];

// What the colour seam answers for any fighter. With 0 the impact takes the fighter's
// display_color_index; a value such as 12 replaces it.
int custom_color;
int customs_color(int) {
    return custom_color;
}

// Two fighters on the default world, the single default rules, the match running at frame
// 50, offline.
class Damage : public testing::Test {
  protected:
    void SetUp() override {
        init_world();
        // A copy of the default definition, so that only this fixture's world sees the replaced
        // row pointers.
        mod_definition def = *get_default_mod();
        for (int f = 0; f < FIGHTER_COUNT; ++f) {
            // The size covers BODY_COUNT + 1 rows, so the extra last row of the default table is
            // copied along with the real ones.
            std::memcpy(body_rows[f], default_body_table, sizeof body_rows[f]);
            std::memcpy(joint_rows[f], default_joint_table, sizeof joint_rows[f]);
            def.body_defs[f] = body_rows[f];
            def.joint_defs[f] = joint_rows[f];
        }
        // The rows must be filled and linked before this call. A failed build ends the setup here,
        // before anything else touches the world.
        ASSERT_EQ(create_world(&def), 0);
        rules_set_defaults(0, get_live_rules());
        game_state *game = get_game_state();
        game->players = 2;
        game->waiting_for_input = 0;
        game->ghost_mode = GHOST_OFF;
        game->game_over = 0;
        game->frame_counter = 50;
        get_play_context()->replay_mode = REPLAY_OFF;
        get_play_context()->multiplayer = 0;
        // Contacts and blood live outside the fixture object, so leftovers of an earlier test
        // would be scored or counted in this one.
        clear_contact_records();
        reset_blood();
        custom_color = 0;
        core_customs_seam customs{};
        customs.ground_impact_color = customs_color;
        set_core_customs(&customs);
    }
    void TearDown() override { destroy_world(); }
};

// The middle of the dojo used by these tests: the edge cases below are all measured from x 1 and y
// -0.1.
const double origin[3] = {1, -0.1, 0};

// One call of contact_damage_side and what it must leave behind. The damage is the squared force
// times a factor of the part, such as 2 * 100 for the head, 2 * 90 for the groin and 2 * 15 for a
// pec; the speed only decides whether the hit counts.
struct side_case {
    const char *what;
    // An other of -1 is an object, and an other equal to fighter is a hit on oneself. Both take
    // the damage off the fighter's own points instead of giving it to an opponent.
    int fighter, other, part;
    // Both must reach 1 for the hit to count: 1 and 1 still scores on the breast, while 0.99 in
    // either one leaves no damage, bruise or head sum.
    double force_sq, speed;
    int game_over;
    int multiplayer;
    // Online, damage starts when the frame counter reaches this number: at frame 50 a value of 51
    // blocks it and 50 lets it through. Offline it has no effect.
    int opening_frames;
    float damage;       // the result
    float injury;       // the fighter's injury after
    float points;       // the fighter's points after
    float other_points; // fighter 1's points after (when it is not the fighter)
    // Set even where the damage is 0, as for a hand, an elbow or a hit after the match: the bruise
    // follows the force and speed limits, not the score.
    bool bruised;
    // The squared force summed for hits on part 0. It also grows after the match and in the online
    // opening, when no damage is given.
    double head_impact;
};

TEST_F(Damage, OneSideOfAContactByPartSpeedAndRules) {
    const side_case cases[] = {
        {"the head hit by the other", 0, 1, 0, 2, 3, 0, 0, 0, 200, 200, 0, 200, true, 2},
        {"the breast", 0, 1, 1, 1, 1, 0, 0, 0, 70, 70, 0, 70, true, 0},
        {"the groin", 0, 1, 4, 2, 1, 0, 0, 0, 180, 180, 0, 180, true, 0},
        {"a pec", 0, 1, 8, 2, 1, 0, 0, 0, 30, 30, 0, 30, true, 0},
        {"a thigh", 0, 1, 16, 2, 1, 0, 0, 0, 40, 40, 0, 40, true, 0},
        {"a hand takes none", 0, 1, R_HAND, 5, 9, 0, 0, 0, 0, 0, 0, 0, true, 0},
        {"the neck", 0, 1, 21, 2, 1, 0, 0, 0, 80, 80, 0, 80, true, 0},
        {"an elbow takes none", 0, 1, 27, 2, 1, 0, 0, 0, 0, 0, 0, 0, true, 0},
        {"an ankle", 0, 1, 40, 2, 1, 0, 0, 0, 20, 20, 0, 20, true, 0},
        {"an object's hit costs the fighter", 0, -1, 2, 2, 1, 0, 0, 0, 100, 100, -100, 0, true, 0},
        {"its own hit costs the fighter", 0, 0, 2, 2, 1, 0, 0, 0, 100, 100, -100, 0, true, 0},
        {"too soft", 0, 1, 0, 0.99, 3, 0, 0, 0, 0, 0, 0, 0, false, 0},
        {"too slow", 0, 1, 0, 2, 0.99, 0, 0, 0, 0, 0, 0, 0, false, 0},
        {"after the match: bruise and head sum only", 0, 1, 0, 2, 3, 1, 0, 0, 0, 0, 0, 0, true, 2},
        {"online in the opening", 0, 1, 0, 2, 3, 0, 1, 51, 0, 0, 0, 0, true, 2},
        {"online after the opening", 0, 1, 0, 2, 3, 0, 1, 50, 200, 200, 0, 200, true, 2},
        {"offline the opening does not count", 0, 1, 0, 2, 3, 0, 0, 51, 200, 200, 0, 200, true, 2},
        {"not a fighter", -1, 0, 0, 2, 3, 0, 0, 0, 0, 0, 0, 0, false, 0},
    };
    for (const side_case &c : cases) {
        SCOPED_TRACE(c.what);
        // Injury, points, bruises and the head sum accumulate from call to call, so both slots
        // start each case at zero.
        for (int f = 0; f < FIGHTER_COUNT; ++f) {
            player_slot *p = get_player(f);
            p->injury = p->points = 0;
            p->head_impact = 0;
            std::memset(p->bruise, 0, sizeof p->bruise);
        }
        game_state *game = get_game_state();
        game->game_over = c.game_over;
        get_play_context()->multiplayer = c.multiplayer;
        get_live_rules()->opening_frames = c.opening_frames;
        // The 0 after the part says that this is not a ground contact, which keeps the
        // disqualification rules out of this test.
        float d = contact_damage_side(c.fighter, c.other, c.part, 0, c.force_sq, c.speed, origin);
        EXPECT_FLOAT_EQ(d, c.damage);
        // For fighter -1 there is no slot to read, so slot 0 is looked at instead to show that the
        // call did not write there.
        const player_slot *p = get_player(c.fighter < 0 ? 0 : c.fighter);
        if (c.fighter < 0) {
            EXPECT_EQ(p->bruise[0], 0);
            continue;
        }
        EXPECT_FLOAT_EQ(p->injury, c.injury);
        EXPECT_FLOAT_EQ(p->points, c.points);
        // When the fighter hit itself there is no opponent to check. For an object's hit the check
        // still runs and expects fighter 1 to have gained nothing.
        if (c.other != c.fighter) {
            EXPECT_FLOAT_EQ(get_player(1)->points, c.other_points);
        }
        EXPECT_EQ(p->bruise[c.part], c.bruised ? 1.0f : 0.0f);
        EXPECT_DOUBLE_EQ(p->head_impact, c.head_impact);
        EXPECT_EQ(get_player(1)->injury, 0) << "the other fighter takes no injury";
    }
}

struct dojo_case {
    const char *what;
    // Type 0 is a square whose half side is size / 200, type 1 a circle whose radius is size /
    // 100. A size of 200 thus gives a half side of 1, and 150 a radius of 1.5.
    int type, size;
    double x, y;
    int outside;
};

TEST_F(Damage, TheDojoEdges) {
    // An edge belongs to the inside, so each edge is paired with a point just past it. On the left
    // the step is epsilon: the next double below 0 is so tiny that it would vanish once the
    // middle's x of 1 is subtracted. In the circle of radius 1 the point (2, 0.9) is outside,
    // being sqrt(2) from the middle, though the square of half side 1 includes it as its corner.
    const dojo_case cases[] = {
        // A square of half side 1 about (1, -0.1).
        {"square, on the right edge", 0, 200, 2.0, -0.1, 0},
        {"square, just past the right edge", 0, 200, std::nextafter(2.0, 3.0), -0.1, 1},
        {"square, on the left edge", 0, 200, 0.0, -0.1, 0},
        {"square, just past the left edge", 0, 200, -std::numeric_limits<double>::epsilon(), -0.1,
         1},
        {"square, on the far edge", 0, 200, 1, 0.9, 0},
        {"square, past the far edge", 0, 200, 1, 0.95, 1},
        {"square, on a corner", 0, 200, 2.0, 0.9, 0},
        // A circle of radius 1.5, then of radius 1.
        {"circle, on the edge", 1, 150, 2.5, -0.1, 0},
        {"circle, just past the edge", 1, 150, std::nextafter(2.5, 3.0), -0.1, 1},
        {"circle, inside off the axes", 1, 150, 1.5, 0.5, 0},
        {"circle, the square's corner is outside", 1, 100, 2.0, 0.9, 1},
        {"no dojo", 0, 0, 100, 100, 0},
        {"no round dojo", 1, 0, 100, 100, 0},
        {"a size below 0 is no dojo", 0, -200, 100, 100, 0},
        {"an unknown type has no outside", 2, 200, 100, 100, 0},
    };
    for (const dojo_case &c : cases) {
        get_live_rules()->dojotype = c.type;
        get_live_rules()->dojosize = c.size;
        EXPECT_EQ(outside_dojo(c.x, c.y), c.outside) << c.what;
        // Existence depends on the size alone: an unknown type of size 200 exists, and yet no
        // point is outside it.
        EXPECT_EQ(dojo_exists(), c.size > 0 ? 1 : 0) << c.what;
    }
}

// The parts that may touch the ground depend on the sumo rule: four for 0, those and four more for
// 1, and none for 2.
TEST_F(Damage, GroundExemptPartsBySumo) {
    const int exempt_classic[] = {R_HAND, L_HAND, R_FOOT, L_FOOT};
    const int exempt_sumo[] = {R_HAND, L_HAND, R_FOOT, L_FOOT, 31, 32, 39, 40};
    for (int sumo : {0, 1, 2}) {
        get_live_rules()->sumo = sumo;
        // The loop runs from one below the first part up to BRUISE_COUNT itself, so numbers off
        // both ends are asked for too and must answer 0.
        for (int part = -1; part <= BRUISE_COUNT; ++part) {
            int expected = 0;
            if (sumo == 0)
                for (int e : exempt_classic) expected |= part == e;
            if (sumo == 1)
                for (int e : exempt_sumo) expected |= part == e;
            EXPECT_EQ(may_touch_ground(part), expected) << "sumo " << sumo << ", part " << part;
        }
    }
}

struct count_case {
    const char *what;
    int flags, dojosize, part;
    // Bit 0x20 exempts the part from ground disqualification inside the dojo. Part numbers run
    // through the bodies first and then the joint spheres, so joint 3 is part BODY_COUNT + 3.
    int body_flag; // the part's body row flag (bodies) or joint row flag (joint spheres)
    double x;      // the touch at (x, -0.1)
    int game_over;
    ghost_mode_id ghost_mode;
    bool counts;
};

TEST_F(Damage, WhichGroundTouchesCount) {
    // Two roads lead to a counted touch. With flag 1 set, a part counts inside unless its number
    // or its row flag exempts it. Outside the dojo every part tried counts, even with the flags at
    // 0: x 5 is 4 from the middle against a half side of 1. After the match or in a ghost preview
    // neither road is open.
    const count_case cases[] = {
        {"the chest, disqualification on", 1, 0, 2, 0, 1, 0, GHOST_OFF, true},
        {"the chest, disqualification off", 0, 0, 2, 0, 1, 0, GHOST_OFF, false},
        {"a hand may touch", 1, 0, R_HAND, 0, 1, 0, GHOST_OFF, false},
        {"a flagged body may touch", 1, 0, 2, 0x20, 1, 0, GHOST_OFF, false},
        {"a flagged joint may touch", 1, 0, 21 + 3, 0x20, 1, 0, GHOST_OFF, false},
        {"a plain joint", 1, 0, 21 + 3, 0, 1, 0, GHOST_OFF, true},
        {"a hand outside the dojo", 0, 200, R_HAND, 0, 5, 0, GHOST_OFF, true},
        {"a flagged body outside the dojo", 0, 200, 2, 0x20, 5, 0, GHOST_OFF, true},
        {"a hand inside the dojo", 1, 200, R_HAND, 0, 1, 0, GHOST_OFF, false},
        {"after the match", 1, 0, 2, 0, 1, 1, GHOST_OFF, false},
        {"in the ghost preview", 1, 0, 2, 0, 1, 0, GHOST_ONE, false},
    };
    for (const count_case &c : cases) {
        SCOPED_TRACE(c.what);
        game_rules *rules = get_live_rules();
        rules->flags = c.flags;
        rules->dojosize = c.dojosize;
        rules->dojotype = 0;
        // Far more frames than the test uses, so a counted touch opens a window without
        // disqualifying and the two outcomes stay apart.
        rules->dqtimeout = 1000;
        // The previous case may have flagged a row, so both tables go back to the defaults before
        // one flag is written.
        std::memcpy(body_rows[0], default_body_table, sizeof body_rows[0]);
        std::memcpy(joint_rows[0], default_joint_table, sizeof joint_rows[0]);
        if (c.part < BODY_COUNT)
            body_rows[0][c.part].flag = c.body_flag;
        else
            joint_rows[0][c.part - BODY_COUNT].flag = c.body_flag;
        // This answer looks at the row flag only. A hand still gets 1 here, although its part
        // number exempts it inside the dojo.
        EXPECT_EQ(part_counts_for_dq(0, c.part), c.body_flag & 0x20 ? 0 : 1);
        game_state *game = get_game_state();
        game->game_over = c.game_over;
        game->ghost_mode = c.ghost_mode;
        player_slot *p = get_player(0);
        p->ground_start_frame = p->ground_last_frame = p->ground_length = 0;
        const double at[3] = {c.x, -0.1, 0};
        // The 1 marks a ground contact. Force and speed are 0, which shows that a touch need not
        // be hard enough for damage to count.
        contact_damage_side(0, -1, c.part, 1, 0, 0, at);
        // The old start of 0 means that no window is open, so a counted touch at frame 50 sets
        // both the start and the last frame to 50. An ignored one leaves the zeros.
        EXPECT_EQ(p->ground_last_frame, c.counts ? 50 : 0);
        EXPECT_EQ(p->ground_start_frame, c.counts ? 50 : 0);
        EXPECT_EQ(p->disqualified, 0);
    }
}

// Fighter 0's chest touches the ground at the frame; flags 1, no dojo.
void touch_at(int frame) {
    // The frame has to be set before the contact, because the ground window is timed by the frame
    // counter.
    get_game_state()->frame_counter = frame;
    const double at[3] = {1, -0.1, 0};
    contact_damage_side(0, -1, 2, 1, 0, 0, at);
}

// The steps build on each other: each touch meets the window that the one before it left, so their
// order matters. With a timeout of 10, frame 8 is 5 after the start at 3 and only lengthens the
// window; frame 30 is 27 after it and opens a new one; frame 40 is exactly 10 after the start at
// 30 and disqualifies.
TEST_F(Damage, TheGroundTimeWindowAndItsGrace) {
    get_live_rules()->flags = RULE_FLAG_DISQUALIFICATION;
    get_live_rules()->dqtimeout = 10;
    player_slot *p = get_player(0);
    struct step {
        int frame;
        int start, last, length, disqualified;
    };
    const step steps[] = {
        {0, 0, 0, 0, 0},                       // a window from frame 0 ...
        {3, 3, 3, 0, 0},                       // ... counts as none: a new one starts
        {8, 3, 8, 5, 0},                       // within the grace
        {30, 30, 30, 0, 0},                    // past it since the last start: a new window
        {35, 30, 35, 5, 0}, {40, 0, 40, 0, 1}, // 10 frames: disqualified, the window cleared
        {45, 0, 40, 0, 1},                     // once disqualified the window stays
    };
    for (const step &s : steps) {
        touch_at(s.frame);
        EXPECT_EQ(p->ground_start_frame, s.start) << "frame " << s.frame;
        EXPECT_EQ(p->ground_last_frame, s.last) << "frame " << s.frame;
        EXPECT_EQ(p->ground_length, s.length) << "frame " << s.frame;
        EXPECT_EQ(p->disqualified, s.disqualified) << "frame " << s.frame;
    }
    EXPECT_FLOAT_EQ(p->injury, 3000) << "one penalty only";
    // The penalty adds 3000 injury and takes 3000 points. The touch at frame 45 comes after the
    // disqualification and must not charge it again.
    EXPECT_FLOAT_EQ(p->points, -3000);
}

TEST_F(Damage, WithNoGraceTheFirstTouchDisqualifies) {
    get_live_rules()->flags = RULE_FLAG_DISQUALIFICATION;
    get_live_rules()->dqtimeout = 0;
    get_player(0)->display_color_index = 7;
    // These values are exact in binary, so they come back equal whether a float or a double stores
    // them on the way.
    const double at[3] = {1.25, -0.5, 0.125};
    get_game_state()->frame_counter = 12;
    contact_damage_side(0, -1, 2, 1, 0, 0, at);
    const player_slot *p = get_player(0);
    EXPECT_EQ(p->disqualified, 1);
    EXPECT_FLOAT_EQ(p->injury, 3000);
    EXPECT_FLOAT_EQ(p->points, -3000);
    // The disqualification has cleared the window, so the start is 0 and not the frame 12 of the
    // touch.
    EXPECT_EQ(p->ground_start_frame, 0);
    EXPECT_EQ(p->ground_length, 0);
    for (int k = 0; k < 3; ++k) {
        // The spot is kept twice, in the game state and in the fighter's ground impact record, and
        // both must hold the touch itself.
        EXPECT_DOUBLE_EQ(get_game_state()->disqualification_positions[0][k], at[k]);
        EXPECT_DOUBLE_EQ(get_ground_impact(0)->position[k], at[k]);
    }
    EXPECT_EQ(get_ground_impact(0)->color, 7);
    EXPECT_EQ(get_player(1)->disqualified, 0);
}

// A foot may touch the ground inside the dojo, so here it is the place that makes the touch count.
// With dqflag 0 it only opens a window of 500 frames; with dqflag 1 the next touch, still at frame
// 50, skips the wait.
TEST_F(Damage, OutsideTheDojoWithTheImmediateRule) {
    game_rules *rules = get_live_rules();
    rules->dojosize = 200;
    rules->dqtimeout = 500;
    const double out[3] = {5, -0.1, 0};
    rules->dqflag = 0;
    contact_damage_side(0, -1, R_FOOT, 1, 0, 0, out);
    EXPECT_EQ(get_player(0)->disqualified, 0) << "the grace holds";
    EXPECT_EQ(get_player(0)->ground_start_frame, 50);
    rules->dqflag = 1;
    contact_damage_side(0, -1, R_FOOT, 1, 0, 0, out);
    EXPECT_EQ(get_player(0)->disqualified, 1) << "out at once";
}

// The rules match those under which one touch disqualifies offline. Online the window is still
// kept, and as 70 is more than 0 frames after 60, the second touch starts a new one.
TEST_F(Damage, OnlineTouchesNeverDisqualifyLocally) {
    get_play_context()->multiplayer = 1;
    get_live_rules()->flags = RULE_FLAG_DISQUALIFICATION;
    get_live_rules()->dqtimeout = 0;
    touch_at(60);
    touch_at(70);
    const player_slot *p = get_player(0);
    EXPECT_EQ(p->disqualified, 0);
    EXPECT_EQ(p->ground_last_frame, 70);
    EXPECT_EQ(p->ground_start_frame, 70);
    EXPECT_FLOAT_EQ(p->injury, 0);
}

// A record of the two fighters (or of fighter 0 and a non-fighter of kind other_kind).
contact_record *add_record(int player2, int part1, int part2, double force, double speed,
                           int other_kind = GEOM_BODY) {
    contact_record *r = take_contact_record();
    // Clears the whole record first, so the fields not set here, such as the rest of the feedback,
    // are 0 and the force has a single component.
    std::memset(r, 0, sizeof *r);
    // With one component the squared force is simply force * force: a force of 2 scores as 4,
    // which is 400 on the head and 200 on the chest.
    r->feedback.f1[0] = force;
    r->player1 = 0;
    r->player2 = player2;
    r->part1 = part1;
    r->part2 = part2;
    r->other_kind = static_cast<uint8_t>(other_kind);
    r->relative_speed = speed;
    // Position k holds k + 1, which lets the drops be checked in a short loop. The spray gets a
    // value as well, yet the drops must start at rest.
    r->position[0] = 1;
    r->position[1] = 2;
    r->position[2] = 3;
    r->spray[2] = 9;
    return r;
}

TEST_F(Damage, ThePassScoresBothSidesAndBleedsTheHarderHitOne) {
    // The side with the larger damage bleeds. With 0.5 the squared force is 0.25, enough for blood
    // but below the limit of 1 for damage, so both sides have 0 and the tie goes to side 2.
    add_record(1, 0, 2, 2, 6);                    // head 400 against chest 200: fighter 0 bleeds
    add_record(1, 2, 0, 2, 6);                    // the other way round: fighter 1 bleeds
    add_record(-1, 2, -1, 2, 6, GEOM_ENV_OBJECT); // an object: fighter 0 bleeds
    add_record(-1, R_HAND, -1, 2, 6, GEOM_ENV_OBJECT); // a hand takes none: nobody bleeds
    add_record(-1, 2, -1, 2, 0, GEOM_GROUND);          // the ground: no blood
    add_record(1, 0, 2, std::sqrt(0.1), 6);            // a squared force of 0.1 sprays nothing
    add_record(1, 0, 2, 0.5, 6);                       // above 0.1 but no damage: side 2 sprays
    contact_damage_pass();
    EXPECT_EQ(get_contact_record_count(), 0) << "the pass empties the table";
    // Each spray puts a drop of the bleeding side's at rest where the contact was.
    const std::vector<thrown_drop> sprays = thrown_drops();
    // Seven records give four sprays, in record order. The hand, the ground and the weakest
    // contact add none, so the last spray comes from the seventh record.
    ASSERT_EQ(sprays.size(), 4u);
    EXPECT_EQ(sprays[0].fighter, 0);
    EXPECT_EQ(sprays[0].part, 0);
    EXPECT_EQ(sprays[1].fighter, 1);
    EXPECT_EQ(sprays[1].part, 0);
    EXPECT_EQ(sprays[2].fighter, 0);
    EXPECT_EQ(sprays[2].part, 2);
    EXPECT_EQ(sprays[3].fighter, 1);
    EXPECT_EQ(sprays[3].part, 2);
    for (const thrown_drop &drop : sprays)
        for (int k = 0; k < 3; ++k) {
            EXPECT_DOUBLE_EQ(drop.position[k], k + 1);
            EXPECT_EQ(drop.velocity[k], 0);
        }
    // Fighter 0: head 400 + chest 200 + chest 200 from the object; fighter 1 the same
    // less the object's hit.
    EXPECT_FLOAT_EQ(get_player(0)->injury, 800);
    EXPECT_FLOAT_EQ(get_player(1)->injury, 600);
    // Fighter 0 earns 200 and 400 for the damage done to fighter 1, then loses 200 for the object
    // that hit its own chest.
    EXPECT_FLOAT_EQ(get_player(0)->points, 600 - 200);
    EXPECT_FLOAT_EQ(get_player(1)->points, 600);
}

TEST_F(Damage, GroundImpactRecords) {
    game_state *game = get_game_state();
    game->players = 1;
    clear_ground_impacts();
    // A frame of -1 marks an empty record. Clearing covers just the fighters in the match, which
    // is why record 1 stays at 0 with one player.
    EXPECT_EQ(get_ground_impact(0)->frame, -1);
    EXPECT_EQ(get_ground_impact(1)->frame, 0) << "no fighter 1 in this match";
    EXPECT_EQ(get_ground_impact(2), nullptr);

    game->players = 2;
    get_player(1)->display_color_index = 4;
    game->disqualification_positions[1][0] = 2.5;
    // Takes the position from the disqualification spot in the game state, so that has to be
    // written before this call.
    store_ground_impact(game, 1, 1);
    // The pointer refers to the stored record itself: the later checks through g see what
    // store_ground_touch writes.
    const ground_impact *g = get_ground_impact(1);
    EXPECT_EQ(g->frame, 50);
    EXPECT_DOUBLE_EQ(g->position[0], 2.5);
    EXPECT_EQ(g->color, 4);
    EXPECT_EQ(g->countdown, 99);

    custom_color = 12; // the fighter's own ring colour wins
    const double at[3] = {7, 8, 9};
    // Unlike store_ground_impact, this takes the position from its caller, so the y of 8 comes
    // from at and not from the game state.
    store_ground_touch(1, at);
    EXPECT_EQ(g->color, 12);
    EXPECT_DOUBLE_EQ(g->position[1], 8);
    EXPECT_EQ(g->frame, 50) << "a touch keeps the frame";
}

TEST_F(Damage, TheGroundImpulseAddsTheBodysSpeed) {
    dBodyID chest = get_player(0)->bodies[2];
    dBodySetLinearVel(chest, 0, 3, -4);
    get_player(0)->ground_impulse = 1;
    ground_impulse(0, chest);
    // The speed is the length of the velocity, sqrt(0 + 9 + 16) = 5, and is added to the 1 already
    // there.
    EXPECT_DOUBLE_EQ(get_player(0)->ground_impulse, 6);
}

} // namespace
