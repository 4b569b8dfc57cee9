/*
 * Checks how touching geoms become contacts: which surface values a pair gets, whether it yields a
 * damage record, a grip, a marked joint or a drop landing, and how a step with wild numbers is
 * contained. Most tests share the Contacts fixture, which builds a fresh world, then move bodies
 * into overlap by hand and pass one geom pair straight to near_callback, so no collision space or
 * time step takes part. The later tests run whole collision passes or step_world, and the last one
 * plays a headless match. World, rules, records and mod tables are globals, so loops over cases
 * reset what an earlier case changed.
 */
#include "core/content/default_fighter.h"
#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/match/game_step.h"
#include "core/sim/blood_drops.h"
#include "core/sim/contact_records.h"
#include "core/sim/contacts.h"
#include "core/sim/fighter_build.h"
#include "core/sim/ode_util.h"
#include "core/sim/world.h"
#include "core/sim/world_forces.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "headless_match.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <set>
#include <vector>

namespace {

// A value unlike 0.3 and 3.0, the other friction results in the surface table, so a pair that
// takes its friction from the world can be told from one that does not.
constexpr double WORLD_FRICTION = 123;

// Each fighter has its own rows, so a test can flag one fighter's parts.
body_def body_rows[FIGHTER_COUNT][BODY_COUNT + 1];

// One call of the blood seam: the drop's index and its squared speed, so a drop moving at (0, 1,
// -2) gives 5.
struct drop_landing {
    int drop;
    double speed_sq;
};
// Lives outside the fixture because record_landing is a free function; SetUp empties it so
// landings of one test do not count in the next.
std::vector<drop_landing> landings;

void record_landing(int drop, double speed_sq) {
    landings.push_back({drop, speed_sq});
}

// Two fighters, a static box (object 0) and a moving box (object 1) far from them, the
// single default rules, the match running.
class Contacts : public testing::Test {
  protected:
    // The world must exist before the live rules, game state and seam are set for it. The state
    // values matter: a match waiting for input neither grips nor dismembers, and a ghost preview
    // takes no records, so either one left over from elsewhere would make tests fail.
    void SetUp() override {
        init_world();
        // A copy, so the boxes, friction and body rows set below do not alter the shared default
        // mod.
        mod_definition def = *get_default_mod();
        for (int f = 0; f < FIGHTER_COUNT; ++f) {
            // Copies BODY_COUNT + 1 rows, one more than there are bodies, so the source table must
            // be at least that long.
            std::memcpy(body_rows[f], default_body_table, sizeof body_rows[f]);
            // The definition points into body_rows rather than holding the rows, and body_rows
            // outlives this function. That lets the dismemberment test change a row's flag after
            // the world is built.
            def.body_defs[f] = body_rows[f];
        }
        add_box(&def, 0, ENV_FLAG_STATIC, 10);
        add_box(&def, 1, 0, 20);
        def.friction = WORLD_FRICTION;
        // A fatal failure here makes gtest skip the test body, so no test runs on a world that was
        // not built.
        ASSERT_EQ(create_world(&def), 0);
        rules_set_defaults(0, get_live_rules());
        game_state *game = get_game_state();
        game->waiting_for_input = 0;
        game->ghost_mode = GHOST_OFF;
        game->game_over = 0;
        get_play_context()->replay_mode = REPLAY_OFF;
        get_play_context()->multiplayer = 0;
        clear_contact_records();
        landings.clear();
        core_blood_seam blood{};
        blood.blood_hits_floor = record_landing;
        set_core_blood(&blood);
    }
    void TearDown() override { destroy_world(); }

    // The box has sides of 0.5 and its centre at height 0.25, so it stands exactly on height 0.
    // Boxes at x 10 and 20 lie clear of each other until a test moves them.
    static void add_box(mod_definition *def, int i, int flag, double x) {
        env_object_def &o = def->env_objects[i];
        o.defined = 1;
        o.flag = flag;
        o.shape = SHAPE_BOX;
        o.pos[0] = x;
        o.pos[1] = 0;
        o.pos[2] = 0.25;
        o.sides[0] = o.sides[1] = o.sides[2] = 0.5;
        o.mass = 1;
        o.visible = 1;
    }

    static dGeomID body_geom(int slot, int body) { return get_player(slot)->body_geoms[body]; }
    static dBodyID body(int slot, int b) { return get_player(slot)->bodies[b]; }

