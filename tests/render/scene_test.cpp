// The frame's start and the render resources: the default world drawn and read back, the
// same after a video reset, the names made again and freed, a start whose fonts fail, the
// second pass and the light.
#include "render_test_support.h"

#include "core/base/vector_math.h"
#include "core/content/players.h"
#include "platform/options.h"
#include "platform/setup_settings.h"
#include "platform/window/projection.h"
#include "render/bump_mapping.h"
#include "render/camera/camera.h"
#include "render/fight_scene.h"
#include "render/fighter_parts.h"
#include "render/render_resources.h"
#include "render/render_seam.h"
#include "render/scene.h"
#include "render/shader/renderer_start.h"
#include "render/texture_upload.h"
#include "render/trails.h"
#include "test_env.h"

#include <GL/glew.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

int channel(float value) {
    return static_cast<int>(std::lround(value * 255));
}

void expect_color(rgb pixel, const float expected[3], const char *what) {
    EXPECT_NEAR(pixel.r, channel(expected[0]), 2) << what;
    EXPECT_NEAR(pixel.g, channel(expected[1]), 2) << what;
    EXPECT_NEAR(pixel.b, channel(expected[2]), 2) << what;
}

// How closely a pixel's hue follows a colour: the cosine between the two as vectors.
double hue_match(rgb pixel, const float color[3]) {
    const double p[3] = {double(pixel.r), double(pixel.g), double(pixel.b)};
    double dot = 0, pp = 0, cc = 0;
    for (int k = 0; k < 3; ++k) {
        dot += p[k] * color[k];
        pp += p[k] * p[k];
        cc += color[k] * color[k];
    }
    return pp > 0 && cc > 0 ? dot / std::sqrt(pp * cc) : 0;
}

constexpr int CHEST = 2;

// Whether a pixel within a few pixels of window point (x, y) has the hue of the colour.
bool hue_near(const double at[3], const float color[3]) {
    constexpr int REACH = 6;
    for (int dy = -REACH; dy <= REACH; ++dy)
        for (int dx = -REACH; dx <= REACH; ++dx) {
            int x = static_cast<int>(at[0]) + dx, y = static_cast<int>(at[1]) + dy;
            if (x < 0 || y < 0 || x >= TEST_WIDTH || y >= TEST_HEIGHT) continue;
            if (hue_match(read_pixel(x, y), color) > 0.999) return true;
        }
    return false;
}

// Both fighters show their own part colours where their bodies project (each torso part in
// the fighter's colour, the limbs white), the ground lies below and the clear colour above.
void expect_default_picture() {
    draw_default_frame();
    const float white[3] = {1, 1, 1};
    double lowest = 0, highest = TEST_HEIGHT;
    for (int f = 0; f < 2; ++f) {
        const player_slot *slot = get_player(f);
        ASSERT_TRUE(slot && slot->bodies[0]);
        int shown = 0;
        for (int b = 0; b < BODY_COUNT; ++b) {
            const dReal *p = dBodyGetPosition(slot->bodies[b]);
            double at[3];
            ASSERT_EQ(project_to_screen(p[0], p[1], p[2], at), GL_TRUE);
            ASSERT_TRUE(at[0] >= 0 && at[0] < TEST_WIDTH && at[1] >= 0 && at[1] < TEST_HEIGHT);
            lowest = std::max(lowest, at[1]);
            highest = std::min(highest, at[1]);
            float expected[3];
            get_bodypart_rgb(f, b, expected);
            const bool near = hue_near(at, expected);
            // The chest is the torso part that no joint covers: it shows the fighter's own
            // colour.
            if (b == CHEST) {
                EXPECT_TRUE(part_takes_fighter_color(b));
                EXPECT_TRUE(near) << "fighter " << f << " chest";
            }
            shown += near;
        }
        // A part may hide behind the joints and parts of its own fighter, never most of them.
        EXPECT_GE(shown, BODY_COUNT * 2 / 3) << "fighter " << f;
    }
    expect_color(read_pixel(TEST_WIDTH / 2, TEST_HEIGHT - 3), GROUND_COLOR, "below");
    expect_color(read_pixel(TEST_WIDTH / 2, 2), white, "above");
    EXPECT_GT(lowest, highest + 100) << "the fighters stand upright on screen";
}

