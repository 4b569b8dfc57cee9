/*
 * Checks how hands take hold of bodies and objects in an ODE world, how they let go, and how a
 * fighter's grips reach its ghost. A request made through set_grip or toggle_grip resizes the hand
 * at once but becomes its state only when apply_queued_joint_states runs, which is also when an
 * opened hand drops its hinge. grip_on_contact makes that hinge, stores it in grip_joints, and
 * answers 1 when the contact is to be ignored and 0 when it is kept. For a ghost the same grips
 * are rebuilt on the ghosts' bodies and the objects' copies, after the poses have been copied.
 */
#include "core/content/default_fighter.h"
#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/sim/contacts.h"
#include "core/sim/ghost_copy.h"
#include "core/sim/grips.h"
#include "core/sim/joint_breaks.h"
#include "core/sim/joint_motors.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Holds the argument of each ghost restart asked for. It is a global because the seam takes a
// plain function pointer, which cannot carry a test object along.
std::vector<int> ghost_restarts;

void record_ghost_restart(int reset_path) {
    ghost_restarts.push_back(reset_path);
}

// Both pointers look at the left hand's row but are compared with right hands too, so the two
// hands' rows must have equal sizes.
const float *hand_sides = default_body_table[L_HAND].sides;
const float *hand_alt_sides = default_body_table[L_HAND].alt_sides;

// A world of two fighters and two objects (a moving box and a box that cannot be gripped),
// waiting for input.
class Grips : public testing::Test {
  protected:
    void SetUp() override {
        init_world();
        rules_set_defaults(0, get_live_rules());
        get_play_context()->replay_mode = REPLAY_OFF;
        // A copy, so that the boxes are not added to the default mod itself.
        mod_definition def = *get_default_mod();
        add_box(&def, 0, 0);
        add_box(&def, 1, 0x10);
        ASSERT_EQ(create_world(&def), 0);
        ghost_restarts.clear();
        // The braces zero the seam, so the hooks not set here are null and not stray pointers.
        core_ghost_seam ghost{};
        ghost.ghost_restart = record_ghost_restart;
        set_core_ghost(&ghost);
    }
    void TearDown() override { destroy_world(); }

    static void add_box(mod_definition *def, int i, int flag) {
        env_object_def &o = def->env_objects[i];
        o.defined = 1;
        o.flag = flag;
        o.shape = SHAPE_BOX;
        // Box 0 is centred at x = 3 and box 1 at x = 4, the points that several tests pass as the
        // contact.
        o.pos[0] = 3 + i;
        o.pos[1] = 1;
        o.pos[2] = 1;
        o.sides[0] = o.sides[1] = o.sides[2] = 0.5;
        o.mass = 1;
        o.visible = 1;
    }

    static void expect_hand_size(int slot, int hand, const float *sides) {
        dVector3 lengths;
        dGeomBoxGetLengths(get_player(slot)->body_geoms[hand], lengths);
        // The table holds floats, and a float widens to double without loss, so the geom's lengths
        // can be expected to match closely.
        EXPECT_DOUBLE_EQ(lengths[0], sides[0]);
        EXPECT_DOUBLE_EQ(lengths[1], sides[1]);
        EXPECT_DOUBLE_EQ(lengths[2], sides[2]);
    }
};