    // Moves the fighter's body to (x, y, z) at rest.
    static void place(int slot, int b, double x, double y, double z) {
        // Only position and linear velocity change; orientation and spin stay as they were.
        dBodySetPosition(body(slot, b), x, y, z);
        dBodySetLinearVel(body(slot, b), 0, 0, 0);
    }
    // Moves the fighter's body onto the other geom's position.
    static void place_on(int slot, int b, dGeomID other) {
        const dReal *p = dGeomGetPosition(other);
        place(slot, b, p[0], p[1], p[2]);
    }
    // Passes a null contact pass, so no bound on contact points applies; the island tests cover
    // the bounded case.
    static void collide(dGeomID a, dGeomID b) { near_callback(nullptr, a, b); }
    // Joints on the body, contact joints included.
    static int joints_on(dBodyID b) { return dBodyGetNumJoints(b); }
};

// The fighter's two bodies overlap the other fighter's chest.
void overlap_fighters() {
    // Only body 2 of fighter 0 moves. Its other bodies stay where they were, so just the pair of
    // chests is certain to overlap.
    const dReal *chest = dBodyGetPosition(get_player(1)->bodies[2]);
    dBodySetPosition(get_player(0)->bodies[2], chest[0], chest[1], chest[2]);
}

// A pair of geom kinds, whether each geom has a body that can move, the mod's env_contact_set, and
// the four surface values expected for them.
struct surface_case {
    const char *pair;
    geom_kind kind1;
    bool body1;
    geom_kind kind2;
    bool body2;
    int env_contact_set;
    double mu, bounce, bounce_vel, soft_cfm;
};

TEST_F(Contacts, SurfaceValuesByPair) {
    const double F = WORLD_FRICTION;
    // The rows differ in one factor at a time. With env_contact_set on, an object against a part
    // or the ground uses the geoms' own values; drops and a part on the ground ignore the setting.
    // The softness is 0.001 in the rows with an object and 0.1 in the others.
    const surface_case cases[] = {
        {"two fighter parts", GEOM_BODY, true, GEOM_JOINT_SPHERE, true, 0, 0.3, 0.1, 0.05, 0.1},
        {"a drop on a fighter part", GEOM_BLOOD_DROP, true, GEOM_BODY, true, 1, 0.3, 0.1, 0.05,
         0.1},
        {"a drop on the ground", GEOM_BLOOD_DROP, true, GEOM_GROUND, false, 1, F, 3.0, 0.01, 0.1},
        {"a drop on a moving object", GEOM_BLOOD_DROP, true, GEOM_ENV_OBJECT, true, 1, F, 3.0, 0.01,
         0.001},
        {"a part on a static object, own values", GEOM_BODY, true, GEOM_ENV_OBJECT, false, 1, 3.0,
         0.2, 0.3, 0.001},
        {"a moving object on a part, own values", GEOM_ENV_OBJECT, true, GEOM_BODY, true, 1, 3.0,
         0.2, 0.3, 0.001},
        {"a part on an object, world values", GEOM_BODY, true, GEOM_ENV_OBJECT, true, 0, F, 0.1,
         0.3, 0.001},
        {"an object on the ground, own values", GEOM_ENV_OBJECT, true, GEOM_GROUND, false, 1, 3.0,
         0.2, 0.3, 0.001},
        {"a part on the ground", GEOM_BODY, true, GEOM_GROUND, false, 1, F, 0.1, 0.3, 0.1},
    };
    for (const surface_case &c : cases) {
        get_mod_tables()->env_contact_set = c.env_contact_set;
        geom_info i1{}, i2{};
        // The two sides get different numbers so the way they combine shows: friction 2 and 4 give
        // the expected 3.0, their mean, and bounce 0.5 and 0.4 give 0.2, their product.
        i1.kind = c.kind1;
        i1.mu = 2;
        i1.bounce = 0.5;
        i2.kind = c.kind2;
        i2.mu = 4;
        i2.bounce = 0.4;
        dSurfaceParameters s = contact_surface(&i1, c.body1, &i2, c.body2);
        EXPECT_EQ(s.mode, dContactBounce | dContactSoftCFM) << c.pair;
        // Pins the number behind the ODE flags as well: bounce is 4 and soft CFM is 16, together
        // 20.
        EXPECT_EQ(s.mode, 20) << c.pair;
        EXPECT_DOUBLE_EQ(s.mu, c.mu) << c.pair;
        EXPECT_DOUBLE_EQ(s.bounce, c.bounce) << c.pair;
        EXPECT_DOUBLE_EQ(s.bounce_vel, c.bounce_vel) << c.pair;
        EXPECT_DOUBLE_EQ(s.soft_cfm, c.soft_cfm) << c.pair;
    }
}

// A pair name understood by collide_pair, the damage rule to set, and whether at least one record
// should come of it.
struct record_case {
    const char *pair;
    int damage; // the rules' damage value
    bool recorded;
};

// Puts the pair in contact and collides it; the number of records taken.
int collide_pair(const char *pair) {
    // The name must match one of the branches below exactly; otherwise both geoms are still null
    // when they reach near_callback.
    dGeomID a = nullptr, b = nullptr;
    const std::string p = pair;
    if (p == "two fighters") {
        overlap_fighters();
        a = get_player(0)->body_geoms[2];
        b = get_player(1)->body_geoms[2];
    } else if (p == "a fighter's own parts") {
        const dReal *head = dBodyGetPosition(get_player(0)->bodies[0]);
        // Hand and head are used because no joint links them. Bodies that are joined make no
        // contact, so they could not show what the damage rule does.
        dBodySetPosition(get_player(0)->bodies[R_HAND], head[0], head[1], head[2]);
        a = get_player(0)->body_geoms[R_HAND];
        b = get_player(0)->body_geoms[0];
    } else if (p == "a fighter and an object") {
        const dReal *box = dGeomGetPosition(get_env_object(0)->geom);
        dBodySetPosition(get_player(1)->bodies[2], box[0], box[1], box[2]);
        a = get_env_object(0)->geom;
        b = get_player(1)->body_geoms[2];
    } else if (p == "an object on the ground") {
        // The box's half side is 0.25, so a centre at 0.2 sinks it 0.05 into the ground.
        dBodySetPosition(get_env_object(1)->body, 20, 0, 0.2);
        a = get_env_object(1)->geom;
        b = get_ground(0);
    } else if (p == "two objects") {
        const dReal *box = dGeomGetPosition(get_env_object(0)->geom);
        // Shifted by 0.2 with sides of 0.5, the boxes still overlap by 0.3 along x.
        dBodySetPosition(get_env_object(1)->body, box[0] + 0.2, box[1], box[2]);
        a = get_env_object(1)->geom;
        b = get_env_object(0)->geom;
    }
    // Returns the growth rather than the total, so the result holds even if the caller has not
    // cleared earlier records.
    int before = get_contact_record_count();
    near_callback(nullptr, a, b);
    return get_contact_record_count() - before;
}

TEST_F(Contacts, WhichPairsTakeARecordByTheDamageRule) {
    // Damage 0 records contacts between fighters but not within one, 2 does the reverse, and 1
    // records both. A fighter against an object is recorded under 0 and 2 alike.
    const record_case cases[] = {
        {"two fighters", 0, true},
        {"two fighters", 1, true},
        {"two fighters", 2, false},
        {"a fighter's own parts", 0, false},
        {"a fighter's own parts", 1, true},
        {"a fighter's own parts", 2, true},
        {"a fighter and an object", 0, true},
        {"a fighter and an object", 2, true},
        // Nothing of a fighter's: never a record, whatever the rule.
        {"an object on the ground", 0, false},
        {"an object on the ground", 1, false},
        {"two objects", 1, false},
        {"two objects", 2, false},
    };
    for (const record_case &c : cases) {
        clear_contact_records();
        // Set on the live rules just before the collision, with no rebuild of the world, so the
        // callback has to follow the current value.
        get_live_rules()->damage = c.damage;
        int taken = collide_pair(c.pair);
        EXPECT_EQ(taken > 0, c.recorded) << c.pair << ", damage " << c.damage;
    }
}

// The record list has a fixed capacity. If resting objects took records they could fill it before
// a fighter's hit arrives, so the list must still be empty after several rounds of object
// contacts, and the first entry must then be the fighters' own.
TEST_F(Contacts, ARestingObjectLeavesTheRecordsToTheFighters) {
    get_live_rules()->damage = 1;
    // The moving box rests on the ground and on the static box, many points each frame.
    for (int i = 0; i < 4; ++i) {
        collide_pair("an object on the ground");
        collide_pair("two objects");
    }
    EXPECT_EQ(get_contact_record_count(), 0);
    collide_pair("two fighters");
    ASSERT_GT(get_contact_record_count(), 0);
    EXPECT_EQ(get_contact_records()[0].player1, 0);
    EXPECT_EQ(get_contact_records()[0].player2, 1);
}

TEST_F(Contacts, TheSeventeenthRecordIsNotTakenButItsContactActs) {
    overlap_fighters();
    dBodyID chest = body(0, 2);
    int before = joints_on(chest);
    int points = 0;
    // Twenty rounds with at least one point each go past the capacity. The contact group is not
    // emptied between rounds, so the joints pile up on the chest and their growth counts the
    // points made.
    for (int i = 0; i < 20; ++i) {
        int joints = joints_on(chest);
        collide(body_geom(0, 2), body_geom(1, 2));
        points += joints_on(chest) - joints;
    }
    EXPECT_GT(points, CONTACT_RECORD_CAPACITY);
    EXPECT_EQ(joints_on(chest) - before, points);
    // The list stops at its capacity while contact joints keep being made, so a full list costs
    // scoring and feedback but not the physical push.
    EXPECT_EQ(get_contact_record_count(), CONTACT_RECORD_CAPACITY);
    // A full list answers a request for another record with null, which a caller has to handle.
    EXPECT_EQ(take_contact_record(), nullptr);
}

TEST_F(Contacts, ARecordHoldsThePairTheSprayAndTheRelativeSpeed) {
    // The expected spray is the cross product of the two velocities: (3, 0, 0) and (0, 4, 0) give
    // (0, 0, 12). Their difference (3, -4, 0) has length 5, just enough to be kept, whereas (1,
    // -1, 0) has length about 1.41 and is stored as 0.
    struct speed_case {
        double v1[3], v2[3];
        double spray[3];
        double relative_speed;
    };
    const speed_case cases[] = {
        {{3, 0, 0}, {0, 4, 0}, {0, 0, 12}, 5}, // |v1 - v2| = 5: kept
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0},  // below 5: 0
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0},
    };
    for (const speed_case &c : cases) {
        clear_contact_records();
        overlap_fighters();
        dBodySetLinearVel(body(0, 2), c.v1[0], c.v1[1], c.v1[2]);
        dBodySetLinearVel(body(1, 2), c.v2[0], c.v2[1], c.v2[2]);
        // Runs the same collision first to learn the points to expect. The stride is
        // sizeof(dContact) because each contact geom sits inside a larger dContact. Nothing moves
        // between the two calls, so the callback must find the same points in the same order.
        dContact probe[CONTACT_POINTS_MAX];
        int n = dCollide(body_geom(0, 2), body_geom(1, 2), CONTACT_POINTS_MAX, &probe[0].geom,
                         sizeof(dContact));
        ASSERT_GT(n, 0);
        collide(body_geom(0, 2), body_geom(1, 2));
        // One record is taken for each contact point, not one for the pair.
        ASSERT_EQ(get_contact_record_count(), n);
        const contact_record &r = get_contact_records()[0];
        EXPECT_EQ(r.part1, 2);
        EXPECT_EQ(r.part2, 2);
        EXPECT_EQ(r.player1, 0);
        EXPECT_EQ(r.player2, 1);
        for (int k = 0; k < 3; ++k) {
            EXPECT_DOUBLE_EQ(r.position[k], probe[0].geom.pos[k]);
            EXPECT_DOUBLE_EQ(r.spray[k], c.spray[k]);
        }
        EXPECT_DOUBLE_EQ(r.relative_speed, c.relative_speed);
    }
}

