// The core's boundary upward: the seams through which the core reaches the subsystems above
// it, one table per module that provides slots, named core_<provider> (the HUD, the GUI, the
// renderer's blood, the script host, the sound module, the trails, the network, the
// customisations, the camera, the chat, the console, the online services, the room list, the
// window and the account), and the one call of the grips (core/sim) up to the ghost preview
// (core/match). Whatever the core has of its own it calls directly. The program's wiring
// installs the real functions once at start-up and tests install recorders; the program, which
// sits above every provider, calls the modules it creates and steps directly. Every slot is
// always callable: until something is installed it is a default that does nothing, or answers
// as the core alone would (noted at the slot); each table is registered for reset_all_seams
// (seam_table.h).
// Main thread only, unless a slot says otherwise.
#pragma once

#include "core/state/chat_tab_types.h"

struct game_state;

// The HUD (the window's 2D overlay).
struct core_hud_seam {
    // Shows three centred lines for seconds in a font and colour; pause also halts the
    // simulation while the match runs; shadow_color 0 draws no shadow.
    void (*centerprint)(int font, int color, int seconds, const char *line1, const char *line2,
                        const char *line3, int pause, int shadow_color);
    // The colour index of the current HUD text colour set's text colour. Default: the plain
    // set's.
    int (*text_color)();
    // Clears the centred lines.
    void (*centerprint_clear)();
    // Forgets the two top speeds of the speed read-outs.
    void (*clear_speed_records)();
    // A console message line of a kind (msg_kind, core/state/message_kinds.h).
    void (*print_message)(const char *text, int kind);
};

extern core_hud_seam core_hud;

// Installs the slots of table; its null slots, or all slots when table is null, take the
// defaults. The same holds for every set_core_* below.
void set_core_hud(const core_hud_seam *table);

// The GUI's screens shown over the game.
struct core_gui_seam {
    void (*hide_display)(int display); // hides a GUI screen by its display number
};

extern core_gui_seam core_gui;

void set_core_gui(const core_gui_seam *table);

// The renderer's blood as the drops reach it (the pool itself is the core's, blood_drops.h).
struct core_blood_seam {
    // A drop touched the floor with its body's squared linear speed: it leaves a stain.
    void (*blood_hits_floor)(int drop, double speed_sq);
    // No blood stains on the floor (a new match from the game server or a replay).
    void (*clear_blood)();
};

extern core_blood_seam core_blood;

void set_core_blood(const core_blood_seam *table);

// The ghost preview (core/match) as the fighters' grips below it reach it: a hand's grip
// toggled by a click restarts the preview.
struct core_ghost_seam {
    // Starts a running preview again in the same mode; reset_path also drops the path cache.
    void (*ghost_restart)(int reset_path);
};

extern core_ghost_seam core_ghost;

void set_core_ghost(const core_ghost_seam *table);

// The script host: the hooks the match fires and the scripts it loads.
struct core_script_seam {
    void (*enter_frame)();             // each match frame while the match runs
    void (*end_game)(int result_kind); // the match ended (outside replay mode)
    void (*new_game)();                // a free-play or scripted game starts
    void (*new_mp_game)();             // a multiplayer game starts
    void (*leave_game)();              // before another game or script starts
    void (*enter_freeze)();            // the match stops for input
    void (*exit_freeze)();             // the match runs on
    void (*play)();                    // the shop scene plays
    // Loads and runs script text; 0, or 1 when it could not be loaded (the default).
    int (*load_script)(const char *text);
    // The game server's "ANNOUNCE" line: the script's announce_callback with the line's
    // number and payload (a failing call is reported by the script host).
    void (*announce)(int number, const char *payload);
};

extern core_script_seam core_script;

void set_core_script(const core_script_seam *table);

// The sound module: the match's sounds and the sound log.
struct core_sound_seam {
    void (*play_reaction_sounds)(game_state *game); // once per match frame
    void (*play_requested_sounds)();                // the fighters' pending break sounds
    void (*play_match_end_sound)();
    void (*clear_sound_log)(); // the sounds played so far
    // Plays sound on channel (interrupt 1: stops what the channel plays; log 1: kept in the
    // sound log).
    void (*play_sound)(int channel, int sound, int interrupt, int log);
    void (*play_fight_alert)(); // an online turn waits for the player
    // The after-match playback: the sounds the sound log holds for frame.
    void (*sound_log_play)(int frame);
};