TEST_F(Grips, AHandGripsTheOtherFightersBody) {
    player_slot *p = get_player(0), *o = get_player(1);
    dReal contact[3] = {1, 0, 2};
    // The arguments are the gripping slot, the other slot (or -1 for an object), the hand, the
    // body or object index, and the contact point.
    ASSERT_EQ(grip_on_contact(0, 1, L_HAND, 3, contact), 0); // the contact is kept
    dJointID grip = p->grip_joints[L_HAND];
    ASSERT_NE(grip, nullptr);
    EXPECT_EQ(dJointGetType(grip), dJointTypeHinge);
    EXPECT_EQ(dJointGetBody(grip, 0), p->bodies[L_HAND]);
    EXPECT_EQ(dJointGetBody(grip, 1), o->bodies[3]);
    // This field names a gripped object only, so it stays -1 while the hand holds a fighter's
    // body; the hinge itself shows that the hand is full.
    EXPECT_EQ(p->grip_targets[L_HAND], -1);
    // A hinge motor with a target speed of 0 resists turning with a torque of up to 100, so the
    // grip is stiff but not locked.
    EXPECT_EQ(dJointGetHingeParam(grip, dParamFMax), 100);
    EXPECT_EQ(dJointGetHingeParam(grip, dParamVel), 0);
    EXPECT_EQ(dJointGetFeedback(grip), &p->grip_feedback[L_HAND]);
    // Anchored between the two bodies.
    dVector3 anchor;
    dJointGetHingeAnchor(grip, anchor);
    const dReal *a = dBodyGetPosition(p->bodies[L_HAND]), *b = dBodyGetPosition(o->bodies[3]);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(anchor[i], (a[i] + b[i]) / 2, 1e-9);

    // Holding already: the next contacts make nothing new and are kept.
    EXPECT_EQ(grip_on_contact(0, 1, L_HAND, 5, contact), 0);
    EXPECT_EQ(grip_on_contact(0, -1, L_HAND, 0, contact), 0);
    EXPECT_EQ(p->grip_joints[L_HAND], grip);

    // The grip holds: the two bodies now move together.
    EXPECT_EQ(dAreConnected(p->bodies[L_HAND], o->bodies[3]), 1);
}

TEST_F(Grips, AHandGripsAnObjectAtTheContact) {
    player_slot *p = get_player(1);
    const env_object *box = get_env_object(0);
    ASSERT_NE(box->body, nullptr);
    dReal contact[3] = {2.9, 1.1, 1.2};
    // Unlike a grip on a body, this one is anchored at the contact point and makes the contact
    // ignored, so the hand is not pushed off the object it holds.
    ASSERT_EQ(grip_on_contact(1, -1, R_HAND, 0, contact), 1); // the contact is ignored
    dJointID grip = p->grip_joints[R_HAND];
    ASSERT_NE(grip, nullptr);
    EXPECT_EQ(dJointGetBody(grip, 0), p->bodies[R_HAND]);
    EXPECT_EQ(dJointGetBody(grip, 1), box->body);
    EXPECT_EQ(p->grip_targets[R_HAND], 0);
    EXPECT_EQ(dJointGetHingeParam(grip, dParamFMax), 100);
    dVector3 anchor, axis;
    dJointGetHingeAnchor(grip, anchor);
    dJointGetHingeAxis(grip, axis);
    // ODE stores a rotation as three rows of four, so r[0] to r[2] are the first row of the
    // matrix, and that row is the axis expected.
    const dReal *r = dBodyGetRotation(p->bodies[R_HAND]);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(anchor[i], contact[i], 1e-9);
        EXPECT_NEAR(axis[i], r[i], 1e-9);
    }
    // The gripped object's contacts with that hand stay ignored; another object's are kept.
    EXPECT_EQ(grip_on_contact(1, -1, R_HAND, 0, contact), 1);
    EXPECT_EQ(grip_on_contact(1, -1, R_HAND, 1, contact), 0);
    EXPECT_EQ(p->grip_joints[R_HAND], grip);
}

TEST_F(Grips, WhileTheGhostPreviewRunsTheGhostSetsObjectIsGripped) {
    // Set directly, without starting a preview: the mode alone decides that slot 2 gets the copy
    // of object 0.
    get_game_state()->ghost_mode = GHOST_ONE;
    dReal contact[3] = {3, 1, 1};
    ASSERT_EQ(grip_on_contact(2, -1, L_HAND, 0, contact), 1);
    EXPECT_EQ(dJointGetBody(get_player(2)->grip_joints[L_HAND], 1), get_env_object_copy(0)->body);
}