// ODE writes a joint's feedback during the step, so a record has to stay in place from the
// collision until the step is over. Reading the force earlier would not show the impact.
TEST_F(Contacts, TheStepFillsTheRecordsFeedback) {
    overlap_fighters();
    collide(body_geom(0, 2), body_geom(1, 2));
    ASSERT_GT(get_contact_record_count(), 0);
    dWorldStep(get_world(), STEP_SIZE);
    // f1 is the force on the joint's first body; its squared length is enough to show that it is
    // not zero.
    const dReal *f = get_contact_records()[0].feedback.f1;
    EXPECT_GT(f[0] * f[0] + f[1] * f[1] + f[2] * f[2], 0);
    // The contact joints belong to this one step and are emptied once the feedback has been read.
    dJointGroupEmpty(get_contact_group());
}

// One part dipped into the ground under given rules, and whether that touch is recorded.
struct ground_case {
    const char *what;
    int part; // a body, or a joint sphere 21 + joint
    int sumo;
    int dojosize;
    int flags;
    double x; // along the dojo's x axis; its centre is (1, -0.1)
    bool recorded;
};

TEST_F(Contacts, GroundContactsByPartDojoAndRules) {
    // Without a dojo, sumo 0 exempts hands and feet, 1 exempts wrists and ankles as well, and 2
    // does not exempt the foot. With a dojo of size 200, the foot is exempt only inside it and
    // with flag 1 on: x 1.5 is 0.5 from the centre and inside, x 2.5 is 1.5 away and outside.
    const ground_case cases[] = {
        {"a foot, no dojo", R_FOOT, 0, 0, 0, 1, false},
        {"a hand, no dojo", L_HAND, 0, 0, 1, 1, false},
        {"the chest, no dojo", 2, 0, 0, 0, 1, true},
        {"a wrist, classic", 21 + 10, 0, 0, 0, 1, true},
        {"a wrist, sumo", 21 + 10, 1, 0, 0, 1, false},
        {"an ankle, sumo", 21 + 18, 1, 0, 0, 1, false},
        {"a foot, no exemption", R_FOOT, 2, 0, 0, 1, true},
        {"a foot inside the dojo, disqualification on", R_FOOT, 0, 200, 1, 1.5, false},
        {"a foot outside the dojo", R_FOOT, 0, 200, 1, 2.5, true},
        {"a foot inside the dojo, disqualification off", R_FOOT, 0, 200, 0, 1.5, true},
        {"the chest inside the dojo", 2, 0, 200, 1, 1.5, true},
    };
    for (const ground_case &c : cases) {
        clear_contact_records();
        game_rules *rules = get_live_rules();
        rules->sumo = c.sumo;
        rules->dojosize = c.dojosize;
        rules->dojotype = 0;
        rules->flags = c.flags;
        player_slot *p = get_player(0);
        dGeomID geom;
        int b;
        if (c.part < BODY_COUNT) {
            b = c.part;
            geom = p->body_geoms[b];
        } else {
            geom = p->joint_geoms[c.part - BODY_COUNT];
            // A joint sphere has no body number in the table; its geom_info index names the body
            // that carries it. That body is the one to move, while the record must still report
            // the sphere's own part number.
            b = static_cast<const geom_info *>(dGeomGetData(geom))->index;
        }
        // The geom dips into the ground at (x, -0.1).
        dVector3 at;
        dMatrix3 rotation;
        // A geom may sit away from its body's origin, so its real position is read first and the
        // body is shifted by the difference between target and geom. The geom itself then lands at
        // (x, -0.1, 0), whatever its offset.
        geom_world_transform(geom, at, rotation);
        const dReal *bp = dBodyGetPosition(p->bodies[b]);
        dBodySetPosition(p->bodies[b], bp[0] + c.x - at[0], bp[1] - 0.1 - at[1], bp[2] - at[2]);
        // The speed is 5, from 3 and 4, a whole number that makes the impulse check below exact.
        dBodySetLinearVel(p->bodies[b], 0, 3, 4);
        // The impulse adds up over the cases, so only its growth is compared.
        double impulse = p->ground_impulse;
        collide(geom, get_ground(0));
        EXPECT_EQ(get_contact_record_count() > 0, c.recorded) << c.what;
        if (c.recorded) {
            EXPECT_EQ(get_contact_records()[0].other_kind, GEOM_GROUND) << c.what;
            EXPECT_EQ(get_contact_records()[0].part1, c.part) << c.what;
            // Stays 0 although the body moves at 5: a ground record carries no relative speed.
            EXPECT_DOUBLE_EQ(get_contact_records()[0].relative_speed, 0) << c.what;
        }
        // Checked for exempt parts too, since the exemption concerns the record and not the
        // impulse.
        EXPECT_GT(p->ground_impulse, impulse) << c.what << ": the ground impulse grows";
        // Whatever the number of contact points, the growth must be a whole multiple of the speed
        // 5.
        EXPECT_DOUBLE_EQ(std::fmod(p->ground_impulse - impulse, 5.0), 0) << c.what;
    }
}

