// One world for the game and its tests: a frame of a replay drawn by the program's frame
// update, read back before the HUD, and the same state drawn by the tests' world call
// (draw_default_frame) are the same bytes, on the fixed-function path and on the shader path,
// with a grip, the dojo, a ground ring, the trails, a flame, the camera-path dots and target
// cross, a draw3d hook and a shout in the frame.
#include "core/base/named_colors.h"
#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/match/match_flow.h"
#include "core/record/replay_store.h"
#include "core/record/replay_writer.h"
#include "core/replay/replay_file.h"
#include "core/sim/damage.h"
#include "core/state/game_state.h"
#include "flame_fixture.h"
#include "gui/base/gui_import.h"
#include "headless_match.h"
#include "online/server_records.h"
#include "platform/options.h"
#include "platform/setup_settings.h"
#include "program/frame_update.h"
#include "program/hud_wiring.h"
#include "program/trails_wiring.h"
#include "render/assets/world_shader_settings.h"
#include "render/camera/camera.h"
#include "render/camera/camera_path.h"
#include "render/current_color.h"
#include "render/flames.h"
#include "render/object_drawers.h"
#include "render/scene.h"
#include "render/shader/renderer_start.h"
#include "render/trails.h"
#include "render_test_support.h"
#include "test_env.h"

#include <cstring>
#include <unistd.h>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr int32_t NOW = 50000; // the frame update's clock, fixed
constexpr int MATCH_TURNS = 6, TURN_FRAMES = 10;
constexpr int LEAD_FRAMES = 12; // frames played before the compared one: trails and flames grow
constexpr int DOJO_ROUND_RULE = 1, DOJO_SIZE = 250;
constexpr int RING_FRAMES_LEFT = 95; // a ring just begun: small, near the fighters

// What the scripts' draw2d hook saw: with the "hud" option off it is the only thing the HUD's
// 2D pass draws, so it reads the world before the HUD.
std::vector<unsigned char> world_before_hud;
int draw2d_calls = 0, draw3d_calls = 0;

