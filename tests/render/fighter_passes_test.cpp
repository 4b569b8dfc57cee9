// The fighter passes seen through the shader path's draw list: it takes every shape with the
// colour it was drawn in, and every shadow as its occluders, so each case reads which fighter
// part was drawn, in which kind, size and colour, with no window.
#include "core/base/named_colors.h"
#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/match/ghost_preview.h"
#include "core/match/new_game.h"
#include "core/sim/ode_util.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "platform/options.h"
#include "platform/setup_settings.h"
#include "render/camera/camera.h"
#include "render/current_color.h"
#include "render/fighter_parts.h"
#include "render/fighter_passes.h"
#include "render/object_drawers.h"
#include "render/shader/draw_list.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr int CLIPPED = 256;

// A draw-list entry as the shape it was drawn as: its kind, the drawer's mode, its place, its
// size (a sphere's radius, a box's first half side, a capsule's length) and colour, and its
// rotation without the sizes the list keeps in the columns.
enum drawn_kind { DRAWN_SPHERE, DRAWN_HALF_SPHERE, DRAWN_BOX, DRAWN_CAPSULE };
struct drawn {
    int kind, mode;
    float position[3], size;
    float color[4];
    float rotation[9];
};
std::vector<drawn> shapes;
std::vector<occluder> shadows;

float column_length(const float rotation[9], int c) {
    return std::sqrt(rotation[c] * rotation[c] + rotation[3 + c] * rotation[3 + c] +
                     rotation[6 + c] * rotation[6 + c]);
}

drawn as_drawn(const draw_list_entry &e) {
    drawn d = {};
    const bool half = e.shape == ENTRY_SPHERE && (e.mode & CLIPPED);
    d.kind = half                      ? DRAWN_HALF_SPHERE
             : e.shape == ENTRY_SPHERE ? DRAWN_SPHERE
             : e.shape == ENTRY_BOX    ? DRAWN_BOX
                                       : DRAWN_CAPSULE;
    d.mode = e.mode;
    d.size = e.shape == ENTRY_BOX       ? column_length(e.rotation, 0)
             : e.shape == ENTRY_CAPSULE ? e.outer_size - e.inner_size
                                        : e.outer_size;
    for (int k = 0; k < 3; ++k) d.position[k] = e.position[k];
    for (int k = 0; k < 4; ++k) d.color[k] = e.color[k];
    for (int c = 0; c < 3; ++c) {
        const float length = column_length(e.rotation, c);
        for (int r = 0; r < 3; ++r) d.rotation[3 * r + c] = e.rotation[3 * r + c] / length;
    }
    return d;
}

// Draws on the shader path and keeps what reached its draw list, in order: the entries as
// shapes, and the occluders the shadows left.
template <typename Draw> void record(Draw draw) {
    clear_draw_list();
    draw();
    shapes.clear();
    for (int i = 0; i < draw_list_count(); ++i) shapes.push_back(as_drawn(draw_list_entries()[i]));
    shadows.assign(occluder_list(), occluder_list() + occluder_count());
}

// Which part of which fighter a shape or a shadow stands on: bodies 0..20, joints 21..40. A
// capsule's shadow lies on its axis, between the centres of its caps.
struct part_place {
    int fighter, part;
    double at[3];
    double half_axis[3]; // a capsule body's: from its centre to a cap's centre; else 0
};
std::vector<part_place> places;

void note_places() {
    places.clear();
    for (int f = 0; f < 2; ++f) {
        const player_slot *p = get_player(f);
        for (int b = 0; b < BODY_COUNT; ++b) {
            dGeomID geom = p->body_geoms[b];
            const dReal *at = dGeomGetPosition(geom);
            part_place place = {f, b, {at[0], at[1], at[2]}, {}};
            if (dGeomGetClass(geom) == dCapsuleClass) {
                dReal radius, length;
                dGeomCapsuleGetParams(geom, &radius, &length);
                const dReal *turn = dGeomGetRotation(geom);
                for (int k = 0; k < 3; ++k) place.half_axis[k] = turn[4 * k + 2] * length / 2;
            }
            places.push_back(place);
        }
        for (int j = 0; j < JOINT_COUNT; ++j) {
            dVector3 at;
            dMatrix3 turn;
            geom_world_transform(p->joint_geoms[j], at, turn);
            places.push_back({f, BODY_COUNT + j, {at[0], at[1], at[2]}, {}});
        }
    }
}

