/*
 * Turns a finished game state into centred HUD lines. The winners and losers are first packed into
 * short lists, then the note and the result kind decide which lines are built and which fighter
 * gets selected. The line builders return an empty string for a line that does not apply, and the
 * caller arranges the rest around it. Belts and streaks come from the match result's winner
 * entries, so the server's win line must have been applied before they are read.
 */
#include "core/match/match_results.h"

#include "core/content/players.h"
#include "core/match/match_result.h"
#include "core/match/turn_commit.h"
#include "core/state/game_state.h"
#include "core/state/message_kinds.h"
#include "core/state/seams.h"

#include "platform/options.h"
#include "platform/string_util.h"

#include <cstring>
#include <ctime>
#include <string>

namespace {

enum {
    RESULT_FONT = 2,
    RESULT_DRAW_COLOR = 16,
    RESULT_SECONDS = 3,
    UPGRADE_SECONDS = 100,
    STREAK_SHOWN_ABOVE = 2, // a streak is shown from 3 wins in a row
};

// The fighters named in a winners or losers list, in fighter order.
struct fighter_list {
    // Only the first count entries mean anything; the others are 0, which is also a valid fighter.
    int fighters[FIGHTER_COUNT];
    int count;
};

// Closes the gaps: {-1, 1} becomes the single fighter 1 with count 1. Values outside the fighter
// range are dropped, so the lists can index player slots directly.
fighter_list listed_fighters(const int32_t list[FIGHTER_COUNT]) {
    fighter_list out = {};
    for (int i = 0; i < FIGHTER_COUNT; ++i)
        if (list[i] >= 0 && list[i] < FIGHTER_COUNT) out.fighters[out.count++] = list[i];
    return out;
}

// The editing cursor goes to the fighter the results are about, when there is one.
void select_first(const fighter_list &list) {
    if (list.count == 0) return;
    get_play_context()->selected_fighter = list.fighters[0];
    set_selected_parts(list.fighters[0], 0);
}

// Takes a fighter's index, not a place in a fighter_list: when fighter 1 wins alone, fighters[0]
// is 1 and entry 1 is read.
const bout_entry &winner_entry(int fighter) {
    return get_match_result()->winner_entries[fighter];
}

// The streak value the server keeps in the record after the rank.
int streak_of(int fighter) {
    return winner_entry(fighter).record.server_values[0];
}

void show(int color, int seconds, const std::string &line1, const std::string &line2,
          const std::string &line3) {
    core_hud.centerprint(RESULT_FONT, color, seconds, line1.c_str(), line2.c_str(), line3.c_str(),
                         0, 0);
}

void show_frame_rate(const game_state *game) {
    if (!option_table[OPT_BENCHMARK].value) return;
    double seconds = double(std::time(nullptr)) - double(game->start_time);
    // The clock counts whole seconds, so a match that ends within the first one would divide by 0.
    // 3000 frames in 60 seconds print "framerate 50.00 time 60.00".
    if (seconds > 0)
        core_hud.print_message(
            format_message("framerate %.2f time %.2f", game->frame_counter / seconds, seconds),
            MSG_NONE);
}

// Note 1: "UPGRADED!" with each winner that reached a new belt; false when none did.
bool show_upgrades(const fighter_list &winners) {
    std::string list;
    for (int i = 0; i < winners.count; ++i) {
        int fighter = winners.fighters[i];
        if (winner_entry(fighter).client_id == -1) continue;
        int qi = winner_entry(fighter).record.qi;
        // The belt at the recorded qi is compared with the belt one qi higher; equal texts mean no
        // new belt, and the winner is left out.
        std::string now = core_online.belt_of_qi(qi);
        std::string next = core_online.belt_of_qi(qi + 1);
        if (now == next) continue;
        list += format_message(list.empty() ? "%s - %s BELT" : ",%s - %s BELT",
                               get_player(fighter)->name, next.c_str());
    }
    if (list.empty()) return false;
    show(core_hud.text_color(), UPGRADE_SECONDS, "UPGRADED!", list, "");
    return true;
}

std::string reward_line(const fighter_list &winners, int note) {
    if (!is_online() || winners.count != 1 || note == NOTE_BELOW_MINIMUM_TURNS) return "";
    int fighter = winners.fighters[0];
    int qi = winner_entry(fighter).record.qi;
    int games = core_online.qi_to_next_belt(qi);
    // With qi 10 and 4 games to go, the belt is looked up at qi 15, one beyond their sum.
    std::string belt = core_online.belt_name_of_qi(qi + games + 1);
    return format_message("+%i MC, %i games to %s Belt", core_customs.win_reward(fighter), games,
                          belt.c_str());
}

std::string winners_line(const fighter_list &winners, int kind, int note) {
    // This test and the next one together catch every empty list, so fighters[0] below is a real
    // winner. A disqualification without a winner reads as a draw even under the minimum-turns
    // note.
    if (winners.count == 0 && (kind == RESULT_DISQUALIFICATION || note != NOTE_BELOW_MINIMUM_TURNS))
        return "DRAW !";
    if (note == NOTE_BELOW_MINIMUM_TURNS) return "Match won below minimum turns.";
    std::string line = get_player(winners.fighters[0])->name;
    for (int i = 1; i < winners.count; ++i)
        line += format_message(" & %s", get_player(winners.fighters[i])->name);
    return line + "  WINS !";
}

// Online, with fighters waiting beyond the match: the winners' streaks when one is above 2.
std::string streak_line(const fighter_list &winners) {
    const play_context *play = get_play_context();
    if (!is_online() || get_game_state()->players >= play->committed_fighter_count) return "";
    bool shown = false;
    // One streak above the limit brings in all winners: streaks 1 and 4 give "STREAK 1, 4". It
    // also proves the list is not empty before fighters[0] is used.
    for (int i = 0; i < winners.count; ++i)
        if (streak_of(winners.fighters[i]) > STREAK_SHOWN_ABOVE) shown = true;
    if (!shown) return "";
    std::string line = format_message("STREAK %i", streak_of(winners.fighters[0]));
    for (int i = 1; i < winners.count; ++i)
        line += format_message(", %i", streak_of(winners.fighters[i]));
    return line;
}

} // namespace

