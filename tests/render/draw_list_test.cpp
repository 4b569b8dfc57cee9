// The shader path's draw list, lights, sky, floor and blood on Mesa's software GL: what each
// drawer's object becomes in the list, the stencil indices read back, the sky and sun texels,
// the eye, the backdrop, the soft-shadow steps, the fluid drops' shapes and the whole frame
// with each effect off in turn.
#include "core/base/named_colors.h"
#include "core/content/flame_params.h"
#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/match/ghost_preview.h"
#include "core/match/new_game.h"
#include "core/sim/blood_drops.h"
#include "core/state/game_state.h"
#include "flame_fixture.h"
#include "platform/options.h"
#include "platform/setup_settings.h"
#include "program/blood_wiring.h"
#include "program/trails_wiring.h"
#include "render/assets/world_shader_settings.h"
#include "render/blood_sprites.h"
#include "render/camera/camera.h"
#include "render/current_color.h"
#include "render/flames.h"
#include "render/object_drawers.h"
#include "render/shader/draw_list.h"
#include "render/shader/floor_pass.h"
#include "render/shader/fluid_blood.h"
#include "render/shader/reflectors.h"
#include "render/shader/render_targets.h"
#include "render/shader/renderer_start.h"
#include "render/shader/scene_pass.h"
#include "render/shader/shader_programs.h"
#include "render/shader/sky_and_lights.h"
#include "render/texture.h"
#include "render/trails.h"
#include "render_test_support.h"
#include "test_env.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

int32_t &option(int index) {
    return option_table[index].value;
}

const float IDENTITY[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
const float ORIGIN[3] = {0, 0, 0};

// The shader path started on a bare window, the world's look at its start values.
class shader_frame : public gl_window_test {
  protected:
    void SetUp() override {
        gl_window_test::SetUp();
        apply_world_preset();
        install_blood();
        testing::internal::CaptureStderr();
        init_renderer();
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(shaders_active(), 1);
        clear_draw_list();
        clear_reflectors();
        set_current_color(1, 1, 1, 1);
    }
    void TearDown() override {
        free_render_resources();
        set_shaders_active(0);
        apply_world_preset();
        gl_window_test::TearDown();
    }
};

// The camera of the frames: from (0, -6, 2) at (0, 0, 1), as render_frame places it.
void place_camera() {
    place_test_camera();
    glClearColor(0, 0, 0, 0);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void set_look(int id, float a, float b = 0, float c = 0) {
    set_background(static_cast<unsigned>(id), a, b, c);
}

int stencil_at(int x, int y) {
    unsigned char s = 0;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, TEST_HEIGHT - 1 - y, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &s);
    return s;
}

// The window position (from the top) of a world point under the current camera.
void screen_of(float x, float y, float z, int &sx, int &sy) {
    feedback_vertex v = window_point(x, y, z);
    sx = static_cast<int>(v.x);
    sy = TEST_HEIGHT - 1 - static_cast<int>(v.y);
}

// A pixel of an object drawn with an empty texture against the same object drawn with a white
// image: the same colour, give or take rounding.
void expect_same_colour(const rgb &empty, const rgb &white) {
    EXPECT_NEAR(empty.r, white.r, 3);
    EXPECT_NEAR(empty.g, white.g, 3);
    EXPECT_NEAR(empty.b, white.b, 3);
}

} // namespace

// ---- the list ----

TEST_F(shader_frame, ACapsuleGivesItsStretchSizesOccludersAndReflectors) {
    const float position[3] = {1, 2, 3};
    queue_capsule(IDENTITY, position, 2, 0.5f, nullptr, nullptr, QUEUE_PLAIN, nullptr, nullptr);
    ASSERT_EQ(draw_list_count(), 1);
    const draw_list_entry &e = draw_list_entries()[0];
    EXPECT_FLOAT_EQ(e.konstant, 1);
    EXPECT_FLOAT_EQ(e.outer_size, 2.5f);
    EXPECT_FLOAT_EQ(e.inner_size, 0.5f);
    EXPECT_EQ(e.shape, ENTRY_CAPSULE);
    EXPECT_EQ(e.pass, ENTRY_OPAQUE_PASS);
    EXPECT_FLOAT_EQ(e.rotation[0], 0.5f); // columns scaled by the radius
    EXPECT_FLOAT_EQ(e.rotation[8], 0.5f);
    // A capsule and its two end spheres.
    ASSERT_EQ(reflector_count(), 3);
    EXPECT_EQ(reflector_list()[0].kind, REFLECT_CAPSULE);
    EXPECT_FLOAT_EQ(reflector_list()[0].planes[3], 1.5f);
    EXPECT_FLOAT_EQ(reflector_list()[1].centre[2], 4.5f);
    EXPECT_FLOAT_EQ(reflector_list()[2].centre[2], 1.5f);
    EXPECT_FLOAT_EQ(reflector_list()[1].size, 0.99f * 0.5f);
    EXPECT_EQ(reflectors_registered(), 1);

    // Drawn as a shadow: two occluders along the axis, 0.8 above and 0.4 below the centre.
    const float tilted[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0}; // local z along world y
    queue_capsule(tilted, position, 2, 0.5f, nullptr, nullptr, QUEUE_OCCLUDER, nullptr, nullptr);
    ASSERT_EQ(occluder_count(), 2);
    const occluder *o = occluder_list();
    EXPECT_FLOAT_EQ(o[0].y, 2.8f);
    EXPECT_FLOAT_EQ(o[1].y, 1.6f);
    EXPECT_FLOAT_EQ(o[0].z, 3);
    EXPECT_FLOAT_EQ(o[0].radius, 0.5f);
    EXPECT_EQ(draw_list_count(), 1);
}

