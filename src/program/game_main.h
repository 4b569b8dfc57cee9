// The program's spine: game_main with the creation and teardown orders of the long-lived
// objects, and the module's globals with their accessors (the local player's names and
// credentials, the directory listings, the spectator lists, the objects of the later
// subsystems). Main-thread data.
#pragma once

#include <cstdint>

struct dirlist;
struct input_lines;
struct menu_list;
struct settings_store;
struct texture_slots;
struct script_host;
struct room_list;
struct room_slot;

// What game_main gives main to end the process with.
enum program_status {
    PROGRAM_DONE = 0,   // the run was stopped (quit, a signal)
    PROGRAM_FAILED = 1, // the usage was asked for, or the program could not run
};

// The program: scans the command line (a usage request ends it here, before anything is
// made or written) and anchors its replay path to the user's directory, finds the per-user
// directory, makes its own directory the current one (creating the directories it writes
// into and registering the replay file association there), creates the long-lived objects,
// initialises the world, the chat views and the console history (a settings file or history
// that does not exist yet is not reported), runs (parse_video_options), writes "history.log"
// when the run did not fail (a failed run leaves the files as they were), then tears
// everything down. PROGRAM_DONE; PROGRAM_FAILED when the usage was printed, the
// replay store could not be made ("Unable to allocate the replay store"), the world could not
// be built, or the run had no window (run_main_loop). Each failing step has said why once
// already; what was created before it is still torn down.
int game_main(int argc, char **argv);

// The texture objects, the script texture slots and the world-shader start values behind the
// renderer's import; game_main installs them first, and so does a bench that draws the game's
// scene without it.
void install_textures();

// game_main's creation order: the menu text-entry lines (32), the menu list model, the
// settings store of "default.cfg", the buddy list, the room list (bound), the room-list
// worker, the game-server socket, the eight spectator lists, the sound log, the world
// snapshot store, the emote cache, the download job ring, the download worker (the
// downloader started on it), the four room watch connections, the six directory listings
// (listing 0 bound to the replay list), the texture slots and the script host. Nothing is checked:
// an object that could not be made stays null and is skipped later.
void create_game_objects();

// game_main's teardown order: the game server left ("QUIT") while connected, its line stream
// ended (end_server_lines), the downloader stopped, the script host, the texture slots, the
// text-entry lines, the menu list, the room watch connections, the turn alert cleared, the buddies,
// the settings store, the room-list worker, the download worker, the job ring, the room list, the
// game-server socket, the spectator lists, the listings, net_disconnect_reset, destroy_world, then
// the sound log, the snapshot store and the emote cache.
void destroy_game_objects();

// The local player's name (at most 31 characters) and its lower-case form, refreshed on each
// call of get_nickname_lower.
void set_nickname(const char *name);
const char *get_nickname();
const char *get_nickname_lower();

// The remembered credential of the account screens: 32 hexadecimal characters. The buffer
// has room for 32 characters and the terminator; longer text is cut to 32.
constexpr int CREDENTIAL_SIZE = 33;
void set_login_password(const char *credential);
const char *get_login_password();

// The six directory listings: 0 replays, 1 scripts, 2 mods, 3 world-shader files; 4 and 5
// are never filled. get_file_list gives listing i (null outside 0..5 or before creation).
enum { FILE_LIST_COUNT = 6 };
dirlist *get_file_list(int i);

// Refill listing 2, 1 or 3 from "data/mod" ("mkm"), "data/script" ("lua") or "data/shader"
// ("inc"): the count, -1 when the directory cannot be opened. Listing 0 is the replay list's
// (replay_list.h: list_replays), bound to it at creation.
int list_mods();
int list_scripts();
int list_shaders();

// The current menu state number (0: the game screen).
int get_menu_state();

// A spectator list: 32 names of 32 characters, one list per chat tab.
enum { SPEC_LIST_COUNT = 8, SPEC_NAMES = 32, SPEC_NAME_SIZE = 32 };
struct spec_list {
    char names[SPEC_NAMES][SPEC_NAME_SIZE];
};
// The eight lists, and list i (the index masked to 24 bits; null outside 0..7).
spec_list *get_room_specs_base();
spec_list *get_room_specs(int i);

// The long-lived objects (null before creation, after teardown, or when not made).
script_host *get_scripting();
texture_slots *get_textures();
input_lines *get_menu_entries();
menu_list *get_menu_list(); // the keyboard menu's list model
room_list *get_room_list();
settings_store *get_settings_store();
room_slot *get_room_slots(); // the array of four room watch connections

// A line in the chat as an in-game message (kind 4).
void print_ingame_message(const char *text);