void show_match_results(game_state *game) {
    show_frame_rate(game);
    fighter_list winners = listed_fighters(game->winners);
    fighter_list losers = listed_fighters(game->losers);
    int kind = game->result_kind;
    int note = game->result_note;

    if (note == NOTE_UPGRADE) {
        select_first(winners);
        // An upgrade replaces the normal results. When no winner has a new belt, the note has no
        // further effect and the kind decides as usual.
        if (show_upgrades(winners)) return;
    }
    std::string reward = reward_line(winners, note);
    std::string line1 = kind == RESULT_DRAW ? "" : winners_line(winners, kind, note);
    switch (kind) {
    case RESULT_POINTS: {
        select_first(winners);
        std::string streak = streak_line(winners);
        // The streak takes the second line and pushes the reward to the third; without a streak
        // the reward moves up, so no gap is left.
        if (!streak.empty())
            show(core_hud.text_color(), RESULT_SECONDS, line1, streak, reward);
        else
            show(core_hud.text_color(), RESULT_SECONDS, line1, reward, "");
        break;
    }
    case RESULT_DRAW:
        show(RESULT_DRAW_COLOR, RESULT_SECONDS, "DRAW!", "", "");
        break;
    case RESULT_DISQUALIFICATION: {
        select_first(losers);
        std::string streak = streak_line(winners);
        // The heading and the winners' line leave one line free, so a streak displaces the reward
        // here.
        show(core_hud.text_color(), RESULT_SECONDS, "DISQUALIFIED!", line1,
             streak.empty() ? reward : streak);
        break;
    }
    default:
        break;
    }
}