// The pair goes straight to near_callback, so it is the callback itself that has to refuse joined
// bodies, even when they lie at the same position.
TEST_F(Contacts, JoinedBodiesDoNotTouch) {
    const joint_def &neck = default_joint_table[0];
    dBodyID a = body(0, neck.body1), b = body(0, neck.body2);
    const dReal *p = dBodyGetPosition(b);
    dBodySetPosition(a, p[0], p[1], p[2]);
    int before = joints_on(a);
    collide(body_geom(0, neck.body1), body_geom(0, neck.body2));
    EXPECT_EQ(joints_on(a), before);
    EXPECT_EQ(get_contact_record_count(), 0);
}

TEST_F(Contacts, AHandPassesThroughTheStaticObjectItHolds) {
    player_slot *p = get_player(0);
    dGeomID object = get_env_object(0)->geom;
    place_on(0, L_HAND, object);
    dJointID grip = dJointCreateHinge(get_world(), nullptr);
    // The null second body fixes the hinge to the world, since a static object has no body to
    // attach to.
    dJointAttach(grip, p->bodies[L_HAND], nullptr);
    p->grip_joints[L_HAND] = grip;
    // The target is the object's index; together with the grip joint it tells the callback which
    // object the hand may pass through.
    p->grip_targets[L_HAND] = 0;
    int before = joints_on(p->bodies[L_HAND]);
    collide(body_geom(0, L_HAND), object);
    EXPECT_EQ(joints_on(p->bodies[L_HAND]), before) << "the held object is passed through";

    p->grip_targets[L_HAND] = 1; // it holds another object
    // The same overlap now makes contact, so the exemption covers only the object that is held and
    // not every object while gripping.
    collide(body_geom(0, L_HAND), object);
    EXPECT_GT(joints_on(p->bodies[L_HAND]), before);
}