TEST_F(Grips, NoGripWhereTheRowsForbidIt) {
    dReal contact[3] = {4, 1, 1};
    player_slot *p = get_player(0);
    // The object's row flag 0x10.
    EXPECT_EQ(grip_on_contact(0, -1, L_HAND, 1, contact), 0);
    EXPECT_EQ(p->grip_joints[L_HAND], nullptr);
    // Bad indices: not a hand, a body or object out of range, a slot not built, the same body.
    EXPECT_EQ(grip_on_contact(0, 1, 10, 0, contact), 0);
    EXPECT_EQ(grip_on_contact(0, 1, L_HAND, 21, contact), 0);
    EXPECT_EQ(grip_on_contact(0, 1, L_HAND, -1, contact), 0);
    EXPECT_EQ(grip_on_contact(0, -1, L_HAND, 16, contact), 0);
    EXPECT_EQ(grip_on_contact(0, -1, L_HAND, 5, contact), 0); // no such object
    EXPECT_EQ(grip_on_contact(0, 4, L_HAND, 0, contact), 0);
    // ODE does not allow a joint to have the same body on both sides, so this has to be refused
    // before a hinge is attached.
    EXPECT_EQ(grip_on_contact(0, 0, L_HAND, L_HAND, contact), 0);
    EXPECT_EQ(p->grip_joints[L_HAND], nullptr);
}

TEST_F(Grips, AFighterBodyWithRowFlag0x10CannotBeGripped) {
    // Sized to take the whole default table, which std::copy copies by the table's own extent.
    // Only fighter 1 gets the changed rows.
    body_def bodies[BODY_COUNT + 1];
    std::copy(std::begin(default_body_table), std::end(default_body_table), bodies);
    bodies[2].flag = 0x10;
    mod_definition def = *get_mod_tables();
    def.body_defs[1] = bodies;
    ASSERT_EQ(create_world(&def), 0);
    dReal contact[3] = {1, 0, 2};
    EXPECT_EQ(grip_on_contact(0, 1, R_HAND, 2, contact), 0);
    EXPECT_EQ(get_player(0)->grip_joints[R_HAND], nullptr);
    // A refused grip and a successful grip on a body both return 0, so only the joint tells them
    // apart. Body 3, whose row is unchanged, shows that the flag works per body.
    EXPECT_EQ(grip_on_contact(0, 1, R_HAND, 3, contact), 0);
    EXPECT_NE(get_player(0)->grip_joints[R_HAND], nullptr);
}

TEST_F(Grips, OpeningTheHandLetsGoAtTheNextFrame) {
    player_slot *p = get_player(0);
    ASSERT_EQ(set_grip(0, L_HAND, GRIP_CLOSED), 0);
    expect_hand_size(0, L_HAND, hand_alt_sides);
    // Without this the closing would remain a request and grip_state_left would not change.
    apply_queued_joint_states();
    EXPECT_EQ(p->grip_state_left, GRIP_CLOSED);
    dReal contact[3] = {3, 1, 1};
    ASSERT_EQ(grip_on_contact(0, -1, L_HAND, 0, contact), 1);
    ASSERT_NE(p->grip_joints[L_HAND], nullptr);

    // Opening works in two stages: the size changes here, while the hinge stays until the queued
    // states are applied. Applying them also clears the request to GRIP_NONE, so it is not acted
    // on twice.
    ASSERT_EQ(set_grip(0, L_HAND, GRIP_OPEN), 0);
    expect_hand_size(0, L_HAND, hand_sides);
    EXPECT_NE(p->grip_joints[L_HAND], nullptr); // still holding until the frame
    EXPECT_EQ(dAreConnected(p->bodies[L_HAND], get_env_object(0)->body), 1);
    apply_queued_joint_states();
    EXPECT_EQ(p->grip_joints[L_HAND], nullptr);
    EXPECT_EQ(p->grip_state_left, GRIP_OPEN);
    EXPECT_EQ(p->grip_request_left, GRIP_NONE);
    EXPECT_EQ(dAreConnected(p->bodies[L_HAND], get_env_object(0)->body), 0);
}