// The squared distance from a point to a part's centre, or to its axis.
double distance_sq(const part_place &p, const float at[3], bool along_axis) {
    double t = 0, axis_sq = 0;
    for (int k = 0; k < 3; ++k) {
        t += (at[k] - p.at[k]) * p.half_axis[k];
        axis_sq += p.half_axis[k] * p.half_axis[k];
    }
    t = along_axis && axis_sq > 0 ? std::fmax(-1, std::fmin(1, t / axis_sq)) : 0;
    double dd = 0;
    for (int k = 0; k < 3; ++k) {
        const double d = at[k] - (p.at[k] + t * p.half_axis[k]);
        dd += d * d;
    }
    return dd;
}

// The part whose centre is nearest; along_axis: a point on a capsule's axis counts as on it,
// unless it is another part's centre.
const part_place &place_of(const float at[3], bool along_axis = false) {
    const part_place *best = &places.front();
    double nearest = 1e9;
    for (const part_place &p : places) {
        double dd = distance_sq(p, at, false);
        if (dd < 1e-12) return p;
        if (along_axis) dd = distance_sq(p, at, true);
        if (dd < nearest) nearest = dd, best = &p;
    }
    return *best;
}

const part_place &place_of(const drawn &d) {
    return place_of(d.position);
}

// Per fighter: bodies and joints drawn, in one kind of drawing.
struct tally {
    int bodies[2], joints[2];
    bool head[2], neck[2];
};

void count_part(tally &t, const part_place &p) {
    if (p.part < BODY_COUNT) {
        ++t.bodies[p.fighter];
        t.head[p.fighter] = t.head[p.fighter] || p.part == 0;
    } else {
        ++t.joints[p.fighter];
        t.neck[p.fighter] = t.neck[p.fighter] || p.part == BODY_COUNT;
    }
}

tally count_shapes() {
    tally t = {};
    for (const drawn &d : shapes) count_part(t, place_of(d));
    return t;
}

// Each part casts its shadow once: one occluder, a capsule's two along its axis.
tally count_shadows() {
    tally t = {};
    std::vector<int> cast(places.size());
    for (const occluder &o : shadows) {
        const float at[3] = {o.x, o.y, o.z};
        const part_place &p = place_of(at, true);
        const int left = p.half_axis[0] || p.half_axis[1] || p.half_axis[2] ? 2 : 1;
        if (++cast[&p - places.data()] == left) count_part(t, p);
        EXPECT_LE(cast[&p - places.data()], left) << "part " << p.part << " shadowed twice";
    }
    return t;
}

class fighter_passes : public testing::Test {
  protected:
    void SetUp() override {
        set_shaders_active(1);
        saved_vamu = option_table[OPT_VAMU].value;
        saved_uke = option_table[OPT_UKE].value;
        saved_bruise = option_table[OPT_BRUISE].value;
        init_world();
        rules_set_defaults(0, get_freeplay_rules());
        new_game(get_freeplay_rules());
        ghost_stop(); // the fighters in play, the new match's preview stopped
        set_camera_mode(CAMERA_MODE_DEFAULT);
        note_places();
    }
    void TearDown() override {
        set_shaders_active(0);
        clear_draw_list();
        option_table[OPT_VAMU].value = saved_vamu;
        option_table[OPT_UKE].value = saved_uke;
        option_table[OPT_BRUISE].value = saved_bruise;
        set_camera_mode(CAMERA_MODE_DEFAULT);
        reset_game_state();
        for (int f = 0; f < 4; ++f) get_player(f)->customs = player_customs{};
        destroy_world();
    }
    int saved_vamu = 1, saved_uke = 1, saved_bruise = 1;
};

void expect_rgb(const float *color, const float rgb[3], const char *what) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(color[k], rgb[k], 1e-5) << what << " " << k;
}

void set_motor(int slot, int joint, double velocity, double force) {
    dJointID hinge = get_player(slot)->hinges[joint];
    dJointSetHingeParam(hinge, dParamVel, velocity);
    dJointSetHingeParam(hinge, dParamFMax, force);
}

} // namespace

