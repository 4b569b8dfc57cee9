// The GUI's import: what its screens, menu states and HUD need from the program above them
// (the directory listings, the login, the console's command lines, the end of the run, the room
// browser's refresh, and for the HUD the online services' fighter queue, money, shouts and belts,
// the player controls' picking, the spectators and the end of a camera drag), one table handed
// over once. The program's wiring installs the real functions at start-up; tests install
// recorders. Every slot is always callable: until something is installed it is a default that
// does nothing (and answers as the GUI alone would). Main thread only.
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

struct gui_import_seam {
    // Directory listing i (file_listing) as it was last read; null when it does not exist.
    // Default: null.
    dirlist *(*file_list)(int i);
    // Reads directory listing i afresh from its folder: its count, -1 when the folder cannot
    // be opened. Default: -1, nothing read.
    int (*refresh_file_list)(int i);
    // 1 while the local player is logged in. Default: 0.
    int (*logged_in)();
    // Runs one console command line as the player typed it.
    void (*run_console_line)(const char *line);
    // Ends the program at the end of the current frame (the run loop's running flag).
    void (*end_program)();
    // Refreshes the room browser's view of the room list (once per GUI frame).
    void (*refresh_room_view)();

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
