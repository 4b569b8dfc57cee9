/*
 * Plays one scripted match three times in the same world and demands that the recorded body frames
 * and the final result agree bit for bit. The first two runs are begun by headless_start and the
 * third by reset_match, so both ways of starting over must leave nothing behind from the match
 * before. The fixture builds the rules from a world_case and destroys the world afterwards. The
 * cases at the end vary the mod text, the number of fighters and the break flags.
 */
#include "core/content/game_rules.h"
#include "core/match/match_reset.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "headless_match.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>

namespace {

struct world_case {
    const char *what;
    const char *mod_text; // null: the built-in world
    int players;
    int flags;
};

// GoogleTest finds this overload through the argument's type and prints the case's name in a
// failure instead of the raw bytes of the struct.
void PrintTo(const world_case &c, std::ostream *out) {
    *out << c.what;
}

class Determinism : public testing::TestWithParam<world_case> {
  protected:
    game_rules rules{};

    void SetUp() override {
        reset_game_state();
        std::memset(get_play_context(), 0, sizeof(play_context));
        get_play_context()->own_slot = -1;
        const world_case &c = GetParam();
        rules_set_defaults(0, &rules);
        rules.players = c.players;
        rules.flags = c.flags;
        rules.matchframes = 400;
        if (c.mod_text) {
            // The path is relative, so the file lands below the working directory of the test run,
            // while rules.mod carries only the bare file name.
            std::filesystem::create_directories("data/mod");
            write_file("data/mod/match.mkm", c.mod_text);
            std::strcpy(rules.mod, "match.mkm");
        }
    }

    void TearDown() override { destroy_world(); }
};

// The first frame at which two runs differ in any bit of any body, or -1.
int first_difference(const headless_result &a, const headless_result &b) {
    // Only the frames both runs have are compared. If those agree but the lengths differ, the
    // shorter length is the answer: 120 frames against 125 with the same start gives 120.
    size_t n = std::min(a.frames.size(), b.frames.size());
    for (size_t i = 0; i < n; ++i)
        if (std::memcmp(&a.frames[i], &b.frames[i], sizeof(headless_frame)) != 0) return int(i);
    return a.frames.size() == b.frames.size() ? -1 : int(n);
}

void expect_same_result(const headless_result &a, const headless_result &b) {
    EXPECT_EQ(a.frames_played, b.frames_played);
    EXPECT_EQ(a.game_over, b.game_over);
    EXPECT_EQ(a.result_kind, b.result_kind);
    for (int f = 0; f < FIGHTER_COUNT; ++f) {
        EXPECT_EQ(a.winners[f], b.winners[f]);
        EXPECT_EQ(a.losers[f], b.losers[f]);
        // Comparing bytes is stricter than ==, which takes 0.0 and -0.0 as equal, and it also lets
        // two identical NaNs pass.
        EXPECT_EQ(std::memcmp(&a.injury[f], &b.injury[f], sizeof(float)), 0) << f;
        EXPECT_EQ(std::memcmp(&a.points[f], &b.points[f], sizeof(float)), 0) << f;
    }
}

TEST_P(Determinism, TheSameScriptGivesBitIdenticalBodiesAtEveryFrameAndTheSameResult) {
    const std::vector<headless_turn> script = headless_script(30, 15);
    ASSERT_EQ(headless_start(&rules), 0);
    headless_result first = headless_play(script, true);
    ASSERT_EQ(first.game_over, 1) << "the match runs to its end";
    ASSERT_LE(first.frames_played, 400);

    // The fighters moved: a run that does nothing cannot show determinism.
    const headless_body &head = first.frames.back().bodies[0][0];
    const headless_body &start = first.frames.front().bodies[0][0];
    EXPECT_NE(std::memcmp(head.position, start.position, sizeof head.position), 0);

    ASSERT_EQ(headless_start(&rules), 0);
    headless_result second = headless_play(script, true);
    EXPECT_EQ(first_difference(first, second), -1) << "played again by new_game";
    expect_same_result(first, second);

    // No rules are handed over here, unlike headless_start, so this run depends on those the match
    // already holds.
    ASSERT_EQ(reset_match(0), 0);
    get_game_state()->waiting_for_input = 1;
    headless_result third = headless_play(script, true);
    EXPECT_EQ(first_difference(first, third), -1) << "played again after reset_match";
    expect_same_result(first, third);
}

const world_case world_cases[] = {
    {"the built-in world", nullptr, 2, RULE_FLAG_DISMEMBERMENT},
    {"breaks of both kinds and disqualification", nullptr, 2,
     RULE_FLAG_DISMEMBERMENT | RULE_FLAG_FRACTURE | RULE_FLAG_DISQUALIFICATION},
    {"one fighter", nullptr, 1, RULE_FLAG_DISMEMBERMENT},
    {"objects, forces and thrust",
     "body head\nforce 0 0.2 0\nbody chest\nthrust 7 0 0 3\n"
     "env_obj 1\nshape box\npos 0 0 1.5\nsides 0.4 0.4 0.4\nmass 0.3\nthrust 5 0 1 0\n"
     "env_obj 2\nshape sphere\npos 0.5 0.5 0.3\nsides 0.3 0 0\nmass 0.2\nforce 0 0 0.5\n",
     2, RULE_FLAG_DISMEMBERMENT},
};

INSTANTIATE_TEST_SUITE_P(Match, Determinism, testing::ValuesIn(world_cases));

} // namespace