TEST_F(fighter_passes, HiddenFightersAndTheFirstPersonViewLeaveOutTheirParts) {
    struct visibility_case {
        const char *what;
        int vamu, uke, fighter0_disabled, camera;
        int bodies[2], joints[2], body_shadows[2], joint_shadows[2];
        bool head0, neck0;
    } cases[] = {
        {"both shown",
         1,
         1,
         0,
         CAMERA_MODE_DEFAULT,
         {21, 21},
         {20, 20},
         {21, 21},
         {20, 20},
         true,
         true},
        // Fighter 0 hidden keeps its bodies while it takes part; any hidden fighter keeps its
        // joint shadows while its slot is enabled.
        {"vamu off",
         0,
         1,
         0,
         CAMERA_MODE_DEFAULT,
         {21, 21},
         {0, 20},
         {21, 21},
         {20, 20},
         true,
         false},
        {"vamu off, disabled",
         0,
         1,
         1,
         CAMERA_MODE_DEFAULT,
         {0, 21},
         {0, 20},
         {0, 21},
         {0, 20},
         false,
         false},
        {"uke off", 1, 0, 0, CAMERA_MODE_DEFAULT, {21, 0}, {20, 0}, {21, 0}, {20, 20}, true, true},
        // Seen from fighter 0's head: its head and neck are gone, in the shadows too.
        {"camera 1",
         1,
         1,
         0,
         CAMERA_MODE_FIGHTER_0,
         {20, 21},
         {19, 20},
         {20, 21},
         {19, 20},
         false,
         false},
        {"camera 2",
         1,
         1,
         0,
         CAMERA_MODE_FIGHTER_1,
         {21, 20},
         {20, 19},
         {21, 20},
         {20, 19},
         true,
         true},
    };
    for (const visibility_case &c : cases) {
        option_table[OPT_VAMU].value = c.vamu;
        option_table[OPT_UKE].value = c.uke;
        get_player(0)->disabled = c.fighter0_disabled;
        set_camera_mode(c.camera);
        record([] {
            draw_fighter_shadows(get_game_state());
            draw_fighters(get_game_state());
        });
        const tally solid = count_shapes(), shadow = count_shadows();
        for (int f = 0; f < 2; ++f) {
            EXPECT_EQ(solid.bodies[f], c.bodies[f]) << c.what << " fighter " << f;
            EXPECT_EQ(solid.joints[f], c.joints[f]) << c.what << " fighter " << f;
            EXPECT_EQ(shadow.bodies[f], c.body_shadows[f]) << c.what << " fighter " << f;
            EXPECT_EQ(shadow.joints[f], c.joint_shadows[f]) << c.what << " fighter " << f;
        }
        EXPECT_EQ(solid.head[0], c.head0) << c.what;
        EXPECT_EQ(solid.neck[0], c.neck0) << c.what;
        EXPECT_EQ(shadow.head[0], c.head0 || (c.vamu == 0 && !c.fighter0_disabled)) << c.what;
    }
    get_player(0)->disabled = 0;
}

TEST_F(fighter_passes, AJointShowsItsQueuedStateOrElseItsMotors) {
    const int joint = 4; // r_pecs, radius 0.18
    const float r = 0.18f;
    struct state_case {
        const char *what;
        int queued;
        double velocity, force;
        int first_kind, first_mode;
        float first_radius;
        int first_color;
        int halves; // 2: a second, inner half sphere in the relax colour
    } cases[] = {
        {"motor forward", MOTOR_NONE, -3, 5, DRAWN_HALF_SPHERE, CAP_CLOSED | CLIPPED | 1, r,
         COLOR_HOLD, 2},
        {"motor back", MOTOR_NONE, 3, 5, DRAWN_HALF_SPHERE, CAP_CLOSED | CLIPPED | 1, r, COLOR_HOLD,
         2},
        {"motor hold", MOTOR_NONE, 0, 5, DRAWN_SPHERE, DRAW_PLAIN, r, COLOR_HOLD, 1},
        {"motor relax", MOTOR_NONE, 0, 0, DRAWN_SPHERE, DRAW_PLAIN, 0.9f * r, COLOR_RELAX, 1},
        // A queued state wins over the motor's.
        {"queued hold", MOTOR_HOLD, 0, 0, DRAWN_SPHERE, DRAW_PLAIN, r, COLOR_HOLD, 1},
        {"queued relax", MOTOR_RELAX, -3, 5, DRAWN_SPHERE, DRAW_PLAIN, 0.9f * r, COLOR_RELAX, 1},
        {"queued beyond relax", 7, 0, 5, DRAWN_SPHERE, DRAW_PLAIN, 0.9f * r, COLOR_RELAX, 1},
    };
    get_play_context()->selected_joint = -1;
    for (const state_case &c : cases) {
        get_player(0)->queued_states[joint] = c.queued;
        set_motor(0, joint, c.velocity, c.force);
        record([] { draw_fighter_joints_states(get_game_state(), 0, 0, DRAW_PLAIN, 1); });
        ASSERT_EQ(shapes.size(), size_t(JOINT_COUNT - 1 + c.halves)) << c.what;
        const drawn &first = shapes[joint];
        EXPECT_EQ(first.kind, c.first_kind) << c.what;
        EXPECT_EQ(first.mode, c.first_mode) << c.what;
        EXPECT_NEAR(first.size, c.first_radius, 1e-6) << c.what;
        expect_rgb(first.color, get_color(c.first_color), c.what);
        if (c.halves == 2) {
            const drawn &inner = shapes[joint + 1];
            EXPECT_EQ(inner.mode, CAP_OPEN | CLIPPED | 1) << c.what;
            EXPECT_NEAR(inner.size, 0.8f * r, 1e-6) << c.what;
            expect_rgb(inner.color, get_color(COLOR_RELAX), c.what);
        }
    }
    // The selected joint of the selected fighter is mostly white.
    get_play_context()->selected_fighter = 0;
    get_play_context()->selected_joint = joint;
    record([] { draw_fighter_joints_states(get_game_state(), 0, 0, DRAW_PLAIN, 1); });
    const float *relax = get_color(COLOR_RELAX);
    const float lit[3] = {0.7f + 0.3f * relax[0], 0.7f + 0.3f * relax[1], 0.7f + 0.3f * relax[2]};
    expect_rgb(shapes[joint].color, lit, "selected");
    get_player(0)->queued_states[joint] = MOTOR_NONE;
}