void expect_resources_made() {
    for (int id = 0; id < DISPLAY_LIST_COUNT; ++id) {
        EXPECT_NE(display_list(id), 0u) << id;
        EXPECT_TRUE(glIsList(display_list(id))) << id;
    }
    EXPECT_TRUE(glIsTexture(disc_texture()));
    EXPECT_TRUE(glIsTexture(sheen_texture()));
    EXPECT_NE(get_quadric(0), nullptr);
    EXPECT_NE(get_quadric(1), nullptr);
}

} // namespace

TEST_F(render_test, DefaultWorldShowsBothFightersOnTheGroundBeforeAndAfterAVideoReset) {
    build_default_world();
    expect_default_picture();
    expect_resources_made();
    reinit_video();
    expect_resources_made();
    expect_default_picture();
}

TEST_F(render_test, EveryNameIsFreedWithTheGraphicsAndMadeAgainWithoutLeaking) {
    GLuint lists[DISPLAY_LIST_COUNT];
    for (int id = 0; id < DISPLAY_LIST_COUNT; ++id) lists[id] = display_list(id);
    GLuint disc = disc_texture(), sheen = sheen_texture();
    free_graphics();
    for (int id = 0; id < DISPLAY_LIST_COUNT; ++id) {
        EXPECT_EQ(display_list(id), 0u);
        EXPECT_FALSE(glIsList(lists[id]));
    }
    EXPECT_EQ(disc_texture(), 0u);
    EXPECT_EQ(sheen_texture(), 0u);
    EXPECT_EQ(get_quadric(0), nullptr);
    EXPECT_FALSE(glIsTexture(disc));
    EXPECT_FALSE(glIsTexture(sheen));
    free_graphics(); // a second release is harmless

    init_graphics();
    expect_resources_made();
    for (int id = 0; id < DISPLAY_LIST_COUNT; ++id) lists[id] = display_list(id);
    // A start over a start releases the first one's names.
    init_graphics();
    expect_resources_made();
    int still_there = 0;
    for (GLuint old : lists) {
        bool reused = false;
        for (int id = 0; id < DISPLAY_LIST_COUNT; ++id) reused = reused || display_list(id) == old;
        if (!reused && glIsList(old)) ++still_there;
    }
    EXPECT_EQ(still_there, 0);
}

// The start in its order: the shader path (its capability line written anew), then the fonts;
// this case's directory has none, so the start ends there and nothing after them is made. With
// the build's fonts beside it, the chat's overlay, the trails and flames and the bump-mapped
// meshes are made too.
TEST_F(render_test, FontsThatDoNotLoadFailTheStartAndNothingAfterThemIsMade) {
    static int overlays;
    overlays = 0;
    render_import_seam hooks = {};
    hooks.init_chat_overlay = [] { ++overlays; };
    set_render_import(&hooks);
    free_graphics();

    const int32_t shaders = option_table[OPT_SHADERS].value;
    option_table[OPT_SHADERS].value = 1;
    build_capability_line("before the start");
    testing::internal::CaptureStderr();
    EXPECT_EQ(init_graphics(), 1);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("Failed to load fonts\n"), std::string::npos) << errors;
    EXPECT_EQ(std::strstr(get_capability_line(), "before the start"), nullptr)
        << "the shader path starts before the fonts";
    EXPECT_EQ(overlays, 0);
    EXPECT_EQ(get_trail(0, 0), nullptr);
    EXPECT_EQ(dot3_bump_available(), 0);
    expect_resources_made(); // what comes before the fonts stands, and is freed as usual
    free_graphics();
    option_table[OPT_SHADERS].value = shaders;
    set_shaders_active(0);

    link_build_fonts();
    testing::internal::CaptureStderr(); // the interface images this directory lacks
    EXPECT_EQ(init_graphics(), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(overlays, 1);
    EXPECT_NE(get_trail(0, 0), nullptr);
    EXPECT_EQ(dot3_bump_available(), 1) << "the software driver offers the four extensions";
}

TEST_F(render_test, ThirtyFramesPerSecondRunsTheCallbackTwiceOverOneClear) {
    static std::vector<int> passes;
    passes.clear();
    option_table[OPT_FRAMERATE].value = 30;
    void (*frame)(int) = [](int arg) {
        passes.push_back(is_second_pass() * 10 + arg);
        if (is_second_pass()) return;
        // The first call paints the whole window; the second must find it still painted.
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glColor3f(0, 1, 0);
        glRectf(-1, -1, 1, 1);
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
    };
    render_frame(TEST_WIDTH, TEST_HEIGHT, frame, 7);
    EXPECT_EQ(passes, (std::vector<int>{7, 17}));
    EXPECT_EQ(is_second_pass(), 0);
    rgb pixel = read_pixel(10, 10);
    EXPECT_EQ(pixel.g, 255);
    EXPECT_EQ(pixel.r, 0);

    option_table[OPT_FRAMERATE].value = 60;
    passes.clear();
    render_frame(TEST_WIDTH, TEST_HEIGHT, frame, 0);
    EXPECT_EQ(passes, (std::vector<int>{0}));
}

