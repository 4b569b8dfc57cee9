// The GUI's import: what its screens, menu states and HUD need from the program and the scripts
// above them (the directory listings, the remembered credential, the scripts' look at the
// chat's lines and their drawing hooks, the end of the run, and for the HUD the player
// controls' picking, the spectators and the end of a camera drag), one table handed over once.
// The online services (the accounts, the login file, the room list, the fighter queue, money,
// shouts, belts, the flame cache and the customisations) lie below the GUI: it calls them
// directly. The program's wiring installs the real functions at start-up; tests install
// recorders. Every slot is always callable: until something is installed it is a default that
// does nothing (and answers as the GUI alone would). Main thread only.
#pragma once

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
    // A line offered to the chat log (16-bit text, its kind's low 8 bits), first to the
    // scripts: non-zero keeps it out of the log. Default: 0, every line goes in.
    int (*hook_console)(const char16_t *text, int kind);
    // The scripts' draw2d hooks, at the end of the HUD's 2D pass, and their draw3d hooks in
    // the HUD's scene.
    void (*run_draw2d_hooks)();
    void (*run_draw3d_hooks)();
    // Ends the program at the end of the current frame (the run loop's running flag).
    void (*end_program)();
    // The credential the game servers get after a login on the account screens (nothing by
    // default).
    void (*set_login_password)(const char *credential);

    // The HUD's: what the pointer picks on the selected fighter when its selection may be
    // edited now (1 a joint, 2 a hand), else 0 (the default).
    int (*editable_pick)();

    // The HUD player list's: spectator j of chat tab 0's list (the game server's spectators),
    // null outside the list (the default); and the end of the camera's right-button drag when
    // the moderation popup opens (the input released and the cursor shown; default nothing).
    const char *(*spectator_name)(int j);
    void (*end_camera_drag)();
};

extern gui_import_seam gui_import;

// Installs the slots of table; its null slots, or all slots when table is null, take the
// defaults.
void set_gui_import(const gui_import_seam *table);