TEST_F(Contacts, AClosedHandGripsTheOtherFighter) {
    player_slot *p = get_player(0);
    place_on(0, L_HAND, body_geom(1, 2));
    place_on(0, R_HAND, body_geom(1, 2));
    p->grip_state_right = GRIP_OPEN;
    // The open hand goes first, as the first geom of the pair; the closed one below is passed
    // second, so a grip must not depend on the order.
    collide(body_geom(0, R_HAND), body_geom(1, 2));
    EXPECT_EQ(p->grip_joints[R_HAND], nullptr) << "an open hand does not grip";

    p->grip_state_left = GRIP_CLOSED;
    collide(body_geom(1, 2), body_geom(0, L_HAND)); // the hand as the second geom
    ASSERT_NE(p->grip_joints[L_HAND], nullptr);
    // Index 1 is the joint's second body, so the gripped body is held there even though its geom
    // came first.
    EXPECT_EQ(dJointGetBody(p->grip_joints[L_HAND], 1), body(1, 2));
    EXPECT_GT(get_contact_record_count(), 0) << "gripping a fighter keeps the contact";
}

// Everything else needed for a grip and for a marked joint is set up: a closed hand, the rule on,
// and an object whose flag dismembers. Only the waiting state is left to hold them back.
TEST_F(Contacts, NoGripOrImpactWhileWaitingForInput) {
    get_game_state()->waiting_for_input = 1;
    get_live_rules()->flags = RULE_FLAG_DISMEMBERMENT;
    get_mod_tables()->env_objects[0].flag |= 2;
    player_slot *p = get_player(0);
    p->grip_state_left = GRIP_CLOSED;
    place_on(0, L_HAND, get_env_object(0)->geom);
    collide(get_env_object(0)->geom, body_geom(0, L_HAND));
    EXPECT_EQ(p->grip_joints[L_HAND], nullptr);
    EXPECT_EQ(p->joints[body_to_joint(L_HAND)].pending_break, 0);
}

// One hit on fighter 1 and the single joint it should mark, or -1 when it should mark none.
struct impact_case {
    const char *what;
    int flags;           // the rules' flags
    int attacker;        // -1: the static object (its flag below), else fighter 0's body
    int attacker_flag;   // the object's or the attacking body row's flag
    int victim_body;     // fighter 1's body
    int victim_flag;     // its body row's flag
    bool attacker_first; // the attacker as the first geom
    int marked_joint;    // the victim's joint marked for breaking, -1 none
};