TEST_F(Grips, SetGripRefusesBadIndicesAndValues) {
    // Only the first entry names the tuple type; the others are braced lists that take theirs from
    // it. The rows try wrong bodies, slots on either side of 0 to 3, and values that are no grip
    // state.
    for (auto [slot, hand, value] : {std::tuple{0, 10, 1},
                                     {0, 13, 1},
                                     {0, -1, 1},
                                     {-1, 12, 1},
                                     {4, 12, 1},
                                     {0, 12, 3},
                                     {0, 12, -1}}) {
        EXPECT_EQ(set_grip(slot, hand, value), 1) << slot << " " << hand << " " << value;
    }
    EXPECT_EQ(get_player(0)->grip_request_left, GRIP_NONE);
    expect_hand_size(0, L_HAND, hand_sides);
}

TEST_F(Grips, HandsAreSizedByRequestBeforeState) {
    player_slot *p = get_player(1);
    struct {
        int request, state;
        const float *sides;
    } cases[] = {
        {GRIP_NONE, GRIP_CLOSED, hand_alt_sides}, {GRIP_NONE, GRIP_OPEN, hand_sides},
        {GRIP_NONE, GRIP_NONE, hand_sides},       {GRIP_OPEN, GRIP_CLOSED, hand_sides},
        {GRIP_CLOSED, GRIP_OPEN, hand_alt_sides},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.request << " " << c.state);
        // The fields are written directly because set_grip would resize the hand by itself. A
        // request other than GRIP_NONE wins: open requested over closed gives the normal sides,
        // while no request over closed gives the alternate ones.
        p->grip_request_right = c.request;
        p->grip_state_right = c.state;
        apply_grips();
        expect_hand_size(1, R_HAND, c.sides);
    }
}

TEST_F(Grips, ClickingAHandTogglesItOnlyWhenTheMatchIsNotRunning) {
    game_state *g = get_game_state();
    player_slot *p = get_player(0);
    // With the match running the toggle answers 1, changes nothing and asks for no ghost restart.
    g->waiting_for_input = 0;
    EXPECT_EQ(toggle_grip(0, R_HAND), 1);
    EXPECT_EQ(p->grip_request_right, GRIP_NONE);
    EXPECT_TRUE(ghost_restarts.empty());

    g->waiting_for_input = 1;
    EXPECT_EQ(toggle_grip(0, R_HAND), 0);
    EXPECT_EQ(p->grip_request_right, GRIP_CLOSED);
    expect_hand_size(0, R_HAND, hand_alt_sides);
    // The second click goes from closed to open, not back to GRIP_NONE. Each successful click asks
    // for one restart with the path dropped, hence the two ones in the list.
    EXPECT_EQ(toggle_grip(0, R_HAND), 0);
    EXPECT_EQ(p->grip_request_right, GRIP_OPEN);
    expect_hand_size(0, R_HAND, hand_sides);
    EXPECT_EQ(ghost_restarts, (std::vector<int>{1, 1}));

    g->waiting_for_input = 0;
    // The end of the match permits the toggle even though no input is awaited; the call after it
    // fails because of the body index alone.
    g->game_over = 1;
    EXPECT_EQ(toggle_grip(0, R_HAND), 0);
    EXPECT_EQ(toggle_grip(0, 11 + 2), 1);
}

