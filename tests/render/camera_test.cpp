/*
 * Exercises the camera through its process-wide state: key frames and the path built from them,
 * the limits of each manual mode, angle conversion, the recording states with their messages, and
 * automatic framing. The fixture resets camera, game state and options before a case; the case
 * then sends keys, drags or mode changes and reads the result through a reference to the live
 * state. Key frames have no effect on playback until the path is built, and update_auto_camera
 * turns the current state into a placement. HUD messages are captured in a list, so both wording
 * and order can be compared.
 */
#include "core/base/interp.h"
#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "platform/options.h"
#include "render/camera/camera.h"
#include "render/camera/camera_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

// A file-level list because the HUD seam takes a plain function pointer, which cannot carry a
// fixture's this.
std::vector<std::pair<std::string, int>> messages;

void record_message(const char *text, int kind) {
    messages.emplace_back(text, kind);
}

class CameraTest : public testing::Test {
  protected:
    void SetUp() override {
        // Camera, game state, messages and options outlive a single case, so they are all put back
        // here; otherwise results would depend on the order of the cases.
        reset_camera();
        reset_game_state();
        messages.clear();
        core_hud_seam hud = {};
        hud.print_message = record_message;
        set_core_hud(&hud);
        option_table[OPT_SMARTCAM].value = 1;
        option_table[OPT_SMOOTHCAM].value = 1;
        option_table[OPT_FRAMERATE].value = 60;
        get_game_state()->frame_time = 16;
    }

    // A reference and not a copy: it shows each change as soon as a camera call returns, and
    // writing to it sets up the state directly.
    camera_state &cam = *get_camera_state();
};

// Derives six different numbers from one value, so a swapped component shows up. A value of 2
// gives target (2, 4, -2) and eye (3, 4, 1). The assertion inside returns from this helper only,
// not from the calling test.
void key(int frame, float value) {
    float target[3] = {value, 2 * value, -value};
    float eye[3] = {value + 1, value * value, 3 - value};
    ASSERT_EQ(set_camera_key(frame, target, eye), 0) << frame;
}

// Pairs each text with kind 4, the kind expected of the camera's messages, in the shape
// record_message stores.
std::vector<std::pair<std::string, int>> ingame(std::initializer_list<const char *> texts) {
    std::vector<std::pair<std::string, int>> out;
    for (const char *t : texts) out.emplace_back(t, 4);
    return out;
}

// Before any reset: the orbit starts 4 away at a height of 2.1 (first in the file, so that
// it also holds when the cases run in one process).
TEST(CameraStart, TheOrbitStartsAtItsStartValues) {
    // Uses a plain TEST because the fixture's SetUp would reset the camera before these values
    // could be seen.
    const camera_state *start = get_camera_state();
    EXPECT_EQ(start->distance, 4.0f);
    EXPECT_EQ(start->camera_height, 2.1f);
    EXPECT_EQ(start->mode, CAMERA_MODE_DEFAULT);
    EXPECT_EQ(start->recording_state, CAMERA_REC_OFF);
}

TEST_F(CameraTest, KeyframesAcceptedUpTo2048AndRefusedOutsideWithTheMessage) {
    // -1 and 2049 are the nearest refused frames on either side of the accepted range.
    for (int frame : {-1, 2049, 100000}) {
        testing::internal::CaptureStderr();
        float p[3] = {1, 2, 3};
        EXPECT_EQ(set_camera_key(frame, p, p), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "invalid keyframe " + std::to_string(frame) + "\n");
    }
    EXPECT_FALSE(has_camera_keys());
    // The second key lies one past the last path entry, so the build has to stop inside the span
    // from 2000 to 2048.
    key(2000, 1);
    key(2048, 5);
    int frame = 0;
    double t[3], e[3];
    ASSERT_EQ(get_camera_key(1, &frame, t, e), 0);
    EXPECT_EQ(frame, 2048);
    build_camera_path();
    float target[3], eye[3];
    EXPECT_EQ(get_camera_path_entry(2047, target, eye), 0);
    // The path ends at 2047: frame 2048 and beyond (and before 0) are never read.
    for (int f : {2048, 2049, 5000, -1}) EXPECT_EQ(get_camera_path_entry(f, target, eye), 1) << f;
}

