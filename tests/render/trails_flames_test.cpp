// The limbs' trails and the fighters' flames on the default match: segments, their fading and
// death, the customisation's textures and colours; the flames' emission as calls a recording
// particle layer sees, their texture and their drawn squares.
#include "core/base/named_colors.h"
#include "core/content/flame_params.h"
#include "core/content/players.h"
#include "core/sim/world.h"
#include "flame_fixture.h"
#include "platform/setup_settings.h"
#include "program/trails_wiring.h"
#include "render/assets/world_shader_settings.h"
#include "render/flames.h"
#include "render/particles/particles.h"
#include "render/texture.h"
#include "render/trails.h"
#include "render_test_support.h"
#include "test_env.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <cstdarg>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Checks two effects from their inputs to what reaches the screen. Trail tests feed point pairs or
// moved bodies in, age the trail and compare its segments and vertices; flame tests fill raw
// integer records, run emit_flames and look either at the recorded particle calls or at the
// squares captured from draw_flames. Trails, flame textures, options and the call log are global,
// so the fixture resets what a test could leave behind. A texture has to be loaded before
// emission, and an emission has to run before drawing.
const std::string UKE_FLAME = test_data_dir() + "/../custom/uke/flame.tga";

class effects_test : public render_test {
  protected:
    void SetUp() override {
        install_trails();
        link_build_fonts();
        render_test::SetUp();
        build_default_world();
        // Trails are reached through the global get_trail, so segments and last points of an
        // earlier test would otherwise still be there; the tests count from a full free stack.
        trails_reset_all();
    }
    // Undone here and not at the end of the tests, because a failed ASSERT returns from a test
    // early and would leave the recorder or the shader path switched on for the next one.
    void TearDown() override {
        set_flame_particle_calls(nullptr);
        set_shaders_active(0);
        render_test::TearDown();
    }
};

void put_file(const std::string &from, const std::string &to) {
    // Starts at -1 so that a command which never reports a status fails the check. The ASSERT
    // leaves just this helper: the calling test is marked failed but runs on.
    int status = -1;
    run_command("mkdir -p $(dirname " + to + ") && cp " + from + " " + to, &status);
    ASSERT_EQ(status, 0);
}

// At file scope because the recorder's lambdas capture nothing and can reach no local. The fixture
// does not empty it, so a test clears it before recording.
std::vector<std::string> calls;

std::string text(const char *format, ...) {
    // A longer line is cut to 511 characters. The expected strings lean on %g, which prints six
    // significant digits without trailing zeros, so a float sum of 0.15 and 0.05 reads 0.2
    // whatever its last bits are.
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return line;
}

std::string domain_text(const particle_domain &d) {
    // Order is kind, first vector, second vector, then the outer and inner radius; the slashes
    // keep the groups apart, as in [1 0 0 0 / 0 0 1 / 0 0].
    return text("[%d %g %g %g / %g %g %g / %g %g]", d.kind, d.a[0], d.a[1], d.a[2], d.b[0], d.b[1],
                d.b[2], d.outer, d.inner);
}

std::string v3(const float v[3]) {
    return text("%g %g %g", v[0], v[1], v[2]);
}

