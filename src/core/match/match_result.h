// What the game server said about the match: the match_result record and the operations that
// apply the server's "GAME", "WIN", "LOST" and "TEAMS" lines. Indices that arrive from the
// network are bounded here: a fighter outside 0..1 is ignored, a winner outside the bout list
// counts as none. Main-thread data.
#pragma once

#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/state/game_state.h"

#include <cstdint>

struct match_result {
    int32_t injuries[FIGHTER_COUNT];
    int32_t points[FIGHTER_COUNT];
    int32_t game_frame; // frame of the last "GAME" line
    int32_t win_flag;   // 1 once a "WIN" or "WIN2" line arrived
    int32_t win_value;  // the WIN line's last integer: the game state's result note
    int32_t win_frame;  // the frame at which the result takes effect
    int32_t lost_frames[FIGHTER_COUNT];
    int32_t lost_flags[FIGHTER_COUNT]; // 1 when disqualified by the server
    float lost_positions[FIGHTER_COUNT][3];
    int32_t losers[FIGHTER_COUNT];            // the fighter's index or -1
    int32_t winners[FIGHTER_COUNT];           // a bout-list index or -1
    result_kind_id result_kind;               // as in the game state
    bout_entry winner_entries[FIGHTER_COUNT]; // client id -1 for a fighter that did not win
};

// A "TEAMS" line: the fighters' count, the number of teams and each fighter's team.
struct teams_record {
    int32_t count;
    int32_t teams;
    int32_t team[FIGHTER_COUNT];
};

match_result *get_match_result();

// Injuries and points per fighter; without points (null) each fighter's current points,
// truncated, are taken. The frame becomes the game frame.
void apply_game_message(int frame, const int32_t injuries[FIGHTER_COUNT], const int32_t *points);

// The result: kind (a result_kind_id as the server sent it), per fighter its winners entry (a
// bout-list index or -1), losers entry (its own index or -1), injuries, points (or null, as
// in apply_game_message) and position, and the line's last value. Each winner's bout-list
// entry is copied. A disqualification in a two-fighter match marks the named loser (fighter
// 1 first) as lost at frame, unless a fighter is already disqualified.
void apply_win_message(int frame, int kind, const int32_t winners[FIGHTER_COUNT],
                       const int32_t losers[FIGHTER_COUNT], const int32_t injuries[FIGHTER_COUNT],
                       const int32_t *points, const float reals[FIGHTER_COUNT][3], int last_value);

// The fighter lost at frame with value as its flag, at the position reals (kept when null).
// Gives 0, or 1 when the fighter is outside 0..1 and nothing changed.
int apply_lost_message(int frame, int fighter, int value, const float *reals);

// The rules take the record's fighter count, teams and number of teams. Gives 0, or 1 when
// the count is outside 0..2 and the rules are left alone.
int apply_teams(const teams_record *teams, game_rules *rules);