extern core_sound_seam core_sound;

void set_core_sound(const core_sound_seam *table);

// The limbs' motion trails.
struct core_trails_seam {
    void (*update_trails)(); // after each match step
    void (*reset_trails)();  // a new match: no trails
    // A fighter's limb trail (0..3): 1 when its colours are the player's own.
    int (*trail_customised)(int fighter, int trail);
    // The trail's two colours (red, green, blue, alpha); it counts as customised after.
    void (*set_trail_colors)(int fighter, int trail, const float first[4], const float second[4]);
    // The trail's lifetime in frames.
    int (*trail_lifetime)(int fighter, int trail);
    void (*set_trail_lifetime)(int fighter, int trail, int lifetime);
};

extern core_trails_seam core_trails;

void set_core_trails(const core_trails_seam *table);

// The network: the game-server socket and the four room watch connections.
struct core_net_seam {
    int (*server_connected)(); // 1 while the game-server socket is connected
    // Sends a whole line (its line feed included) on the game-server socket: 0, or -1 when
    // the send failed.
    int (*send_line)(const char *text);
    // Reads one line or binary frame of the game-server socket into buffer (capacity size):
    // 1 when no data waits; 0 when one was read, length its bytes and block_start the offset
    // of its binary block (-1 for a text line); -1 when the connection is closed or broken.
    int (*recv_line)(char *buffer, int size, int *length, int *block_start);
    // Closes the game-server socket ("QUIT" first): 0, or 1 when it was not open and connected.
    int (*close_server)();
    // Leaves the game server ("QUIT", the socket closed).
    void (*disconnect_server)();
    // Room watch connection slot 0..3: sends a whole line (0, or 1 when the send failed);
    // connects to address as user with password (0 connected, 1 failed); closes it.
    int (*room_send)(int slot, const char *text);
    int (*room_connect)(int slot, const char *address, const char *user, const char *password);
    void (*room_close)(int slot);
};

extern core_net_seam core_net;

void set_core_net(const core_net_seam *table);

// The fighters' customisations.
struct core_customs_seam {
    int (*ground_impact_color)(int fighter);             // a colour index; 0 none
    void (*reload_customs_all_players)(int multiplayer); // every fighter's customisation
    int (*win_reward)(int fighter); // the money a won match pays the fighter's account
    // Forgets every customisation that arrived for the fighters.
    void (*clear_all_customs)();
};

extern core_customs_seam core_customs;

void set_core_customs(const core_customs_seam *table);

// The camera keyframes of a replay: CAMERA_KEY_COUNT of them, filled from the start.
enum { CAMERA_KEY_COUNT = 256 };

// The camera as the match start and the replays reach it: the automatic camera and the
// keyframes.
struct core_camera_seam {
    // 1 while the automatic camera frames the fighters (the default).
    int (*auto_camera_on)();
    // The automatic camera at its default place, turned by angle degrees.
    void (*reset_auto_camera_default)(int angle);
    // Keyframe at frame: the camera looks from eye at target.
    void (*set_camera_key)(int frame, const double target[3], const double eye[3]);
    void (*clear_camera_keys)();
    // Keyframe index (0..255): 0 when it is in use, with its frame, look-at target and eye;
    // 1 otherwise (the outputs are then untouched; the default).
    int (*get_camera_key)(int index, int *frame, double target[3], double eye[3]);
    // A match restart moves the camera's keyframe recorder on (armed starts recording,
    // recording ends in playback, keys that exist are played again).
    void (*step_recorder)();
};

extern core_camera_seam core_camera;

void set_core_camera(const core_camera_seam *table);

// The chat and the spectator lists as the game server's lines reach them.
struct core_chat_seam {
    // A line of a kind (msg_kind, core/state/message_kinds.h) into chat tab.
    void (*chat_print)(int tab, const char *text, int kind);
    // The chat tab bound to a client id, or -1.
    int (*find_chat_tab)(int client_id);
    // The chat tab bound to a client id, opened and named when there is none; -1 when no tab
    // is free.
    int (*get_chat_tab_for_player)(int client_id, const char *name);
    void (*set_chat_tab_type)(int tab, chat_tab_type_id type);
    // Chat tab 0's spectator list := count names (at most 32 of SPLIT_CELL_SIZE characters),
    // and the spectator count := the number of them that are not empty.
    void (*set_spectators)(const char (*names)[32], int count);
    // The last name whispered to ("" none), and forgetting it.
    const char *(*get_whisper_partner)();
    void (*clear_whisper_partner)();
    void (*chat_clear_all)(); // every tab empty
    void (*redraw_chat)();    // the chat is laid out and drawn again
    // A tab's type and the tab shown; -1 none.
    chat_tab_type_id (*chat_tab_type)(int tab);
    int (*current_chat_tab)();
    void (*set_chat_tab_name)(int tab, const char *name);
};

