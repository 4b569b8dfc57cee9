// The script functions that reach the renderer's fighter textures and the window, on a real
// Lua state over the built world in a window with the renderer's resources: the gradients a
// pair of colours makes of the fighter's parts and the tint of one colour, the part images a
// script's names load (and those they may not), the frame files a screenshot writes, checked
// by ImageMagick, and the window's field of view.
#include "core/base/named_colors.h"
#include "core/sim/slot_rows.h"
#include "core/sim/world.h"
#include "core/state/mod_definition.h"
#include "render/fighter_texture_loaders.h"
#include "render/render_resources.h"
#include "render/texture.h"
#include "script_render_fixture.h"
#include "test_env.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

class api_looks_test : public script_render_test {};

texture *part_texture(int fighter, int part) {
    return get_fighter_textures(fighter)->part[part];
}

// The pixels OpenGL holds for the texture.
std::vector<unsigned char> texture_pixels(const texture *image) {
    std::vector<unsigned char> pixels(4 * image->width * image->height);
    glBindTexture(GL_TEXTURE_2D, texture_gl_name(image));
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return pixels;
}

std::string tint_of(const texture *image) {
    char text[64];
    std::snprintf(text, sizeof text, "%g %g %g", image->tint[0], image->tint[1], image->tint[2]);
    return text;
}

// The bodies that take gradients: all but the head and the torso.
bool takes_gradient(int body) {
    return body != 0 && body != 1 && body != 2 && body != 5 && body != 8;
}

bool exists(const std::string &path) {
    struct stat s;
    return stat(path.c_str(), &s) == 0;
}

// Each gradient part of fighter 0 holds what the renderer makes of colours a and b for that
// part (made for fighter 1's same part to compare) in tint; the head and torso keep theirs.
void expect_gradients(int a, int b, const std::string &tint) {
    for (int body = 0; body < BODY_COUNT; ++body) {
        SCOPED_TRACE(body);
        texture *image = part_texture(0, body);
        if (!takes_gradient(body)) {
            EXPECT_EQ(tint_of(image), "1 1 1");
            EXPECT_EQ(texture_pixels(image), texture_pixels(part_texture(1, body)));
            continue;
        }
        ASSERT_EQ(make_part_colour_texture(1, body, named_colors[a].rgb, named_colors[b].rgb), 0);
        EXPECT_EQ(texture_pixels(image), texture_pixels(part_texture(1, body)));
        EXPECT_EQ(tint_of(image), tint);
        EXPECT_EQ(image->path[0], '\0') << "generated, not loaded";
    }
}

TEST_F(api_looks_test, AGradientPairColoursTheFightersPartsAndOneColourTintsThem) {
    run("set_gradient_color(0, 9, 4)");
    expect_gradients(9, 4, "1 1 1");
    EXPECT_NE(texture_pixels(part_texture(0, 3)), texture_pixels(part_texture(0, 0)));

    // One colour makes no gradient: the parts are drawn in that colour's tint.
    run("set_gradient_color(0, 9, 9)");
    const float *nine = named_colors[9].rgb;
    char tint[64];
    std::snprintf(tint, sizeof tint, "%g %g %g", nine[0], nine[1], nine[2]);
    expect_gradients(9, 9, tint);

    // The same pair again: nothing to do.
    const float marked[3] = {0.5f, 0.5f, 0.5f};
    tint_part_texture(0, 3, marked);
    run("set_gradient_color(0, 9, 9)");
    EXPECT_EQ(tint_of(part_texture(0, 3)), "0.5 0.5 0.5");
}

