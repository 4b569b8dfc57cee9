// The lines that describe a match before it starts (rules, teams, placements, "NEWGAME")
// and name it (fighters, fight name, author, version, camera keys); and the local client id
// and the remote console line.
#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/lines/match_line_handlers.h"
#include "core/lines/match_lines.h"
#include "core/match/match_reset.h"
#include "core/match/match_result.h"
#include "core/match/new_game.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "platform/number_lists.h"
#include "platform/string_util.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

int replay_version = 0;

// The state's pending rules, made (zeroed) when the first line of a match description
// needs them.
game_rules *need_pending_rules(match_line_state *state) {
    if (!state->pending_rules) state->pending_rules = new game_rules();
    return state->pending_rules;
}

void free_pending_rules(match_line_state *state) {
    delete state->pending_rules;
    state->pending_rules = nullptr;
}

// Copies the next blank-separated word of text into out (capacity size, cut to fit) and
// gives the text after it; an empty out when there is no word.
const char *copy_word(const char *text, char *out, int size) {
    while (*text && std::strchr(" \t\r\n", *text)) ++text;
    int length = 0;
    while (text[length] && !std::strchr(" \t\r\n", text[length])) ++length;
    int kept = length < size - 1 ? length : size - 1;
    std::memcpy(out, text, static_cast<size_t>(kept));
    out[kept] = 0;
    return text + length;
}

} // namespace

int get_replay_version() {
    return replay_version;
}

int newgame_server_line(match_line_state *state, int, char *payload) {
    game_rules *rules = need_pending_rules(state);
    parse_newgame(payload, rules, NEWGAME_MATCH);
    core_blood.clear_blood();
    core_camera.clear_camera_keys();
    get_play_context()->online_match_count += 1;
    new_game(rules, {.online = true, .keep_freeplay_rules = true});
    free_pending_rules(state);
    return 0;
}

int newgame_replay_line(match_line_state *state, int, char *payload) {
    game_rules *rules = need_pending_rules(state);
    parse_newgame(payload, rules, NEWGAME_MATCH);
    core_blood.clear_blood();
    new_game(rules, {.keep_replay = true, .keep_freeplay_rules = true});
    free_pending_rules(state);
    return 0;
}

// "TEAMS n;t0 t1": the number is the count of fighters (0..2); each team number read must
// name one of at most two teams, else that fighter keeps its team. The number of teams is
// the largest team + 1.
int teams_line(match_line_state *state, int number, char *payload) {
    if (number < 0 || number > FIGHTER_COUNT) {
        std::fprintf(stderr, "TEAMS count out of range (%d ; \"%s\")\n", number,
                     shown(str_trim(payload)).text);
        return 1;
    }
    game_rules *rules = need_pending_rules(state);
    teams_record teams{number, 0, {rules->team[0], rules->team[1]}};
    const char *rest = payload;
    for (int i = 0; i < number; ++i) {
        int error = 0;
        int32_t team = 0;
        rest = next_int_token(rest, &team, &error);
        if (error) break;
        if (team >= 0 && team < FIGHTER_COUNT) teams.team[i] = team;
    }
    for (int i = 0; i < number; ++i)
        if (teams.team[i] + 1 > teams.teams) teams.teams = teams.team[i] + 1;
    return apply_teams(&teams, rules);
}

int engage_line(match_line_state *state, int number, char *payload) {
    if (!line_fighter_ok(number)) return 1;
    parse_engage_values(payload, number, need_pending_rules(state));
    return 0;
}

int run_line(match_line_state *, int, char *payload) {
    return core_console.run_remote_command(str_trim(payload));
}

int id_line(match_line_state *, int number, char *) {
    set_local_client_id(number);
    return 0;
}

// The queue entry goes to the fighter queue; its end (first field -1) with too few
// fighters queued for the match starts the match over.
int bout_server_line(match_line_state *, int number, char *payload) {
    core_online.bout_line(number, payload);
    int error = 0;
    int32_t first = 0;
    next_int_token(payload, &first, &error);
    if (!error && first == -1 && !have_all_fighters()) reset_match(0);
    return 0;
}

int bout_replay_line(match_line_state *, int number, char *payload) {
    char *text = str_trim(payload);
    if (!line_fighter_ok(number)) {
        std::fprintf(stderr, "BOUT parameter out of range (%d ; \"%s\")\n", number,
                     shown(text).text);
        return 1;
    }
    char name[PLAYER_NAME_SIZE];
    copy_word(text, name, sizeof name);
    set_player_name(number, name);
    return 0;
}

// "FIGHT 0; fight fighter0 fighter1": the words present are taken.
int fight_line(match_line_state *, int, char *payload) {
    char fight[256], names[FIGHTER_COUNT][PLAYER_NAME_SIZE];
    const char *rest = copy_word(payload, fight, sizeof fight);
    if (!fight[0]) return 0;
    set_fight_name(fight);
    for (int i = 0; i < FIGHTER_COUNT; ++i) {
        rest = copy_word(rest, names[i], PLAYER_NAME_SIZE);
        if (names[i][0]) set_player_name(i, names[i]);
    }
    return 0;
}

int fightname_line(match_line_state *, int, char *payload) {
    set_fight_name(str_trim(payload));
    return 0;
}

int author_line(match_line_state *, int, char *payload) {
    set_author(str_trim(payload));
    return 0;
}

int version_line(match_line_state *, int number, char *) {
    replay_version = number;
    return 0;
}

// "CAM frame; eye x y z, target x y z": a key needs all six numbers, finite.
int cam_line(match_line_state *, int number, char *payload) {
    double eye[3], target[3];
    if (std::sscanf(payload, "%lf %lf %lf %lf %lf %lf", &eye[0], &eye[1], &eye[2], &target[0],
                    &target[1], &target[2]) != 6)
        return 1;
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(eye[i]) || !std::isfinite(target[i])) return 1;
    core_camera.set_camera_key(number, target, eye);
    return 0;
}
