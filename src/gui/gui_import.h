// The GUI's import: what its screens, menu states and HUD need from the program above them
// (the directory listings, the login, the scripts' look at the chat's lines and their drawing
// hooks, the end of the run, the account service and the room list for the account screens and
// the room browser, the flame cache's size for the flame browser, and for the HUD the online
// services' fighter queue, money, shouts and belts, the player controls' picking, the spectators
// and the end of a camera drag), one table handed over once. The program's wiring installs the real
// functions at start-up; tests install recorders. Every slot is always callable: until something is
// installed it is a default that does nothing (and answers as the GUI alone would). Main thread
// only.
#pragma once

#include <cstdint>

struct dirlist;

// The directory listings of the file screens.
enum file_listing {
    LISTING_REPLAYS = 0, // "replay", names holding "rpl"
    LISTING_SCRIPTS = 1, // "data/script", "lua"
    LISTING_MODS = 2,    // "data/mod", "mkm"
    LISTING_SHADERS = 3, // "data/shader", "inc"
};

enum {
    ROOM_VIEW_SIZE = 256,       // rooms the room list holds
    ROOM_VIEW_TEXT_SIZE = 128,  // a room's texts: at most 127 characters
    ROOM_VIEW_PLAYERS = 16,     // the players a room shows
    ROOM_VIEW_PLAYER_SIZE = 32, // a player's name: at most 31 characters
};

// One room of the room list as the room browser shows it.
struct room_view {
    int32_t number; // its place in the fetch, 0 first
    char name[ROOM_VIEW_TEXT_SIZE];
    char description[ROOM_VIEW_TEXT_SIZE];
    char mod[ROOM_VIEW_TEXT_SIZE]; // its rules' mod
    int32_t player_count;
    int32_t capacity; // the first number of its INFO line
    char players[ROOM_VIEW_PLAYERS][ROOM_VIEW_PLAYER_SIZE];
};

struct gui_import_seam {
    // Directory listing i (file_listing) as it was last read; null when it does not exist.
    // Default: null.
    dirlist *(*file_list)(int i);
    // Reads directory listing i afresh from its folder: its count, -1 when the folder cannot
    // be opened. Default: -1, nothing read.
    int (*refresh_file_list)(int i);
    // 1 while the local player is logged in (default 0); from now on logged in.
    int (*logged_in)();
    void (*set_logged_in)();
    // A line offered to the chat log (16-bit text, its kind's low 8 bits), first to the
    // scripts: non-zero keeps it out of the log. Default: 0, every line goes in.
    int (*hook_console)(const char16_t *text, int kind);
    // The scripts' draw2d hooks, at the end of the HUD's 2D pass, and their draw3d hooks in
    // the HUD's scene.
    void (*run_draw2d_hooks)();
    void (*run_draw3d_hooks)();
    // Ends the program at the end of the current frame (the run loop's running flag).
    void (*end_program)();

    // The account service. A login of user with the credential of the password (0 accepted,
    // 1 the default otherwise) and its reply or error text (default ""); a registration with
    // the password itself and its retyping (0 created, 1 the default otherwise) and its status text
    // with a line feed for the first blank after every wrap characters (default ""); the login
    // remembered with the credential (remember 0 leaves it empty; 0, or 1 the default when it
    // could not be stored); the credential the game servers get (nothing by default); the
    // forum server's address, "https://host[:port]" (default "").
    int (*http_login)(const char *user, const char *credential, int timeout_seconds);
    const char *(*login_reply)();
    int (*register_account)(const char *user, const char *password, const char *retyped,
                            const char *email, int timeout_seconds);
    const char *(*register_status)(int wrap);
    int (*store_login)(const char *user, const char *credential, int remember);
    // The remembered login into user and secret (capacities given, the secret as its
    // credential): 0 when one is stored, 1 when none is (the default; both emptied).
    int (*load_stored_login)(char *user, int user_size, char *secret, int secret_size);
    void (*set_login_password)(const char *credential);
    // The local player's customisation textures made again (after a login).
    void (*reload_custom_textures)();
    void (*forum_address)(char *buffer, int size);

    // The room list, none of which waits: the rooms fetched (default 0); the rooms' display
    // order, room numbers and -1 after the last, into out (0, or 1 the default while a new
    // order is being published: out is left as it was); 1 once after a new order was
    // published (default 0); room i's record (0, or 1 the default for no room); the sort by a
    // column (0 number, 1 description, 2 mod, 3 players, 4 name) turned the other way.
    int (*room_count)();
    int (*room_order)(int32_t out[ROOM_VIEW_SIZE]);
    int (*room_order_changed)();
    int (*room_record)(int i, room_view *room);
    void (*toggle_room_sort)(int column);
    // The number of records of the flame cache, 0 before it was read. Default: 0.
    int (*flame_cache_count)();

    // The HUD's: 1 while the game server's fighter queue holds the local player (default 0);
    // the places before the local player among those waiting for a fight, 0 or less none
    // (default -1); 1 when the player's money is to be shown, with the amount (default 0).
    int (*in_fighter_queue)();
    int (*queue_place)();
    int (*money_shown)(int32_t *amount);
    // Shout ring entry index (0..3) while it is shown at now: its text, position and facing;
    // null otherwise (the default).
    const char *(*live_shout)(int index, int32_t now, float position[3], float facing[3]);
    // What the pointer picks on the selected fighter when its selection may be edited now
    // (1 a joint, 2 a hand), else 0 (the default).
    int (*editable_pick)();
    // The minimum qi of a belt row (0 the top row); a fighter's own belt name shows from the
    // minimum of row CUSTOM_BELT_ROW on. Default: 0.
    int32_t (*belt_min_qi)(int row);

    // The HUD player list's: spectator j of chat tab 0's list (the game server's spectators),
    // null outside the list (the default); and the end of the camera's right-button drag when
    // the moderation popup opens (the input released and the cursor shown; default nothing).
    const char *(*spectator_name)(int j);
    void (*end_camera_drag)();
};

enum { CUSTOM_BELT_ROW = 3 };

extern gui_import_seam gui_import;

// Installs the slots of table; its null slots, or all slots when table is null, take the
// defaults.
void set_gui_import(const gui_import_seam *table);
