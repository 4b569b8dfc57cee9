// The console's boundary upward: what its commands ask of the chat window and the game's
// window, the renderer, the program's login and the script host, one table per provider. What those
// providers already offer the core (seams.h: the chat's tabs and clearing, the centre messages, the
// blood, the account, the script loading) the console takes from there; these tables hold only the
// rest. The game-server connection, the room list, the login file, the shouts, the downloads and
// the customisations lie below the console: it calls them directly. The program's wiring installs
// the real functions once at start-up, tests and the fuzzer install recorders. Every slot is always
// callable: until something is installed it does nothing and answers as noted at the slot. Main
// thread only.
#pragma once

#include "platform/wide_text.h"

// The chat window, its input line and the game's window.
struct console_gui_seam {
    // A line into the current chat tab with a kind (msg_kind).
    void (*print)(const wchar16 *text, int kind);
    // The rows every chat tab shows (at most 20) and how many they show now. Default: 5.
    void (*set_view_lines)(int lines);
    int (*view_lines)();
    // Closes chat tab n (1..7) and its button.
    void (*close_tab)(int tab);
    // Opens the first free tab of the chat line with caption: its index, or -1 (the default)
    // when all are open. The select makes a tab current in the log and the chat line.
    int (*open_tab)(const char *caption);
    void (*select_tab)(int tab);
    void (*set_tab_caption)(int tab, const char *caption);
    // The name of chat tab n (a whisper tab's partner). Default: "".
    const char *(*tab_name)(int tab);
    // Ends the program (the run loop's running flag).
    void (*quit)();
    // The window is made again at w x h.
    void (*request_resize)(int width, int height);
};

extern console_gui_seam console_gui;

// Installs the slots of table; its null slots, or all slots when table is null, take the
// defaults. The same holds for every set_console_* below.
void set_console_gui(const console_gui_seam *table);

// The renderer.
struct console_render_seam {
    // The window and its context made again with the current options (a video reset).
    void (*video_reset)();
    // The world-shader setting id set to x, y, z (w unused) and shown: 0, or 1 (the default)
    // for an id the settings do not hold.
    int (*set_world_shader)(unsigned id, float x, float y, float z, float w);
    // The world-shader file at path read and shown: 0, or 1 (the default) when it does not
    // open.
    int (*load_world_shader)(const char *path);
    // Writes the scene as a POV-Ray file at path: 0, or 1 (the default) when it failed.
    int (*write_pov_scene)(const char *path);
};

extern console_render_seam console_render;

void set_console_render(const console_render_seam *table);

// The program's login: the login remembered.
struct console_online_seam {
    // Remembers the login (user and the credential of secret) as the player's: 0, or 1 (the
    // default) when it could not be stored. remember 0 empties the stored login.
    int (*store_login)(const char *user, const char *secret, int remember);
};

extern console_online_seam console_online;

void set_console_online(const console_online_seam *table);

// The script host.
struct console_script_seam {
    // Removes the scripts' hooks of the set.
    void (*remove_hooks)(const char *set);
};

extern console_script_seam console_script;

void set_console_script(const console_script_seam *table);
