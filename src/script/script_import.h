// The script functions' import: what they need from the subsystems above the script library
// (the console, the menus, the HUD's boxed text, the chat, the player controls and the room),
// one table handed over once. The renderer, the window, the sound effects and the
// customisations' loading lie below it and are called directly. The program's wiring installs the
// real functions at start-up; tests install recorders. Every slot is always callable: until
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
    // The fighter that mouse picking ignores (-1 none); the switch that keeps the camera
    // keys from moving the camera.
    void (*set_pick_disabled_fighter)(int fighter);
    void (*set_camera_movement_disabled)(int disabled);

    // The room: the name of spectator index (0..31) of the game-server room, null or empty
    // when that place is empty (default: null); the download job ring's non-empty lines in
    // storage order, read under its lock, at most capacity of them: their count (default: 0).
    const char *(*spectator_name)(int index);
    int (*download_jobs)(char (*lines)[TEXT_RING_LINE_SIZE], int capacity);

    // The HUD's boxed text, for the draw2d hook in window pixels (y downwards) with the
    // current OpenGL state: text wrapped into the box, one line per line height.
    void (*draw_boxed_text)(const char *text, int font, float x, float y, float width, float height,
                            float line_height);

    // The chat's current tab: its stored lines, its visible rows and the scripts' two view
    // sizes (defaults 0); ring line n's message kind (0 outside the ring).
    int (*chat_line_count)();
    int (*chat_view_lines)();
    int (*chat_lines_compact)();
    int (*chat_lines_full)();
    int (*chat_line_kind)(int n);
    // Ring line n at (x, y); the tab list's row geometry; its visible lines, blended (in
    // window pixels with the current OpenGL state, as the boxed text).
    void (*draw_chat_line)(int n, float x, float y);
    void (*set_chat_geometry)(int x, int top, int row_height);
    void (*draw_chat_lines)(float x, float y);
    // The chat input line: on (emptied), off, whether on (default 0), emptied and off.
    void (*chat_input_activate)();
    void (*chat_input_deactivate)();
    int (*chat_input_is_active)();
    void (*chat_input_clear)();
};

extern script_import_seam script_import;

// Installs the slots of table; its null slots, or all slots when table is null, take the
// defaults.
void set_script_import(const script_import_seam *table);