TEST_F(CameraTest, SameFrameReplacesAndThe257thKeyIsDropped) {
    key(10, 1);
    key(10, 7);
    int frame = 0;
    double t[3], e[3];
    // The second key for frame 10 overwrote slot 0, whose target x is now 7, and slot 1 is still
    // empty.
    ASSERT_EQ(get_camera_key(0, &frame, t, e), 0);
    EXPECT_EQ(t[0], 7);
    EXPECT_EQ(get_camera_key(1, &frame, t, e), 1);

    // Fills the remaining slots with frames 11, 12 and so on, one frame per slot, so slot i holds
    // frame 10 + i. The key for frame 1000 is then one too many.
    for (int i = 1; i < CAMERA_KEY_SLOTS; ++i) key(10 + i, static_cast<float>(i));
    float p[3] = {9, 9, 9};
    EXPECT_EQ(set_camera_key(1000, p, p), 1);
    for (int i = 0; i < CAMERA_KEY_SLOTS; ++i) {
        ASSERT_EQ(get_camera_key(i, &frame, t, e), 0);
        EXPECT_NE(frame, 1000);
    }
    // A full table still takes a key for a frame it holds.
    EXPECT_EQ(set_camera_key(20, p, p), 0);
    // Frame 20 sits in slot 10 by the numbering above; the new value 9 lands there in place.
    get_camera_key(10, &frame, t, e);
    EXPECT_EQ(frame, 20);
    EXPECT_EQ(t[0], 9);
}

// Every frame from the first key to the last is the cubic through the key and the next three,
// the last key standing in for the missing ones; keys arrive in any order.
TEST_F(CameraTest, PathIsTheCubicInterpolationWithTheTailRepeated) {
    // Given out of order on purpose. Sorted they are frames 0, 10, 25, 33, 40 with values -1, 0.5,
    // 2.5, 3, 4.
    const int frames[] = {40, 0, 25, 10, 33};
    const float values[] = {4, -1, 2.5f, 0.5f, 3};
    for (int i = 0; i < 5; ++i) key(frames[i], values[i]);
    build_camera_path();

    std::vector<std::pair<int, float>> sorted;
    for (int i = 0; i < 5; ++i) sorted.emplace_back(frames[i], values[i]);
    std::sort(sorted.begin(), sorted.end());
    // Repeats the six formulas of key() in the same order, target first and then eye, so index c
    // matches the comparison below.
    auto component = [](float v, int c) {
        const float all[6] = {v, 2 * v, -v, v + 1, v * v, 3 - v};
        return all[c];
    };
    int n = static_cast<int>(sorted.size());
    for (int j = 0; j < n; ++j) {
        // Each key covers the frames up to the next one; the last covers just its own frame, which
        // is why frame 41 is refused at the end.
        int span = j + 1 < n ? sorted[j + 1].first - sorted[j].first : 1;
        for (int k = 0; k < span; ++k) {
            float target[3], eye[3];
            int frame = sorted[j].first + k;
            ASSERT_EQ(get_camera_path_entry(frame, target, eye), 0) << frame;
            for (int c = 0; c < 6; ++c) {
                float p[4];
                for (int i = 0; i < 4; ++i)
                    p[i] = component(sorted[std::min(j + i, n - 1)].second, c);
                // Frame 12 is 2 of 15 frames past the key at 10, so it blends 0.5, 2.5, 3, 4 at
                // 2/15. Frame 34 is 1 of 7 past the key at 33 and uses 3, 4, 4, 4, the last key
                // repeated.
                float expected =
                    interp_cubic4(p[0], p[1], p[2], p[3], static_cast<float>(k) / span);
                // Compared exactly, so the path has to pass the same four values and the same
                // fraction to the same function; rearranged arithmetic could fail here.
                EXPECT_EQ(c < 3 ? target[c] : eye[c - 3], expected) << frame << " value " << c;
            }
        }
    }
    float target[3], eye[3];
    EXPECT_EQ(get_camera_path_entry(41, target, eye), 1);
}

TEST_F(CameraTest, SingleKeyGivesOneFrameAndPlaybackKeepsTheLastPlacement) {
    key(5, 2);
    build_camera_path();
    float target[3], eye[3];
    for (int f = 0; f < CAMERA_PATH_FRAMES; ++f)
        EXPECT_EQ(get_camera_path_entry(f, target, eye), f == 5 ? 0 : 1) << f;

    set_camera_recording_state(CAMERA_REC_PLAYING);
    game_state *g = get_game_state();
    // The game's frame counter picks the path entry, so setting it is enough to jump within the
    // playback.
    g->frame_counter = 5;
    update_auto_camera(g, 0);
    EXPECT_EQ(cam.target[0], 2);
    EXPECT_EQ(cam.eye[0], 3);
    EXPECT_EQ(cam.camera_height, 1); // the eye's z
    // Frame 6 is inside the path but has no entry, 3000 is past its end; both leave the camera as
    // frame 5 placed it.
    for (int f : {6, 3000}) {
        g->frame_counter = f;
        update_auto_camera(g, 0);
        EXPECT_EQ(cam.target[0], 2);
        EXPECT_EQ(cam.eye[0], 3);
    }
}

