// The script functions' import: what they need from the subsystems beside the script host
// (the console, the chat, the menus, the customisations, the player controls, the window, the
// view and the sound), one table handed over once. The program's wiring installs the real
// functions at start-up; tests install recorders. Every slot is always callable: until
// something is installed it is a default that does nothing (and answers as noted). Main
// thread only.
#pragma once

#include "platform/text_ring.h"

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

    // The room: the name of spectator index (0..31) of the game-server room, null or empty
    // when that place is empty (default: null); the download job ring's non-empty lines in
    // storage order, read under its lock, at most capacity of them: their count (default: 0).
    const char *(*spectator_name)(int index);
    int (*download_jobs)(char (*lines)[TEXT_RING_LINE_SIZE], int capacity);

    // A fighter's looks. Its body and joint textures rebuilt from its customisation; body
    // part's gradient texture from two colours and its tint (RGB); the image directory/name
    // into the part's texture, and the part's own image from directory: each 0 when done, 1
    // when it failed (default: 1, nothing done).
    void (*rebuild_body_textures)(int fighter);
    int (*make_part_gradient)(int fighter, int part, const float a[3], const float b[3]);
    void (*tint_part)(int fighter, int part, const float rgb[3]);
    int (*load_part_image)(int fighter, int part, const char *directory, const char *name);
    int (*load_part_texture)(int fighter, int part, const char *directory);

    // A fighter's four limb trails (limb 0..3): shown or hidden; every vertex built for
    // drawing recoloured (RGB); the trail's first colour (RGBA) when the trail is customised:
    // 1, else 0 (default: 0); a segment between two points of that width.
    void (*show_trail)(int fighter, int limb, int shown);
    void (*recolour_trail)(int fighter, int limb, const float rgb[3]);
    int (*trail_colour)(int fighter, int limb, float rgba[4]);
    void (*add_trail_segment)(int fighter, int limb, const double a[3], const double b[3],
                              float width);
};

extern script_import_seam script_import;

// Installs the slots of table; its null slots, or all slots when table is null, take the
// defaults.
void set_script_import(const script_import_seam *table);