TEST_F(api_looks_test, PartImagesLoadByPlainNamesAndAnswerWhetherTheyLoaded) {
    // set_body_texture: fighter 0's part from its definition name and the number.
    const std::string head = std::string("customise/data/script/") + get_body_row(0, 0)->name + "2";
    write_square_image(head + ".tga", 255, 0, 0);
    EXPECT_EQ(value_of("set_body_texture(0, 2)"), "0");
    EXPECT_STREQ(part_texture(0, 0)->path, head.c_str());
    EXPECT_TRUE(texture_is_loaded(part_texture(0, 0)));
    EXPECT_FALSE(texture_is_loaded(part_texture(1, 0))) << "fighter 0's only";

    // get_head_info: the part's own image from the script directory, the head without an
    // argument.
    const body_def *built_in = get_default_mod()->body_defs[0];
    const std::string chest = std::string("data/script/customise/") + built_in[4].name;
    EXPECT_EQ(value_of("get_head_info(4)"), "1") << "no such file";
    EXPECT_FALSE(texture_is_loaded(part_texture(0, 4)));
    write_square_image(chest + ".tga", 0, 255, 0);
    EXPECT_EQ(value_of("get_head_info(4)"), "0");
    EXPECT_STREQ(part_texture(0, 4)->path, chest.c_str());
    const std::string own_head = std::string("data/script/customise/") + built_in[0].name;
    write_square_image(own_head + ".tga", 0, 0, 255);
    EXPECT_EQ(value_of("get_head_info()"), "0");
    EXPECT_STREQ(part_texture(0, 0)->path, own_head.c_str());

    // A definition name from a mod names a file only when it is a plain name.
    std::strcpy(get_mod_tables()->body_defs[0][5].name, "../x");
    write_square_image("customise/data/x1.tga", 255, 255, 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(value_of("set_body_texture(5, 1)"), "1");
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(texture_is_loaded(part_texture(0, 5)));
    EXPECT_STREQ(part_texture(0, 5)->path, "");
}

TEST_F(api_looks_test, AScreenshotWritesTheFrameUnderAPlainName) {
    glClearColor(1, 0.5f, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    const bool shared_existed = exists("/tmp/shot.bmp");
    struct row {
        const char *call;
        const char *result;
        const char *written; // null: nothing written
        const char *format;
    };
    const row rows[] = {
        {"screenshot('shot.bmp')", "0", "screenshots/shot.bmp", "BMP3"},
        {"screenshot('shot.ppm', 1)", "0", "screenshots/shot.ppm", "PPM"},
        {"screenshot('kind.bmp', 2)", "-1", nullptr, nullptr}, // no such file type
        {"screenshot('../default.cfg')", "-1", nullptr, nullptr},
        {"screenshot('/tmp/shot.bmp')", "-1", nullptr, nullptr},
        {"screenshot('.hidden')", "-1", nullptr, nullptr},
    };
    for (const row &r : rows) {
        EXPECT_EQ(value_of(r.call), r.result) << r.call;
        if (!r.written) continue;
        // The whole window in its clear colour, read by ImageMagick.
        EXPECT_EQ(run_command(std::string("identify -format '%m %w %h' ") + r.written),
                  std::string(r.format) + " 960 540")
            << r.call;
        EXPECT_EQ(image_pixel(r.written, 480, 270), "255,128,0") << r.call;
    }
    EXPECT_EQ(run_command("ls -A screenshots"), "shot.bmp\nshot.ppm\n");
    EXPECT_FALSE(exists("default.cfg"));
    EXPECT_FALSE(exists(".hidden"));
    EXPECT_EQ(exists("/tmp/shot.bmp"), shared_existed);
}

// The window's projection after a reset of the camera (a field of view of 50 degrees) and a
// script's field of view: its y scale is 1 / tan(fov / 2) (in OpenGL's single precision).
TEST_F(api_looks_test, TheFieldOfViewReachesTheWindowsProjection) {
    const auto y_scale = [] {
        double projection[16];
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        return projection[5];
    };
    const auto of_degrees = [](double fov) { return 1 / std::tan(fov * M_PI / 360); };
    run("set_fov(30)");
    EXPECT_NEAR(y_scale(), of_degrees(30), 1e-6);
    EXPECT_EQ(error_of("set_fov()"), "Usage: set_fov(integer deg)\n");
    EXPECT_NEAR(y_scale(), of_degrees(30), 1e-6) << "a refused call changes nothing";
    run("reset_camera(1)");
    EXPECT_NEAR(y_scale(), of_degrees(50), 1e-6);
    run("set_fov(72.5)");
    EXPECT_NEAR(y_scale(), of_degrees(72.5), 1e-6);
}

} // namespace
