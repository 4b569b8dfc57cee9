/*
 * Builds the list of waiting and playing fighters from numbered text lines. Each line is parsed,
 * given its flag character and put into a staging list; position 0 starts a new list, and an end
 * marker at a later position copies the staging over the committed list in one go. Readers of the
 * committed list therefore never see a half-received one. The commit also derives the local
 * player's place and the fighters' client ids, which the next staging uses to refresh names.
 */
#include "online/fighter_queue.h"

#include "core/content/players.h"
#include "core/state/game_state.h"
#include "online/belts.h"
#include "platform/options.h"
#include "platform/string_util.h"

#include <cstdio>
#include <cstring>

namespace {

enum { BEGINNER_QI_LIMIT = 18 }; // above it a fighter is no beginner any more

struct flag_row {
    int32_t mask;
    const char *letter;
};
// Ordered by precedence, since bout_flag_char stops at the first match: flags 0x05 hold both 0x04
// and 0x01 and give "#". The null letter ends the scan.
constexpr flag_row BOUT_FLAGS[] = {
    {0x20, "%"}, {0x10, "@"}, {0x08, "~"}, {0x04, "#"}, {0x02, "*"}, {0x01, "+"}, {0, nullptr},
};

bout_entry staging[BOUT_LIST_SIZE];
int staged_own = 0;
int committed_own = 0;
int own_position = -1;
int32_t fighter_ids[FIGHTER_COUNT];

bool holds_client(int32_t id) {
    return id != 0 && id != BOUT_END_OF_LIST;
}

int index_of(const bout_entry *list, int count, int32_t id) {
    for (int i = 0; i < count && i < BOUT_LIST_SIZE; ++i)
        if (list[i].client_id == id) return i;
    return -1;
}

void clear_staging() {
    std::memset(staging, 0, sizeof staging);
    get_play_context()->staged_fighter_count = 0;
    staged_own = 0;
}

void commit_staging() {
    play_context *play = get_play_context();
    const game_state *game = get_game_state();
    bout_entry *committed = get_bout_list();
    std::memcpy(committed, staging, sizeof staging);
    play->committed_fighter_count = play->staged_fighter_count;
    committed_own = staged_own;

    int32_t own = play->own_client_id;
    int at = index_of(committed, play->committed_fighter_count, own);
    // A qi of 18 keeps the option and 19 switches it off; a player absent from the list is not
    // judged.
    if (option_table[OPT_BEGINNER].value && at >= 0 && committed[at].record.qi > BEGINNER_QI_LIMIT)
        option_table[OPT_BEGINNER].value = 0;
    int players = game->players;
    // The own slot is given up only when the last playing place is taken and the local player is
    // in none of the playing places, so a list that is still short leaves it alone.
    if (players > 0 && players <= BOUT_LIST_SIZE &&
        holds_client(committed[players - 1].client_id) && !bout_list_contains(committed, game, own))
        play->own_slot = -1;
    // Counted from the second entry: index 2 gives 1. Both the first entry and an absent player
    // give -1.
    own_position = at >= 0 ? at - 1 : -1;
    // While the title flag is set the fighters' ids stay as they were, although the list itself
    // has already been replaced.
    if (play->title_shown_flag || players <= 0) return;
    for (int i = 0; i < players && i < FIGHTER_COUNT; ++i) fighter_ids[i] = committed[i].client_id;
}

void stage_entry(int n, const bout_record *record) {
    play_context *play = get_play_context();
    // The count follows the latest position, not the number of calls: position 3 makes it 4.
    // Positions that were skipped stay zeroed.
    play->staged_fighter_count = n + 1;
    bout_entry &entry = staging[n];
    entry.client_id = record->client_id;
    n_strncpyz(entry.name, record->name, sizeof entry.name);
    entry.record = *record;
    const char *belt = belt_of_qi(record->qi, nullptr);
    if (record->rank < 1)
        std::snprintf(entry.belt, sizeof entry.belt, "%s BELT, UNRANKED", belt);
    else
        std::snprintf(entry.belt, sizeof entry.belt, "%s BELT, RANK %i", belt, record->rank);
    if (record->client_id == play->own_client_id) staged_own = 1;
    if (n < FIGHTER_COUNT && fighter_ids[n] == record->client_id)
        set_player_name(n, entry.name); // cut to the slot's 31 characters; same name: no change
}

} // namespace

// Returns sscanf's count, which is negative for a null or blank payload. Fields that were not
// reached stay zero from the clearing, and the name ends at its first blank.
int parse_bout_fields(const char *payload, bout_record *record) {
    *record = bout_record{};
    return std::sscanf(payload ? payload : "", "%i %i %i %i %i %i %255s %i", &record->client_id,
                       &record->qi, &record->rank, &record->server_values[0],
                       &record->server_values[1], &record->server_values[2], record->name,
                       &record->flags);
}

void bout_flag_char(int32_t flags, char *out) {
    out[0] = ' ';
    out[1] = 0;
    for (const flag_row *row = BOUT_FLAGS; row->letter; ++row) {
        if (flags & row->mask) {
            out[0] = row->letter[0];
            return;
        }
    }
}

void bout_set_entry(int n, const bout_record *record) {
    if (n < 0 || n >= BOUT_LIST_SIZE) return;
    play_context *play = get_play_context();
    bool end_of_list = record->client_id == BOUT_END_OF_LIST;
    // Position 0 discards whatever was staged, even an unfinished list. An end marker here means
    // an empty list, so the committed one is emptied directly instead of by a commit.
    if (n == 0) {
        clear_staging();
        if (end_of_list) {
            clear_bout_list();
            play->committed_fighter_count = 0;
            committed_own = 0;
        }
    } else if (end_of_list) {
        commit_staging();
        return;
    }
    // The end of a list is no entry of it.
    if (!end_of_list) stage_entry(n, record);
}

void bout_line(int number, const char *payload) {
    bout_record record;
    int count = parse_bout_fields(payload, &record);
    if (count < 1) return;
    // An end marker needs only its id, while an ordinary entry cut short is dropped whole.
    if (record.client_id != BOUT_END_OF_LIST && count < BOUT_FIELD_COUNT) return;
    bout_flag_char(record.flags, record.flag_char);
    bout_set_entry(number, &record);
}

int bout_list_contains(const bout_entry *list, const game_state *game, int32_t id) {
    return index_of(list, game->players, id) >= 0 ? 1 : 0;
}

int own_queue_position() {
    return own_position;
}

int own_in_committed_list() {
    return committed_own;
}

int own_in_staged_list() {
    return staged_own;
}

int32_t fighter_client_id(int fighter) {
    return fighter >= 0 && fighter < FIGHTER_COUNT ? fighter_ids[fighter] : 0;
}

// The committed list itself is left in place; only the values derived from it and the staging are
// reset.
void reset_fighter_queue() {
    clear_staging();
    committed_own = 0;
    own_position = -1;
    std::memset(fighter_ids, 0, sizeof fighter_ids);
}
