// The fighters look like themselves on both render paths: the first frame of a free-play
// match, with the default customisation loaded as the game loads it (fighter 0 from its own
// folder "custom/vamu", fighter 1 with no folder and the default head only), drawn at the
// same camera once on the fixed-function path and once on the shader path, and read back
// where each head and each chest joint project. The two paths light differently, so no pixel
// is compared with its twin; what must hold is that a textured head changes from one path to
// the other by about the factor the plain chest joint beside it changes by.
#include "render_test_support.h"

#include "core/content/players.h"
#include "core/state/game_state.h"
#include "online/customs/custom_loading.h"
#include "platform/options.h"
#include "platform/setup_settings.h"
#include "platform/window/projection.h"
#include "program/customs_wiring.h"
#include "render/assets/world_shader_settings.h"
#include "render/camera/camera.h"
#include "render/render_resources.h"
#include "render/scene.h"
#include "render/texture.h"
#include "test_env.h"

#include <GL/glew.h>
#include <GL/glu.h>
#include <ode/ode.h>

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int HEAD = 0;        // body 0
constexpr int CHEST_JOINT = 4; // "r_pecs": the sphere on the chest beside the neck
// The automatic camera's azimuth when a free-play match starts: behind fighter 0.
constexpr float FREE_PLAY_AZIMUTH = 45;
constexpr double DISC_SHARE = 0.5; // of a sphere's projected radius, read around its centre
// How far from a sphere's centre the surface seen where the centre projects may lie, in
// shares of the sphere's radius: a relaxed joint's sphere is drawn at 0.9 of it, and the
// drawn spheres are made of flat facets inside the round one.
constexpr double SURFACE_NEAREST = 0.8;
constexpr double SURFACE_FARTHEST = 1.05;
// How far the head's factor may lie from the chest joint's, as a share of the chest's: the
// fixed-function light is clamped at white and the shader path's is half-Lambert, which at
// this view moves a white textured head and a beige joint apart by about a tenth.
constexpr double RATIO_TOLERANCE = 0.2;

struct frame {
    std::vector<unsigned char> rgba; // rows from the bottom
    std::vector<float> depth;        // rows from the bottom
    double at(int x, int y) const {  // luminance at window x, y counted from the top
        const unsigned char *p =
            &rgba[4 * (static_cast<size_t>(TEST_HEIGHT - 1 - y) * TEST_WIDTH + x)];
        return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
    }
    double depth_at(int x, int y) const { // window depth at window x, y counted from the top
        return depth[static_cast<size_t>(TEST_HEIGHT - 1 - y) * TEST_WIDTH + x];
    }
};

frame draw_on(int shaders) {
    set_shaders_active(shaders);
    draw_default_frame();
    frame f{read_frame_rgba(), std::vector<float>(static_cast<size_t>(TEST_WIDTH) * TEST_HEIGHT)};
    glReadPixels(0, 0, TEST_WIDTH, TEST_HEIGHT, GL_DEPTH_COMPONENT, GL_FLOAT, f.depth.data());
    return f;
}

// Whether the frame's depth at window pixel x, y (from the top) puts the surface it shows on
// the sphere: unprojected through the pixel's centre, the point lies about a radius from the
// sphere's centre. The background, or a body in front, lies elsewhere.
bool shows_sphere(const frame &f, int x, int y, const dReal *centre, double radius) {
    GLint viewport[4];
    GLdouble modelview[16], projection[16];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    double p[3];
    if (gluUnProject(x + 0.5, TEST_HEIGHT - 1 - y + 0.5, f.depth_at(x, y), modelview, projection,
                     viewport, &p[0], &p[1], &p[2]) != GL_TRUE)
        return false;
    const double d = std::hypot(p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]);
    return d >= SURFACE_NEAREST * radius && d <= SURFACE_FARTHEST * radius;
}