extern core_chat_seam core_chat;

void set_core_chat(const core_chat_seam *table);

// The console's commands as lines from outside reach them.
struct core_console_seam {
    // A console command line that came from the game server ("RUN"): the console runs it
    // only when its allow-list for remote lines holds the command, and notes a refusal on
    // the standard error stream. 0 run, 1 refused. Until a console is installed every such
    // line is refused.
    int (*run_remote_command)(const char *text);
};

extern core_console_seam core_console;

void set_core_console(const core_console_seam *table);

// The online services: the game server's lines that reach them (the fighter queue, shouts,
// money, the server address, customisations and their downloads, the belts).
struct core_online_seam {
    // A "BOUT" line: one entry of the queue of fighters, or its end (first field -1).
    void (*bout_line)(int number, const char *payload);
    void (*shout_line)(const char *payload);
    void (*money_line)(const char *payload);
    // The game server's address ("host" or "host:port") into buffer (capacity size); "" none.
    void (*get_server_address)(char *buffer, int size);
    // Connects to the game server at address. forwarded 1: the address came from a
    // "FORWARD" line and is followed only when the settings list it as one of the game's
    // servers, and only a few times in a row. 0 connected, or a refused forward (nothing
    // changes: the client stays where it was); 1 when the connect failed.
    int (*connect_server)(const char *address, int forwarded);
    // Fighter 0 or 1's incoming customisation: the payload of a line of kind (a
    // custom_line_kind, core/lines/custom_lines.h).
    void (*custom_line)(int kind, int fighter, const char *payload);
    // A "GHOST" line into the local player's equipment, which is then saved.
    void (*ghost_line)(const char *payload);
    // Queues the download of the customisation of the user name; number is the line's own
    // (whom it is for), which the downloader does not need.
    void (*queue_customs_download)(int number, const char *user_name);
    // The belts: the name of the belt a qi holds, the name of the row of a qi ("" below
    // every row), and the qi still missing to the next belt (0 at the top).
    const char *(*belt_of_qi)(int qi);
    const char *(*belt_name_of_qi)(int qi);
    int (*qi_to_next_belt)(int qi);
};

extern core_online_seam core_online;

void set_core_online(const core_online_seam *table);

// The room list: its lines (the room-list worker's thread; they fill only the room list's
// staging records) and its fetch.
struct core_room_list_seam {
    // The line's number and payload; the result goes back to the caller.
    int (*newgame_line)(int number, const char *payload);
    int (*mulkevan_line)(int number, const char *payload);
    int (*server_line)(int number, const char *payload);
    int (*info_line)(int number, const char *payload);
    int (*clients_line)(int number, const char *payload);
    int (*desc_line)(int number, const char *payload);
    // The room-list worker's fetch of the list (0 or 1) and its condition: 1 while fetching.
    // Default: nothing to fetch (1), not fetching.
    int (*fetch)();
    int (*is_fetching)();
    // Main thread: a fetch under way ends as soon as it can (before its worker is stopped),
    // and fetches may run again (before a worker is started).
    void (*stop_fetch)();
    void (*allow_fetch)();
};

extern core_room_list_seam core_room_list;

void set_core_room_list(const core_room_list_seam *table);

// The window as the match flow reaches it.
struct core_window_seam {
    // 1 while the window has the keyboard focus (the default: no alert flashes).
    int (*has_input_focus)();
    // The window's flashing alert that an online turn waits for the player, and its end.
    void (*start_turn_alert)();
    void (*clear_turn_alert)();
};

extern core_window_seam core_window;

void set_core_window(const core_window_seam *table);

// The local player's account as the program keeps it.
struct core_account_seam {
    const char *(*nickname)(); // "" none
    void (*set_nickname)(const char *name);
    const char *(*login_password)(); // the remembered credential, "" none
};

extern core_account_seam core_account;

void set_core_account(const core_account_seam *table);
