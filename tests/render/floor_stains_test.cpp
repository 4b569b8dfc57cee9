// The floor stains' patches and the fluid blood's clusters: cell codes, the atlas slots, which
// splat makes which patch, the patch ids past the last and the clusters the first drops take.
#include "core/base/ranmar.h"
#include "platform/options.h"
#include "platform/setup_settings.h"
#include "program/blood_wiring.h"
#include "render/blood_sprites.h"
#include "render/current_color.h"
#include "render/shader/draw_list.h"
#include "render/shader/floor_stains.h"
#include "render/shader/fluid_blood.h"
#include "render/shader/render_targets.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr float RED[3] = {0.6f, 0, 0};
constexpr float GREEN[3] = {0, 0.6f, 0};
constexpr float STILL[3] = {0, 0, 0};

// The stains empty, the slots filled and the shader path's flag as a case sets it.
class floor_stains : public testing::Test {
  protected:
    void SetUp() override {
        shaders_ = option_table[OPT_SHADERS].value;
        stains_ = option_table[OPT_BLOODSTAINS].value;
        option_table[OPT_SHADERS].value = 1;
        option_table[OPT_BLOODSTAINS].value = 1;
        install_blood();
        init_floor_patches();
        clear_blood();
    }
    void TearDown() override {
        clear_blood();
        set_shaders_active(0);
        option_table[OPT_SHADERS].value = shaders_;
        option_table[OPT_BLOODSTAINS].value = stains_;
    }

  private:
    int32_t shaders_ = 0, stains_ = 0;
};

// A splat of half side 0.013 in the middle of cell (i, j).
void splat_in_cell(int i, int j, const float color[3]) {
    const float at[3] = {FLOOR_CELL_SIDE * (i + 0.5f), FLOOR_CELL_SIDE * (j + 0.5f), 0};
    add_stain_splat(at, STILL, 0.01f, color);
}

} // namespace

TEST(floor_cells, CellCodesTakeTheCellsBiasedIndices) {
    struct row {
        float x, y;
        uint32_t code;
    } rows[] = {
        {0, 0, 0x40004000},      {0.239f, 0.239f, 0x40004000}, {0.24f, 0, 0x40004001},
        {-0.01f, 0, 0x40003fff}, {0, -0.01f, 0x3fff4000},      {0.5f, 0.75f, 0x40034002},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::to_string(r.x) + ", " + std::to_string(r.y));
        EXPECT_EQ(floor_cell_code(floor_cell_of(r.x), floor_cell_of(r.y)), r.code);
    }
}

TEST(floor_cells, TheAtlasSlotsStepByASixtyFourthAndFillWithoutComplaint) {
    testing::internal::CaptureStderr();
    init_floor_patches();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    struct row {
        int k;
        float u, v;
    } rows[] = {{0, 0, 0},          {1, 1 / 64.0f, 0},          {63, 63 / 64.0f, 0},
                {64, 0, 1 / 64.0f}, {65, 1 / 64.0f, 1 / 64.0f}, {4095, 63 / 64.0f, 63 / 64.0f}};
    for (const row &r : rows) {
        SCOPED_TRACE(r.k);
        EXPECT_NEAR(atlas_slot(r.k)[0], r.u, 1e-5f);
        EXPECT_NEAR(atlas_slot(r.k)[1], r.v, 1e-5f);
    }
}