TEST_F(fighter_passes, OnlineAPlayerSeesOnlyHisOwnJointStatesAndASpectatorSeesAll) {
    for (int f = 0; f < 2; ++f)
        for (int j = 0; j < JOINT_COUNT; ++j) set_motor(f, j, 0, 0); // relaxed
    play_context *context = get_play_context();
    context->selected_joint = -1; // no highlight
    context->multiplayer = 1;
    context->committed_fighter_count = 2;
    get_bout(0)->client_id = 40;
    get_bout(1)->client_id = 41;
    struct seat_case {
        const char *what;
        int own_id;
        bool states[2];
    } cases[] = {
        {"fighter 0's player", 40, {true, false}},
        {"fighter 1's player", 41, {false, true}},
        {"a spectator", 99, {true, true}},
    };
    for (const seat_case &c : cases) {
        context->own_client_id = c.own_id;
        record([] { draw_fighters(get_game_state()); });
        int relaxed[2] = {0, 0}, plain[2] = {0, 0};
        for (const drawn &d : shapes) {
            // The joints: spheres smaller than a head.
            if (d.kind != DRAWN_SPHERE || !(d.size < 0.19f)) continue;
            const part_place &p = place_of(d);
            const float *relax = get_color(COLOR_RELAX);
            if (std::fabs(d.color[0] - relax[0]) < 1e-5 && std::fabs(d.color[1] - relax[1]) < 1e-5)
                ++relaxed[p.fighter];
            else if (d.color[0] == 1 && d.color[1] == 1 && d.color[2] == 1)
                ++plain[p.fighter]; // the replay colour's default, white
        }
        for (int f = 0; f < 2; ++f) {
            EXPECT_EQ(relaxed[f], c.states[f] ? JOINT_COUNT : 0) << c.what << " fighter " << f;
            EXPECT_EQ(plain[f], c.states[f] ? 0 : JOINT_COUNT) << c.what << " fighter " << f;
        }
    }
    clear_bout_list();
}

TEST_F(fighter_passes, BrokenJointsBleedInTheirBloodColourOrRed) {
    player_slot *p = get_player(0);
    struct broken_case {
        const char *what;
        broken_state broken;
        int blood;
        int color;
    } cases[] = {
        {"dismembered", JOINT_DISMEMBERED, 0, COLOR_RED},
        {"dismembered, own blood", JOINT_DISMEMBERED, COLOR_YELLOW, COLOR_YELLOW},
        {"fractured", JOINT_FRACTURED, COLOR_YELLOW, COLOR_FRACTURE},
    };
    const int joint = 9;
    for (const broken_case &c : cases) {
        p->joints[joint].broken = c.broken;
        p->customs.blood_color = c.blood;
        for (int plain = 0; plain < 2; ++plain) {
            record([plain] {
                if (plain)
                    draw_fighter_joints_plain(get_game_state(), 0, DRAW_PLAIN, 1);
                else
                    draw_fighter_joints_states(get_game_state(), 0, 0, DRAW_PLAIN, 1);
            });
            ASSERT_EQ(shapes.size(), size_t(JOINT_COUNT)) << c.what;
            const drawn &d = shapes[joint];
            EXPECT_EQ(place_of(d).part, BODY_COUNT + joint) << c.what;
            EXPECT_NEAR(d.size, 0.16f, 1e-6) << c.what; // the whole joint sphere
            expect_rgb(d.color, get_color(c.color), c.what);
        }
    }
    p->joints[joint].broken = JOINT_INTACT;
}

