// The script functions' import: what they need from the subsystems beside the script host
// (the console, the chat, the menus, the customisations, the player controls, the window, the
// view and the sound), one table handed over once. The program's wiring installs the real
// functions at start-up; tests install recorders. Every slot is always callable: until
// something is installed it is a default that does nothing (and answers as noted). Main
// thread only.
#pragma once

#include "platform/text_ring.h"

// Where a line of text stands: from x; ending x pixels from the window's right edge; centred
// on the window width (x not used).
enum text_alignment {
    TEXT_LEFT = 0,
    TEXT_RIGHT = 1,
    TEXT_CENTERED = 2,
};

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

    // Drawing with the current OpenGL state, for the drawing hooks: 2D in window pixels (y
    // downwards), 3D in world coordinates. Rotations are three rows of four (the fourth
    // column unused).
    // The current colour of every later drawing.
    void (*set_color)(const float rgba[4]);
    // The texture slot that holds path, else the first free one loaded from it; -1 when
    // every slot is taken (the default). Releasing a slot outside the table does nothing.
    int (*load_texture)(const char *path);
    void (*unload_texture)(int slot);
    // An untextured rectangle in the current colour; a slot's texture stretched over one
    // (nothing for an empty slot or one outside the table).
    void (*draw_rect)(float x1, float y1, float x2, float y2);
    void (*draw_texture_rect)(int slot, float x, float y, float width, float height);
    // A partial disk (degrees; additive blending when additive is not 0), untextured.
    void (*draw_ring)(float x, float y, float inner, float outer, int slices, int loops,
                      float start, float sweep, int additive);
    // Text with colour codes in font (0..3), placed by alignment (text_alignment).
    void (*draw_text)(int alignment, int font, float x, float y, const char *text);
    // Text wrapped into the box, one line per line height.
    void (*draw_boxed_text)(const char *text, int font, float x, float y, float width, float height,
                            float line_height);
    // The shop's fighter preview with its three factors.
    void (*draw_body_preview)(float a, float b, float c);
    // Plain lit shapes at rest in the current colour.
    void (*draw_sphere)(const float position[3], const float rotation[12], float radius);
    void (*draw_box)(const float position[3], const float rotation[12], const float sides[3]);
    void (*draw_capsule)(const float position[3], const float rotation[12], float length,
                         float radius);
    // A flat horizontal ring around centre, untextured.
    void (*draw_flat_ring)(const float centre[3], float inner, float outer, int slices, int loops,
                           float start, float sweep, int additive);
    // The world point in window pixels (y from the top) and its depth into out; non-zero when
    // it projects. Default: 0, out untouched.
    int (*project_to_screen)(double x, double y, double z, double out[3]);

    // The chat's current tab: its stored lines, its visible rows and the scripts' two view
    // sizes (defaults 0); ring line n's message kind (0 outside the ring).
    int (*chat_line_count)();
    int (*chat_view_lines)();
    int (*chat_lines_compact)();
    int (*chat_lines_full)();
    int (*chat_line_kind)(int n);
    // Ring line n at (x, y); the tab list's row geometry; its visible lines, blended.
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