TEST_F(floor_stains, OneColourInACellSharesAPatchAnotherColourGetsItsOwn) {
    splat_in_cell(0, 0, RED);
    splat_in_cell(0, 0, RED);
    const uint32_t cell = floor_cell_code(0, 0);
    const uint32_t red = pack_color_int(RED[0], RED[1], RED[2]);
    const uint32_t green = pack_color_int(GREEN[0], GREEN[1], GREEN[2]);
    EXPECT_EQ(floor_patch_count(), 1);
    EXPECT_EQ(floor_patch_id(cell, red), 1);
    splat_in_cell(0, 0, GREEN);
    EXPECT_EQ(floor_patch_count(), 2);
    EXPECT_EQ(floor_patch_id(cell, green), 2);
    // Two splats, two triangles each; the patches' squares in the map's order (colour first:
    // red 0x99 sorts before green 0x9900).
    EXPECT_EQ(pending_stain_vertex_count(), 3 * PATCH_VERTEX_COUNT);
    ASSERT_EQ(floor_patch_vertex_count(), 2 * PATCH_VERTEX_COUNT);
    const floor_patch_vertex *v = floor_patch_vertices();
    EXPECT_EQ(v[0].color[0], 153);
    EXPECT_EQ(v[PATCH_VERTEX_COUNT].color[1], 153);
    // Red's slot 1 inset by 1/2048: u from 1/64 + 1/2048 to 2/64 - 1/2048 over x 0 to 0.24.
    EXPECT_FLOAT_EQ(v[0].position[0], 0);
    EXPECT_FLOAT_EQ(v[1].position[0], FLOOR_CELL_SIDE);
    EXPECT_FLOAT_EQ(v[0].atlas[0], 1 / 64.0f + 1 / 2048.0f);
    EXPECT_FLOAT_EQ(v[1].atlas[0], 2 / 64.0f - 1 / 2048.0f);
}

TEST_F(floor_stains, ASplatOverACellBorderIsSplitAndEachPartStaysInItsSlot) {
    const float at[3] = {FLOOR_CELL_SIDE, 0.1f, 0};
    add_stain_splat(at, STILL, 0.05f, RED);
    ASSERT_EQ(floor_patch_count(), 2);
    ASSERT_EQ(pending_stain_vertex_count(), 2 * PATCH_VERTEX_COUNT);
    const pending_stain_vertex *v = pending_stain_vertices();
    for (int part = 0; part < 2; ++part) {
        const float *slot = atlas_slot(part + 1); // cells (0, 0) then (1, 0)
        for (int k = 0; k < PATCH_VERTEX_COUNT; ++k) {
            const pending_stain_vertex &p = v[part * PATCH_VERTEX_COUNT + k];
            for (int a = 0; a < 2; ++a) {
                const float atlas = (p.clip[a] + 1) / 2;
                EXPECT_GE(atlas, slot[a] - 1e-6f);
                EXPECT_LE(atlas, slot[a] + 1 / 64.0f + 1e-6f);
            }
            EXPECT_FLOAT_EQ(p.clip[2], 0.5f);
            EXPECT_FLOAT_EQ(p.splat[2], 0.03f);
            EXPECT_LE(std::abs(p.splat[0]), 0.5f + 1e-5f);
        }
    }
    // The left part ends at the border: the splat's middle, splat coordinate 0.
    EXPECT_NEAR(v[1].splat[0], 0, 1e-4f);
    EXPECT_NEAR(v[PATCH_VERTEX_COUNT].splat[0], 0, 1e-4f);
}

TEST_F(floor_stains, PastTheLastPatchIdsStartAgainAndTheOldHolderIsForgotten) {
    testing::internal::CaptureStderr();
    for (int n = 0; n < FLOOR_PATCH_CAPACITY; ++n) splat_in_cell(n % 100, n / 100, RED);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(floor_patch_count(), FLOOR_PATCH_CAPACITY);
    EXPECT_EQ(floor_patch_counter(), FLOOR_PATCH_CAPACITY);

    const uint32_t red = pack_color_int(RED[0], RED[1], RED[2]);
    testing::internal::CaptureStderr();
    splat_in_cell(-5, -5, RED);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Floor patch buffer overflow\n");
    EXPECT_EQ(floor_patch_counter(), 1);
    EXPECT_EQ(floor_patch_id(floor_cell_code(-5, -5), red), 1);
    EXPECT_EQ(floor_patch_id(floor_cell_code(0, 0), red), 0);
    EXPECT_EQ(floor_patch_count(), FLOOR_PATCH_CAPACITY);
    EXPECT_EQ(floor_patch_vertex_count(), FLOOR_PATCH_CAPACITY * PATCH_VERTEX_COUNT);

    // The next new one takes id 2 from the second cell; an old one still found keeps its id.
    splat_in_cell(-6, -5, RED);
    EXPECT_EQ(floor_patch_id(floor_cell_code(1, 0), red), 0);
    EXPECT_EQ(floor_patch_id(floor_cell_code(2, 0), red), 3);
    EXPECT_EQ(floor_patch_count(), FLOOR_PATCH_CAPACITY);
}