TEST_F(Contacts, ImpactDismembermentMarksTheVictimsJoint) {
    // On the attacker, flag 2 or 4 is enough to dismember; on the victim, 2 protects and 4 does
    // not. Body 0 breaks at joint 0 and body 3 at joint 1, and the order of the geoms makes no
    // difference.
    const impact_case cases[] = {
        {"an object that dismembers", RULE_FLAG_DISMEMBERMENT, -1, 2, 0, 0, true, 0},
        {"the object second", RULE_FLAG_DISMEMBERMENT, -1, 4, 3, 0, false, 1},
        {"the rule off", 0, -1, 2, 0, 0, true, -1},
        {"a plain object", RULE_FLAG_DISMEMBERMENT, -1, 0, 0, 0, true, -1},
        {"a protected victim", RULE_FLAG_DISMEMBERMENT, -1, 2, 0, 2, true, -1},
        {"a victim flagged 4 only", RULE_FLAG_DISMEMBERMENT, -1, 2, 0, 4, true, 0},
        {"a dismembering fist", RULE_FLAG_DISMEMBERMENT, R_HAND, 4, 0, 0, true, 0},
        {"the fist second", RULE_FLAG_DISMEMBERMENT, R_HAND, 2, 3, 0, false, 1},
        {"a plain fist", RULE_FLAG_DISMEMBERMENT, R_HAND, 0, 0, 0, true, -1},
    };
    for (const impact_case &c : cases) {
        SCOPED_TRACE(c.what);
        // Marks stay set until cleared, so those of an earlier case would show up in this one.
        for (int f = 0; f < FIGHTER_COUNT; ++f)
            for (joint_record &j : get_player(f)->joints) j.pending_break = 0;
        get_live_rules()->flags = c.flags;
        // Restores both tables so a flag from an earlier case cannot turn another body into an
        // attacker or protect a victim.
        std::memcpy(body_rows[0], default_body_table, sizeof body_rows[0]);
        std::memcpy(body_rows[1], default_body_table, sizeof body_rows[1]);
        body_rows[1][c.victim_body].flag = c.victim_flag;
        dGeomID attacker;
        if (c.attacker < 0) {
            // Assigned afresh to drop the last case's bits, with the static flag put back so the
            // object keeps its nature.
            get_mod_tables()->env_objects[0].flag = ENV_FLAG_STATIC | c.attacker_flag;
            attacker = get_env_object(0)->geom;
            place_on(1, c.victim_body, attacker);
        } else {
            body_rows[0][c.attacker].flag = c.attacker_flag;
            attacker = body_geom(0, c.attacker);
            place_on(0, c.attacker, body_geom(1, c.victim_body));
        }
        dGeomID victim = body_geom(1, c.victim_body);
        if (c.attacker_first)
            collide(attacker, victim);
        else
            collide(victim, attacker);
        // Looks at all joints of both fighters: exactly the expected one is marked, and the
        // attacker's stay whole.
        for (int j = 0; j < JOINT_COUNT; ++j) {
            EXPECT_EQ(get_player(1)->joints[j].pending_break, j == c.marked_joint ? 1 : 0)
                << "joint " << j;
            EXPECT_EQ(get_player(0)->joints[j].pending_break, 0) << "attacker joint " << j;
        }
    }
}

TEST_F(Contacts, ABloodDropLandsOncePerPair) {
    blood_drop *d = get_blood_drop(3);
    dBodyEnable(d->body);
    dBodySetPosition(d->body, 0, 0, 0.05);
    dBodySetLinearVel(d->body, 0, 1, -2);
    int before = joints_on(d->body);
    // The drop is passed as the second geom here and must still be recognised.
    collide(get_ground(0), d->geom);
    ASSERT_EQ(landings.size(), 1u);
    EXPECT_EQ(landings[0].drop, 3);
    // The speed is squared, with no root taken: 1 * 1 + 2 * 2 = 5.
    EXPECT_DOUBLE_EQ(landings[0].speed_sq, 5);
    EXPECT_EQ(joints_on(d->body) - before, 1) << "one contact joint for the pair";
    EXPECT_EQ(get_contact_record_count(), 0);
}

// The contact joints on the bodies, each once.
int contact_joints_on(const std::vector<dBodyID> &bodies) {
    // A contact between two listed bodies hangs on both of them, so the set keeps it from counting
    // twice. The type check leaves out hinges and grips.
    std::set<dJointID> joints;
    for (dBodyID b : bodies)
        for (int k = 0; k < dBodyGetNumJoints(b); ++k)
            if (dJointGetType(dBodyGetJoint(b, k)) == dJointTypeContact)
                joints.insert(dBodyGetJoint(b, k));
    return static_cast<int>(joints.size());
}

TEST_F(Contacts, AnIslandTakesNoMoreContactPointsThanItsBound) {
    // Both fighters piled at one place, half in the ground, as a damaged replay frame put
    // them; the moving box rests on the ground far away, an island of its own.
    std::vector<dBodyID> fighters;
    for (int f = 0; f < FIGHTER_COUNT; ++f)
        for (int b = 0; b < BODY_COUNT; ++b) {
            // Steps of 0.01 keep the bodies deep inside one another without giving them identical
            // positions.
            place(f, b, 0.01 * b, 0, 0);
            fighters.push_back(body(f, b));
        }
    dBodyID box = get_env_object(1)->body;
    dBodyEnable(box);
    // With a half side of 0.25, the box dips 0.01 into the ground and so has contacts of its own.
    dBodySetPosition(box, 20, 0, 0.24);
    const std::vector<dBodyID> boxes = {box};

    contact_pass pass;
    begin_contact_pass(&pass);
    // The pass travels as the callback's first argument, which is how the separate calls for each
    // pair share one count per island.
    dSpaceCollide(get_fighter_space(), &pass, near_callback);
    EXPECT_TRUE(pass.bounded);
    // Exactly the bound rather than merely below it: the pile has more points to offer than it may
    // take.
    EXPECT_EQ(contact_joints_on(fighters), ISLAND_CONTACT_POINTS_MAX);
    const int box_points = contact_joints_on(boxes);
    EXPECT_GT(box_points, 0) << "the box's island takes its points";
    // Without this the contacts of the first run would be counted again in the second.
    dJointGroupEmpty(get_contact_group());

    // Without a pass nothing is bounded: the pile makes many more points.
    dSpaceCollide(get_fighter_space(), nullptr, near_callback);
    EXPECT_GT(contact_joints_on(fighters), 2 * ISLAND_CONTACT_POINTS_MAX);
    // The same number as with the bound, so the crowded island took nothing away from the box.
    EXPECT_EQ(contact_joints_on(boxes), box_points);
    dJointGroupEmpty(get_contact_group());
}

