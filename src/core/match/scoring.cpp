/*
 * Decides whether the match has ended and records who won and lost. Offline, update_score_single
 * judges the time limit first and disqualification second, so when both fall on one frame the
 * disqualification is the result that stays. Online, update_score_multi judges nothing: it applies
 * the server's stored lines on the frame they name. Results go through set_game_result, except a
 * draw, which end_on_time writes itself.
 */
#include "core/match/scoring.h"

#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/match/match_reset.h"
#include "core/match/match_result.h"
#include "core/match/match_results.h"
#include "core/sim/damage.h"
#include "core/sim/joint_motors.h"
#include "core/state/seams.h"

#include <algorithm>
#include <cmath>

namespace {

int match_players() {
    return std::max(1, match_fighter_count());
}

// Disqualification decides when the rules ask for it or a dojo stands.
bool disqualification_rules() {
    return (get_live_rules()->flags & RULE_FLAG_DISQUALIFICATION) || dojo_exists();
}

void clear_ground_window(player_slot *p) {
    p->ground_start_frame = p->ground_last_frame = p->ground_length = 0;
}

// The fighter is out: its ring, no selection, no motors, a loser.
void mark_loser(game_state *game, int fighter) {
    store_ground_impact(game, fighter, fighter);
    play_context *play = get_play_context();
    if (play->selected_fighter == fighter) play->selected_fighter = -1;
    motors_off(fighter);
    // A fighter's entry in the winners or losers holds its own index, or -1 when it is not among
    // them.
    game->losers[fighter] = fighter;
}

// The whole part of a fighter's points, compared without an int cast: points past the int
// range (a heavy mod's damage) would not fit one.
double whole_points(int fighter) {
    return std::trunc(static_cast<double>(get_player(fighter)->points));
}

// Points are compared by their whole parts to find a draw: 10.2 against 10.9 is 10 against 10, a
// draw, while 10.9 against 11.1 is 10 against 11 and fighter 1 wins. A lone fighter has no one to
// differ from, so its match ends as a draw.
void end_on_time(game_state *game, int players) {
    double first = whole_points(0);
    bool all_equal = true;
    for (int i = 1; i < players; ++i)
        if (whole_points(i) != first) all_equal = false;
    if (all_equal) {
        for (int i = 0; i < FIGHTER_COUNT; ++i) {
            game->winners[i] = game->losers[i] = -1;
            clear_ground_window(get_player(i));
        }
        game->result_kind = RESULT_DRAW;
        game->game_over = 1;
        return;
    }
    int winner = get_player(1)->points > get_player(0)->points ? 1 : 0;
    int32_t winners[FIGHTER_COUNT] = {-1, -1}, losers[FIGHTER_COUNT] = {-1, -1};
    winners[winner] = winner;
    losers[1 - winner] = 1 - winner;
    set_game_result(RESULT_POINTS, winners, losers);
}

} // namespace

int update_score_single() {
    game_state *game = get_game_state();
    const game_rules *rules = get_live_rules();
    int players = match_players();
    bool dq = disqualification_rules();
    int disqualified = 0;
    if (dq)
        for (int i = 0; i < players; ++i)
            if (get_player(i)->disqualified == 1) ++disqualified;

    if (game->frame_counter >= rules->matchframes) end_on_time(game, players);

    if (dq) {
        for (int i = 0; i < players; ++i) {
            // A fighter already among the losers is passed over, so its ring is not stored again
            // on later frames.
            if (get_player(i)->disqualified != 1 || game->losers[i] == i) continue;
            mark_loser(game, i);
            game->winners[i] = -1;
        }
        // With two fighters one disqualification is enough: if only fighter 0 is out, the losers
        // are {0, -1} and the winners {-1, 1}. If both are out, both lose and nobody wins.
        if (disqualified >= players - 1) {
            int32_t winners[FIGHTER_COUNT] = {-1, -1}, losers[FIGHTER_COUNT] = {-1, -1};
            for (int i = 0; i < players; ++i) {
                if (get_player(i)->disqualified == 1)
                    losers[i] = i;
                else
                    winners[i] = i;
            }
            set_game_result(RESULT_DISQUALIFICATION, winners, losers);
        }
    }
    if (game->game_over) game->frames_left = 0;
    return game->game_over;
}

int update_score_multi() {
    game_state *game = get_game_state();
    const match_result *result = get_match_result();
    int players = match_players();
    if (disqualification_rules()) {
        // The frame must match exactly: a LOST line for frame 120 does nothing at 119 or 121.
        for (int i = 0; i < players; ++i) {
            if (result->lost_flags[i] != 1 || result->lost_frames[i] != game->frame_counter)
                continue;
            for (int k = 0; k < 3; ++k)
                game->disqualification_positions[i][k] = result->lost_positions[i][k];
            get_player(i)->disqualified = result->lost_flags[i];
            mark_loser(game, i);
        }
    }
    // LOST lines are applied before this test, so when both fall on one frame the fighter is
    // marked out first and the server's own lists then replace the winners and losers.
    if (!result->win_flag || result->win_frame != game->frame_counter) return 0;
    set_game_result(result->result_kind, result->winners, result->losers);
    // The server's totals replace the ones the local simulation reached.
    for (int i = 0; i < FIGHTER_COUNT; ++i) {
        get_player(i)->injury = static_cast<float>(result->injuries[i]);
        get_player(i)->points = static_cast<float>(result->points[i]);
    }
    game->result_note = static_cast<result_note_id>(result->win_value); // as the server gave it
    return 1;
}

// The entries are read as fighter indices, not by position: winners {1, -1} is stored as {-1, 1}.
// The game state's lists are cleared before the arguments are read, so a caller must not pass
// those same lists.
void set_game_result(int kind, const int32_t *winners, const int32_t *losers) {
    game_state *game = get_game_state();
    const play_context *play = get_play_context();
    for (int i = 0; i < FIGHTER_COUNT; ++i) {
        game->winners[i] = game->losers[i] = -1;
        player_slot *p = get_player(i);
        p->ground_start_frame = p->ground_length = 0;
    }
    // The entries name fighters; anything else (a server's index beyond the match) is no one.
    for (int i = 0; winners && i < FIGHTER_COUNT; ++i) {
        int e = winners[i];
        if (e < 0 || e >= FIGHTER_COUNT) continue;
        game->winners[e] = e;
        // Showing a replay ends its match through here too, and must not count the win again.
        if (!is_online() && play->replay_mode == REPLAY_OFF) game->win_tally[e] += 1;
    }
    for (int i = 0; losers && i < FIGHTER_COUNT; ++i) {
        int e = losers[i];
        if (e >= 0 && e < FIGHTER_COUNT) game->losers[e] = e;
    }
    game->result_kind = static_cast<result_kind_id>(kind); // online, as the server gave it
    game->game_over = 1;
}

void announce_match_end(game_state *game) {
    core_sound.play_match_end_sound();
    show_match_results(game);
}
