// The result lines of the game server: the standing after a turn ("GAME"), the end of the
// match ("WIN", "WIN2") and a disqualification ("LOST"), into the match result.
#include "core/content/players.h"
#include "core/lines/match_line_handlers.h"
#include "core/match/match_result.h"
#include "core/match/received_values.h"
#include "core/state/game_state.h"
#include "platform/number_lists.h"
#include "platform/string_util.h"

#include <cstdio>

namespace {

// Every fighter of the match and the game have their result line.
void mark_result_received() {
    for (int i = 0; i < match_fighter_count(); ++i) get_player(i)->received_mask |= RECEIVED_RESULT;
    get_game_state()->game_flags |= RECEIVED_RESULT;
}

} // namespace

// "kind first second injury0 injury1 x y z last": the first and second index name fighter
// 0 or 1 (anything else none); the three reals stand for both fighters.
int win_line(match_line_state *, int number, char *payload) {
    int kind, first, second, injury0, injury1, last;
    float x, y, z;
    if (std::sscanf(payload, "%i %i %i %i %i %f %f %f %i", &kind, &first, &second, &injury0,
                    &injury1, &x, &y, &z, &last) != 9)
        return 1;
    mark_result_received();
    const int32_t winners[FIGHTER_COUNT] = {first == 0 ? 0 : -1, first == 1 ? 1 : -1};
    const int32_t losers[FIGHTER_COUNT] = {second == 0 ? 0 : -1, second == 1 ? 1 : -1};
    const int32_t injuries[FIGHTER_COUNT] = {injury0, injury1};
    const float reals[FIGHTER_COUNT][3] = {{x, y, z}, {x, y, z}};
    apply_win_message(number, kind, winners, losers, injuries, nullptr, reals, last);
    return 0;
}

// "kind", then per fighter of the match its bout index, its second index, its injury and
// its points, then three reals per fighter and the last integer. The line must be whole.
int win2_line(match_line_state *, int number, char *payload) {
    const match_result *result = get_match_result();
    int fighters = match_fighter_count();
    int32_t kind = 0, last = 0;
    int32_t winners[FIGHTER_COUNT] = {-1, -1}, losers[FIGHTER_COUNT] = {-1, -1};
    int32_t injuries[FIGHTER_COUNT], points[FIGHTER_COUNT];
    float reals[FIGHTER_COUNT][3] = {};
    for (int i = 0; i < FIGHTER_COUNT; ++i) {
        injuries[i] = result->injuries[i];
        points[i] = result->points[i];
    }
    const char *rest = payload;
    bool whole = read_int_tokens(&rest, 1, &kind) == 1 &&
                 read_int_tokens(&rest, fighters, winners) == fighters &&
                 read_int_tokens(&rest, fighters, losers) == fighters &&
                 read_int_tokens(&rest, fighters, injuries) == fighters &&
                 read_int_tokens(&rest, fighters, points) == fighters &&
                 read_float_tokens(&rest, 3 * fighters, &reals[0][0]) == 3 * fighters &&
                 read_int_tokens(&rest, 1, &last) == 1;
    if (!whole) return 1;
    mark_result_received();
    apply_win_message(number, kind, winners, losers, injuries, points, reals, last);
    return 0;
}

// Each fighter's injury, then, when more follows, each fighter's points; the line's number
// is the frame the standing holds for. Values the line does not carry stay.
int game_line(match_line_state *, int number, char *payload) {
    const match_result *result = get_match_result();
    int fighters = match_fighter_count();
    int32_t injuries[FIGHTER_COUNT], points[FIGHTER_COUNT];
    for (int i = 0; i < FIGHTER_COUNT; ++i) {
        injuries[i] = result->injuries[i];
        points[i] = result->points[i];
    }
    const char *rest = str_trim(payload);
    read_int_tokens(&rest, fighters, injuries);
    bool with_points = *rest != 0 && read_int_tokens(&rest, fighters, points) > 0;
    mark_result_received();
    apply_game_message(number, injuries, with_points ? points : nullptr);
    return 0;
}

// "fighter value x y z": the fighter (0 or 1) lost at the line's frame.
int lost_line(match_line_state *, int number, char *payload) {
    int fighter, value;
    float reals[3];
    int read =
        std::sscanf(payload, "%i %i %f %f %f", &fighter, &value, &reals[0], &reals[1], &reals[2]);
    if (read < 2) return 1;
    return apply_lost_message(number, fighter, value, read == 5 ? reals : nullptr);
}