TEST_F(Grips, ResizeTakesTheRowsSizesForEveryShape) {
    body_def bodies[BODY_COUNT + 1];
    std::copy(std::begin(default_body_table), std::end(default_body_table), bodies);
    bodies[0].alt_sides[0] = 0.3f;  // head: a sphere
    bodies[15].alt_sides[0] = 0.2f; // r_thigh: a capsule
    bodies[15].alt_sides[1] = 0.5f;
    mod_definition def = *get_mod_tables();
    def.body_defs[0] = bodies;
    ASSERT_EQ(create_world(&def), 0);
    player_slot *p = get_player(0);

    // The last argument picks the alternate sides with 1 and the normal ones with 0. A sphere
    // takes its radius from the first side; a capsule takes its radius from the first and its
    // length from the second.
    ASSERT_EQ(resize_body_geom(0, 0, 1), 0);
    // The sizes come from floats: 0.3f is about 1.2e-8 away from 0.3, which the tolerance of 1e-7
    // covers.
    EXPECT_NEAR(dGeomSphereGetRadius(p->body_geoms[0]), 0.3, 1e-7);
    ASSERT_EQ(resize_body_geom(0, 15, 1), 0);
    dReal radius, length;
    dGeomCapsuleGetParams(p->body_geoms[15], &radius, &length);
    EXPECT_NEAR(radius, 0.2, 1e-7);
    EXPECT_NEAR(length, 0.5, 1e-7);
    ASSERT_EQ(resize_body_geom(0, 15, 0), 0);
    dGeomCapsuleGetParams(p->body_geoms[15], &radius, &length);
    EXPECT_NEAR(radius, 0.12, 1e-7);
    EXPECT_NEAR(length, 0.3, 1e-7);

    // Slot 1 keeps the built-in rows: a head without alternate sides keeps its size.
    EXPECT_EQ(resize_body_geom(1, 0, 1), 1);
    EXPECT_NEAR(dGeomSphereGetRadius(get_player(1)->body_geoms[0]), 0.2, 1e-7);
    for (auto [slot, body] : {std::pair{0, -1}, {0, 21}, {-1, 0}, {4, 0}})
        EXPECT_EQ(resize_body_geom(slot, body, 1), 1) << slot << " " << body;
}

TEST_F(Grips, DestroyingTheGripJointsLetsEveryHandGo) {
    dReal contact[3] = {3, 1, 1};
    // Three kinds of holder: a hand on an object, a hand on the other fighter, and that fighter's
    // hand on this one.
    grip_on_contact(0, -1, L_HAND, 0, contact);
    grip_on_contact(0, 1, R_HAND, 4, contact);
    grip_on_contact(1, 0, L_HAND, 4, contact);
    destroy_grip_joints();
    for (int s = 0; s < 2; ++s)
        for (int b = 0; b < BODY_COUNT; ++b) EXPECT_EQ(get_player(s)->grip_joints[b], nullptr);
    // Shows that the hinge has left the simulation, not just that the pointer was cleared.
    EXPECT_EQ(dAreConnected(get_player(0)->bodies[R_HAND], get_player(1)->bodies[4]), 0);
}

