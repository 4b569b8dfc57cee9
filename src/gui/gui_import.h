// The GUI's import: what its screens and menu states need from the program above them (the
// directory listings, the login, the console's command lines, the room browser's refresh),
// one table handed over once. The program's wiring installs the real functions at start-up;
// tests install recorders. Every slot is always callable: until something is installed it is
// a default that does nothing (and answers as the GUI alone would). Main thread only.
#pragma once

struct dirlist;

struct gui_import_seam {
    // Directory listing i (0 replays, 1 scripts, 2 mods, 3 world-shader files), refreshed
    // from its folder; null when it does not exist. Default: null.
    dirlist *(*file_list)(int i);
    // 1 while the local player is logged in. Default: 0.
    int (*logged_in)();
    // Runs one console command line as the player typed it.
    void (*run_console_line)(const char *line);
    // Refreshes the room browser's view of the room list (once per GUI frame).
    void (*refresh_room_view)();
};

extern gui_import_seam gui_import;

// Installs the slots of table; its null slots, or all slots when table is null, take the
// defaults.
void set_gui_import(const gui_import_seam *table);
