// Showing the look settings: a change or a loaded file rebuilds the sky on the shader path and
// picks the text colour set otherwise, once per load; a file that does not open shows nothing.
#include "render/world_shader.h"

#include "render/assets/world_shader_settings.h"
#include "render/render_seam.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

namespace {

std::string shown;
int shaders = 0;

class world_shader_show_test : public testing::Test {
  protected:
    void SetUp() override {
        shown.clear();
        shaders = 0;
        render_import_seam render = {};
        render.shaders_active = [] { return shaders; };
        render.rebuild_sky_textures = [] { shown += "sky "; };
        render.select_text_color_set = [] { shown += "text "; };
        set_render_import(&render);
        apply_world_preset();
    }
};

TEST_F(world_shader_show_test, AChangeIsShownOnThePathInUse) {
    EXPECT_EQ(set_world_shader(WS_FOG_DISTANCE, 50, 0, 0, 9), 0);
    shaders = 1;
    EXPECT_EQ(set_world_shader(WS_SKY_COLOR, 1, 0, 0, 9), 0);
    EXPECT_EQ(shown, "text sky ");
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
    shaders = 1;
    EXPECT_EQ(load_world_shader("data/shader/two.inc"), 0);
    EXPECT_EQ(shown, "sky ");
    EXPECT_EQ(get_world_look()->sky_on, 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_world_shader("data/shader/none.inc"), 1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(shown, "sky ");
}

} // namespace
