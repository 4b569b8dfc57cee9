// The four player slots (fighters 0 and 1, then their ghosts) and the fighters' names,
// emotes and match title; the bout list, the game server's queue of fighters; the local
// client's id. Main-thread data.
#pragma once

#include "core/state/player_slot.h"

#include <cstdint>

enum { BOUT_LIST_SIZE = 32, BOUT_TEXT_SIZE = 256 };

// The parsed fields of a "BOUT" line.
struct bout_record {
    int32_t client_id;
    int32_t qi;
    int32_t rank;
    int32_t server_values[3]; // carried as they come
    int32_t flags;
    int32_t last_value;
    char name[BOUT_TEXT_SIZE];
    char flag_char[2]; // the letter of the highest flag bit, or a blank
};

// The match's fighters: the game state's player count within 0..FIGHTER_COUNT.
int match_fighter_count();

// One place in the queue of fighters.
struct bout_entry {
    char name[BOUT_TEXT_SIZE];
    int32_t client_id;
    bout_record record;
    char belt[BOUT_TEXT_SIZE]; // "%s BELT, RANK %i" or "%s BELT, UNRANKED"
};

player_slot *get_players();         // slot 0
player_slot *get_player(int index); // null outside 0..3
player_slot *get_first_ghost();     // the slot just after the fighters; null when none is

// 1 when the slot's name already equals name (nothing changes); else copies name (at most 31
// characters) and keeps its lower-case form without the "[tag]" prefix, and gives 0. A slot
// outside 0..3 changes nothing and gives -1.
int set_player_name_raw(int slot, const char *name);
inline int set_player_name(int slot, const char *name) {
    return set_player_name_raw(slot, name);
}

// Slots 1 to players - 1 take their default names.
void set_default_names();
// Slot 0 takes nickname (its default name when nickname is null or empty), then the other
// fighters take their default names.
void set_local_names(const char *nickname);

// The fighter's emote: text (31 characters at most) shown for seconds from the current time
// in its display colour, stamped with the match frame and pending until a replay stores it.
// A fighter outside 0..3 is ignored.
void set_player_emote(int fighter, const char *text, int seconds);
// How long an emote played back from a replay or a snapshot shows.
enum { PLAYBACK_EMOTE_SECONDS = 5 };

void set_fight_name(const char *text); // 255 characters at most
void set_author(const char *text);     // 255 characters at most

// Centre-prints "<fighter 0> / vs / <fighter 1>" from the bout list ("<fighter 0> vs. " with
// one fighter) and marks the title as shown.
void show_match_title();

// The place among the first (players) bout-list entries that holds the local client id, or -1.
int get_local_player();
// 1 when the committed queue holds at least as many fighters as the match has players.
int have_all_fighters();

void set_local_client_id(int id);
int get_local_client_id();

bout_entry *get_bout(int index); // null outside 0..31
bout_entry *get_bout_list();     // entry 0 of 32
void clear_bout_list();          // zeroes all 32 entries