// The recording layer: every call as one line; the random numbers 0.75, 0.25, 0.5 in turn,
// so r0, r1, r2 are 0.5, -0.5 and 0.
const particle_calls recorder = {
    .color = [](int c, float r, float g, float b,
                float a) { calls.push_back(text("color %d %g %g %g %g", c, r, g, b, a)); },
    .size = [](int c, float x, float y,
               float z) { calls.push_back(text("size %d %g %g %g", c, x, y, z)); },
    .velocity = [](int c, const float v[3]) { calls.push_back(text("velocity %d ", c) + v3(v)); },
    .starting_age =
        [](int c, float age, float sigma) {
            calls.push_back(text("starting_age %d %g %g", c, age, sigma));
        },
    .time_step = [](int c, float dt) { calls.push_back(text("time_step %d %g", c, dt)); },
    .source =
        [](int c, float rate, const particle_domain &d) {
            calls.push_back(text("source %d %g ", c, rate) + domain_text(d));
        },
    .damping =
        [](int c, const float d[3], float lo, float hi) {
            calls.push_back(text("damping %d ", c) + v3(d) + text(" %g %g", lo, hi));
        },
    .gravity = [](int c, const float g[3]) { calls.push_back(text("gravity %d ", c) + v3(g)); },
    .gravitate = [](int c, float m, float e,
                    float r) { calls.push_back(text("gravitate %d %g %g %g", c, m, e, r)); },
    .follow = [](int c, float m, float e,
                 float r) { calls.push_back(text("follow %d %g %g %g", c, m, e, r)); },
    .orbit_point =
        [](int c, const float at[3], float m, float e, float r) {
            calls.push_back(text("orbit_point %d ", c) + v3(at) + text(" %g %g %g", m, e, r));
        },
    .sink =
        [](int c, bool inside, const particle_domain &d) {
            // The bool is promoted to int in the variable arguments, so it prints as 0 or 1 right
            // after the context number: "sink 0 0" is context 0 with inside false.
            calls.push_back(text("sink %d %d ", c, inside) + domain_text(d));
        },
    .random_displace =
        [](int c, const particle_domain &d) {
            calls.push_back(text("random_displace %d ", c) + domain_text(d));
        },
    .move = [](int c) { calls.push_back(text("move %d", c)); },
    .kill_old = [](int c, float age) { calls.push_back(text("kill_old %d %g", c, age)); },
    .target_color =
        [](int c, const float rgb[3], float a, float s) {
            calls.push_back(text("target_color %d ", c) + v3(rgb) + text(" %g %g", a, s));
        },
    .target_size =
        [](int c, const float size[3], const float scale[3]) {
            calls.push_back(text("target_size %d ", c) + v3(size) + " / " + v3(scale));
        },
    .random =
        [] {
            static const float numbers[3] = {0.75f, 0.25f, 0.5f};
            // The position in the cycle outlives a single emission. The expected size and colour
            // need the first record's draws to begin at 0.75, so extra draws ahead of them would
            // shift those numbers.
            static int next = 0;
            return numbers[next++ % 3];
        },
};

std::string body_at(int fighter, int body) {
    const dReal *p = dBodyGetPosition(get_player(fighter)->bodies[body]);
    // dReal may be double, depending on how ODE is built; narrowing to float first makes the text
    // come from the same precision that the recorded calls carry.
    const float at[3] = {static_cast<float>(p[0]), static_cast<float>(p[1]),
                         static_cast<float>(p[2])};
    return v3(at);
}

// A customised trail of fighter 0, limb 0, in colours (1, 0, 0, 0.6) and (0, 0, 1, 0.15).
trail *red_blue_trail() {
    trail *t = get_trail(0, 0);
    const float a[4] = {1, 0, 0, 0.6f}, b[4] = {0, 0, 1, 0.15f};
    // Setting colours is what makes the trail accept segments. Red and blue share no channel, so a
    // vertex that took the wrong edge's colour shows at once. The returned pointer is the live
    // trail, not a copy.
    trail_set_colours(t, a, b);
    return t;
}

} // namespace

// ---- trails ----