TEST_F(CameraTest, DefaultModeClamps) {
    camera_update_default(CAMKEY_A);
    EXPECT_EQ(option_table[OPT_SMARTCAM].value, 1); // turning keeps the smart zoom
    // Two hundred steps are enough to reach the lower limit of 0.3. Moving in or out by hand also
    // turns the smart zoom off, so that the two do not compete for the distance.
    for (int i = 0; i < 200; ++i) camera_update_default(CAMKEY_W);
    EXPECT_EQ(option_table[OPT_SMARTCAM].value, 0);
    EXPECT_FLOAT_EQ(cam.distance, 0.3f);
    for (int i = 0; i < 2000; ++i) camera_update_default(CAMKEY_S);
    EXPECT_GT(cam.distance, 50); // no upper bound
    option_table[OPT_SMARTCAM].value = 1;
    // The option was switched back on just before, so this shows that changing the height turns it
    // off as well.
    for (int i = 0; i < 200; ++i) camera_update_default(CAMKEY_SHIFT_W);
    EXPECT_EQ(option_table[OPT_SMARTCAM].value, 0);
    EXPECT_FLOAT_EQ(cam.height_offset, 2.5f);
    // D is held too, so the azimuth keeps turning while the height sinks, and the range check
    // below sees the result of a long turn.
    for (int i = 0; i < 200; ++i) camera_update_default(CAMKEY_SHIFT_S | CAMKEY_D);
    EXPECT_FLOAT_EQ(cam.height_offset, -1);
    EXPECT_GE(cam.azimuth, 0);
    EXPECT_LT(cam.azimuth, 360);
    // Both keys of a pair stop the movement at once.
    camera_update_default(CAMKEY_A | CAMKEY_D);
    EXPECT_EQ(cam.yaw_velocity, 0);

    option_table[OPT_SMARTCAM].value = 1;
    // A huge drag reaches the limit in one call, which shows that drags are clamped to the same
    // ranges as held keys.
    camera_drag_default(CAMERA_DRAG_PLAIN, 0, -100000);
    EXPECT_EQ(option_table[OPT_SMARTCAM].value, 0);
    EXPECT_FLOAT_EQ(cam.distance, 0.3f);
    camera_drag_default(CAMERA_DRAG_SHIFT, 0, -100000);
    EXPECT_FLOAT_EQ(cam.height_offset, 2.5f);
    camera_drag_default(CAMERA_DRAG_SHIFT, -1900, 100000);
    EXPECT_FLOAT_EQ(cam.height_offset, -1);
    // The fmod comparison holds only for a magnitude below 360; with the next check it puts the
    // azimuth in 0 to 360, even after a drag of 1900 sideways.
    EXPECT_FLOAT_EQ(cam.azimuth, std::fmod(cam.azimuth, 360.0f));
    EXPECT_GE(cam.azimuth, 0);
    // The eye sits on the orbit.
    float az = cam.azimuth * 3.14159265f / 180;
    // The horizontal orbit: distance times the cosine of the azimuth, added to the target's x. The
    // eye's height is separate, the offset plus camera_height.
    EXPECT_NEAR(cam.eye[0], cam.target[0] + cam.distance * std::cos(az), 1e-4);
    EXPECT_FLOAT_EQ(cam.eye[2], cam.height_offset + cam.camera_height);
}

TEST_F(CameraTest, FreeCameraKeepsTheEyeUpAndTheElevationWithin80) {
    set_camera_mode(CAMERA_MODE_FREE);
    float eye[3] = {0, 0, 1};
    set_camera_pos_height(eye);
    for (int i = 0; i < 300; ++i) {
        camera_update_free(CAMKEY_Q | CAMKEY_SHIFT_W);
        update_auto_camera(get_game_state(), 0);
        // Checked after every step, since an eye that dipped under the floor and came back would
        // pass a check made only at the end.
        ASSERT_GE(cam.eye[2], 0.3f) << i;
    }
    EXPECT_FLOAT_EQ(cam.elevation, 80);
    // The view is one unit ahead, the side horizontal and both unit length.
    float d[3] = {cam.target[0] - cam.eye[0], cam.target[1] - cam.eye[1],
                  cam.target[2] - cam.eye[2]};
    // The target is kept as the eye plus a unit view direction, so their difference can be used as
    // the direction itself.
    EXPECT_NEAR(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), 1, 1e-5);
    EXPECT_EQ(cam.side[2], 0);
    EXPECT_NEAR(std::hypot(cam.side[0], cam.side[1]), 1, 1e-5);
    // One large drag swings the view from the upper limit of 80 right to the lower one of -80.
    camera_drag_free(0, 100000);
    EXPECT_FLOAT_EQ(cam.elevation, -80);
}