TEST_F(shader_frame, EachShapesOccluderTakesItsOwnRadius) {
    const float half[3] = {0.25f, 1, 0.04f};
    queue_box(IDENTITY, ORIGIN, half, nullptr, nullptr, QUEUE_OCCLUDER, nullptr, nullptr);
    queue_sphere(IDENTITY, ORIGIN, nullptr, nullptr, 0.3f, QUEUE_OCCLUDER, nullptr, nullptr);
    queue_clipped_sphere(IDENTITY, IDENTITY, ORIGIN, nullptr, nullptr, 0.3f, QUEUE_OCCLUDER,
                         nullptr, nullptr);
    ASSERT_EQ(occluder_count(), 3);
    EXPECT_NEAR(occluder_list()[0].radius, 0.3211f, 1e-4); // ((0.5 + 1 + 0.2) / 3)^2
    EXPECT_FLOAT_EQ(occluder_list()[1].radius, 0.3f);
    EXPECT_FLOAT_EQ(occluder_list()[2].radius, 0.21f);
    EXPECT_EQ(draw_list_count(), 0);
    EXPECT_EQ(reflector_count(), 0);
}

TEST_F(shader_frame, ASeeThroughColourIsTranslucentAndReflectsNothing) {
    set_current_color(1, 0, 0, 0.99f);
    draw_sphere_shape(ORIGIN, nullptr, nullptr, std::vector<float>(12, 0).data(), 0.5f, DRAW_PLAIN,
                      nullptr, nullptr, 0);
    ASSERT_EQ(draw_list_count(), 1);
    EXPECT_EQ(draw_list_entries()[0].translucent, 1);
    EXPECT_EQ(draw_list_entries()[0].pass, ENTRY_TRANSLUCENT_PASS);
    EXPECT_EQ(reflector_count(), 0);
    EXPECT_EQ(reflectors_registered(), 0);
    set_current_color(1, 0, 0, 1);
    const float box[3] = {1, 1, 1};
    draw_box_shape(ORIGIN, nullptr, nullptr, std::vector<float>(12, 0).data(), box, DRAW_TEXTURED,
                   nullptr, nullptr, 0);
    EXPECT_EQ(draw_list_entries()[1].translucent, 0);
    EXPECT_FLOAT_EQ(draw_list_entries()[1].outer_size, std::sqrt(0.75f));
    EXPECT_EQ(reflector_count(), 1);
}

TEST_F(shader_frame, TheDiscAndUnlistedModesQueueNothing) {
    for (int mode : {int(DRAW_DISC), 0, 2, 16, 9}) {
        queue_sphere(IDENTITY, ORIGIN, nullptr, nullptr, 1, mode, nullptr, nullptr);
        const float half[3] = {1, 1, 1};
        queue_box(IDENTITY, ORIGIN, half, nullptr, nullptr, mode, nullptr, nullptr);
        queue_capsule(IDENTITY, ORIGIN, 1, 1, nullptr, nullptr, mode, nullptr, nullptr);
    }
    queue_clipped_sphere(IDENTITY, IDENTITY, ORIGIN, nullptr, nullptr, 1, 256, nullptr, nullptr);
    EXPECT_EQ(draw_list_count(), 0);
    EXPECT_EQ(occluder_count(), 0);
    EXPECT_EQ(reflector_count(), 0);
}

