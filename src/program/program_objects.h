// The program's objects: one record of what game_main makes once and frees at its end (the
// long-lived objects, in game_main's creation order) and of the local player's names and
// credentials. game_main owns the record: it fills and empties it in its fixed orders
// (create_game_objects, destroy_game_objects). Everything else, the wiring's slots among it,
// reaches these objects through the accessors below, which answer from the record (null before
// creation, after teardown, or when an object could not be made). Main-thread data.
#pragma once

struct dirlist;
struct emote_cache;
struct input_lines;
struct menu_list;
struct net_socket;
struct room_list;
struct room_slot;
struct script_host;
struct settings_store;
struct sound_log;
struct text_ring;
struct texture_slots;
struct world_snapshot;
class mk_fork;

// The remembered credential of the account screens: 32 hexadecimal characters. Every buffer
// that may hold it (this one and the console login's password) has room for 32 characters
// and the terminator; longer text is cut to 32.
constexpr int CREDENTIAL_SIZE = 33;
// A player's name: at most 31 characters.
constexpr int PLAYER_NAME_TEXT_SIZE = 32;

// The six directory listings: 0 replays, 1 scripts, 2 mods, 3 world-shader files; 4 and 5
// are never filled.
enum { FILE_LIST_COUNT = 6 };

// A spectator list: 32 names of 32 characters, one list per chat tab.
enum { SPEC_LIST_COUNT = 8, SPEC_NAMES = 32, SPEC_NAME_SIZE = 32 };
struct spec_list {
    char names[SPEC_NAMES][SPEC_NAME_SIZE];
};

struct program_objects {
    // The local player's name and its lower-case form; the remembered credential.
    char nickname[PLAYER_NAME_TEXT_SIZE];
    char nickname_lower[PLAYER_NAME_TEXT_SIZE];
    char login_password[CREDENTIAL_SIZE];
    // The long-lived objects.
    input_lines *menu_entries;  // the menu text-entry lines (32)
    menu_list *menu_list_model; // the keyboard menu's list
    settings_store *settings;   // "default.cfg"
    room_list *rooms;           // the room list, bound for its lines and worker
    net_socket *server_socket;  // the game server's connection
    spec_list *spec_lists;      // SPEC_LIST_COUNT of them
    sound_log *played_sounds;   // the sound log
    world_snapshot *snapshots;  // the world snapshots of an online match
    emote_cache *emotes;        // the emote cache
    text_ring *download_jobs;   // the download job ring
    mk_fork *download_worker;   // the download worker
    room_slot *room_slots;      // the four room watch connections
    dirlist *file_lists[FILE_LIST_COUNT];
    texture_slots *textures; // the texture slots
    script_host *scripting;  // the script host
};

// The record game_main fills: the one the accessors answer from.
program_objects &program_record();

// The local player's name (at most 31 characters) and its lower-case form, refreshed on each
// call of get_nickname_lower.
void set_nickname(const char *name);
const char *get_nickname();
const char *get_nickname_lower();

// The remembered credential (longer text is cut to 32 characters).
void set_login_password(const char *credential);
const char *get_login_password();

// Directory listing i (null outside 0..5 or before creation).
dirlist *get_file_list(int i);

// Refill listing 2, 1 or 3 from "data/mod" ("mkm"), "data/script" ("lua") or "data/shader"
// ("inc"): the count, -1 when the directory cannot be opened. Listing 0 is the replay list's
// (replay_list.h: list_replays), bound to it at creation.
int list_mods();
int list_scripts();
int list_shaders();

// The current menu state number (0: the game screen), the GUI's.
int get_menu_state();

// The eight spectator lists, and list i (the index masked to 24 bits; null outside 0..7).
spec_list *get_room_specs_base();
spec_list *get_room_specs(int i);
// Spectator j of chat tab 0's list (the game server's spectators); null outside the list or
// before it is made.
const char *game_spectator(int j);

// The long-lived objects.
script_host *get_scripting();
texture_slots *get_textures();
input_lines *get_menu_entries();
menu_list *get_menu_list(); // the keyboard menu's list model
room_list *get_room_list();
settings_store *get_settings_store();
room_slot *get_room_slots(); // the array of four room watch connections

// A line in the chat as an in-game message (kind 4).
void print_ingame_message(const char *text);