TEST_F(CameraTest, OrbitalCameraDistanceAndFloor) {
    set_camera_mode(CAMERA_MODE_ORBITAL);
    for (int i = 0; i < 200; ++i) camera_update_orbital(CAMKEY_SHIFT_Q);
    EXPECT_FLOAT_EQ(cam.distance, 0.5f);
    for (int i = 0; i < 200; ++i) camera_update_orbital(CAMKEY_SHIFT_E);
    EXPECT_FLOAT_EQ(cam.distance, 15);
    camera_drag_orbital(CAMERA_DRAG_PLAIN, 0, -100000);
    EXPECT_FLOAT_EQ(cam.distance, 0.5f);
    camera_drag_orbital(CAMERA_DRAG_SHIFT, 0, -100000);
    EXPECT_FLOAT_EQ(cam.elevation, 80);

    // An eye below 0.3 is lifted to 0.31 and the elevation follows it, so the placement keeps
    // the eye there.
    camera_set_distance(2);
    float target[3] = {0, 0, 1}, eye[3] = {0, 0, 0.2f};
    // The target is written straight into the state after the eye is placed, which gives an eye at
    // 0.2 under a target at 1 as the starting point.
    place_camera(eye);
    for (int k = 0; k < 3; ++k) cam.target[k] = target[k];
    camera_update_orbital(0);
    EXPECT_FLOAT_EQ(cam.eye[2], 0.31f);
    // With the eye lifted to 0.31 and distance 2, the elevation is asin(0.69 / 2), about 20.2
    // degrees. It is positive although the eye is below the target, because it measures how far
    // the view tilts up. If it kept its old value, the next placement would move the eye again.
    EXPECT_NEAR(cam.elevation, std::asin((1 - 0.31) / 2) * 180 / 3.14159265358979, 1e-3);
    update_auto_camera(get_game_state(), 0);
    EXPECT_NEAR(cam.eye[2], 0.31f, 1e-5);
    // Sinking the view: the target stops at 0.3 and the eye stays above the floor.
    for (int i = 0; i < 400; ++i) {
        camera_update_orbital(CAMKEY_E);
        update_auto_camera(get_game_state(), 0);
        // The eye floor must hold at each step of the descent, also while the target is still
        // moving towards its own floor.
        ASSERT_GE(cam.eye[2], 0.3f) << i;
    }
    EXPECT_FLOAT_EQ(cam.target[2], 0.3f);
}

