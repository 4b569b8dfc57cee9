// The console's boundary upward: what its commands ask of the chat window and the game's
// window, the renderer, the online services and the script host, one table per provider.
// What those providers already offer the core (seams.h: the chat's tabs and clearing, the
// centre messages, the blood, the game server's connect and address, the customisation
// downloads, the room-list fetch, the account, the script loading) the console takes from
// there; these tables hold only the rest. The program's wiring installs the real functions
// once at start-up, tests and the fuzzer install recorders. Every slot is always callable:
// until something is installed it does nothing and answers as noted at the slot. Main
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
    // 1 when the advanced shader effects (depth of field, anaglyphic) can run. Default: 0.
    int (*effects_available)();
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

// One room of the room list as the console lists it.
struct console_room {
    char name[64];         // "" until a SERVER line named the room
    char address[64];      // "host:port"
    char description[128]; //
    int players;           // its player count
    int capacity;          // the first number of its INFO line
};

// The online services: the game server's senders, the lobby, the login, the downloads of
// the customisations and the flame cache, and the room list's records.
struct console_online_seam {
    // Sends a moderation or player line by its server command (online/game_server.h's
    // server_command) with its text: 0, or 1 (the default) after the lost-contact path.
    int (*send_command)(int command, const char *text);
    // "whisper %s %s\n", the name becoming the whisper partner: 0, or 1 (the default).
    int (*send_whisper)(const char *name, const char *text);
    // The login line of user with the credential of password (only while connected).
    void (*send_login)(const char *user, const char *password);
    // The game-server connection goes through the lobby into room: 0, or 1 (the default).
    int (*connect_lobby)(const char *room);
    // The lobby's address ("host:port") into buffer (capacity size). Default: "".
    void (*lobby_address)(char *buffer, int size);
    // Remembers the login (user and the credential of secret): 0, or 1 (the default) when
    // it could not be stored. remember 0 empties the stored login.
    int (*store_login)(const char *user, const char *secret, int remember);
    // The player is no longer logged in.
    void (*log_out)();
    // Queues the customisation download of a user name (its tag already split off).
    void (*queue_customs)(const char *user_name);
    // Queues the download of the flame cache "data/flames.dat".
    void (*queue_flame_cache)();
    // The room list: its number of rooms (0, the default, none), room index's record (0, or
    // 1 when there is no such room) and the name of player k of a room (null past the last).
    int (*room_count)();
    int (*room_record)(int index, console_room *room);
    const char *(*room_player)(int index, int k);
    // A shout shown over the world at position, facing along facing, from time (ms); and
    // the line that sends one to the server ("SHOUT 0;..."; default "").
    void (*add_shout)(const char *text, const float position[3], const float facing[3], int time);
    const char *(*shout_line)(const char *text, const float position[3], const float facing[3]);
    // Fighter n's customisation loaded under name; the player's interface textures of name.
    void (*load_player)(int fighter, const char *name);
    void (*load_gui)(const char *name);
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