TEST_F(Contacts, AJointJoinsTheIslandsOfTheBodiesItHolds) {
    // Fighter 1 piled onto the moving box, fighter 0 lying on the ground far from them.
    dBodyID box = get_env_object(1)->body;
    dBodyEnable(box);
    dBodySetPosition(box, 20, 0, 0.24);
    std::vector<dBodyID> all = {box};
    for (int b = 0; b < BODY_COUNT; ++b) {
        place(1, b, 20 + 0.01 * b, 0, 0.24);
        // Spread from x -3 to 1, far from the box at 20, so no contact links the two groups.
        place(0, b, -3 + 0.2 * b, 0, 0);
        all.push_back(body(0, b));
        all.push_back(body(1, b));
    }
    // Each call starts a new pass and empties its contacts, so the two results are independent and
    // a joint made in between is taken into account.
    auto points = [&all] {
        contact_pass pass;
        begin_contact_pass(&pass);
        dSpaceCollide(get_fighter_space(), &pass, near_callback);
        int made = contact_joints_on(all);
        dJointGroupEmpty(get_contact_group());
        return made;
    };
    // More than one island's bound can only be reached if the groups are counted apart.
    EXPECT_GT(points(), ISLAND_CONTACT_POINTS_MAX) << "two islands, each with its points";
    // Fighter 0's hand holds the box (as a grip does, by a hinge): one island.
    dJointID grip = dJointCreateHinge(get_world(), nullptr);
    // Hand and box are far apart, which is fine because no step runs: islands follow joints, not
    // distance.
    dJointAttach(grip, body(0, L_HAND), box);
    EXPECT_EQ(points(), ISLAND_CONTACT_POINTS_MAX);
    dJointDestroy(grip);
}

TEST_F(Contacts, TheGhostPreviewTakesNoRecords) {
    get_game_state()->ghost_mode = GHOST_ONE;
    EXPECT_EQ(collide_pair("two fighters"), 0);
}

// Every body of the world that can move: the built slots, both object sets, the drops.
std::vector<dBodyID> world_bodies() {
    std::vector<dBodyID> bodies;
    for (int s = 0; s < get_slots_built(); ++s)
        for (dBodyID b : get_player(s)->bodies) bodies.push_back(b);
    for (int i = 0; i < ENV_OBJECT_COUNT; ++i) {
        // An object without a body, such as the static box, is skipped; a null here would break
        // every caller that reads positions.
        if (get_env_object(i)->body) bodies.push_back(get_env_object(i)->body);
        if (get_env_object_copy(i)->body) bodies.push_back(get_env_object_copy(i)->body);
    }
    for (int i = 0; i < BLOOD_DROP_COUNT; ++i) bodies.push_back(get_blood_drop(i)->body);
    return bodies;
}

// The first body whose state is not finite or lies beyond the world's bounds, or null.
dBodyID body_out_of_bounds() {
    for (dBodyID b : world_bodies()) {
        const dReal *values[4] = {dBodyGetPosition(b), dBodyGetLinearVel(b), dBodyGetAngularVel(b),
                                  dBodyGetQuaternion(b)};
        // In the same order as the values above. Each component is compared by itself, and a
        // quaternion component of a unit rotation cannot exceed 1.
        const double limits[4] = {WORLD_EXTENT, SPEED_LIMIT, SPIN_LIMIT, 1};
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < (k == 3 ? 4 : 3); ++i)
                if (!(std::fabs(values[k][i]) <= limits[k] + 1e-9)) return b;
    }
    return nullptr;
}

// A copy of a body's state, needed because ODE hands out pointers to live data that the next step
// overwrites.
struct body_pose {
    dReal position[3], quaternion[4], linear[3];
};

body_pose pose_of(dBodyID b) {
    body_pose p;
    std::memcpy(p.position, dBodyGetPosition(b), sizeof p.position);
    std::memcpy(p.quaternion, dBodyGetQuaternion(b), sizeof p.quaternion);
    std::memcpy(p.linear, dBodyGetLinearVel(b), sizeof p.linear);
    return p;
}

// Guards against a check that is too strict: step_world returns 0 when it keeps a step, and an
// ordinary fall must be kept on every frame.
TEST_F(Contacts, SaneFramesAreNeverUndone) {
    // The fighters go limp, fall onto each other and the ground.
    for (int f = 0; f < FIGHTER_COUNT; ++f)
        for (dJointID hinge : get_player(f)->hinges) dJointSetHingeParam(hinge, dParamFMax, 0);
    for (int frame = 0; frame < 300; ++frame) {
        clamp_velocities();
        ASSERT_EQ(step_world(get_fighter_space()), 0) << "frame " << frame;
        clear_contact_records();
    }
}