TEST_F(fighter_passes, TheGhostFadesFromHalfToNothingOverItsLength) {
    game_state *state = get_game_state();
    struct fade_case {
        int flags, length;
        float time, alpha;
    } cases[] = {
        {1, 100, 0, 0.5f}, {1, 100, 50, 0.25f},
        {1, 100, 100, 0},  {0, 100, 50, 0.3f}, // no fade: a steady 0.3
        {1, 0, 10, 0.5f}, // no length to fade over: the fade's start, never NaN
    };
    get_play_context()->selected_fighter = 0;
    for (const fade_case &c : cases) {
        state->ghost_mode = GHOST_ONE;
        state->ghost_flags = c.flags;
        state->ghost_length = c.length;
        state->ghost_time = c.time;
        record([state] { draw_ghosts(state); });
        EXPECT_FLOAT_EQ(state->ghost_alpha, c.alpha) << c.flags << " " << c.length << " " << c.time;
        // The selected fighter's ghost alone: its 21 bodies and 20 joints at the ghost alpha.
        ASSERT_EQ(shapes.size(), size_t(BODY_COUNT + JOINT_COUNT));
        for (const drawn &d : shapes) EXPECT_FLOAT_EQ(d.color[3], c.alpha);
    }
    state->ghost_mode = GHOST_OFF;
    record([state] { draw_ghosts(state); });
    EXPECT_TRUE(shapes.empty());
}

TEST_F(fighter_passes, BruisesTintTowardTheBruiseColourAndFadeOnlyWhileTheWorldRuns) {
    player_slot *p = get_player(0);
    game_state *state = get_game_state();
    const int body = 3, joint = 12;
    struct bruise_case {
        const char *what;
        int option, bruise_color, waiting;
        float amount, after;
        float tint[3]; // the white part mixed half way toward it
    } cases[] = {
        {"paused", 1, 0, 1, 0.5f, 0.5f, {1, 0.5f, 0.5f}},
        {"running", 1, 0, 0, 0.5f, 0.5f * 0.99f, {1, 0.5f, 0.5f}},
        {"own colour", 1, COLOR_BLUE, 1, 0.5f, 0.5f, {0.5f, 0.5f, 1}},
        {"option off", 0, 0, 0, 0.5f, 0.5f, {1, 1, 1}},
        {"too faint", 1, 0, 0, 0.001f, 0.001f, {1, 1, 1}},
    };
    for (const bruise_case &c : cases) {
        option_table[OPT_BRUISE].value = c.option;
        p->customs.bruise_color = c.bruise_color;
        state->waiting_for_input = c.waiting;
        state->ghost_mode = GHOST_OFF;
        p->bruise[body] = c.amount;
        p->bruise[BODY_COUNT + joint] = c.amount;
        record([state] { draw_fighter_bodies(state, 0, DRAW_PLAIN, 1); });
        ASSERT_EQ(shapes.size(), size_t(BODY_COUNT));
        expect_rgb(shapes[body].color, c.tint, c.what);
        EXPECT_FLOAT_EQ(p->bruise[body], c.after) << c.what;
        record([state] { draw_fighter_joints_plain(state, 0, DRAW_PLAIN, 1); });
        expect_rgb(shapes[joint].color, c.tint, c.what);
        // A joint's bruise ages while the world runs whether or not it shows.
        const float joint_after = c.waiting ? c.amount : c.amount * 0.95f;
        EXPECT_FLOAT_EQ(p->bruise[BODY_COUNT + joint], joint_after) << c.what;
    }
    // The shadow pass neither tints what it flattens nor ages the bruise a second time.
    p->bruise[body] = 0.5f;
    record([state] { draw_fighter_bodies(state, 0, DRAW_SHADOW, 1); });
    EXPECT_FLOAT_EQ(p->bruise[body], 0.5f);
}