TEST_F(CameraTest, ShopCameraDistanceAndHeightWithEasing) {
    set_camera_mode(CAMERA_MODE_SHOP);
    init_shop_camera(20);
    EXPECT_EQ(cam.azimuth, 150);
    EXPECT_EQ(cam.distance, 5);
    EXPECT_NEAR(cam.shop_spread, std::tan(20 * 3.14159265 / 180), 1e-6);
    for (int i = 0; i < 200; ++i) camera_update_shop(CAMKEY_W);
    // The two checks together mean that easing comes within 0.01 of the limit without passing it;
    // the same pair is used for the other limits here.
    EXPECT_GE(cam.distance, 2);
    EXPECT_NEAR(cam.distance, 2, 0.01); // eased towards the limit
    for (int i = 0; i < 500; ++i) camera_update_shop(CAMKEY_SHIFT_E);
    EXPECT_LE(cam.distance, 15);
    EXPECT_NEAR(cam.distance, 15, 0.01);
    // The height limits depend on camera_height. For 2.1 they would be -1.8 and 1.6.
    float low = 0.3f - cam.camera_height, high = cam.camera_height - 0.5f;
    for (int i = 0; i < 500; ++i) camera_update_shop(CAMKEY_Q);
    EXPECT_LE(cam.height_offset, high);
    EXPECT_NEAR(cam.height_offset, high, 0.01);
    for (int i = 0; i < 500; ++i) camera_update_shop(CAMKEY_SHIFT_S);
    EXPECT_GE(cam.height_offset, low);
    EXPECT_NEAR(cam.height_offset, low, 0.01);
    camera_drag_shop(CAMERA_DRAG_PLAIN, 0, -100000);
    // A drag skips the easing and lands on the limit itself, so the comparison is for equality and
    // not for nearness.
    EXPECT_FLOAT_EQ(cam.distance, 2);
    camera_drag_shop(CAMERA_DRAG_SHIFT, 0, -100000);
    EXPECT_FLOAT_EQ(cam.height_offset, high);
    // An eye below 0.4 leaves the height no room: the offset keeps its upper limit and
    // neither the keys nor a drag move it.
    cam.camera_height = 0.2f;
    camera_update_shop(CAMKEY_Q);
    // At a camera_height of 0.2 the lower limit is 0.3 - 0.2 = 0.1 and the upper 0.2 - 0.5 = -0.3,
    // so the range is empty. The upper one wins, and the following calls must not make the offset
    // flip between the two.
    EXPECT_FLOAT_EQ(cam.height_offset, -0.3f);
    for (int i = 0; i < 5; ++i) camera_update_shop(CAMKEY_SHIFT_S);
    EXPECT_FLOAT_EQ(cam.height_offset, -0.3f);
    camera_drag_shop(CAMERA_DRAG_SHIFT, 0, 100);
    EXPECT_FLOAT_EQ(cam.height_offset, -0.3f);
    // Puts the usual height back, so the placement below is checked with a range that is not
    // empty.
    cam.camera_height = 2.1f;
    // The placement: eye at distance, target beside the focus at the eye's height.
    update_auto_camera(get_game_state(), 0);
    EXPECT_EQ(cam.target[2], cam.eye[2]);
    EXPECT_NEAR(std::hypot(cam.eye[0] - cam.shop_focus[0], cam.eye[1] - cam.shop_focus[1]),
                cam.distance, 1e-5);
}

// The placement a camera state amounts to, and its key velocities.
std::vector<float> placement(const camera_state &c) {
    // Flattens the state into one vector so that two runs can be compared in a single exact check.
    // The velocities are included because a leftover one would move the camera on a later update
    // even if the placement agreed.
    return {c.eye[0],           c.eye[1],       c.eye[2],         c.target[0],     c.target[1],
            c.target[2],        c.azimuth,      c.elevation,      c.distance,      c.height_offset,
            c.forward_velocity, c.yaw_velocity, c.pitch_velocity, c.side_velocity, c.up_velocity};
}

TEST_F(CameraTest, HeldKeysAndDragsMoveTheCameraOfTheCurrentMode) {
    struct mode_row {
        int mode;
        void (*update)(int keys);               // null: the keys move nothing
        void (*drag)(int kind, int dx, int dy); // null: the drag moves nothing
    };
    // Each row names the functions that the general key and drag calls should end up in for that
    // mode. The free camera's drag takes no kind, so a small lambda drops that argument to fit the
    // column.
    const mode_row rows[] = {
        {CAMERA_MODE_DEFAULT, camera_update_default, camera_drag_default},
        {CAMERA_MODE_FIGHTER_0, nullptr, nullptr},
        {CAMERA_MODE_FIGHTER_1, nullptr, nullptr},
        {CAMERA_MODE_FREE, camera_update_free,
         [](int, int dx, int dy) { camera_drag_free(dx, dy); }},
        {CAMERA_MODE_ORBITAL, camera_update_orbital, camera_drag_orbital},
        {CAMERA_MODE_ORBITAL_2, camera_update_orbital, camera_drag_orbital},
        {CAMERA_MODE_SHOP, camera_update_shop, camera_drag_shop},
    };
    const int keys = CAMKEY_W | CAMKEY_A | CAMKEY_SHIFT_E;
    for (const mode_row &row : rows) {
        SCOPED_TRACE(row.mode);
        // The same start twice: once through the mode switch, once by the mode's own calls.
        auto start = [&] {
            // The reset comes first so that velocities and angles from the previous run are gone,
            // then the option and mode are set and the eye is placed. Both runs must start
            // identically for the exact comparison to mean anything.
            reset_camera();
            option_table[OPT_SMARTCAM].value = 1;
            set_camera_mode(row.mode);
            float eye[3] = {1, -2, 1.5f};
            place_camera(eye);
        };
        start();
        const std::vector<float> before = placement(cam);
        camera_update_keys(keys);
        camera_drag(CAMERA_DRAG_SHIFT, 30, -20);
        camera_drag(CAMERA_DRAG_PLAIN, -10, 40);
        const std::vector<float> switched = placement(cam);
        // Saved now because the second start() sets the option back to 1.
        const int smartcam = option_table[OPT_SMARTCAM].value;

        start();
        if (row.update) row.update(keys);
        if (row.drag) {
            row.drag(CAMERA_DRAG_SHIFT, 30, -20);
            row.drag(CAMERA_DRAG_PLAIN, -10, 40);
        }
        EXPECT_EQ(switched, placement(cam));
        EXPECT_EQ(smartcam, option_table[OPT_SMARTCAM].value);
        // Without this, a switch that did nothing in any mode could agree with the direct calls by
        // accident. The two fighter modes must leave the placement untouched, the others must
        // change it.
        EXPECT_EQ(switched != before, row.update != nullptr) << "the camera moved";
        EXPECT_EQ(get_camera_mode(), row.mode);
        EXPECT_EQ(auto_camera_on(), row.mode == CAMERA_MODE_DEFAULT ? 1 : 0);
    }
}