TEST_F(Grips, TheGhostTakesTheFightersBodiesJointsAndGrips) {
    player_slot *f = get_player(0), *g = get_player(2);
    dBodySetPosition(f->bodies[3], 1.5, 0.5, 1.5);
    dBodySetLinearVel(f->bodies[3], 1, 2, 3);
    dBodySetAngularVel(f->bodies[3], -1, 0, 4);
    dBodySetForce(f->bodies[3], 0, 0, 9);
    dMatrix3 turned;
    dRFromAxisAndAngle(turned, 0, 0, 1, 0.7);
    dBodySetRotation(f->bodies[3], turned);
    break_joint(0, 10, BREAK_DISMEMBER); // switches the motors off
    break_joint(0, 6, BREAK_FRACTURE);
    // Has to follow the dismemberment, which would otherwise switch this motor off again and leave
    // nothing to compare on the ghost.
    apply_joint_motor(0, 2, MOTOR_FWD);
    queue_joint_state(0, 4, MOTOR_HOLD);
    // A marker value, so that the copied feedback can be recognised on the ghost.
    f->feedback[5].f1[1] = 42;
    f->grip_state_left = GRIP_CLOSED;
    dReal contact[3] = {3, 1, 1.2};
    ASSERT_EQ(grip_on_contact(0, -1, L_HAND, 0, contact), 1);
    ASSERT_EQ(grip_on_contact(0, 1, R_HAND, 4, contact), 0);

    // The pose goes first: ODE turns a hinge's anchor and axis into body coordinates when they are
    // set, so a grip made before the bodies moved would end up in the wrong place.
    ASSERT_EQ(copy_player_to_ghost(0, 2), 0);
    ASSERT_EQ(copy_grips_to_ghost(0, 2), 0);
    for (int b = 0; b < BODY_COUNT; ++b) {
        SCOPED_TRACE(b);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(dBodyGetPosition(g->bodies[b])[i], dBodyGetPosition(f->bodies[b])[i]);
            EXPECT_EQ(dBodyGetLinearVel(g->bodies[b])[i], dBodyGetLinearVel(f->bodies[b])[i]);
            EXPECT_EQ(dBodyGetAngularVel(g->bodies[b])[i], dBodyGetAngularVel(f->bodies[b])[i]);
            EXPECT_EQ(dBodyGetForce(g->bodies[b])[i], dBodyGetForce(f->bodies[b])[i]);
        }
        for (int i = 0; i < 12; ++i)
            EXPECT_NEAR(dBodyGetRotation(g->bodies[b])[i], dBodyGetRotation(f->bodies[b])[i],
                        1e-12);
    }
    // MOTOR_FWD drives the hinge at the negative of the table's velocity, and the ghost's own
    // hinge must have taken that over.
    EXPECT_EQ(dJointGetHingeParam(g->hinges[2], dParamVel), -default_joint_table[2].velocity);
    EXPECT_EQ(g->queued_states[4], MOTOR_HOLD);
    EXPECT_EQ(g->feedback[5].f1[1], 42);
    EXPECT_EQ(g->joints[10].broken, JOINT_DISMEMBERED);
    // A dismembered joint no longer holds any body, so its ghost hinge must be detached as well,
    // and its sphere collides with everything.
    EXPECT_EQ(dJointGetBody(g->hinges[10], 0), nullptr);
    EXPECT_EQ(dGeomGetCollideBits(g->joint_geoms[10]), COLLIDE_ALL);
    EXPECT_EQ(g->joints[6].broken, JOINT_FRACTURED);
    EXPECT_NEAR(dJointGetHingeParam(g->hinges[6], dParamLoStop), -1.5, 1e-6);
    EXPECT_EQ(g->sound_requests, 0); // copying breaks nothing anew
    // The broken states arrive without a new break: no sound is requested and nothing is left to
    // record for slot 2.
    int32_t kinds[JOINT_COUNT];
    EXPECT_EQ(take_breaks_to_record(2, kinds), 0);
    // The left hand was marked closed and has the alternate size; the right one grips too but was
    // never closed, so it keeps the normal size.
    expect_hand_size(2, L_HAND, hand_alt_sides);
    expect_hand_size(2, R_HAND, hand_sides);

    // The grips hold the ghosts' copies: the object's copy and the other fighter's ghost.
    dJointID left = g->grip_joints[L_HAND], right = g->grip_joints[R_HAND];
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(dJointGetBody(left, 0), g->bodies[L_HAND]);
    EXPECT_EQ(dJointGetBody(left, 1), get_env_object_copy(0)->body);
    EXPECT_EQ(g->grip_targets[L_HAND], 0);
    EXPECT_EQ(dJointGetBody(right, 1), get_player(3)->bodies[4]);
    EXPECT_EQ(g->grip_targets[R_HAND], -1);
    dVector3 a, b;
    dJointGetHingeAnchor(left, a);
    dJointGetHingeAnchor(f->grip_joints[L_HAND], b);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-9);
    dJointGetHingeAxis(left, a);
    dJointGetHingeAxis(f->grip_joints[L_HAND], b);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-9);
    EXPECT_EQ(dJointGetHingeParam(left, dParamFMax), 100);

    // Copying again replaces the ghost's grips.
    ASSERT_EQ(copy_grips_to_ghost(0, 2), 0);
    EXPECT_NE(g->grip_joints[L_HAND], nullptr);
    // A slot cannot be its own ghost, and slot 4 lies past the last one.
    EXPECT_EQ(copy_player_to_ghost(0, 0), 1);
    EXPECT_EQ(copy_grips_to_ghost(0, 4), 1);
}