TEST_F(fighter_passes, PartsTakeTheirCustomisedColoursAndTheTorsoTheFightersOwn) {
    player_slot *p = get_player(1);
    p->customs.body_colors[3] = COLOR_GREEN;  // the stomach, customised
    p->customs.body_colors[2] = COLOR_ORANGE; // the chest, customised
    record([] { draw_fighter_bodies(get_game_state(), 1, DRAW_PLAIN, 1); });
    ASSERT_EQ(shapes.size(), size_t(BODY_COUNT));
    expect_rgb(shapes[3].color, get_color(COLOR_GREEN), "stomach");
    expect_rgb(shapes[2].color, get_color(COLOR_ORANGE), "chest");
    expect_rgb(shapes[1].color, get_color(COLOR_DARK_BLUE), "breast: fighter 1's colour");
    expect_rgb(shapes[0].color, get_color(COLOR_WHITE), "head");
    // The main pass keeps the highest body: a head.
    draw_fighters(get_game_state());
    EXPECT_EQ(get_top_record(FRAME_TOP_HEIGHT)->body, 0);
    EXPECT_GT(get_top_record(BEST_TOP_HEIGHT)->value, 2);
    clear_best_top_records();
    EXPECT_EQ(get_top_record(BEST_TOP_HEIGHT)->value, 0);
}

TEST_F(fighter_passes, TheBodyPreviewDrawsTheScaledLayoutInGrey) {
    record([] { draw_body_preview(1, 1, 1); });
    ASSERT_EQ(shapes.size(), size_t(JOINT_COUNT + BODY_COUNT));
    struct preview_case {
        size_t shape;
        int kind;
        float position[3], size;
    } cases[] = {
        {0, DRAWN_SPHERE, {1, -0.1f, 2.35f}, 0.11f},                  // the neck, 0.15 lower
        {6, DRAWN_SPHERE, {0.25f, -0.1f, 2.25f}, 0.16f},              // the right elbow
        {JOINT_COUNT + 0, DRAWN_SPHERE, {1, -0.15f, 2.52f}, 0.2f},    // the head, 0.13 lower
        {JOINT_COUNT + 1, DRAWN_BOX, {1, -0.1f, 2.15f}, 0.1f},        // the breast's half width
        {JOINT_COUNT + 11, DRAWN_BOX, {-0.3f, -0.15f, 2.25f}, 0.11f}, // the right hand, nearer
        {JOINT_COUNT + 15, DRAWN_CAPSULE, {0.8f, 0, 1.05f}, 0.3f},    // a thigh's length
    };
    for (const preview_case &c : cases) {
        const drawn &d = shapes[c.shape];
        EXPECT_EQ(d.kind, c.kind) << c.shape;
        EXPECT_NEAR(d.size, c.size, 1e-5) << c.shape;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(d.position[k], c.position[k], 1e-5) << c.shape;
        expect_rgb(d.color, get_color(COLOR_GREY), "preview");
    }
}

TEST_F(fighter_passes, AGeomIsDrawnByItsClassAndAStaticOneKeepsItsTurn) {
    // A box with no body, turned a quarter about z, as a static object of a mod stands.
    dGeomID box = dCreateBox(nullptr, 0.2, 0.4, 0.6);
    dMatrix3 turn;
    dRFromAxisAndAngle(turn, 0, 0, 1, M_PI / 2);
    dGeomSetRotation(box, turn);
    dGeomSetPosition(box, 1, 2, 3);
    dGeomID plane = dCreatePlane(nullptr, 0, 0, 1, 0);
    record([box, plane] {
        draw_geom_by_class(box, DRAW_PLAIN, nullptr, nullptr, 0);
        draw_geom_by_class(plane, DRAW_PLAIN, nullptr, nullptr, 0); // no drawer for a plane
    });
    ASSERT_EQ(shapes.size(), 1u);
    const drawn &d = shapes[0];
    EXPECT_EQ(d.kind, DRAWN_BOX);
    EXPECT_FLOAT_EQ(d.size, 0.1f); // half the first side
    const float rows[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(d.rotation[k], rows[k], 1e-6) << k;
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(d.position[k], float(k + 1));
    dGeomDestroy(box);
    dGeomDestroy(plane);

    // A joint's geom transform is drawn as the sphere it holds, where it holds it.
    const player_slot *p = get_player(0);
    record([p] { draw_geom_by_class(p->joint_geoms[5], DRAW_PLAIN, nullptr, nullptr, 0); });
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0].kind, DRAWN_SPHERE);
    EXPECT_NEAR(shapes[0].size, 0.18f, 1e-6);
    EXPECT_EQ(place_of(shapes[0]).part, BODY_COUNT + 5);
}