TEST_F(CameraTest, AnglesFromDirectionsAndNoDivisionByZero) {
    struct direction_case {
        float d[3];
        float azimuth, elevation;
    } cases[] = {
        // The azimuth of a direction runs from -90 to 270 degrees.
        {{0, 1, 0}, 0, 0},
        {{1, 0, 0}, 90, 0},
        {{0, -1, 0}, 180, 0},
        {{-1, -1, 0}, 225, 0},
        {{-1, 0, 0}, -90, 0},
        {{-1, 1, 0}, -45, 0},
        {{1, 1, 1.41421356f}, 45, 45},
    };
    // The table fits an azimuth of 90 - atan2(y, x): direction (1, 0) gives 90, (-1, -1) gives 90
    // + 135 = 225, and (-1, 0) gives 90 - 180 = -90. In the last row the horizontal length equals
    // the rise, sqrt(2), hence an elevation of 45.
    for (const direction_case &c : cases) {
        float eye[3] = {1, 2, 3};
        place_camera(eye);
        float target[3] = {1 + c.d[0], 2 + c.d[1], 3 + c.d[2]};
        set_camera_target(target);
        EXPECT_NEAR(cam.azimuth, c.azimuth, 1e-3) << c.d[0] << " " << c.d[1];
        EXPECT_NEAR(cam.elevation, c.elevation, 1e-3);
    }
    // The eye on the target, or straight above it: the angles stay finite and kept.
    cam.azimuth = 33;
    // 33 is a marker that none of the directions used here produces, so a recomputed azimuth would
    // show.
    float elevation = cam.elevation;
    float eye[3] = {1, 2, 3};
    set_camera_target(eye);
    EXPECT_EQ(cam.azimuth, 33);
    EXPECT_EQ(cam.elevation, elevation);
    // Straight up there is no horizontal part, so the azimuth is undefined and kept, while the
    // elevation is well defined at 90.
    float above[3] = {1, 2, 5};
    set_camera_target(above);
    EXPECT_EQ(cam.azimuth, 33);
    EXPECT_FLOAT_EQ(cam.elevation, 90);
    float out[3];
    cam.side[0] = 1;
    cam.side[1] = cam.side[2] = 0;
    get_camera_side(out); // the view is vertical: the cached side stays
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 0);
    // Swapping puts the eye at (1, 2, 5) above the target at (1, 2, 3), the same degenerate case
    // seen from the other side.
    std::swap(cam.eye, cam.target);
    camera_sync_angles(); // the eye straight above the target
    EXPECT_EQ(cam.azimuth, 33);
    for (float v : cam.eye) EXPECT_TRUE(std::isfinite(v));

    for (int k = 0; k < 3; ++k) cam.target[k] = cam.eye[k];
    // With the eye on the target there is no direction to go 3 units along, so the point returned
    // is the eye itself.
    camera_point_ahead(3, out);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(out[k], cam.eye[k]);

    // The azimuth from target towards eye.
    float t[3] = {0, 0, 0};
    camera_orbit_target(t);
    float e[3] = {-1, -1, 7};
    set_camera_pos_height(e);
    camera_sync_angles();
    // Here the angle is the plain atan2 of eye minus target: (-1, -1) gives -135, or 225 once 360
    // is added. It differs from the view azimuth checked in the table above.
    EXPECT_NEAR(cam.azimuth, 225, 1e-3);
    EXPECT_FLOAT_EQ(cam.eye[2], 1.69f);
}