TEST_F(floor_stains, OnlyTheShaderPathWithBloodstainsMakesAStain) {
    const float at[3] = {0.1f, 0.1f, 0};
    const float falling[3] = {1, 0, -3};
    struct row {
        int shaders, bloodstains, stained;
    } rows[] = {{0, 1, 0}, {1, 0, 0}, {1, 1, 1}};
    for (const row &r : rows) {
        SCOPED_TRACE(std::to_string(r.shaders) + " " + std::to_string(r.bloodstains));
        clear_blood();
        set_shaders_active(r.shaders);
        option_table[OPT_BLOODSTAINS].value = r.bloodstains;
        EXPECT_EQ(add_floor_stain(at, falling, 0.02f, RED), r.stained);
        EXPECT_EQ(floor_patch_count() > 0, r.stained == 1);
    }
}

TEST_F(floor_stains, ASplashIsOneSplatAndEightDropletsAroundIt) {
    ranmar_init_default(ranmar_of_run());
    const float at[3] = {0.12f, 0.12f, 0};
    const float falling[3] = {0, 0, -1};
    add_stain_splash(at, falling, 0.01f, RED);
    // d = (0, 0, -0.2): r = 1.1 s; the splat of half side 1.3 x 1.2 r stays in its cell, the
    // droplets lie within 2.5 r (|u|, |v| <= 0.5) of it.
    EXPECT_EQ(floor_patch_count(), 1);
    EXPECT_EQ(pending_stain_vertex_count(), 9 * PATCH_VERTEX_COUNT);
    // The run's generator moved on by two numbers a droplet.
    ranmar expected;
    ranmar_init_default(expected);
    for (int i = 0; i < 16; ++i) ranmar_next(expected);
    EXPECT_EQ(ranmar_next(ranmar_of_run()), ranmar_next(expected));
}

TEST_F(floor_stains, ClearingForgetsEveryPatchAndStartsTheIdsAgain) {
    splat_in_cell(0, 0, RED);
    splat_in_cell(1, 0, RED);
    clear_blood();
    EXPECT_EQ(floor_patch_count(), 0);
    EXPECT_EQ(floor_patch_counter(), 0);
    EXPECT_EQ(floor_patch_vertex_count(), 0);
    EXPECT_EQ(pending_stain_vertex_count(), 0);
    splat_in_cell(1, 0, RED);
    EXPECT_EQ(floor_patch_id(floor_cell_code(1, 0), pack_color_int(RED[0], RED[1], RED[2])), 1);
}

// ---- the fluid blood's clusters ----

