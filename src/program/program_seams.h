// The seams through which the program (start-up, the run loop, the frame update) reaches the
// subsystems that sit beside it: the renderer, the camera, the player controls, the GUI, the
// sounds, the online services, the ghost preview, the POV-Ray exporter and the scripts. Each
// concern has one table of function pointers and one global instance; the program's wiring installs
// the real functions once at start-up, tests install recorders. Every slot is always callable:
// until something is installed it is a default that does nothing, or answers as the program alone
// would (noted at the slot).
//
// Slots the program needs that already exist in the core's seams (seams.h: the camera mode,
// the automatic camera reset, the game-server connection state, the console message line) or
// in the window's seam (window_hooks.h: the menu state, init_graphics, free_graphics,
// reload_all_customs, load_sounds) are used there and not repeated here; the match flow, the
// replays and the world snapshots are core functions the program calls directly.
//
// The long-lived objects of the later subsystems are created and freed through these slots
// in game_main's fixed orders; their types are opaque here. A create slot that gives null
// (the default) leaves the object out, and the program skips it afterwards. Main thread only.
#pragma once

struct main_callbacks;
struct game_rules;
struct match_result;
struct text_ring;
class mk_fork;
union SDL_Event;

struct texture_slots;
struct script_host;
struct menu_list;
struct room_list;
struct room_slot;
struct net_socket;
struct sound_log;
class GuiManager;

// The renderer.
struct program_render_seam {
    // One display frame's start: clears the buffers, places the camera and the lights, then
    // update_frame_delta and the frame callback with arg, twice when the "framerate" option
    // is 30. Default: render_cleared_frame (run_loop.h), the same without camera or scene.
    void (*render_frame)(int width, int height, void (*frame)(int arg), int arg);
    // The projection for a field of view in degrees.
    void (*set_perspective)(double field_of_view);
    // Applies the world-shader preset chosen in the settings.
    void (*apply_world_preset)();
    // The fixed-function path's colour scale (its clear colour), texture flag and shadow flag.
    void (*set_color_scale)(double red, double green, double blue);
    void (*set_texture_flag)(int on);
    void (*set_shadow_flag)(int on);
    texture_slots *(*create_texture_slots)();
    void (*free_texture_slots)(texture_slots *slots);
};

extern program_render_seam program_render;

// Installs the slots of table; its null slots, or all slots when table is null, take the
// defaults. The same holds for every set_program_* below.
void set_program_render(const program_render_seam *table);

// The camera, beyond what the core's camera seam offers.
struct program_camera_seam {
    // The right-button drags (kind 1, or 2 with Shift held; the relative mouse motion).
    void (*drag_default)(int kind, int dx, int dy);
    void (*drag_free)(int dx, int dy);
    void (*drag_orbital)(int kind, int dx, int dy);
    void (*drag_shop)(int kind, int dx, int dy);
    // The per-frame updates from the held camera-key bits.
    void (*update_default)(int keys);
    void (*update_free)(int keys);
    void (*update_orbital)(int keys);
    void (*update_shop)(int keys);
    // The keyframe recorder's state: 0 off, 1 armed, 2 recording, 3 playing keyframes.
    int (*recording_state)();
    void (*set_recording_state)(int state);
    // The camera's look-at target and eye. Default: both at the origin.
    void (*get_camera)(double target[3], double eye[3]);
    void (*set_camera_key)(int frame, const double target[3], const double eye[3]);
};

extern program_camera_seam program_camera;

void set_program_camera(const program_camera_seam *table);

// The player controls: the key, mouse-button and pick handlers of the run's callbacks.
struct program_controls_seam {
    // Non-zero when the key was consumed.
    int (*on_key)(int symbol, int character, int modifiers, int down);
    void (*on_mouse_button)(int type, int button, int x, int y);
    void (*on_pick)(int kind, int click, const double near_point[3], const double far_point[3],
                    int x, int y);
    void (*pick_body_part)(int kind, int click, const double near_point[3],
                           const double far_point[3]);
    // The camera keys held down, as bits (0: none).
    int (*held_camera_keys)();
};

extern program_controls_seam program_controls;

void set_program_controls(const program_controls_seam *table);