TEST_F(render_test, SceneLightFollowsTheCameraAndFallsBackToXAtTheOrigin) {
    struct row {
        float eye[3];
        float light[4];
    };
    const row rows[] = {
        {{0, 0, 0}, {5, 0.4f, 1, 0}},
        {{0, 0, 3}, {1, 0.4f, 5, 0}},
        {{0, -2, 0}, {1, -3.6f, 1, 0}},
    };
    for (const row &r : rows) {
        for (int i = 0; i < 3; ++i) get_camera_state()->eye[i] = r.eye[i];
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        place_scene_light();
        GLfloat light[4];
        glGetLightfv(GL_LIGHT0, GL_POSITION, light);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(light[i], r.light[i], 1e-5) << i;
    }
}

// The alpha of texel (column, row) of level 0 of the texture.
int texel_alpha(unsigned name, int width, int column, int row) {
    std::vector<unsigned char> texels(static_cast<size_t>(width) * width * 4);
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return texels[(static_cast<size_t>(row) * width + column) * 4 + 3];
}

TEST_F(render_test, GeneratedTexturesAreMipMappedWithTheirShapes) {
    struct generated_case {
        unsigned name;
        int width, height;
    } cases[] = {{disc_texture(), 128, 128}, {sheen_texture(), 16, 64}};
    for (const generated_case &c : cases) {
        ASSERT_NE(c.name, 0u);
        glBindTexture(GL_TEXTURE_2D, c.name);
        GLint filter = 0, level1_width = 0, level1_height = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &level1_width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_HEIGHT, &level1_height);
        glBindTexture(GL_TEXTURE_2D, 0);
        EXPECT_EQ(filter, GL_LINEAR_MIPMAP_NEAREST);
        EXPECT_EQ(level1_width, c.width / 2);
        EXPECT_EQ(level1_height, c.height / 2);
    }
    // The disc is opaque at its centre and clear in its corners.
    EXPECT_EQ(texel_alpha(disc_texture(), 128, 64, 64), 255);
    EXPECT_EQ(texel_alpha(disc_texture(), 128, 0, 0), 0);

    // The lowest and third bytes of each word trade places on the way in, in the caller's
    // buffer too: a word with only its lowest byte set arrives as blue.
    uint32_t pixels[4] = {0x000000ffu, 0x000000ffu, 0x000000ffu, 0xff00ff00u};
    unsigned name = upload_rgba_mipmapped(pixels, 2, 2);
    EXPECT_EQ(pixels[0], 0x00ff0000u);
    EXPECT_EQ(pixels[3], 0xff00ff00u);
    unsigned char texels[16];
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    EXPECT_EQ((std::vector<int>(texels, texels + 4)), (std::vector<int>{0, 0, 255, 0}));
    EXPECT_EQ((std::vector<int>(texels + 12, texels + 16)), (std::vector<int>{0, 255, 0, 255}));
    GLuint delete_name = name;
    glDeleteTextures(1, &delete_name);
}

TEST(render_maths, RowRotationsAndTheZeroVector) {
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    rotate_rows_about_x(m, 1.5707963f);
    // Row y = (0, 1, 0): z' = -sin, y' = cos.
    EXPECT_NEAR(m[1][2], -1, 1e-6);
    EXPECT_NEAR(m[1][1], 0, 1e-6);
    EXPECT_NEAR(m[2][1], 1, 1e-6);
    float n[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    rotate_rows_about_y(n, 1.5707963f);
    EXPECT_NEAR(n[0][2], 1, 1e-6);
    EXPECT_NEAR(n[2][0], -1, 1e-6);
    float zero[3] = {0, 0, 0};
    vec3_normalize_or_x(zero);
    EXPECT_EQ(zero[0], 1);
    EXPECT_EQ(zero[1], 0);
    float v[3] = {0, 3, 4};
    vec3_normalize_or_x(v);
    EXPECT_FLOAT_EQ(v[1], 0.6f);
    EXPECT_FLOAT_EQ(v[2], 0.8f);
}