TEST_F(Contacts, AStepThatBlowsUpIsUndone) {
    overlap_fighters();
    std::vector<dBodyID> bodies = world_bodies();
    dBodyID far = get_env_object(1)->body; // the moving box, away from the fighters
    // Gives an uninvolved body a known speed, to tell an undone step from one that simply stops
    // everything.
    dBodySetLinearVel(far, 1, 2, 3);
    std::vector<body_pose> before;
    for (dBodyID b : bodies) before.push_back(pose_of(b));
    // Large enough to throw the body beyond the world's limits within one step.
    dBodyAddForce(body(0, 0), 0, 1e30, 0);
    EXPECT_EQ(step_world(get_fighter_space()), 1);
    for (size_t i = 0; i < bodies.size(); ++i) {
        body_pose now = pose_of(bodies[i]);
        // Compared byte for byte: the old pose must be put back exactly, not approximately.
        EXPECT_EQ(std::memcmp(now.position, before[i].position, sizeof now.position), 0) << i;
        EXPECT_EQ(std::memcmp(now.quaternion, before[i].quaternion, sizeof now.quaternion), 0) << i;
    }
    const dReal *v = dBodyGetLinearVel(far);
    // Exact equality also means that whatever the undone step did to this speed is gone.
    EXPECT_EQ(v[0], 1) << "a body that stayed within keeps its speed";
    EXPECT_EQ(v[2], 3);
    const dReal *blown = dBodyGetLinearVel(body(0, 0));
    EXPECT_EQ(blown[1], 0) << "the body that left comes to rest";
    EXPECT_EQ(get_contact_record_count(), 0) << "the undone step scores nothing";
    for (const joint_feedback &f : get_player(0)->feedback) EXPECT_EQ(f.f1[1], 0);
    // The huge force must not survive the undone step, or this one would blow up as well.
    EXPECT_EQ(step_world(get_fighter_space()), 0) << "the next step runs";
}

TEST_F(Contacts, ForcesAndStatesThatCannotBeSteppedAreBounded) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN and both infinities are spread over force, torque, position, speed and gravity, so each
    // kind of input has to be bounded, not just the result.
    dBodySetForce(body(0, 3), nan, inf, -inf);
    dBodySetTorque(body(1, 3), inf, 0, nan);
    dBodySetPosition(body(1, 7), nan, 1e300, 0);
    dBodySetLinearVel(body(0, 9), inf, 0, 0);
    dWorldSetGravity(get_world(), 0, nan, -inf);
    for (int frame = 0; frame < 20; ++frame) {
        clamp_velocities();
        // The return value is ignored, since a step may be undone here; what counts is that every
        // body is within bounds after each frame.
        step_world(get_fighter_space());
        clear_contact_records();
        ASSERT_EQ(body_out_of_bounds(), nullptr) << "frame " << frame;
    }
    dVector3 g;
    dWorldGetGravity(get_world(), g);
    // NaN has no direction to keep and becomes 0, while an infinity is cut to the limit with its
    // sign kept.
    EXPECT_EQ(g[1], 0);
    EXPECT_EQ(g[2], -FORCE_LIMIT);
}

// A match on a mod that pushes with forces no body can take.
class HostileMod : public testing::Test {
  protected:
    // The test builds its world through headless_start, so the fixture only has to take it down.
    void TearDown() override { destroy_world(); }
};

TEST_F(HostileMod, TheMatchPlaysOnWithinTheWorld) {
    std::filesystem::create_directories("data/mod");
    // 3e38 lies just under the largest float, about 3.4e38, so it can be read as a finite number
    // while its square cannot be held in a float.
    write_file("data/mod/hostile.mkm", "body head\n"
                                       "force 1e30 -1e30 1e30\n"
                                       "body chest\n"
                                       "thrust 1 0 1e30 -1e30\n"
                                       "body l_hand\n"
                                       "thrust 3 3e38 3e38 3e38\n"
                                       "env_obj 1\n"
                                       "shape box\n"
                                       "pos 1 0 0.5\n"
                                       "sides 0.5 0.5 0.5\n"
                                       "mass 0.001\n"
                                       "thrust 2 1e30 1e30 1e30\n"
                                       "force 0 0 1e30\n");
    game_rules rules{};
    rules_set_defaults(0, &rules);
    // The rules carry the bare file name; the file itself was written under data/mod.
    std::strcpy(rules.mod, "hostile.mkm");
    rules.matchframes = 200;
    rules.gravity[2] = 1e30f;
    ASSERT_EQ(headless_start(&rules), 0);
    // The mod text numbers objects from 1, so env_obj 1 is index 0 here.
    ASSERT_NE(get_env_object(0)->body, nullptr);
    // Compared with the float nearest to 1e30, because that differs from the double 1e30 and an
    // exact comparison would otherwise fail.
    ASSERT_EQ(dBodyGetForce(get_player(0)->bodies[0])[2], static_cast<float>(1e30))
        << "the mod's force is set";
    headless_result result = headless_play(headless_script(12, 20), true);
    EXPECT_GT(result.frames_played, 100);
    for (const headless_frame &frame : result.frames)
        for (int f = 0; f < FIGHTER_COUNT; ++f)
            for (const headless_body &b : frame.bodies[f])
                for (int k = 0; k < 3; ++k) {
                    ASSERT_LE(std::fabs(b.position[k]), WORLD_EXTENT) << "frame " << frame.frame;
                    ASSERT_TRUE(std::isfinite(b.quaternion[k])) << "frame " << frame.frame;
                }
    // The loop above covers the fighters' recorded poses; this adds speeds and spins at the end of
    // the match, for objects and drops as well.
    EXPECT_EQ(body_out_of_bounds(), nullptr);
    for (int f = 0; f < FIGHTER_COUNT; ++f) {
        // A NaN or infinity from one contact would stay in these running totals, so finite values
        // show that none got into the scoring.
        EXPECT_TRUE(std::isfinite(result.injury[f]));
        EXPECT_TRUE(std::isfinite(result.points[f]));
    }
}

} // namespace