TEST(fluid_clusters, TheFirstFiveDropsFillTheClustersThenDropsJoinTheNearest) {
    clear_fluid_blood();
    set_current_color(0.5f, 0, 0, 1);
    const float at[][3] = {{0, 0, 1}, {1, 0, 1}, {1, 0, 1},    {2, 0, 1},
                           {3, 0, 1}, {4, 0, 1}, {2.9f, 0, 1}, {3.2f, 0, 1}};
    for (const float *p : at) add_fluid_drop(p, STILL, 0.02f);
    // Drop 2 lies on cluster 1's point and stays there; drops 3 to 5 take clusters 2 to 4;
    // drop 6 and 7 join cluster 3 (nearest (3, 0, 1), then 6's own point).
    const blood_cluster *c = blood_clusters();
    const int newest[FLUID_CLUSTER_COUNT] = {0, 2, 3, 7, 5};
    const int before[FLUID_CLUSTER_COUNT] = {NO_DROP, 1, NO_DROP, 6, NO_DROP};
    for (int k = 0; k < FLUID_CLUSTER_COUNT; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(c[k].newest, newest[k]);
        EXPECT_EQ(c[k].before, before[k]);
    }
    const fluid_drop *d = fluid_drops();
    EXPECT_EQ(d[7].previous, 6);
    EXPECT_EQ(d[7].previous2, 4);
    EXPECT_EQ(d[4].next, 6);
    EXPECT_EQ(d[4].next2, 7);
    EXPECT_EQ(d[6].next, 7);
    EXPECT_EQ(d[7].next, NO_DROP);
    EXPECT_EQ(d[1].next, 2);
    EXPECT_EQ(d[0].color[0], 127);
    EXPECT_EQ(d[0].color[3], 255);
    clear_fluid_blood();
    EXPECT_EQ(fluid_drop_count(), 0);
    EXPECT_EQ(blood_clusters()[3].newest, NO_DROP);
}

TEST(fluid_clusters, AFullBufferRefusesTheNextDrop) {
    clear_fluid_blood();
    const float at[3] = {0, 0, 1};
    for (int i = 0; i < FLUID_DROP_CAPACITY; ++i) add_fluid_drop(at, STILL, 0.02f);
    testing::internal::CaptureStderr();
    add_fluid_drop(at, STILL, 0.02f);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Blood buffer full\n");
    EXPECT_EQ(fluid_drop_count(), FLUID_DROP_CAPACITY);
    clear_fluid_blood();
}

TEST(fluid_clusters, AVertexCarriesItsDropsLinksAndABoundedVelocity) {
    clear_fluid_blood();
    const float a[3] = {0, 0, 1}, b[3] = {0.1f, 0, 1};
    const float fast[3] = {30, 40, 0};
    add_fluid_drop(a, STILL, 0.02f);
    add_fluid_drop(a, fast, 0.03f);
    add_fluid_drop(b, STILL, 0.05f);
    build_fluid_vertices();
    ASSERT_EQ(fluid_vertex_count(), 3 * FLUID_VERTICES_PER_DROP);
    const fluid_vertex *v = fluid_vertices();
    // Drop 0 at rest: the small fixed velocity; its next link (drop 1) at a, no previous link
    // (the origin, size 0.01); the corners twice the largest size (0.03) out.
    EXPECT_FLOAT_EQ(v[0].velocity_size[0], 0.01f);
    EXPECT_FLOAT_EQ(v[0].velocity_size[3], 0.02f);
    EXPECT_FLOAT_EQ(v[0].next[2], 1);
    EXPECT_FLOAT_EQ(v[0].next[3], 0.03f);
    EXPECT_FLOAT_EQ(v[0].previous[3], 0.01f);
    EXPECT_FLOAT_EQ(v[0].corner[0], -0.06f);
    EXPECT_FLOAT_EQ(v[2].corner[1], 0.06f);
    // Drop 1 moves at 50: cut to 15 along the same line.
    const fluid_vertex &m = v[FLUID_VERTICES_PER_DROP];
    EXPECT_FLOAT_EQ(m.velocity_size[0], 9);
    EXPECT_FLOAT_EQ(m.velocity_size[1], 12);
    EXPECT_FLOAT_EQ(m.previous[3], 0.02f);
    // Drop 2 took a cluster of its own: no links, its own size sets the corners.
    EXPECT_FLOAT_EQ(v[2 * FLUID_VERTICES_PER_DROP].corner[0], -0.1f);
    EXPECT_FLOAT_EQ(v[2 * FLUID_VERTICES_PER_DROP].previous[3], 0.01f);
    clear_fluid_blood();
}
