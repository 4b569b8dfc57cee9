/*
 * Keeps one match_result record for the running program and writes the server's lines into it;
 * get_match_result hands out its address, so a holder sees later lines too. Game and win lines
 * share the step for injuries and points. A win by disqualification can end in the same marks as a
 * lost line, which also go outside the record, to the fighter and the game flags. apply_teams
 * alone leaves the record untouched and fills the caller's rules.
 */
#include "core/match/match_result.h"

#include "core/state/game_state.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace {

match_result result;

} // namespace

match_result *get_match_result() {
    return &result;
}

namespace {

// A fighter's points as the result keeps them: truncated, and held inside the int32 range.
int32_t truncate_points(float points) {
    // NaN compares false with both limits and would reach the cast, where a value outside int32 is
    // undefined. 12.9 gives 12 and -12.9 gives -12.
    if (std::isnan(points)) return 0;
    if (points >= 2147483648.0f) return INT32_MAX;
    if (points <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(points);
}

void take_injuries_and_points(const int32_t *injuries, const int32_t *points) {
    for (int i = 0; i < FIGHTER_COUNT; ++i) {
        result.injuries[i] = injuries[i];
        result.points[i] = points ? points[i] : truncate_points(get_player(i)->points);
    }
}

// The server disqualified the fighter: its received state and the game's flags say so.
void mark_lost(int fighter) {
    get_player(fighter)->received_mask |= RECEIVED_LOST;
    get_game_state()->game_flags |= RECEIVED_LOST;
}

} // namespace

void apply_game_message(int frame, const int32_t injuries[FIGHTER_COUNT], const int32_t *points) {
    take_injuries_and_points(injuries, points);
    result.game_frame = frame;
}

void apply_win_message(int frame, int kind, const int32_t winners[FIGHTER_COUNT],
                       const int32_t losers[FIGHTER_COUNT], const int32_t injuries[FIGHTER_COUNT],
                       const int32_t *points, const float reals[FIGHTER_COUNT][3], int last_value) {
    result.win_frame = frame;
    result.result_kind = static_cast<result_kind_id>(kind); // as the server gave it
    for (int i = 0; i < FIGHTER_COUNT; ++i) {
        // get_bout doubles as the bounds check: an index without an entry becomes -1, which the
        // copy below relies on before it dereferences.
        result.winners[i] = get_bout(winners[i]) ? winners[i] : -1;
        result.losers[i] = losers[i] >= 0 && losers[i] < FIGHTER_COUNT ? losers[i] : -1;
        std::memcpy(result.lost_positions[i], reals[i], sizeof result.lost_positions[i]);
    }
    take_injuries_and_points(injuries, points);
    result.win_flag = 1;
    result.win_value = last_value;

    for (int i = 0; i < FIGHTER_COUNT; ++i) {
        if (result.winners[i] != -1) {
            result.winner_entries[i] = *get_bout(result.winners[i]);
        } else {
            // Only client_id is overwritten; the other fields keep what an earlier win left there.
            result.winner_entries[i].client_id = -1;
        }
    }

    if (kind != RESULT_DISQUALIFICATION || get_game_state()->players != 2) return;
    if (get_player(0)->disqualified == 1 || get_player(1)->disqualified == 1) return;
    // Losers {0, 1} give 1, {0, -1} give 0, and {1, -1} name nobody, since an entry counts only in
    // its own fighter's place.
    int loser = result.losers[1] == 1 ? 1 : result.losers[0] == 0 ? 0 : -1;
    if (loser < 0) return;
    result.lost_frames[loser] = frame;
    result.lost_flags[loser] = 1;
    mark_lost(loser);
}

int apply_lost_message(int frame, int fighter, int value, const float *reals) {
    if (fighter < 0 || fighter >= FIGHTER_COUNT) return 1;
    result.lost_frames[fighter] = frame;
    result.lost_flags[fighter] = value;
    if (reals)
        std::memcpy(result.lost_positions[fighter], reals, sizeof result.lost_positions[fighter]);
    mark_lost(fighter);
    return 0;
}

int apply_teams(const teams_record *teams, game_rules *rules) {
    // Tested before the first write, so a bad count neither overruns team nor leaves the rules
    // half changed.
    if (teams->count < 0 || teams->count > FIGHTER_COUNT) return 1;
    rules->players = teams->count;
    for (int i = 0; i < teams->count; ++i) rules->team[i] = teams->team[i];
    rules->teams = teams->teams;
    return 0;
}
