// The seams through which the program (start-up, the run loop, the frame update) reaches the
// subsystems that only it uses and that are not built yet: the player controls, the GUI
// manager with its menus, HUD and chat views, and the POV-Ray animation stream. They are
// stand-ins: the program's wiring installs the real functions once they exist, tests install
// recorders. Every slot is always callable: until something is installed it is a default that
// does nothing, or answers as the program alone would (noted at the slot).
//
// The rest the program calls directly (the renderer, the camera, the core) or through the
// table its provider already offers the layers below it: the core's seams (seams.h: the
// sounds, the ghost preview, the scripts, the network, the room list, the customisations
// and the online services, with the creation of their objects), the renderer's import
// (render_seam.h: the world preset, the texture slots) and the window's (window_hooks.h: the
// menu state, the graphics, the customisations' reload).
//
// The long-lived objects of the later subsystems are created and freed through these slots
// in game_main's fixed orders; their types are opaque here. A create slot that gives null
// (the default) leaves the object out, and the program skips it afterwards. Main thread only.
#pragma once

struct game_rules;
struct match_result;
struct menu_list;
union SDL_Event;
class GuiManager;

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

// Installs the slots of table; its null slots, or all slots when table is null, take the
// defaults. The same holds for every set_program_* below.
void set_program_controls(const program_controls_seam *table);

enum scroll_direction_code { SCROLL_UP = -1, SCROLL_DOWN = 1 };

// The user interface: the GUI manager, the menu list model, the HUD and the chat views.
struct program_gui_seam {
    GuiManager *(*create_gui)();
    void (*delete_gui)(GuiManager *gui);
    // Queues an event for the GUI's next logic step.
    void (*push_input)(GuiManager *gui, const SDL_Event *event);
    void (*logic_and_draw)(GuiManager *gui);
    menu_list *(*create_menu_list)();
    void (*free_menu_list)(menu_list *list);
    // The keyboard menu's scroll requests (its list's scroll hints), by direction.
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
    // The current menu state becomes `state` without entering it (no entry action runs, no
    // screen changes): how a pick puts the game screen back.
    void (*set_menu_state)(int state);
    // The Escape key's step back from the current menu state.
    void (*menu_back)();
    // The chat line: its text sent (and the line closed), and its text replaced.
    void (*submit_chat_input)();
    void (*set_chat_input_text)(const char *text);
    // 1 while a GUI text field has the keyboard focus (the keys are its own). Default: 0.
    int (*text_field_focused)();
};

extern program_gui_seam program_gui;

void set_program_gui(const program_gui_seam *table);

// The POV-Ray animation stream.
struct program_pov_seam {
    // 0 when the file was opened. Default: 1, not opened.
    int (*begin_animation)(const char *path);
    // 0 when the whole file was written. Default: 1, nothing written.
    int (*end_animation)();
    void (*write_frame_case)(int frame);
};

extern program_pov_seam program_pov;

void set_program_pov(const program_pov_seam *table);
