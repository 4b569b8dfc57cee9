// Showing the look settings: a change or a loaded file rebuilds the sky on the shader path and
// picks the text colour set otherwise, once per load; a file that does not open shows nothing.
// The sky is the shader path's own, made on a bare window; the text colour set is the GUI's,
// recorded behind the renderer's import.
#include "render/world_shader.h"

#include "platform/setup_settings.h"
#include "render/assets/world_shader_settings.h"
#include "render/render_seam.h"
#include "render/shader/render_targets.h"
#include "render_test_support.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

int text_sets = 0;

class world_shader_show_test : public gl_window_test {
  protected:
    void SetUp() override {
        gl_window_test::SetUp();
        text_sets = 0;
        render_import_seam render = {};
        render.select_text_color_set = [] { ++text_sets; };
        set_render_import(&render);
        apply_world_preset();
    }
    void TearDown() override {
        free_render_resources();
        set_shaders_active(0);
        apply_world_preset();
        gl_window_test::TearDown();
    }
    // Whether the sky was made since the last look, which forgets it.
    static bool sky_made() {
        bool made = sky_texture() != 0 && sun_texture() != 0;
        free_render_resources();
        return made;
    }
};

TEST_F(world_shader_show_test, AChangeIsShownOnThePathInUse) {
    EXPECT_EQ(set_world_shader(WS_FOG_DISTANCE, 50, 0, 0, 9), 0);
    EXPECT_EQ(text_sets, 1);
    EXPECT_FALSE(sky_made());
    set_shaders_active(1);
    EXPECT_EQ(set_world_shader(WS_SKY_COLOR, 1, 0, 0, 9), 0);
    EXPECT_TRUE(sky_made());
    EXPECT_EQ(text_sets, 1);
    EXPECT_FLOAT_EQ(get_world_look()->fog_distance, 50);
    EXPECT_FLOAT_EQ(get_world_look()->sky_color[0], 1);

    testing::internal::CaptureStderr();
    EXPECT_EQ(set_world_shader(34, 1, 1, 1, 1), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "set_background : no such id 34\n");
}

TEST_F(world_shader_show_test, ALoadedFileIsShownOnceAndAMissingOneNotAtAll) {
    mkdir("data", 0755);
    mkdir("data/shader", 0755);
    write_file("data/shader/two.inc", "fog_distance 20\nsky_on 0\n");
    EXPECT_EQ(load_world_shader("data/shader/two.inc"), 0);
    EXPECT_EQ(text_sets, 1) << "two settings, one showing";
    EXPECT_EQ(get_world_look()->sky_on, 0);
    set_shaders_active(1);
    EXPECT_EQ(load_world_shader("data/shader/two.inc"), 0);
    EXPECT_TRUE(sky_made());
    EXPECT_EQ(text_sets, 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_world_shader("data/shader/none.inc"), 1);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(sky_made());
    EXPECT_EQ(text_sets, 1);
}

} // namespace
