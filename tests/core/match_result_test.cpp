/*
 * Checks how game, win, lost and team messages are written into the match result, the player
 * slots, the game flags and the rules. The apply functions work on records reached through getters
 * and shared by all tests, so the fixture clears them before each one. The tests fill in players
 * or bout entries, apply a message and read the same records back. Many cases feed indices outside
 * the tables and expect them to count as nobody or to be refused without a write.
 */
#include "core/match/match_result.h"

#include "core/state/game_state.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

namespace {

// Shared message data, indexed by fighter. The values of reals all differ, so a swapped fighter or
// axis shows up: reals[1][2] is 6.
const int32_t injuries[FIGHTER_COUNT] = {1500, 250};
const float reals[FIGHTER_COUNT][3] = {{1, 2, 3}, {4, 5, 6}};
// -1 stands for nobody in the winner and loser lists.
const int32_t none[FIGHTER_COUNT] = {-1, -1};

class MatchResult : public testing::Test {
  protected:
    // Also called directly by the disqualification test to start each case afresh. Without it,
    // flags and bout entries from one test would be seen by the next.
    void SetUp() override {
        std::memset(get_match_result(), 0, sizeof(match_result));
        std::memset(get_players(), 0, sizeof(player_slot) * PLAYER_SLOT_COUNT);
        reset_game_state();
        clear_bout_list();
    }
};

// With null points the scores come from the player slots and are cut towards zero: 12.9 gives 12
// and -3.7 gives -3, where rounding down would give -4.
TEST_F(MatchResult, GameLineWithoutPointsTruncatesCurrentPoints) {
    get_player(0)->points = 12.9f;
    get_player(1)->points = -3.7f;
    apply_game_message(420, injuries, nullptr);
    const match_result *result = get_match_result();
    EXPECT_EQ(result->game_frame, 420);
    EXPECT_EQ(result->injuries[0], 1500);
    EXPECT_EQ(result->injuries[1], 250);
    EXPECT_EQ(result->points[0], 12);
    EXPECT_EQ(result->points[1], -3);

    // Points carried by the message win over the slots, which still hold 12.9 and -3.7 here.
    const int32_t points[FIGHTER_COUNT] = {77, 88};
    apply_game_message(430, injuries, points);
    EXPECT_EQ(result->points[0], 77);
    EXPECT_EQ(result->points[1], 88);

    get_player(0)->points = 1e20f; // a runaway value stays an int32, not undefined behaviour
    // NaN has no integer value and converting it directly is undefined, so it has to come out as
    // 0, while 1e20 is held at INT32_MAX.
    get_player(1)->points = NAN;
    apply_game_message(440, injuries, nullptr);
    EXPECT_EQ(result->points[0], INT32_MAX);
    EXPECT_EQ(result->points[1], 0);
}

// A winner is an index into the bout list. The entry's name, client id and record are copied, so
// the result can be read without going back to the list.
TEST_F(MatchResult, WinCopiesTheWinnersBoutEntries) {
    std::strcpy(get_bout(3)->name, "carol");
    get_bout(3)->client_id = 42;
    get_bout(3)->record.qi = 1234;
    // A leftover id, so that the -1 expected below proves the entry of a missing winner is reset
    // and not just left alone.
    get_match_result()->winner_entries[1].client_id = 5;

    const int32_t winners[FIGHTER_COUNT] = {3, -1};
    const int32_t losers[FIGHTER_COUNT] = {-1, 1};
    // The reals end up as the lost positions and the final 2 as win_value.
    apply_win_message(900, RESULT_POINTS, winners, losers, injuries, nullptr, reals, 2);

    const match_result *result = get_match_result();
    EXPECT_EQ(result->win_frame, 900);
    EXPECT_EQ(result->win_flag, 1);
    EXPECT_EQ(result->win_value, 2);
    EXPECT_EQ(result->result_kind, RESULT_POINTS);
    EXPECT_EQ(result->winners[0], 3);
    EXPECT_EQ(result->losers[1], 1);
    EXPECT_EQ(result->injuries[1], 250);
    EXPECT_FLOAT_EQ(result->lost_positions[1][2], 6);
    EXPECT_STREQ(result->winner_entries[0].name, "carol");
    EXPECT_EQ(result->winner_entries[0].client_id, 42);
    EXPECT_EQ(result->winner_entries[0].record.qi, 1234);
    EXPECT_EQ(result->winner_entries[1].client_id, -1);
    EXPECT_EQ(result->lost_flags[1], 0); // only a disqualification marks a loser
}

// The two lists have different limits: winner 3 is accepted in the test above, while loser 5 is
// already outside because losers are fighters 0 and 1. INT_MIN and -7 show that negative values
// other than -1 also become -1.
TEST_F(MatchResult, WinnersAndLosersOutsideTheTablesCountAsNone) {
    const int32_t winners[FIGHTER_COUNT] = {32, INT_MIN};
    const int32_t losers[FIGHTER_COUNT] = {5, -7};
    apply_win_message(900, 2, winners, losers, injuries, nullptr, reals, 0);

    const match_result *result = get_match_result();
    for (int i = 0; i < FIGHTER_COUNT; ++i) {
        EXPECT_EQ(result->winners[i], -1);
        EXPECT_EQ(result->losers[i], -1);
        EXPECT_EQ(result->winner_entries[i].client_id, -1);
        EXPECT_EQ(result->lost_flags[i], 0);
    }
}

struct disqualification_case {
    const char *what;
    int players;
    int kind;
    int32_t losers[FIGHTER_COUNT];
    int disqualified; // a fighter already disqualified, or -1
    int expected;     // the fighter marked as lost, or -1
};

// A loser is marked when the kind is RESULT_DISQUALIFICATION, two fighters play, one is named and
// nobody was disqualified before. With {0, 1} both are named and fighter 1 alone is marked.
const disqualification_case disqualification_cases[] = {
    {"no loser named", 2, RESULT_DISQUALIFICATION, {-1, -1}, -1, -1},
    {"fighter 1 named", 2, RESULT_DISQUALIFICATION, {-1, 1}, -1, 1},
    {"fighter 0 named", 2, RESULT_DISQUALIFICATION, {0, -1}, -1, 0},
    {"both named: fighter 1 first", 2, RESULT_DISQUALIFICATION, {0, 1}, -1, 1},
    {"not a disqualification", 2, RESULT_DRAW, {0, 1}, -1, -1},
    {"one fighter", 1, RESULT_DISQUALIFICATION, {0, -1}, -1, -1},
    {"already disqualified", 2, RESULT_DISQUALIFICATION, {-1, 1}, 0, -1},
};

TEST_F(MatchResult, DisqualificationMarksTheNamedLoser) {
    for (const disqualification_case &c : disqualification_cases) {
        // The shared records still hold the marks of the previous case, and GoogleTest runs SetUp
        // once per test, not once per loop pass.
        SetUp();
        get_game_state()->players = c.players;
        if (c.disqualified >= 0) get_player(c.disqualified)->disqualified = 1;
        apply_win_message(640, c.kind, none, c.losers, injuries, nullptr, reals, 0);

        const match_result *result = get_match_result();
        // Both fighters are checked, so marking the wrong one or both fails. The marked one gets
        // the message's frame, 640, and the other keeps 0.
        for (int i = 0; i < FIGHTER_COUNT; ++i) {
            bool marked = i == c.expected;
            EXPECT_EQ(result->lost_flags[i], marked ? 1 : 0) << c.what << " fighter " << i;
            EXPECT_EQ(result->lost_frames[i], marked ? 640 : 0) << c.what << " fighter " << i;
            EXPECT_EQ(get_player(i)->received_mask, marked ? RECEIVED_LOST : 0)
                << c.what << " fighter " << i;
        }
        EXPECT_EQ(get_game_state()->game_flags, c.expected >= 0 ? RECEIVED_LOST : 0) << c.what;
    }
}

TEST_F(MatchResult, LostLineMarksOnlyFightersZeroAndOne) {
    const float where[3] = {0.5f, -1.5f, 2.0f};
    EXPECT_EQ(apply_lost_message(300, 1, 3, where), 0);
    const match_result *result = get_match_result();
    EXPECT_EQ(result->lost_frames[1], 300);
    EXPECT_EQ(result->lost_flags[1], 3);
    EXPECT_FLOAT_EQ(result->lost_positions[1][1], -1.5f);
    EXPECT_EQ(get_player(1)->received_mask, RECEIVED_LOST);
    EXPECT_EQ(get_game_state()->game_flags, RECEIVED_LOST);

    EXPECT_EQ(apply_lost_message(310, 1, 1, nullptr), 0); // the position stays
    EXPECT_FLOAT_EQ(result->lost_positions[1][1], -1.5f);

    // Taken after the valid messages, so the comparison below is against real content and not
    // zeros.
    match_result before = *result;
    int32_t mask = get_player(2)->received_mask;
    // Slot 2 exists in the player table, yet a lost message for it must be refused with 1 and
    // leave its mask as it was.
    for (int fighter : {-1, 2, 3, INT_MAX, INT_MIN}) {
        EXPECT_EQ(apply_lost_message(320, fighter, 1, where), 1) << fighter;
    }
    EXPECT_EQ(std::memcmp(&before, result, sizeof before), 0);
    EXPECT_EQ(get_player(2)->received_mask, mask);
}

TEST_F(MatchResult, TeamsGoIntoTheRules) {
    game_rules rules;
    std::memset(&rules, 0, sizeof rules);
    const teams_record teams = {2, 2, {0, 1}};
    EXPECT_EQ(apply_teams(&teams, &rules), 0);
    EXPECT_EQ(rules.players, 2);
    EXPECT_EQ(rules.teams, 2);
    EXPECT_EQ(rules.team[0], 0);
    EXPECT_EQ(rules.team[1], 1);

    game_rules before = rules;
    for (int count : {-1, 3, INT_MAX}) {
        // The team count 4 and the teams {3, 3} differ from the stored values, so a refusal that
        // comes after a partial write would show in the byte comparison.
        const teams_record bad = {count, 4, {3, 3}};
        EXPECT_EQ(apply_teams(&bad, &rules), 1) << count;
    }
    EXPECT_EQ(std::memcmp(&before, &rules, sizeof rules), 0);
}

} // namespace