// A green ball above the dojo's centre, drawn as a script's draw3d hook draws.
void draw_hooked_ball() {
    ++draw3d_calls;
    const float at[3] = {1, -0.1f, 2.4f}, still[3] = {0, 0, 0};
    const float turn[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    set_current_color(0.2f, 0.8f, 0.3f, 1);
    draw_sphere_shape(at, still, still, turn, 0.2f, DRAW_PLAIN, nullptr, nullptr, 0);
}

// What the drawing wears down, as the frame update's world found it: the rings where the
// fighters touched the ground count their fading down, and the bruises fade while the match
// runs. The world call is handed them as they were.
struct worn_state {
    ground_impact rings[FIGHTER_COUNT];
    float bruises[FIGHTER_COUNT][BRUISE_COUNT];
};
worn_state worn_before;

void note_worn_state(worn_state &out) {
    for (int f = 0; f < FIGHTER_COUNT; ++f) {
        out.rings[f] = *get_ground_impact(f);
        std::memcpy(out.bruises[f], get_player(f)->bruise, sizeof out.bruises[f]);
    }
}

void put_back_worn_state(const worn_state &in) {
    for (int f = 0; f < FIGHTER_COUNT; ++f) {
        *get_ground_impact(f) = in.rings[f];
        std::memcpy(get_player(f)->bruise, in.bruises[f], sizeof in.bruises[f]);
    }
}

// The scripts' camera hook, which the HUD pass asks right before its world: it holds the
// camera where it stands, as a script's hook that takes the camera over does, and notes what
// the drawing wears down.
int hold_camera_and_note_worn_state() {
    note_worn_state(worn_before);
    return 1;
}

void install_hooks() {
    gui_import_seam hooks = gui_import;
    hooks.run_draw2d_hooks = [] {
        ++draw2d_calls;
        world_before_hud = read_frame_rgba();
    };
    hooks.run_draw3d_hooks = draw_hooked_ball;
    set_gui_import(&hooks);
}

// A local match of hand swings and grips, written and loaded back, playing as a replay.
void play_recorded_match() {
    ASSERT_EQ(alloc_replay_store(), 0);
    game_rules rules{};
    rules_set_defaults(0, &rules);
    rules.dojotype = DOJO_ROUND_RULE;
    rules.dojosize = DOJO_SIZE;
    ASSERT_EQ(headless_start(&rules), 0);
    headless_play(headless_script(MATCH_TURNS, TURN_FRAMES), false);
    ASSERT_EQ(write_replay("world.rpl", 0), 0);
    ASSERT_EQ(load_replay("world.rpl"), 0);
    get_play_context()->replay_mode = REPLAY_PLAYING;
    restart_match(0);
}

// Fighter 0 in trails on both hands and a flame on its right hand; the camera placed, then in
// its orbital mode with the target cross, held where it stands, and two keys on its path; a
// shout above the fighters.
void dress_the_frame() {
    player_slot *p = get_player(0);
    p->customs.trail_colors[0] = COLOR_BLUE;
    p->customs.trail_colors[1] = COLOR_RED;
    load_player_trails(0);
    int status = -1;
    run_command("mkdir -p custom/uke && cp " + test_data_dir() + "/../custom/uke/flame.tga " +
                    "custom/uke/",
                &status);
    ASSERT_EQ(status, 0);
    load_flame_texture(0);
    set_flame(&p->customs.flames[0], {{FLAME_BODYPART, 11},
                                      {FLAME_TIMESTEP, 100},
                                      {FLAME_BLEND, 1},
                                      {FLAME_COLOR_R, 255},
                                      {FLAME_COLOR_R + 1, 120},
                                      {FLAME_COLOR_R + 2, 20},
                                      {FLAME_COLOR_R + 3, 255},
                                      {FLAME_AGE_LIMIT, 20},
                                      {FLAME_EMIT_AMOUNT, 50},
                                      {FLAME_SIZE, 10},
                                      {FLAME_GRAVITY_X + 2, 20}});
    reset_auto_camera_default(get_game_state(), 0);
    set_camera_mode(CAMERA_MODE_ORBITAL_2);
    camera_import_seam camera = camera_import;
    camera.camera_hook = hold_camera_and_note_worn_state;
    set_camera_import(&camera);
    const double target[3] = {0, 0, 1}, eyes[2][3] = {{-1.5, -2, 1.5}, {1.5, -2.5, 1.2}};
    for (int k = 0; k < 2; ++k) ASSERT_EQ(set_camera_key(k * 10, target, eyes[k]), 0);
    const float shout_at[3] = {-0.3f, 0, 2.4f}, facing[3] = {0, 1, 0};
    add_shout("HAI", shout_at, facing, NOW - 100);
}

void frame_update_now(int arg) {
    frame_update_at(NOW, arg, game_frame_view());
}

int closed_grips() {
    int n = 0;
    for (int f = 0; f < get_game_state()->players; ++f)
        for (dJointID grip : get_player(f)->grip_joints) n += grip != nullptr;
    return n;
}

// The count of bytes that differ between two read-backs of the window.
long differing_bytes(const std::vector<unsigned char> &a, const std::vector<unsigned char> &b) {
    long n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
}

class world_pass : public render_test {
  protected:
    void SetUp() override {
        for (int i = 0; i < OPTION_COUNT; ++i) saved_[i] = option_table[i].value;
        install_hud();
        install_trails();
        start_path();
        // The graphics started again with the data in place, so that their start runs through
        // as the game's does: the fonts, then the trails and flames.
        ASSERT_EQ(symlink(test_data_dir().c_str(), "data"), 0);
        free_graphics();
        ASSERT_EQ(init_graphics(), 0);
        install_hooks();
        draw2d_calls = draw3d_calls = 0;
        option_table[OPT_HUD].value = 0;
        option_table[OPT_KEYFRAMES].value = 1;
    }
    void TearDown() override {
        gui_import_seam hooks = gui_import;
        hooks.run_draw2d_hooks = hooks.run_draw3d_hooks = nullptr; // back to the defaults
        set_gui_import(&hooks);
        set_camera_import(nullptr);
        set_camera_mode(CAMERA_MODE_DEFAULT);
        free_replay_store();
        render_test::TearDown();
        set_shaders_active(0);
        for (int i = 0; i < OPTION_COUNT; ++i) option_table[i].value = saved_[i];
    }
    virtual void start_path() { render_test::SetUp(); }

    // Plays the replay up to a frame with a closed grip, then draws one more through the
    // frame update (read back by the draw2d hook) and the same state through the tests'
    // world call, and compares the two.
    void expect_one_world() {
        play_recorded_match();
        dress_the_frame();
        for (int frame = 0; frame < LEAD_FRAMES || closed_grips() == 0; ++frame) {
            ASSERT_LT(frame, MATCH_TURNS * TURN_FRAMES) << "the replay never grips";
            render_frame(TEST_WIDTH, TEST_HEIGHT, frame_update_now, 0);
        }
        // Fighter 1's ground ring, widening and fading beside it.
        *get_ground_impact(1) = {0, {0.8, -0.6, 0}, COLOR_RED, RING_FRAMES_LEFT};
        draw2d_calls = draw3d_calls = 0;
        render_frame(TEST_WIDTH, TEST_HEIGHT, frame_update_now, 0);
        ASSERT_EQ(draw2d_calls, 1);
        ASSERT_GT(closed_grips(), 0);
        ASSERT_EQ(flames_emitted(), 1);
        put_back_worn_state(worn_before);
        draw_default_frame();
        EXPECT_EQ(draw3d_calls, 2);
        EXPECT_EQ(draw2d_calls, 1) << "the world call draws no 2D pass";
        const std::vector<unsigned char> world = read_frame_rgba();
        EXPECT_EQ(differing_bytes(world_before_hud, world), 0);
    }

  private:
    int32_t saved_[OPTION_COUNT];
};

class shaded_world_pass : public world_pass {
  protected:
    void start_path() override {
        option_table[OPT_SHADERS].value = 1;
        apply_world_preset();
        testing::internal::CaptureStderr();
        render_test::SetUp();
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(shaders_active(), 1);
    }
    void TearDown() override {
        world_pass::TearDown();
        apply_world_preset();
    }
};

} // namespace

TEST_F(world_pass, TheFrameUpdateAndTheWorldCallDrawOneFixedFunctionWorld) {
    expect_one_world();
}

TEST_F(shaded_world_pass, TheFrameUpdateAndTheWorldCallDrawOneShadedWorld) {
    expect_one_world();
}
