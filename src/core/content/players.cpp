/*
 * Owns two static arrays, the player slots and the bout list, and gives the rest of the game
 * bounded access to them. Names and emotes are written into the slots, while the match title and
 * the search for the local player read the bout list. The player count, clock and client id are
 * fetched from the game state and play context on each call, so results follow the current match.
 */
#include "core/content/players.h"

#include "core/content/part_names.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "platform/string_util.h"

#include <cstring>

namespace {

player_slot slots[PLAYER_SLOT_COUNT];
bout_entry bout_list[BOUT_LIST_SIZE];

} // namespace

// Clamping keeps loops over per-fighter arrays in bounds: a count of -1 gives 0, and 5 gives
// FIGHTER_COUNT.
int match_fighter_count() {
    int players = get_game_state()->players;
    return players < 0 ? 0 : players > FIGHTER_COUNT ? FIGHTER_COUNT : players;
}

player_slot *get_players() {
    return slots;
}

player_slot *get_player(int index) {
    return index >= 0 && index < PLAYER_SLOT_COUNT ? &slots[index] : nullptr;
}

player_slot *get_first_ghost() {
    return get_player(get_game_state()->players);
}

int set_player_name_raw(int slot, const char *name) {
    player_slot *player = get_player(slot);
    if (!player) return -1;
    if (!name) name = "";
    // The comparison is with the stored, possibly shortened name, so a name of 40 characters never
    // matches its own copy and is stored again with result 0.
    if (std::strcmp(player->name, name) == 0) return 1;
    n_strncpyz(player->name, name, PLAYER_NAME_SIZE);
    char tag[PLAYER_NAME_SIZE];
    // lower_name is derived from the shortened name, so both must change together; writing name
    // directly would leave lower_name stale.
    parse_user_name(player->name, PLAYER_NAME_SIZE, tag, player->lower_name);
    return 0;
}

void set_default_names() {
    for (int i = 1; i < match_fighter_count(); ++i) set_player_name_raw(i, default_fighter_name(i));
}

void set_local_names(const char *nickname) {
    set_player_name_raw(0, nickname && *nickname ? nickname : default_fighter_name(0));
    set_default_names();
}

void set_player_emote(int fighter, const char *text, int seconds) {
    player_slot *player = get_player(fighter);
    if (!player) return;
    player_emote &emote = player->emote;
    n_strncpyz(emote.text, text ? text : "", EMOTE_TEXT_SIZE);
    emote.duration_ms = seconds * 1000;
    // Five seconds become 5000 ms, so an emote set at time 12000 ends at 17000.
    emote.end_time_ms = get_play_context()->current_time + emote.duration_ms;
    emote.color = player->display_color_index;
    emote.frame = get_game_state()->frame_counter;
    emote.pending = 1;
}

void set_fight_name(const char *text) {
    play_context *context = get_play_context();
    n_strncpyz(context->fight_name, text ? text : "", sizeof context->fight_name);
}

void set_author(const char *text) {
    play_context *context = get_play_context();
    n_strncpyz(context->author, text ? text : "", sizeof context->author);
}

void show_match_title() {
    enum { TITLE_FONT = 2, TITLE_SECONDS = 5 };
    int color = core_hud.text_color();
    if (get_game_state()->players >= 2) {
        core_hud.centerprint(TITLE_FONT, color, TITLE_SECONDS, bout_list[0].name, "vs",
                             bout_list[1].name, 0, 0);
    } else {
        // A count below 2 must not read the second bout entry, so the whole title goes into the
        // first text.
        core_hud.centerprint(TITLE_FONT, color, TITLE_SECONDS,
                             format_message("%s vs. ", bout_list[0].name), "", "", 0, 0);
    }
    get_play_context()->title_shown_flag = 1;
}

int get_local_player() {
    int players = get_game_state()->players;
    int own_id = get_play_context()->own_client_id;
    // Both bounds matter, since the raw player count may exceed the list; when two entries share
    // the id, the lower place wins.
    for (int i = 0; i < players && i < BOUT_LIST_SIZE; ++i) {
        if (bout_list[i].client_id == own_id) return i;
    }
    return -1;
}

int have_all_fighters() {
    return get_play_context()->committed_fighter_count >= get_game_state()->players ? 1 : 0;
}

void set_local_client_id(int id) {
    get_play_context()->own_client_id = id;
}

int get_local_client_id() {
    return get_play_context()->own_client_id;
}

bout_entry *get_bout(int index) {
    return index >= 0 && index < BOUT_LIST_SIZE ? &bout_list[index] : nullptr;
}

bout_entry *get_bout_list() {
    return bout_list;
}

void clear_bout_list() {
    std::memset(bout_list, 0, sizeof bout_list);
}