TEST_F(CameraTest, RecordingStateMachineAndItsMessages) {
    game_state *g = get_game_state();
    arm_camera_recording();
    EXPECT_EQ(get_camera_recording_state(), CAMERA_REC_ARMED);
    // The list is compared as a whole, so the order of the two messages counts and any extra one
    // would fail.
    EXPECT_EQ(messages, ingame({"recording will start next rewind", "keyframes cleared!"}));

    messages.clear();
    step_camera_recording();
    EXPECT_EQ(get_camera_recording_state(), CAMERA_REC_RECORDING);
    key(0, 1);
    key(10, 2);
    key(20, 3);
    set_camera_mode(CAMERA_MODE_FREE);
    // Ending the recording builds the path and returns to the default mode. Free mode was set
    // beforehand so that the change is visible, and frame 15, between two keys, proves that the
    // path was built.
    step_camera_recording();
    EXPECT_EQ(get_camera_recording_state(), CAMERA_REC_PLAYING);
    EXPECT_EQ(get_camera_mode(), CAMERA_MODE_DEFAULT);
    float target[3], eye[3];
    EXPECT_EQ(get_camera_path_entry(15, target, eye), 0);
    EXPECT_EQ(messages, ingame({"recording has started", "recording is complete"}));

    messages.clear();
    // Choosing a mode by hand stops the playback but keeps the keys; that is why the next step
    // goes straight to playing instead of recording again.
    choose_camera_mode(g, CAMERA_MODE_FREE);
    EXPECT_EQ(get_camera_recording_state(), CAMERA_REC_OFF);
    step_camera_recording(); // keys exist: the path plays again
    EXPECT_EQ(get_camera_recording_state(), CAMERA_REC_PLAYING);
    EXPECT_EQ(get_camera_mode(), CAMERA_MODE_DEFAULT);
    step_camera_recording(); // already playing: rebuilt, said nothing
    EXPECT_EQ(get_camera_recording_state(), CAMERA_REC_PLAYING);
    EXPECT_EQ(messages, ingame({"Free Camera enabled, use W/S/A/D/Q/E + SHIFT to control",
                                "viewing with keyframes"}));

    messages.clear();
    toggle_camera_playback();
    EXPECT_EQ(get_camera_recording_state(), CAMERA_REC_OFF);
    // A mode other than the default, so that the toggle's return to the default mode can be
    // observed.
    set_camera_mode(CAMERA_MODE_ORBITAL);
    toggle_camera_playback();
    EXPECT_EQ(get_camera_recording_state(), CAMERA_REC_PLAYING);
    EXPECT_EQ(get_camera_mode(), CAMERA_MODE_DEFAULT);
    EXPECT_EQ(messages, ingame({"free-cam disabled", "playing camera movements"}));

    messages.clear();
    set_camera_mode(CAMERA_MODE_FREE);
    float e[3] = {0, 0, 1}, t[3] = {1, 0, 1};
    place_camera(e);
    // A deliberately wrong azimuth. Eye (0, 0, 1) to target (1, 0, 1) points along x, which is 90,
    // so cancelling has to recompute it.
    cam.azimuth = 10;
    for (int k = 0; k < 3; ++k) cam.target[k] = t[k];
    cancel_camera_recording();
    EXPECT_EQ(get_camera_recording_state(), CAMERA_REC_OFF);
    EXPECT_FALSE(has_camera_keys());
    EXPECT_NEAR(cam.azimuth, 90, 1e-4); // re-derived from the eye and target
    // With the keys gone there is nothing to play, so a step from the off state stays off and adds
    // no message.
    step_camera_recording();
    EXPECT_EQ(get_camera_recording_state(), CAMERA_REC_OFF);
    EXPECT_EQ(messages, ingame({"keyframes cleared!"}));

    messages.clear();
    // The first key saved at a later frame also creates one at frame 0, so the path has a start:
    // slot 0 holds frame 0 and slot 1 frame 30.
    save_camera_keyframe(30);
    int frame = -1;
    double kt[3], ke[3];
    ASSERT_EQ(get_camera_key(0, &frame, kt, ke), 0);
    EXPECT_EQ(frame, 0);
    ASSERT_EQ(get_camera_key(1, &frame, kt, ke), 0);
    EXPECT_EQ(frame, 30);
    EXPECT_EQ(kt[0], 1);
    EXPECT_EQ(ke[2], 1);
    EXPECT_EQ(messages, ingame({"keyframe saved!"}));

    const char *const texts[] = {"Default Camera enabled", "Vamu Camera enabled",
                                 "Uke Camera enabled"};
    // The mode number doubles as the index into texts, so the texts must stay in the order of
    // modes 0, 1 and 2.
    for (int mode = 0; mode < 3; ++mode) {
        messages.clear();
        choose_camera_mode(g, mode);
        EXPECT_EQ(get_camera_mode(), mode);
        EXPECT_EQ(messages, ingame({texts[mode]}));
    }
}