// The mean luminance of the middle of a sphere as the frame shows it: the disc of half its
// projected radius around where its centre projects, clear of its outline and of what
// overlaps it there.
double disc_luminance(const frame &f, const dReal *centre, double radius) {
    double c[3], top[3];
    EXPECT_EQ(project_to_screen(centre[0], centre[1], centre[2], c), GL_TRUE);
    EXPECT_EQ(project_to_screen(centre[0], centre[1], centre[2] + radius, top), GL_TRUE);
    const double reach = DISC_SHARE * std::hypot(top[0] - c[0], top[1] - c[1]);
    EXPECT_GT(reach, 5) << "the sphere is seen large enough to measure";
    double sum = 0;
    int n = 0;
    for (int y = static_cast<int>(c[1] - reach); y <= static_cast<int>(c[1] + reach); ++y)
        for (int x = static_cast<int>(c[0] - reach); x <= static_cast<int>(c[0] + reach); ++x) {
            if (x < 0 || y < 0 || x >= TEST_WIDTH || y >= TEST_HEIGHT) continue;
            if (std::hypot(x - c[0], y - c[1]) > reach) continue;
            sum += f.at(x, y);
            ++n;
        }
    EXPECT_GT(n, 0);
    // The disc is read off the sphere itself, not off the background or a body in front: a
    // fighter missing from a path would otherwise give both discs the background's ratio.
    const int cx = static_cast<int>(c[0]), cy = static_cast<int>(c[1]);
    EXPECT_TRUE(cx >= 0 && cy >= 0 && cx < TEST_WIDTH && cy < TEST_HEIGHT &&
                shows_sphere(f, cx, cy, centre, radius))
        << "the sphere is what the frame shows where its centre projects";
    return n ? sum / n : 0;
}

class fighter_look : public render_test {
  protected:
    void SetUp() override {
        for (int i = 0; i < OPTION_COUNT; ++i) saved_[i] = option_table[i].value;
        option_table[OPT_SHADERS].value = 1;
        apply_world_preset();
        testing::internal::CaptureStderr(); // the renderer's capability lines
        render_test::SetUp();
        // The graphics started again with the build's data and the default customisation set
        // beside it, as the game's directory holds them.
        ASSERT_EQ(symlink(test_data_dir().c_str(), "data"), 0);
        ASSERT_EQ(symlink((test_data_dir() + "/../custom").c_str(), "custom"), 0);
        free_graphics();
        ASSERT_EQ(init_graphics(), 0);
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(shaders_active(), 1);
        install_customs();
        build_default_world();
        ASSERT_EQ(load_player_custom(0, "vamu"), 0);
        ASSERT_EQ(load_player_custom(1, "uke"), 0);
        // No ghost preview over the fighter it follows: the measures see the fighter itself.
        get_game_state()->ghost_mode = GHOST_OFF;
        reset_auto_camera_default(get_game_state(), FREE_PLAY_AZIMUTH);
    }
    void TearDown() override {
        render_test::TearDown();
        set_shaders_active(0);
        for (int i = 0; i < OPTION_COUNT; ++i) option_table[i].value = saved_[i];
        apply_world_preset();
    }

  private:
    int32_t saved_[OPTION_COUNT];
};

} // namespace

TEST_F(fighter_look, ATexturedHeadKeepsItsBrightnessOnTheShaderPathAsThePlainChestDoes) {
    const frame fixed = draw_on(0);
    const frame shaded = draw_on(1);
    for (int f = 0; f < FIGHTER_COUNT; ++f) {
        SCOPED_TRACE("fighter " + std::to_string(f));
        const player_slot *p = get_player(f);
        const fighter_textures *t = get_fighter_textures(f);
        ASSERT_TRUE(p && t);
        // The head wears its skin texture and no normal map; the chest joint is plain.
        ASSERT_TRUE(texture_is_loaded(t->part[HEAD]));
        ASSERT_FALSE(texture_is_loaded(t->part_bump[HEAD]));
        ASSERT_FALSE(texture_is_loaded(t->joint[CHEST_JOINT]));
        ASSERT_FALSE(texture_is_loaded(t->joint_bump[CHEST_JOINT]));

        const dReal *head = dBodyGetPosition(p->bodies[HEAD]);
        dVector3 chest; // the joint's sphere stands at its hinge's anchor
        dJointGetHingeAnchor(p->hinges[CHEST_JOINT], chest);
        const double head_radius = dGeomSphereGetRadius(p->body_geoms[HEAD]);
        const double chest_radius = dGeomSphereGetRadius(p->joint_spheres[CHEST_JOINT]);
        const double head_fixed = disc_luminance(fixed, head, head_radius);
        const double chest_fixed = disc_luminance(fixed, chest, chest_radius);
        ASSERT_GT(head_fixed, 40) << "the head is seen on the fixed-function path";
        ASSERT_GT(chest_fixed, 40) << "the chest joint is seen on the fixed-function path";
        const double head_ratio = disc_luminance(shaded, head, head_radius) / head_fixed;
        const double chest_ratio = disc_luminance(shaded, chest, chest_radius) / chest_fixed;
        EXPECT_NEAR(head_ratio / chest_ratio, 1, RATIO_TOLERANCE)
            << "shader over fixed-function: head " << head_ratio << ", chest joint " << chest_ratio;
    }
}