TEST_F(Grips, GhostObjectsFollowTheFightersObjects) {
    dBodyID own = get_env_object(0)->body, copy = get_env_object_copy(0)->body;
    dBodySetPosition(own, 5, 6, 7);
    dBodySetLinearVel(own, 0, 1, 0);
    // Already of unit length, as 4 * 0.25 = 1, so ODE's normalising leaves it unchanged and the
    // copy can be compared with q itself.
    dQuaternion q = {0.5, 0.5, 0.5, 0.5};
    dBodySetQuaternion(own, q);
    copy_objects_to_ghosts();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(dBodyGetPosition(copy)[i], dBodyGetPosition(own)[i]);
        EXPECT_EQ(dBodyGetLinearVel(copy)[i], dBodyGetLinearVel(own)[i]);
    }
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(dBodyGetQuaternion(copy)[i], q[i], 1e-12);

    // The two sets are switched separately, so one can rest while the other moves; ODE does not
    // move a disabled body.
    disable_fighter_objects();
    enable_ghost_objects();
    EXPECT_FALSE(dBodyIsEnabled(own));
    EXPECT_TRUE(dBodyIsEnabled(copy));
    enable_fighter_objects();
    disable_ghost_objects();
    EXPECT_TRUE(dBodyIsEnabled(own));
    EXPECT_FALSE(dBodyIsEnabled(copy));
}

TEST_F(Grips, AClosedHandTouchingAnObjectGripsItInTheContactHandler) {
    player_slot *p = get_player(0);
    set_grip(0, L_HAND, GRIP_CLOSED);
    // Makes the closed hand a state and not just a request before the contact is handled.
    apply_queued_joint_states();
    get_game_state()->waiting_for_input = 0;
    const dReal *hand = dBodyGetPosition(p->bodies[L_HAND]);
    // The box is 0.5 on a side and its centre is put 0.3 from the hand's, so the two overlap.
    dBodySetPosition(get_env_object(0)->body, hand[0] + 0.3, hand[1], hand[2]);
    dSpaceCollide(get_fighter_space(), nullptr, near_callback);
    // Removes the contact joints, since no world step follows to use them. The grip is not in that
    // group and survives.
    dJointGroupEmpty(get_contact_group());
    ASSERT_NE(p->grip_joints[L_HAND], nullptr);
    EXPECT_EQ(p->grip_targets[L_HAND], 0);
    EXPECT_EQ(dJointGetBody(p->grip_joints[L_HAND], 1), get_env_object(0)->body);
    EXPECT_EQ(p->grip_joints[R_HAND], nullptr);

    // The rules' no-gripping flag leaves a hand that is already closed alone: it grips as
    // it does in every other player's copy of the match.
    destroy_grip_joints();
    get_live_rules()->flags = RULE_FLAG_NO_GRIPPING;
    dSpaceCollide(get_fighter_space(), nullptr, near_callback);
    dJointGroupEmpty(get_contact_group());
    EXPECT_NE(p->grip_joints[L_HAND], nullptr);
    get_live_rules()->flags = 0;
}

} // namespace
