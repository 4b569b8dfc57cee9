// The RPG world: each fighter's values scale its own joint rows and body layout, and the
// values the world was built with are kept in the fighter's slot.
#include "core/content/body_layout.h"
#include "core/content/default_fighter.h"
#include "core/content/players.h"
#include "core/content/rpg_stats.h"
#include "core/state/game_state.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct fighter_rows {
    body_def bodies[BODY_COUNT + 1];
    joint_def joints[JOINT_COUNT + 1];
};

// Both fighters' rows as copies of the built-in fighter, hooked into a definition.
void hook_default_rows(fighter_rows rows[FIGHTER_COUNT], mod_definition *definition) {
    *definition = mod_definition{};
    for (int i = 0; i < FIGHTER_COUNT; ++i) {
        std::memcpy(rows[i].bodies, default_body_table, sizeof rows[i].bodies);
        std::memcpy(rows[i].joints, default_joint_table, sizeof rows[i].joints);
        definition->body_defs[i] = rows[i].bodies;
        definition->joint_defs[i] = rows[i].joints;
    }
}

} // namespace

TEST(RpgStats, EachFightersValuesScaleOnlyItsOwnRows) {
    get_game_state()->players = 2;
    *get_rpg_stats(0) = rpg_stats{200, 500, 50, 80, 120, 150};
    *get_rpg_stats(1) = rpg_stats{0, 0, 300, 0, 100, 100}; // x 0: no layout
    static fighter_rows rows[FIGHTER_COUNT], expected[FIGHTER_COUNT];
    static mod_definition definition;
    hook_default_rows(rows, &definition);
    apply_rpg_stats(&definition);

    hook_default_rows(expected, &definition);
    build_scaled_body_layout(expected[0].bodies, expected[0].joints, 80 * 0.01f, 120 * 0.01f,
                             150 * 0.01f); // the values in hundredths
    EXPECT_EQ(std::memcmp(rows[0].bodies, expected[0].bodies, sizeof rows[0].bodies), 0);
    EXPECT_EQ(std::memcmp(rows[1].bodies, default_body_table, sizeof rows[1].bodies), 0);
    for (int j = 0; j <= JOINT_COUNT; ++j) {
        const joint_def &plain = default_joint_table[j];
        EXPECT_FLOAT_EQ(rows[0].joints[j].strength, plain.strength * 50 / 100) << j;
        EXPECT_FLOAT_EQ(rows[0].joints[j].velocity, plain.velocity * 200 / 100) << j;
        EXPECT_EQ(rows[0].joints[j].dm_threshold, 500) << j;
        EXPECT_FLOAT_EQ(rows[1].joints[j].strength, plain.strength * 3) << j;
        EXPECT_FLOAT_EQ(rows[1].joints[j].velocity, plain.velocity) << j;
        EXPECT_EQ(rows[1].joints[j].dm_threshold, plain.dm_threshold) << j;
        EXPECT_FLOAT_EQ(rows[0].joints[j].pos[0], expected[0].joints[j].pos[0]) << j;
    }

    // With one fighter the second's rows stay as they are.
    get_game_state()->players = 1;
    hook_default_rows(rows, &definition);
    apply_rpg_stats(&definition);
    EXPECT_EQ(std::memcmp(rows[1].joints, default_joint_table, sizeof rows[1].joints), 0);
    get_game_state()->players = 2;

    store_rpg_stats();
    EXPECT_EQ(get_player(0)->rpg.endurance, 500);
    EXPECT_EQ(get_player(1)->rpg.strength, 300);
    EXPECT_EQ(get_player(1)->rpg.z, 100);
}