TEST_F(effects_test, ASegmentJoinsTheLastPointsToTheNewOnesAndAStillLimbBreaksTheStrip) {
    trail *t = get_trail(0, 0);
    const float p0[3] = {0, 0, 1}, q0[3] = {0, 0, 0.5f};
    const float p1[3] = {1, 0, 1}, q1[3] = {1, 0, 0.5f};
    trail_add_segment(t, p0, q0, 1);
    trail_add_segment(t, p1, q1, 1);
    EXPECT_EQ(t->free_count, TRAIL_CAPACITY) << "an uncustomised trail takes no segment";

    red_blue_trail();
    trail_add_segment(t, p0, q0, 1);
    // The two refused calls must leave no last points behind: had p1 been remembered, this call to
    // p0 would have travelled a distance of 1 and made a segment.
    EXPECT_EQ(t->free_count, TRAIL_CAPACITY) << "the first points only become the last points";
    trail_add_segment(t, p1, q1, 1);
    ASSERT_EQ(t->free_count, TRAIL_CAPACITY - 1);
    const trail_segment &s = t->segments[0]; // the free stack gives index 0 first
    EXPECT_EQ(s.life, TRAIL_LIFETIME);
    EXPECT_EQ(s.width, 1);
    // Green and y are left out because they are 0 at all four corners of this segment.
    struct expected_vertex {
        float r, b, a, u, v, x, z;
    };
    // The corners run round the quad's edge: new first, new second, old second, old first. The
    // first point travels 1 from p0 to p1, so u goes from 0 to 2, while v tells the two edges
    // apart.
    const expected_vertex expected[4] = {
        {1, 0, 0.6f, 2, 1, 1, 1},     // colour 1, u new, first new
        {0, 1, 0.15f, 2, 0, 1, 0.5f}, // colour 2, u new, second new
        {0, 1, 0.15f, 0, 0, 0, 0.5f}, // colour 2, u old, second old
        {1, 0, 0.6f, 0, 1, 0, 1},     // colour 1, u old, first old
    };
    for (int i = 0; i < 4; ++i) {
        const trail_vertex &v = s.vertices[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(v.color[0], expected[i].r);
        EXPECT_EQ(v.color[2], expected[i].b);
        EXPECT_EQ(v.color[3], expected[i].a);
        EXPECT_FLOAT_EQ(v.u, expected[i].u); // 2 x the first point's travel
        EXPECT_EQ(v.v, expected[i].v);
        EXPECT_FLOAT_EQ(v.x, expected[i].x);
        EXPECT_FLOAT_EQ(v.z, expected[i].z);
    }

    // Standing still: no segment, and the next one starts from where the limb stood.
    const float p1_still[3] = {1.005f, 0, 1}, q1_still[3] = {1, 0.005f, 0.5f};
    // Both points move by 0.005, which counts as standing still. No segment is taken from the
    // stack, yet the last points are still updated.
    trail_add_segment(t, p1_still, q1_still, 1);
    EXPECT_EQ(t->free_count, TRAIL_CAPACITY - 1);
    const float p2[3] = {1.005f, 0, 2}, q2[3] = {1, 0.005f, 1.5f};
    trail_add_segment(t, p2, q2, 1);
    ASSERT_EQ(t->free_count, TRAIL_CAPACITY - 2);
    // Vertex 3 is the old first point. Its x of 1.005 proves that the still position was stored,
    // and its u of 2, not 2.01, that the tiny move added no texture length. The next step of 1
    // then brings u to 4.
    EXPECT_FLOAT_EQ(t->segments[1].vertices[3].x, 1.005f);
    EXPECT_FLOAT_EQ(t->segments[1].vertices[3].u, 2);
    EXPECT_FLOAT_EQ(t->segments[1].vertices[0].u, 4);
}

TEST_F(effects_test, SegmentsFadeEachFrameAndDieAtTheFiftieth) {
    trail *t = red_blue_trail();
    const float p0[3] = {0, 0, 1}, q0[3] = {0, 0, 0.5f}, p1[3] = {1, 0, 1}, q1[3] = {1, 0, 0.5f};
    trail_add_segment(t, p0, q0, 1);
    trail_add_segment(t, p1, q1, 1);
    trail_age(t, 1);
    ASSERT_EQ(t->drawn, 1);
    // Without a texture the alpha drops by 1/50 a frame on both edges: 0.6 to 0.58 and 0.15 to
    // 0.13.
    EXPECT_FLOAT_EQ(t->vertices[0].color[3], 0.6f - 1.0f / 50);
    EXPECT_FLOAT_EQ(t->vertices[1].color[3], 0.15f - 1.0f / 50);
    // A recolouring reaches the drawn vertices until the next aging builds them again.
    const float green[3] = {0, 1, 0};
    trail_recolour_vertices(t, green);
    EXPECT_EQ(t->vertices[1].color[1], 1);
    EXPECT_EQ(t->vertices[1].color[2], 0);
    EXPECT_FLOAT_EQ(t->vertices[1].color[3], 0.15f - 1.0f / 50) << "its alpha kept";
    trail_age(t, 1);
    // Blue is back because aging rebuilds the drawn vertices from the segments, whose own colours
    // the recolouring left alone. A lasting recolour therefore has to be repeated after each
    // aging.
    EXPECT_EQ(t->vertices[1].color[2], 1);
    // Two agings are done already, so frames 3 to 49 bring the total to 49 and leave one frame of
    // life.
    for (int frame = 3; frame < TRAIL_LIFETIME; ++frame) trail_age(t, 1);
    EXPECT_EQ(t->drawn, 1) << "alive through the 49th frame";
    EXPECT_EQ(t->segments[0].life, 1);
    // At 1/50 a frame an alpha of 0.6 is used up after 30 frames, well before the segment dies. It
    // has to stay at 0 for the remaining ones instead of going negative.
    EXPECT_EQ(t->vertices[0].color[3], 0) << "faded, never below 0";
    trail_age(t, 1);
    EXPECT_EQ(t->drawn, 0);
    EXPECT_EQ(t->segments[0].life, 0);
    EXPECT_EQ(t->free_count, TRAIL_CAPACITY);

    // With a texture the alpha falls by (1.00001 - alpha) / 2 a frame.
    trail_add_segment(t, p0, q0, 1);
    t->textured = 1;
    t->segments[t->free_stack[t->free_count - 1]].vertices[0].color[3] = 0;
    trail_add_segment(t, p1, q1, 1);
    // Read back before aging, so the check starts from the alpha the segment really has. From 0.6
    // the fall would be 0.400005 / 2, giving 0.399995; the lower the alpha, the faster it falls.
    const float a = t->segments[0].vertices[0].color[3];
    trail_age(t, 1);
    EXPECT_FLOAT_EQ(t->vertices[0].color[3], a - (1.00001f - a) * 0.5f);

    // A reset frees everything and shows the trail again.
    t->shown = 0;
    trails_reset_all();
    EXPECT_EQ(t->free_count, TRAIL_CAPACITY);
    // The top of the free stack is its last entry, so after a reset the next segment gets index 0,
    // which the first trail test relies on.
    EXPECT_EQ(t->free_stack[TRAIL_CAPACITY - 1], 0);
    EXPECT_EQ(t->drawn, 0);
    EXPECT_EQ(t->shown, 1);
    EXPECT_EQ(t->has_last, 0);
}

// Limb 0 gets a colour plus a disabled image, limb 2 a colour plus an enabled image, and limbs 1
// and 3 nothing, so each combination shows in a different trail.
TEST_F(effects_test, ThePlayersTrailImageAndColoursComeFromItsOwnFolderOnly) {
    put_file(UKE_FLAME, "custom/vamu/trail_r_arm.tga");
    put_file(UKE_FLAME, "custom/vamu/trail_l_leg.tga");
    player_customs &c = get_player(0)->customs;
    c.trail_colors[0] = 5;
    c.trail_colors[2] = 7;        // the leg has an image: its colour is not taken
    // Note the index: flag 1 is set, and it is limb 0 that is checked as untextured below although
    // its trail_r_arm.tga is in place.
    c.trail_texture_flags[1] = 1; // the arm's image is switched off
    load_player_trails(0);
    float rgb[3];
    get_color_rgb(5, rgb);
    const trail *arm = get_trail(0, 0);
    EXPECT_TRUE(arm->customised);
    EXPECT_FALSE(arm->textured);
    // Both edges take the same palette colour and differ in alpha alone, 0.6 for the first and
    // 0.15 for the second.
    EXPECT_EQ(arm->color1[0], rgb[0]);
    EXPECT_EQ(arm->color1[3], 0.6f);
    EXPECT_EQ(arm->color2[2], rgb[2]);
    EXPECT_EQ(arm->color2[3], 0.15f);
    EXPECT_FALSE(get_trail(0, 1)->textured);
    EXPECT_FALSE(get_trail(0, 1)->customised);
    EXPECT_TRUE(get_trail(0, 2)->textured);
    EXPECT_TRUE(get_trail(0, 2)->customised);
    EXPECT_EQ(get_trail(0, 2)->color1[0], 1);
    // An image keeps the full alpha of 1 here, where the colour path would have given 0.15.
    EXPECT_EQ(get_trail(0, 2)->color2[3], 1);
    EXPECT_FALSE(get_trail(0, 3)->customised);

    // A name that would leave "custom/" loads no image.
    put_file(UKE_FLAME, "trail_l_leg.tga");
    // With this name the path would be custom/../trail_l_leg.tga, exactly the file just written,
    // so without the name check the image would be found and the trail would come out textured.
    set_player_name(0, "..");
    testing::internal::CaptureStderr();
    load_player_trails(0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("fighter name"), std::string::npos);
    // The image loaded under the former name must be gone as well; a refused name does not leave
    // the old texture in use.
    EXPECT_FALSE(get_trail(0, 2)->textured);
    get_color_rgb(7, rgb);
    EXPECT_EQ(get_trail(0, 2)->color1[1], rgb[1]) << "its colour now, which needs no path";
    EXPECT_EQ(get_trail(0, 2)->color1[3], 0.6f);
}

TEST_F(effects_test, TheMatchFramesDrawTheMovingLimbsTrails) {
    get_player(0)->customs.trail_colors[0] = 9;
    get_player(0)->customs.trail_colors[3] = 9;
    load_player_trails(0);
    dBodyID foot = get_player(0)->bodies[trail_limbs[3].first_body];
    dBodyID leg = get_player(0)->bodies[trail_limbs[3].second_body];
    for (int frame = 0; frame < 4; ++frame) {
        // ODE returns pointers to the live positions. Passing f[0], f[1] + 0.1 and f[2] is fine,
        // since the arguments are read before the body is moved.
        const dReal *f = dBodyGetPosition(foot), *l = dBodyGetPosition(leg);
        dBodySetPosition(foot, f[0], f[1] + 0.1, f[2]);
        dBodySetPosition(leg, l[0], l[1] + 0.1, l[2]);
        update_trails();
    }
    // Four updates give three segments, because the first one just stores the starting points. A
    // step of 0.1 is far enough not to count as standing still.
    EXPECT_EQ(get_trail(0, 3)->drawn, 3);
    EXPECT_EQ(get_trail(0, 0)->drawn, 0) << "a limb that did not move";
    EXPECT_EQ(get_trail(1, 3)->drawn, 0) << "an uncustomised fighter";

    place_test_camera();
    size_t corners = 0;
    for (const feedback_primitive &p : capture_feedback(draw_trails)) corners += p.vertices.size();
    EXPECT_EQ(corners, 3u * 6) << "three quads, two triangles each";
}

// ---- flames ----

TEST_F(effects_test, EmissionRunsTheRecordsActionsInOrderFromItsScaledValues) {
    put_file(UKE_FLAME, "custom/uke/flame.tga");
    // The texture comes first because a fighter without one emits nothing, as the second fighter's
    // filled records show further down.
    load_flame_texture(0); // vamu has none of its own: uke's
    ASSERT_TRUE(texture_is_loaded(get_flame_texture(0)));
    EXPECT_STREQ(get_flame_texture(0)->path, "custom/uke/flame");
    player_customs &c = get_player(0)->customs;
    // Record values are raw integers and the fields scale differently: 50 becomes a time step of
    // 0.25, an age sigma of 0.5 and a velocity of 0.05. An expected value can therefore not be
    // carried over from one field to another.
    set_flame(&c.flames[0], {{FLAME_BODYPART, 0},
                             {FLAME_TIMESTEP, 50},
                             {FLAME_DAMPING, 90},
                             {FLAME_SINK, 1},
                             {FLAME_COLOR_R, 255},
                             {FLAME_COLOR_R + 2, 51},
                             {FLAME_COLOR_R + 3, 255},
                             {FLAME_COLOR_RANDOM, 51},
                             {FLAME_TARGET_COLOR_R + 1, 255},
                             {FLAME_TARGET_COLOR_R + 3, 255},
                             {FLAME_TARGET_COLOR_SCALE, 40},
                             {FLAME_AGE_START, 10},
                             {FLAME_AGE_LIMIT, 25},
                             {FLAME_AGE_SIGMA, 50},
                             {FLAME_EMIT_SCALE, 100},
                             {FLAME_EMIT_AMOUNT, 50},
                             {FLAME_SIZE, 15},
                             {FLAME_SIZE_RANDOM, 10},
                             {FLAME_TARGET_SIZE, 20},
                             {FLAME_TARGET_SIZE_SCALE, 50},
                             {FLAME_RANDOM_DISPLACE_X, 100},
                             {FLAME_GRAVITY_X + 2, 100},
                             {FLAME_VELOCITY_X + 2, 50},
                             {FLAME_ORBIT, 1},
                             {FLAME_ORBIT_BODYPART, 11},
                             {FLAME_ORBIT_MAGNITUDE, 100},
                             {FLAME_ORBIT_EPSILON, 100}});
    set_flame(&c.flames[1], {{FLAME_EMIT_AMOUNT, 50}}); // no age limit
    set_flame(&c.flames[2], {{FLAME_AGE_LIMIT, 25}});   // no emission
    set_flame(&c.flames[3], {{FLAME_BODYPART, 400},
                             {FLAME_DAMPING, 100}, // held to body 20
                             {FLAME_AGE_LIMIT, 25},
                             {FLAME_EMIT_AMOUNT, 100}});
    set_flame(&c.flames[4], {});
    for (flame_record &f : get_player(1)->customs.flames) // no texture: nothing
        set_flame(&f, {{FLAME_AGE_LIMIT, 25}, {FLAME_EMIT_AMOUNT, 100}});

    dGeomID head = get_player(0)->body_geoms[0];
    // Checked first because dGeomSphereGetRadius is valid for spheres alone.
    ASSERT_EQ(dGeomGetClass(head), dSphereClass);
    const float radius = static_cast<float>(dGeomSphereGetRadius(head)) * 2;
    calls.clear();
    set_flame_particle_calls(&recorder);
    emit_flames();
    EXPECT_EQ(flames_emitted(), 1);
    const std::string head_at = body_at(0, 0);
    // Fifteen calls belong to record 0. The sixteenth is already record 3's time step, which shows
    // that records 1 and 2 were passed over without a single call.
    const std::vector<std::string> first(calls.begin(), calls.begin() + 16);
    // The order matters: size, velocity, colour and age are current state that the source gives to
    // the particles it creates, so they precede it. The forces follow, then the move, and the
    // removal by age comes last.
    const std::vector<std::string> expected = {
        "time_step 0 0.25",
        "size 0 0.2 0.2 0.2", // 0.15 + r0 x 0.1
        "target_size 0 0.2 0.2 0.2 / 0.05 0.05 0.05",
        "velocity 0 0 0 0.05",
        "color 0 1 0 0.2 1", // (1, 0, 0.2) + 0.2 (r0, r1, r2), held to 0..1
        "target_color 0 0 1 0 1 0.04",
        "starting_age 0 10 0.5",
        "source 0 7.5 [3 " + text("%s", head_at.c_str()) + " / 0 0 0 / " +
            text("%g %g", radius, radius) + "]",
        "damping 0 0.9 0.9 0.9 0 1e+16",
        "sink 0 0 [1 0 0 0 / 0 0 1 / 0 0]",
        "orbit_point 0 " + body_at(0, 11) + " 1 0.0001 1e+16",
        "gravity 0 0 0 0.1",
        "random_displace 0 [2 -0.1 0 0 / 0.1 0 0 / 0 0]",
        "move 0",
        "kill_old 0 25",
        "time_step 3 0",
    };
    EXPECT_EQ(first, expected);
    // The third record: body 20, a box, and no damping at raw 100.
    std::string all;
    // Joined into one string so that a call can be searched for anywhere in the log, and so that a
    // failure can print the whole log.
    for (const std::string &line : calls) all += line + "\n";
    EXPECT_EQ(all.find("damping 3"), std::string::npos);
    EXPECT_NE(all.find("source 3 30 [2 "), std::string::npos) << all;
    for (const std::string &line : calls) {
        // The context number follows the first space, and atoi stops at the next one: "source 3 30
        // [2" yields 3. Contexts 0 and 3 match the indices of the two records that emit.
        const int context = std::atoi(line.substr(line.find(' ') + 1).c_str());
        EXPECT_TRUE(context == 0 || context == 3) << all;
    }

    // Nothing to emit: the flag stays down and nothing draws.
    for (flame_record &f : c.flames) set_flame(&f, {});
    emit_flames();
    EXPECT_EQ(flames_emitted(), 0);
}

TEST_F(effects_test, TheFlameImageComesFromThePlayersFolderThenUkesOrSaysItFailed) {
    put_file(UKE_FLAME, "custom/vamu/flame.tga");
    load_flame_texture(0);
    EXPECT_STREQ(get_flame_texture(0)->path, "custom/vamu/flame");
    set_player_name(0, "../vamu");
    testing::internal::CaptureStderr();
    load_flame_texture(0);
    const std::string refused = testing::internal::GetCapturedStderr();
    EXPECT_NE(refused.find("fighter name"), std::string::npos);
    // This needs custom/uke/flame.tga to be absent, so the test never writes it; a copy left by
    // another flame test would satisfy the fallback and no message would appear.
    EXPECT_NE(refused.find("failed to load custom/uke/flame.tga\n"), std::string::npos)
        << "no uke image here either";
    EXPECT_FALSE(texture_is_loaded(get_flame_texture(0)));
}

TEST_F(effects_test,
       EachParticleIsASquareFacingTheCameraTintedByItsPathAndMirroredOnTheShaderPath) {
    put_file(UKE_FLAME, "custom/uke/flame.tga");
    load_flame_texture(0);
    set_flame(&get_player(0)->customs.flames[0],
              {{FLAME_TIMESTEP, 100}, {FLAME_AGE_LIMIT, 25}, {FLAME_EMIT_AMOUNT, 100}});
    emit_flames();
    ASSERT_EQ(flames_emitted(), 1);
    // A raw amount of 100 gives 30 particles in one emission, the same rate the recorded source
    // call of record 3 carries.
    ASSERT_EQ(particle_count(0), 30);
    // One particle of our own in its place.
    particle_clear(0);
    particle_color(0, 0.8f, 0.4f, 0.2f, 1);
    particle_size(0, 0.25f, 0.25f, 0.25f);
    particle_source(0, 1, point_domain(0, 0, 1));
    place_test_camera();
    const feedback_vertex centre = window_point(0, 0, 1);
    // A point 0.25 to the side of the centre, which is the particle's size, measures in pixels how
    // far half a square should reach.
    const feedback_vertex side = window_point(0.25, 0, 1);
    std::vector<feedback_primitive> drawn = capture_feedback(draw_flames);
    ASSERT_EQ(drawn.size(), 2u) << "two triangles";
    float lo_x = 1e9f, hi_x = -1e9f, lo_y = 1e9f, hi_y = -1e9f;
    for (const feedback_primitive &p : drawn) {
        ASSERT_EQ(p.vertices.size(), 3u);
        for (const feedback_vertex &v : p.vertices) {
            // Without shaders all four components are halved: (0.8, 0.4, 0.2, 1) is drawn as (0.4,
            // 0.2, 0.1, 0.5).
            EXPECT_NEAR(v.color[0], 0.4f, 0.01f);
            EXPECT_NEAR(v.color[1], 0.2f, 0.01f);
            EXPECT_NEAR(v.color[2], 0.1f, 0.01f);
            EXPECT_NEAR(v.color[3], 0.5f, 0.01f);
            lo_x = std::fmin(lo_x, v.x), hi_x = std::fmax(hi_x, v.x);
            lo_y = std::fmin(lo_y, v.y), hi_y = std::fmax(hi_y, v.y);
        }
    }
    const float half = side.x - centre.x; // half-size: the particle's size
    EXPECT_NEAR((lo_x + hi_x) / 2, centre.x, 0.5f);
    EXPECT_NEAR((lo_y + hi_y) / 2, centre.y, 0.5f);
    EXPECT_NEAR(hi_x - lo_x, 2 * half, 1.0f);
    EXPECT_NEAR(hi_y - lo_y, 2 * half, 1.0f);

    // On the shader path: tinted by sunshine_color, and with "reflection" on a copy below the
    // floor tinted by mirror_color too.
    set_shaders_active(1);
    set_background(WS_SUNSHINE_COLOR, 0.5f, 1, 0.25f);
    set_background(WS_MIRROR_COLOR, 0.5f, 0.5f, 0.5f);
    option_table[OPT_REFLECTION].value = 1;
    drawn = capture_feedback(draw_flames);
    // Puts the two overwritten background colours back. It stands after the capture, which needs
    // them, and ahead of the ASSERT, which could return from the test.
    apply_world_preset();
    ASSERT_EQ(drawn.size(), 4u) << "the square and its mirror image";
    // Here the colour is multiplied by sunshine_color and not halved: 0.8 x 0.5, 0.4 x 1 and 0.2 x
    // 0.25 give (0.4, 0.4, 0.05), with alpha still 1.
    EXPECT_NEAR(drawn[0].vertices[0].color[0], 0.4f, 0.01f);
    EXPECT_NEAR(drawn[0].vertices[0].color[1], 0.4f, 0.01f);
    EXPECT_NEAR(drawn[0].vertices[0].color[2], 0.05f, 0.01f);
    EXPECT_NEAR(drawn[0].vertices[0].color[3], 1, 0.01f);
    // Triangles 2 and 3 are the mirror image, whose colour is multiplied by 0.5 once more: 0.4
    // becomes 0.2.
    EXPECT_NEAR(drawn[2].vertices[0].color[0], 0.2f, 0.01f);
    EXPECT_NEAR(drawn[2].vertices[0].color[1], 0.2f, 0.01f);
    // The floor is z = 0, so the particle at height 1 has its image at -1.
    const feedback_vertex below = window_point(0, 0, -1);
    float mirrored_y = 0;
    // The mean of one triangle's corners lies off the square's centre, by about a third of the
    // half-size, hence the wide tolerance.
    for (const feedback_vertex &v : drawn[2].vertices) mirrored_y += v.y / 3;
    EXPECT_NEAR(mirrored_y, below.y, 2 * half);
    option_table[OPT_REFLECTION].value = 0;
    // The shader path is still on, so the drop from four triangles to two comes from the option
    // alone.
    EXPECT_EQ(capture_feedback(draw_flames).size(), 2u);
    set_shaders_active(0);

    // A frame that emitted nothing draws nothing.
    set_flame(&get_player(0)->customs.flames[0], {});
    emit_flames();
    // The test does not clear its own particle before this; the empty capture follows from an
    // emission pass that found no record to run.
    EXPECT_TRUE(capture_feedback(draw_flames).empty());
}