TEST_F(shader_frame, The513thObjectPrintsOnceAndIsDropped) {
    testing::internal::CaptureStderr();
    for (int i = 0; i < DRAW_LIST_CAPACITY + 1; ++i)
        queue_sphere(IDENTITY, ORIGIN, nullptr, nullptr, 0.1f, QUEUE_PLAIN, nullptr, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error: Maximum number of objects drawn already\n");
    EXPECT_EQ(draw_list_count(), DRAW_LIST_CAPACITY);
    EXPECT_EQ(reflector_count(), REFLECTOR_CAPACITY);
    // The half sphere is refused the same way.
    testing::internal::CaptureStderr();
    queue_clipped_sphere(IDENTITY, IDENTITY, ORIGIN, nullptr, nullptr, 1, QUEUE_PLAIN, nullptr,
                         nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error: Maximum number of objects drawn already\n");
}

// Three opaque spheres side by side, a translucent one between them: the opaque pass writes
// each opaque object's running index (0, 1, 2) into the stencil while shadow volumes are drawn,
// so the sun pass can light each of them; the translucent one takes no index.
TEST_F(shader_frame, TheStencilHoldsEachOpaqueObjectsIndex) {
    set_look(WS_SHARP_SHADOW, 1);
    set_look(WS_SUN_LIGHT_DIR, 0, 0.3f, 1);
    place_camera();
    setup_lights();
    const float xs[3] = {-1.5f, 0, 1.5f};
    for (int i = 0; i < 3; ++i) {
        const float at[3] = {xs[i], 0, 1};
        queue_sphere(IDENTITY, at, nullptr, nullptr, 0.5f, QUEUE_PLAIN, nullptr, nullptr);
        if (i == 0) {
            set_current_color(1, 1, 1, 0.5f);
            const float ghost[3] = {-0.75f, -2, 1};
            queue_sphere(IDENTITY, ghost, nullptr, nullptr, 0.2f, QUEUE_PLAIN, nullptr, nullptr);
            set_current_color(1, 1, 1, 1);
        }
    }
    reset_scene_state();
    draw_opaque_pass();
    glFinish();
    for (int i = 0; i < 3; ++i) {
        int x = 0, y = 0;
        screen_of(xs[i], -0.5f, 1.1f, x, y);
        EXPECT_EQ(stencil_at(x, y), i) << "object " << i;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Two textured spheres side by side in a group drawn with a textured program: one whose
// texture holds a white image, one whose texture was made and never loaded. The second has
// no image to sample, so the group draws it with its plain program, and both come out in the
// same lit colour (an empty texture would sample black).
TEST_F(shader_frame, AGroupSamplesOnlyATextureThatHoldsAnImage) {
    set_look(WS_AMBIENT_LIGHT_DIR, 0, -1, 0); // towards the camera: the spheres' fronts lit
    place_camera();
    setup_lights();
    const float white[3] = {1, 1, 1};
    texture *image = texture_init();
    texture *empty = texture_init();
    texture_make_gradient(image, white, white, GRADIENT_SPHERE, 0);
    set_current_color(0.8f, 0.6f, 0.4f, 1);
    const float xs[2] = {-1, 1};
    texture *held[2] = {image, empty};
    for (int i = 0; i < 2; ++i) {
        const float at[3] = {xs[i], 0, 1};
        queue_sphere(IDENTITY, at, nullptr, nullptr, 0.5f, QUEUE_TEXTURED, held[i], nullptr);
    }
    reset_scene_state();
    glDisable(GL_BLEND);
    const program_slots &slots = get_program_slots();
    draw_list_group(slots.prog_simp, slots.prog_simptex, GROUP_OPAQUE, COLOR_ENTRY, STENCIL_SHARED);
    glFinish();
    rgb seen[2];
    for (int i = 0; i < 2; ++i) {
        int x = 0, y = 0;
        screen_of(xs[i], -0.5f, 1, x, y);
        seen[i] = read_pixel(x, y);
    }
    EXPECT_GT(seen[0].r, 150);
    expect_same_colour(seen[1], seen[0]);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    texture_destroy(image);
    texture_destroy(empty);
}

// The ray-traced redraw of a textured sphere, once with a white image and once with a texture
// made and never loaded (a part textured for its normal map alone): the second has no image
// to sample, so the shiny pass draws it with its plain program, in the first one's colour (an
// empty texture would sample black).
TEST_F(shader_frame, TheShinyPassSamplesOnlyATextureThatHoldsAnImage) {
    if (!shader_program(SH_DIFF_AO12_SHINY) || !shader_program(SH_DIFFTEX_AO12_SHINY))
        GTEST_SKIP() << "the driver carries no ray tracing";
    set_look(WS_AMBIENT_LIGHT_DIR, 0, -1, 0); // towards the camera: the sphere's front lit
    const float white[3] = {1, 1, 1};
    texture *image = texture_init();
    texture *empty = texture_init();
    texture_make_gradient(image, white, white, GRADIENT_SPHERE, 0);
    texture *held[2] = {image, empty};
    const float at[3] = {0, 0, 1};
    rgb seen[2];
    for (int i = 0; i < 2; ++i) {
        place_camera();
        setup_lights();
        clear_draw_list();
        set_current_color(0.8f, 0.6f, 0.4f, 1);
        queue_sphere(IDENTITY, at, nullptr, nullptr, 0.5f, QUEUE_TEXTURED, held[i], nullptr);
        reset_scene_state();
        draw_shiny_occlusion_pass();
        glFinish();
        int x = 0, y = 0;
        screen_of(at[0], at[1] - 0.5f, at[2], x, y);
        seen[i] = read_pixel(x, y);
    }
    EXPECT_GT(seen[0].r, 100);
    expect_same_colour(seen[1], seen[0]);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    texture_destroy(image);
    texture_destroy(empty);
}

// ---- lights and sky ----

TEST_F(shader_frame, WithoutBlendPowerTheSkyIsHalfTheBackground) {
    set_look(WS_SKY_BLEND_POWER, 0);
    set_look(WS_BACKGROUND_COLOR, 1, 1, 1);
    std::vector<uint32_t> sky(SKY_TEXTURE_SIDE * SKY_TEXTURE_SIDE);
    make_sky_texels(sky.data());
    for (int at : {0, 128 * 256 + 128, 255 * 256 + 3, 65535})
        EXPECT_EQ(sky[at], 0x007f7f7fu) << at; // (127, 127, 127) with alpha 0
    // Uploaded and read back as RGBA bytes.
    build_sky_textures();
    std::vector<unsigned char> read(SKY_TEXTURE_SIDE * SKY_TEXTURE_SIDE * 4);
    glBindTexture(GL_TEXTURE_2D, sky_texture());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
    const unsigned char expected[4] = {127, 127, 127, 0};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(read[4 * (128 * 256 + 128) + k], expected[k]);
}

TEST_F(shader_frame, TheSkysCentreAndAStraightUpSunGiveNoNaN) {
    set_look(WS_SKY_BLEND_POWER, -8);
    set_look(WS_SUN_LIGHT_DIR, 0, 0, 1);
    set_look(WS_SKY_COLOR, 0.2f, 0.4f, 0.8f);
    std::vector<uint32_t> sky(SKY_TEXTURE_SIDE * SKY_TEXTURE_SIDE);
    make_sky_texels(sky.data());
    // Overhead (i = j = 128) the sun's disc: sky plus sun colour, clamped.
    uint32_t centre = sky[128 * 256 + 128];
    EXPECT_EQ(centre, 0x007f7f7fu) << std::hex << centre;
    // A texel toward the horizon keeps the sky's blue over its red.
    uint32_t side = sky[128 * 256 + 250];
    EXPECT_GT(side & 0xff, (side >> 16) & 0xff) << std::hex << side;
    // The sun quad of a vertical or a zero sun draws without error.
    place_camera();
    set_look(WS_SHARP_SHADOW, 1);
    draw_sun_quad();
    set_look(WS_SUN_LIGHT_DIR, 0, 0, 0);
    draw_sun_quad();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(shader_frame, TheSunIsAnOpaqueDiscFadingToNothing) {
    set_look(WS_SUN_COLOR, 2, 0.5f, 0.25f);
    std::vector<uint32_t> sun(SUN_TEXTURE_SIDE * SUN_TEXTURE_SIDE);
    make_sun_texels(sun.data());
    auto texel = [&](int x, int y) { return sun[(y + 64) * SUN_TEXTURE_SIDE + x + 64]; };
    EXPECT_EQ(texel(0, 0), 0xffff7f3fu); // alpha 255; red clamped to 255, 127, 63
    EXPECT_EQ(texel(60, 0) >> 24, 85u);  // 255 (1 - (3600 / 2621.44 - 1) 1.7777778)
    EXPECT_EQ(texel(-64, 0) >> 24, 0u);  // r 64: faded out
    EXPECT_EQ(texel(0, -64) >> 24, 0u);
    EXPECT_EQ(texel(51, 0) >> 24, 255u);
}

TEST_F(shader_frame, TheEyeComesFromTheModelview) {
    struct row {
        double eye[3], target[3];
    } rows[] = {{{0, -6, 2}, {0, 0, 1}}, {{3, 4, 5}, {-1, 2, 0.5}}, {{-7, 0.5, 0.2}, {0, 0, 0}}};
    for (const row &r : rows) {
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(r.eye[0], r.eye[1], r.eye[2], r.target[0], r.target[1], r.target[2], 0, 0, 1);
        float m[16], eye[3];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        eye_from_modelview(m, eye);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(eye[i], r.eye[i], 1e-4) << i;
    }
    place_camera();
    setup_lights();
    EXPECT_NEAR(eye_position()[1], -6, 1e-4);
    EXPECT_NEAR(eye_position()[2], 2, 1e-4);
}

TEST_F(shader_frame, WithTheSkyOffTheBackdropTakesTheBackgroundTimesTheMirror) {
    set_look(WS_SKY_ON, 0);
    set_look(WS_BACKGROUND_COLOR, 0.8f, 0.6f, 1);
    set_look(WS_MIRROR_COLOR, 0.5f, 0.5f, 0.5f);
    place_camera();
    setup_lights();
    glFinish();
    rgb floor = read_pixel(480, 500);
    EXPECT_NEAR(floor.r, 102, 1);
    EXPECT_NEAR(floor.g, 76, 1);
    EXPECT_NEAR(floor.b, 127, 1);
    // Above the horizon nothing was drawn: the clear colour stays.
    rgb above = read_pixel(480, 5);
    EXPECT_EQ(above.r + above.g + above.b, 0);

    // With the sky on, the dome doubles its half-scaled texture: at the start values the sky
    // is the white background.
    set_look(WS_SKY_ON, 1);
    set_look(WS_BACKGROUND_COLOR, 1, 1, 1);
    build_sky_textures();
    place_camera();
    setup_lights();
    glFinish();
    rgb sky = read_pixel(480, 5);
    EXPECT_GE(sky.r, 250);
    EXPECT_GE(sky.b, 250);
}

// ---- the floor ----

TEST_F(shader_frame, TheSoftShadowStepEndsWithAndWithoutOccluders) {
    place_camera();
    setup_lights();
    EXPECT_EQ(draw_soft_shadows(), 0); // no occluders
    const int level = ground_ao_level();
    ASSERT_GT(level, 0);
    for (int i = 0; i < level + 1; ++i) {
        const float at[3] = {0.1f * static_cast<float>(i), 0, 0.5f};
        queue_sphere(IDENTITY, at, nullptr, nullptr, 0.2f, QUEUE_OCCLUDER, nullptr, nullptr);
    }
    EXPECT_EQ(draw_soft_shadows(), 2);
    option(OPT_SOFTSHADOW) = 0;
    EXPECT_EQ(draw_soft_shadows(), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(shader_frame, AnObjectsOwnOccluderIsNeverAmongItsTwelve) {
    place_camera();
    const float own[3] = {0, 0, 1};
    queue_sphere(IDENTITY, own, nullptr, nullptr, 0.5f, QUEUE_OCCLUDER, nullptr, nullptr);
    const float near[3] = {0, 1, 1}, far[3] = {0, 3, 1};
    queue_sphere(IDENTITY, far, nullptr, nullptr, 0.5f, QUEUE_OCCLUDER, nullptr, nullptr);
    queue_sphere(IDENTITY, near, nullptr, nullptr, 0.5f, QUEUE_OCCLUDER, nullptr, nullptr);
    unsigned program = shader_program(SH_DIFF_AO12);
    glUseProgram(program);
    set_occluder_uniforms(own, program);
    auto slot = [&](const char *name) {
        float v[4] = {};
        glGetUniformfv(program, glGetUniformLocation(program, name), v);
        return std::vector<float>(v, v + 4);
    };
    EXPECT_EQ(slot("occa"), (std::vector<float>{0, 1, 1, 0.5f}));
    EXPECT_EQ(slot("occb"), (std::vector<float>{0, 3, 1, 0.5f}));
    EXPECT_EQ(slot("occc"), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(slot("occl"), (std::vector<float>{0, 0, 0, 0}));
    glUseProgram(0);
}

// ---- the blood ----

namespace {

struct pixel_box {
    int left = TEST_WIDTH, right = -1, top = TEST_HEIGHT, bottom = -1, black = 0;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

// One drop of red fluid blood at (0, 0, 1) over a grey frame, seen from eye: the box its red
// pixels fill and the pure black ones (a NaN in the blood program).
pixel_box draw_one_drop(const float velocity[3], const double eye[3]) {
    place_camera();
    glLoadIdentity();
    gluLookAt(eye[0], eye[1], eye[2], 0, 0, 1, 0, 0, 1);
    glClearColor(0.5f, 0.5f, 0.5f, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    clear_fluid_blood();
    set_current_color(0.9f, 0, 0, 1);
    const float at[3] = {0, 0, 1};
    add_fluid_drop(at, velocity, 0.1f);
    build_fluid_vertices();
    draw_fluid_blood(0);
    std::vector<unsigned char> pixels(TEST_WIDTH * TEST_HEIGHT * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, TEST_WIDTH, TEST_HEIGHT, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    pixel_box box;
    for (int y = 0; y < TEST_HEIGHT; ++y)
        for (int x = 0; x < TEST_WIDTH; ++x) {
            const unsigned char *p = &pixels[3 * (y * TEST_WIDTH + x)];
            if (p[0] == 0 && p[1] == 0 && p[2] == 0) ++box.black;
            if (p[0] < p[1] + 40) continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, TEST_HEIGHT - 1 - y);
            box.bottom = std::max(box.bottom, TEST_HEIGHT - 1 - y);
        }
    clear_fluid_blood();
    return box;
}

} // namespace

TEST_F(shader_frame, ADropThatDoesNotMoveOnTheScreenIsRoundAndAMovingOneStreaks) {
    ASSERT_NE(get_program_slots().prog_blood, 0u);
    // A drop at rest carries the small velocity (0.01, 0, 0): seen along the x axis it does
    // not move on the screen at all, nor does one flying straight at the eye.
    const double front[3] = {0, -6, 2}, side[3] = {-6, 0, 1};
    const float rest[3] = {0, 0, 0}, at_eye[3] = {-8, 0, 0}, sideways[3] = {8, 0, 0};
    struct row {
        const char *name;
        const double *eye;
        const float *velocity;
    } rows[] = {
        {"at rest", front, rest}, {"at rest along x", side, rest}, {"at the eye", side, at_eye}};
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        pixel_box box = draw_one_drop(r.velocity, r.eye);
        EXPECT_GT(box.width(), 10);
        EXPECT_NEAR(box.width(), box.height(), 2);
        EXPECT_EQ(box.black, 0);
    }
    pixel_box round = draw_one_drop(rest, front), moving = draw_one_drop(sideways, front);
    EXPECT_GT(moving.width(), round.width() + 4);
    EXPECT_EQ(moving.black, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// ---- the whole frame ----

namespace {

// Fighter 0's right arm and right leg swept up and back over 13 match frames in trail
// colours of their own, its bodies put back where they stood.
void sweep_trails() {
    player_slot *p = get_player(0);
    p->customs.trail_colors[1] = COLOR_BLUE;
    p->customs.trail_colors[3] = COLOR_RED;
    load_player_trails(0);
    const int bodies[4] = {trail_limbs[1].first_body, trail_limbs[1].second_body,
                           trail_limbs[3].first_body, trail_limbs[3].second_body};
    dVector3 stood[4];
    for (int i = 0; i < 4; ++i) {
        const dReal *at = dBodyGetPosition(p->bodies[bodies[i]]);
        for (int k = 0; k < 3; ++k) stood[i][k] = at[k];
    }
    for (int frame = 0; frame <= 12; ++frame) {
        const double a = frame * 0.25;
        for (int i = 0; i < 4; ++i)
            dBodySetPosition(p->bodies[bodies[i]], stood[i][0], stood[i][1] - 0.4 * std::sin(a),
                             stood[i][2] + 0.4 * (1 - std::cos(a)));
        update_trails();
    }
    for (int i = 0; i < 4; ++i)
        dBodySetPosition(p->bodies[bodies[i]], stood[i][0], stood[i][1], stood[i][2]);
}

// A blue flame darkening what lies behind it, rising from fighter 0's right hand, emitted
// for 20 frames.
void light_flame() {
    int status = -1;
    run_command("mkdir -p custom/uke && cp " + test_data_dir() +
                    "/../custom/uke/flame.tga custom/uke/",
                &status);
    ASSERT_EQ(status, 0);
    load_flame_texture(0);
    set_flame(&get_player(0)->customs.flames[0], {{FLAME_BODYPART, 11},
                                                  {FLAME_TIMESTEP, 100},
                                                  {FLAME_DAMPING, 90},
                                                  {FLAME_BLEND, 0},
                                                  {FLAME_SINK, 1},
                                                  {FLAME_COLOR_R, 20},
                                                  {FLAME_COLOR_R + 1, 80},
                                                  {FLAME_COLOR_R + 2, 200},
                                                  {FLAME_COLOR_R + 3, 255},
                                                  {FLAME_TARGET_COLOR_R, 10},
                                                  {FLAME_TARGET_COLOR_R + 1, 120},
                                                  {FLAME_TARGET_COLOR_R + 2, 255},
                                                  {FLAME_TARGET_COLOR_R + 3, 255},
                                                  {FLAME_TARGET_COLOR_SCALE, 40},
                                                  {FLAME_AGE_LIMIT, 25},
                                                  {FLAME_EMIT_AMOUNT, 100},
                                                  {FLAME_SIZE, 15},
                                                  {FLAME_SIZE_RANDOM, 2},
                                                  {FLAME_TARGET_SIZE_SCALE, 50},
                                                  {FLAME_GRAVITY_X + 2, 30}});
    for (int frame = 0; frame < 20; ++frame) emit_flames();
    ASSERT_EQ(flames_emitted(), 1);
}

// The default match drawn through the shader path with every effect on: reflections, soft
// shadows, the sun with its shadows, a sky of its own colour, trails and flames and, where the
// driver carries it, ray tracing.
class shaded_match : public render_test {
  protected:
    void SetUp() override {
        for (int i = 0; i < OPTION_COUNT; ++i) saved_[i] = option_table[i].value;
        option(OPT_SHADERS) = 1;
        option(OPT_RAYTRACING) = 1;
        install_trails();
        link_build_fonts();
        apply_world_preset();
        testing::internal::CaptureStderr();
        render_test::SetUp();
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(shaders_active(), 1);
        set_look(WS_SHARP_SHADOW, 1);
        set_look(WS_SUNSHINE_COLOR, 0.5f, 0.5f, 0.45f);
        set_look(WS_SUN_LIGHT_DIR, 0.4f, 0.5f, 1);
        set_look(WS_SKY_BLEND_POWER, -4);
        set_look(WS_SKY_COLOR, 0.2f, 0.4f, 0.9f);
        build_sky_textures();
        build_default_world();
        sweep_trails();
        light_flame();
    }
    void TearDown() override {
        render_test::TearDown();
        set_shaders_active(0);
        apply_world_preset();
        for (int i = 0; i < OPTION_COUNT; ++i) option_table[i].value = saved_[i];
    }

    // The frame as a PNG file of its own name.
    void shoot(const std::string &name) {
        draw_default_frame();
        std::vector<unsigned char> pixels(TEST_WIDTH * TEST_HEIGHT * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, TEST_WIDTH, TEST_HEIGHT, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        std::FILE *f = std::fopen((name + ".ppm").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fprintf(f, "P6\n%d %d\n255\n", TEST_WIDTH, TEST_HEIGHT);
        std::fwrite(pixels.data(), 1, pixels.size(), f);
        std::fclose(f);
        int status = -1;
        run_command("convert " + name + ".ppm -flip " + name + ".png", &status);
        ASSERT_EQ(status, 0);
    }

  private:
    int32_t saved_[OPTION_COUNT];
};

// Where the blood of the frame is: drops flying in front of the fighters and stains on the
// floor beside them.
constexpr float BLOOD_AT[3] = {0.6f, -1.2f, 0.9f};
constexpr float STAIN_AT[2] = {1.2f, -2.4f};

// Thirty drops of the first fighter's blood flying out from BLOOD_AT, and twelve stains
// splashed from STAIN_AT.
void spill_blood() {
    for (int i = 0; i < 30; ++i) {
        const double at[3] = {BLOOD_AT[0] + 0.01 * i, BLOOD_AT[1], BLOOD_AT[2] + 0.004 * i};
        const double direction[3] = {1, 0, 0.3};
        spawn_blood_at_body(0, 0, at, direction, 2, 2);
    }
    const float color[3] = {0.7f, 0.05f, 0.05f};
    const float falling[3] = {2, 1, -3};
    for (int i = 0; i < 12; ++i) {
        const float at[3] = {STAIN_AT[0] - 0.06f * static_cast<float>(i % 4),
                             STAIN_AT[1] + 0.15f * static_cast<float>(i / 4), 0};
        ASSERT_EQ(add_floor_stain(at, falling, 0.03f, color), 1);
    }
}

// The pixels that differ between two pictures (ImageMagick's absolute error count) inside the
// region w x h at (x, y) from the top left, each channel allowed a little of rounding.
int differing_pixels(const std::string &a, const std::string &b, int x, int y, int w, int h) {
    std::string region = std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(x) +
                         "+" + std::to_string(y);
    std::string out = run_command("compare -fuzz 1% -metric AE -extract " + region + " " + a +
                                  ".png " + b + ".png null: 2>&1");
    return std::atoi(out.c_str());
}

// Pure black pixels in the region (what a NaN in a program gives, and the floor where full
// soft and sun shadows meet at the feet).
int black_pixels(const std::string &name, const int region[4]) {
    std::string crop = std::to_string(region[2]) + "x" + std::to_string(region[3]) + "+" +
                       std::to_string(region[0]) + "+" + std::to_string(region[1]);
    return std::atoi(run_command("convert " + name + ".png -crop " + crop +
                                 " +repage -fill white +opaque black "
                                 "-format '%[fx:int((1-mean)*w*h+0.5)]' info: 2>&1")
                         .c_str());
}

} // namespace

TEST_F(shaded_match, EachEffectChangesItsOwnPartOfTheFrame) {
    const bool traced = option(OPT_RAYTRACING) != 0;
    spill_blood();
    shoot("all");
    // The sky above the horizon, the floor under and beside the fighters (around the world's
    // centre on the screen), the whole frame.
    const int top[4] = {0, 0, TEST_WIDTH, 40};
    int fx = 0, fy = 0;
    screen_of(0, 0, 0, fx, fy);
    const int feet[4] = {fx - 250, fy - 40, 500, 140};
    const int whole[4] = {0, 0, TEST_WIDTH, TEST_HEIGHT};
    // Black only where the shadows meet under the feet.
    EXPECT_EQ(black_pixels("all", whole), black_pixels("all", feet));

    int bx = 0, by = 0, sx = 0, sy = 0;
    screen_of(BLOOD_AT[0], BLOOD_AT[1], BLOOD_AT[2], bx, by);
    screen_of(STAIN_AT[0], STAIN_AT[1], 0, sx, sy);
    const int blood[4] = {bx - 40, by - 40, 80, 80};
    const int stain[4] = {sx - 40, sy - 30, 80, 60};
    // Fighter 0's right hand, where its flame burns, and its right foot, whose trail sweeps up.
    int hx = 0, hy = 0, tx = 0, ty = 0;
    const dReal *hand = dBodyGetPosition(get_player(0)->bodies[trail_limbs[1].first_body]);
    const dReal *foot = dBodyGetPosition(get_player(0)->bodies[trail_limbs[3].first_body]);
    screen_of(static_cast<float>(hand[0]), static_cast<float>(hand[1]), static_cast<float>(hand[2]),
              hx, hy);
    screen_of(static_cast<float>(foot[0]), static_cast<float>(foot[1]), static_cast<float>(foot[2]),
              tx, ty);
    const int flame[4] = {hx - 60, hy - 90, 120, 120};
    const int sweep[4] = {tx - 80, ty - 120, 160, 140};

    struct effect {
        const char *name;
        std::function<void(int)> set; // 1 on, 0 off
        bool in_sky;
        const int *changes; // a region where the effect must change the picture, or null
    };
    const effect effects[] = {
        {"reflection", [](int on) { option(OPT_REFLECTION) = on; }, false, feet},
        {"softshadow", [](int on) { option(OPT_SOFTSHADOW) = on; }, false, feet},
        {"sun", [](int on) { set_look(WS_SHARP_SHADOW, static_cast<float>(on)); }, false, feet},
        {"sky", [](int on) { set_look(WS_SKY_ON, static_cast<float>(on)); }, true, nullptr},
        {"ambientocclusion", [](int on) { option(OPT_AMBIENTOCCLUSION) = on; }, false, nullptr},
        {"raytracing", [](int on) { option(OPT_RAYTRACING) = on; }, false, nullptr},
        {"fluid", [](int on) { option(OPT_FLUID) = on; }, false, blood},
        {"bloodstains", [](int on) { option(OPT_BLOODSTAINS) = on; }, false, stain},
        {"trails", [](int on) { option(OPT_TRAILS) = on; }, false, sweep},
        {"particles", [](int on) { option(OPT_PARTICLES) = on; }, false, flame},
    };
    for (const effect &e : effects) {
        if (std::string(e.name) == "raytracing" && !traced) continue;
        SCOPED_TRACE(e.name);
        e.set(0);
        shoot(e.name);
        e.set(1);
        EXPECT_GT(differing_pixels("all", e.name, whole[0], whole[1], whole[2], whole[3]), 500);
        int sky = differing_pixels("all", e.name, top[0], top[1], top[2], top[3]);
        if (e.in_sky) {
            EXPECT_GT(sky, TEST_WIDTH * 30);
        } else {
            EXPECT_EQ(sky, 0);
        }
        if (e.changes) {
            const int *r = e.changes;
            EXPECT_GT(differing_pixels("all", e.name, r[0], r[1], r[2], r[3]), 200);
        }
        EXPECT_EQ(black_pixels(e.name, whole), black_pixels(e.name, feet));
    }
}

namespace {

// The frame as it was drawn, bottom row first.
std::vector<unsigned char> frame_pixels() {
    draw_default_frame();
    std::vector<unsigned char> pixels(TEST_WIDTH * TEST_HEIGHT * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, TEST_WIDTH, TEST_HEIGHT, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

long differing(const std::vector<unsigned char> &a, const std::vector<unsigned char> &b) {
    long count = 0;
    for (size_t i = 0; i < a.size(); i += 3)
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ++count;
    return count;
}

// The ray-traced objects' shiny programs rebuilt from their own texts with the reflection's
// share taken out: the Fresnel alpha, by which the object's own shading lets the reflections
// drawn under it show, becomes 1.
void take_out_the_reflection_term() {
    for (int row : {SH_DIFF_AO12_SHINY, SH_DIFFTEX_AO12_SHINY}) {
        const shader_program_row &r = shader_program_rows()[row];
        std::string text = assemble_fragment_text(r);
        const std::string fresnel = "gl_FragColor.a = 1.0 - fresnel(n, normalize(P - E));";
        const size_t at = text.find(fresnel);
        ASSERT_NE(at, std::string::npos) << r.name;
        text.replace(at, fresnel.size(), "gl_FragColor.a = 1.0;");
        const unsigned program =
            compile_shader_program(*r.vertex, nullptr, text.c_str(), r.name, r.define);
        ASSERT_NE(program, 0u) << r.name;
        glDeleteProgram(shader_program(row));
        record_shader_result(row, program);
    }
}

} // namespace

// Ray tracing only adds reflections: with their term taken out, a fighter alone (no ghost, no
// objects, no trails or flames) is drawn pixel for pixel as without ray tracing, so the
// tracing's programs give it no colour of their own. The same holds with a second fighter
// whose red ghost stands on it at the start of its preview: the wash of that ghost is the
// ghost's, not the tracing's. With the term in, ray tracing does change the fighters.
TEST_F(shaded_match, RayTracingAddsOnlyReflectionsToTheFighters) {
    if (!option(OPT_RAYTRACING)) GTEST_SKIP() << "the driver carries no ray tracing";
    option(OPT_TRAILS) = 0;
    option(OPT_PARTICLES) = 0;
    struct scene {
        int players;
        bool ghost;
        std::vector<unsigned char> plain;
    } scenes[] = {{1, false, {}}, {2, true, {}}};
    auto set_up = [](const scene &s) {
        ghost_stop();
        rules_set_defaults(0, get_freeplay_rules());
        get_freeplay_rules()->players = s.players;
        new_game(get_freeplay_rules());
        reset_auto_camera_default(get_game_state(), 0);
        if (s.ghost) ghost_start(0);
    };
    for (scene &s : scenes) {
        SCOPED_TRACE(s.players);
        set_up(s);
        option(OPT_RAYTRACING) = 0;
        s.plain = frame_pixels();
        if (s.ghost) {
            ghost_stop();
            EXPECT_GT(differing(s.plain, frame_pixels()), 2000) << "no ghost drawn";
            set_up(s);
        }
        option(OPT_RAYTRACING) = 1;
        EXPECT_GT(differing(s.plain, frame_pixels()), 2000);
    }
    take_out_the_reflection_term();
    for (const scene &s : scenes) {
        SCOPED_TRACE(s.players);
        set_up(s);
        EXPECT_EQ(differing(s.plain, frame_pixels()), 0);
    }
    ghost_stop();
}