// The automatic framing over the default world's fighters.
class AutoCameraTest : public CameraTest {
  protected:
    void SetUp() override {
        // The base set-up resets the game state, so it has to run before the world is built on top
        // of it.
        CameraTest::SetUp();
        init_world();
        get_play_context()->selected_fighter = -1;
        get_play_context()->multiplayer = 0;
        get_play_context()->replay_mode = REPLAY_OFF;
    }
};

TEST_F(AutoCameraTest, WithoutSmoothingTheFocusJumpsToTheFighters) {
    option_table[OPT_SMOOTHCAM].value = 0;
    double hips[3] = {0, 0, 0};
    for (int i = 0; i < 2; ++i) {
        // Adding half of each fighter's position gives the midpoint between the two, the point the
        // camera is expected to frame.
        const dReal *p = dBodyGetPosition(get_player(i)->bodies[3]);
        for (int k = 0; k < 3; ++k) hips[k] += p[k] / 2;
    }
    // The factor 0.97 must have no effect while smoothing is off: the target goes to the midpoint
    // at once, 0.5 below it in height, and camera_height does not fall under 1.1.
    update_auto_camera(get_game_state(), 0.97f);
    EXPECT_NEAR(cam.target[0], hips[0], 1e-5);
    EXPECT_NEAR(cam.target[1], hips[1], 1e-5);
    EXPECT_NEAR(cam.target[2], hips[2] - 0.5, 1e-5);
    EXPECT_NEAR(cam.camera_height, std::max(hips[2], 1.1), 1e-5);

    option_table[OPT_SMOOTHCAM].value = 1;
    // From a previous focus of zero and with a factor of 0.5, one smoothed update goes halfway,
    // which is half the midpoint's x.
    for (int k = 0; k < 3; ++k) cam.previous_focus[k] = 0;
    update_auto_camera(get_game_state(), 0.5f);
    EXPECT_NEAR(cam.target[0], hips[0] / 2, 1e-5);
}

int far_right(double, double, double, double out[3]) {
    // Ignores the world position and reports a point far beyond the right edge of the 800 x 600
    // screen set in the test, so the smart zoom has a reason to back away on every update.
    out[0] = 5000;
    out[1] = 300;
    out[2] = 0.5;
    return 1;
}

TEST_F(AutoCameraTest, SmartZoomGrowsAndItsResetFollowsTheDojo) {
    option_table[OPT_WIDTH].value = 800;
    option_table[OPT_HEIGHT].value = 600;
    camera_import_seam seam = {};
    seam.project_to_screen = far_right;
    set_camera_import(&seam);
    get_play_context()->replay_mode = REPLAY_PLAYING;
    update_auto_camera(get_game_state(), 0);
    // Taken after the first update on purpose. The zoom speed grows by 0.005 an update, so the
    // second one adds 0.010, and that single step is what gets compared.
    float start = cam.distance;
    update_auto_camera(get_game_state(), 0);
    EXPECT_NEAR(cam.distance - start, 0.010f, 1e-5); // v = 0.005, then 0.010

    get_live_rules()->dojosize = 500;
    reset_auto_camera_default(get_game_state(), 45);
    EXPECT_EQ(cam.azimuth, 45);
    EXPECT_EQ(cam.height_offset, 1);
    // 500 / 200 is an integer division, so the expected distance is 2 + 6.5 = 8.5 and not 9. For
    // the size of 1000 below it is 5 + 6.5 = 11.5.
    EXPECT_FLOAT_EQ(cam.distance, 500 / 200 + 6.5f); // the reset consumed by the smart zoom
    get_live_rules()->dojosize = 1000;
    reset_auto_camera(get_game_state(), 0, 4.5f);
    EXPECT_FLOAT_EQ(cam.distance, 1000 / 200 + 6.5f);
    // The smart zoom clears the request once it has applied the reset, so later updates are free
    // to zoom again.
    EXPECT_EQ(cam.reset_request, 0);
    option_table[OPT_SMARTCAM].value = 0;
    get_live_rules()->dojosize = 500;
    reset_auto_camera(get_game_state(), 0, 4.5f);
    // Without the smart zoom the distance is proportional to the dojo: 0.014 * 500 = 7.
    EXPECT_FLOAT_EQ(cam.distance, 0.014f * 500);
    EXPECT_EQ(cam.reset_request, 1); // kept until the smart zoom runs
}

} // namespace