// The user interface: the GUI manager, the menu list model, the HUD and the chat views.
struct program_gui_seam {
    GuiManager *(*create_gui)();
    void (*delete_gui)(GuiManager *gui);
    // Queues an event for the GUI's next logic step.
    void (*push_input)(GuiManager *gui, const SDL_Event *event);
    void (*logic_and_draw)(GuiManager *gui);
    menu_list *(*create_menu_list)();
    void (*free_menu_list)(menu_list *list);
    // The keyboard menu's held scroll keys: direction -1 up, 1 down.
    int (*scroll_request)(int direction);
    void (*clear_scroll_request)(int direction);
    int (*menu_item_count)();
    int (*menu_selected_index)();
    void (*menu_list_up_nowrap)();
    void (*menu_list_down_nowrap)();
    // 1 when the current menu state's row has a scene function. Default: 1 (the game scene).
    int (*menu_shows_scene)();
    void (*draw_menu_backdrop)();
    void (*draw_hud)(const game_rules *rules, const match_result *result);
    void (*init_hud_text)();
    void (*reset_chat_wrap_limits)();
    // Opens menu state `state`, which returns to state return_state when it is done.
    void (*open_menu_state_return)(int state, int return_state);
};

extern program_gui_seam program_gui;

void set_program_gui(const program_gui_seam *table);

// The sounds.
struct program_sound_seam {
    // Sound on, when audio is available.
    void (*sound_enable)();
    // Frees the 48 sound chunks and clears their slots.
    void (*free_sounds)();
    sound_log *(*create_sound_log)();
    void (*free_sound_log)(sound_log *log);
};

extern program_sound_seam program_sound;

void set_program_sound(const program_sound_seam *table);

// The online services: buddies, the room list, the game-server socket, the four room watch
// connections and the customisation downloads.
struct program_online_seam {
    void (*load_buddies)();
    void (*clear_buddies)();
    room_list *(*create_room_list)();
    void (*bind_room_list)(room_list *list);
    void (*destroy_room_list)(room_list *list);
    net_socket *(*create_net_socket)();
    void (*destroy_net_socket)(net_socket *socket);
    // Sends "QUIT" and closes the connection.
    void (*net_disconnect)(net_socket *socket);
    // The array of four room watch connections.
    room_slot *(*create_room_slots)();
    void (*room_slot_poll)(room_slot *slots, int index);
    void (*destroy_room_slots)(room_slot *slots);
    // Starts the download thread on worker, taking jobs from the ring; the stop waits for
    // the thread to report its end.
    void (*start_customs_downloader)(text_ring *jobs, mk_fork *worker);
    void (*stop_customs_downloader)();
    // The download thread's completion flags, read and cleared by the main thread.
    int (*customs_flag)();
    void (*clear_customs_flag)();
    int (*flames_flag)();
    void (*clear_flames_flag)();
    void (*reload_custom_textures)();
    void (*apply_flames)();
    // The remembered login into user and secret (capacities given): 0 when one is stored
    // (the logged-in flag is then set), 1 when none is.
    int (*load_stored_login)(char *user, int user_size, char *secret, int secret_size);
    // The local player's own equipment, read from its customisation folder.
    void (*load_own_equipment)();
};

extern program_online_seam program_online;

void set_program_online(const program_online_seam *table);

// The ghost preview's steps.
struct program_ghost_seam {
    int (*playback_on)(); // 1 while the stored ghost path plays back
    void (*playback_step)();
    void (*ghost_step)();
};

extern program_ghost_seam program_ghost;

void set_program_ghost(const program_ghost_seam *table);

// The POV-Ray animation stream.
struct program_pov_seam {
    // 0 when the file was opened. Default: 1, not opened.
    int (*begin_animation)(const char *path);
    void (*end_animation)();
    void (*write_frame_case)(int frame);
};

extern program_pov_seam program_pov;

void set_program_pov(const program_pov_seam *table);

// The script host.
struct program_script_seam {
    script_host *(*create_script_host)();
    // Closes the Lua state and frees the host.
    void (*free_script_host)(script_host *host);
    void (*hook_mouse_move)(int x, int y);
};

extern program_script_seam program_script;

void set_program_script(const program_script_seam *table);
