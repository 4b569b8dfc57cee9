// The script functions' import: what they need from the subsystems beside the script host
// (the console, the chat, the menus, the customisations, the player controls, the window, the
// view and the sound), one table handed over once. The program's wiring installs the real
// functions at start-up; tests install recorders. Every slot is always callable: until
// something is installed it is a default that does nothing (and answers as noted). Main
// thread only.
#pragma once

struct script_import_seam {
    // Runs a console command line with the script origin.
    void (*run_command)(const char *text);
    // Prints a line to the current chat tab as an in-game message, past the console hook.
    void (*echo)(const char *text);
    // Shows menu state `state`; runs the enter function of menu state `state`.
    void (*open_menu_state)(int state);
    void (*run_menu_enter)(int state);
    // The console's world export to "data/mod/<name>".
    void (*export_mod)(const char *name);
    // The fighter takes the name and that player's customisation.
    void (*load_player)(int fighter, const char *nick);
    // The fighter that mouse picking ignores (-1 none); the switch that keeps the camera
    // keys from moving the camera.
    void (*set_pick_disabled_fighter)(int fighter);
    void (*set_camera_movement_disabled)(int disabled);
    // The keyboard's modifier state. Default: 0.
    int (*modifier_state)();
    // Writes the frame to path (kind 0 BMP, 1 PPM): 0, else failure. Default: -1.
    int (*save_frame)(const char *path, int kind);
    // The window's perspective with the field of view in degrees.
    void (*set_perspective)(double field_of_view);
    // Sound on and off.
    void (*sound_enable)();
    void (*sound_disable)();
};

extern script_import_seam script_import;

// Installs the slots of table; its null slots, or all slots when table is null, take the
// defaults.
void set_script_import(const script_import_seam *table);
