// The menu states: the system is always in one of 33 (0 to 32, 0 at start). A state says
// what is drawn behind the GUI (a backdrop or nothing), whether the fight scene is drawn and
// the world steps (scene 1) or only the backdrop is drawn (scene 0), what entering it does,
// and what its screen's closing does. The states move the player around: playing (0), the
// menus (15, 16, 19 to 21), the file screens, the chat line (27), login and registration
// (28, 29), the lessons and the shop. The displays they show and hide are those of the GUI
// set bound to them (the GUI manager's); with none bound only the state and the world
// change. An id outside 0..32 is ignored by every operation. Main thread only.
#pragma once

class display_set;

enum menu_state_id {
    MENU_STATE_GAME = 0,
    MENU_STATE_MULTIPLAYER = 1,
    MENU_STATE_REPLAYS = 2,
    MENU_STATE_MODS = 3,
    MENU_STATE_SHADERS = 4,
    MENU_STATE_FLAME_BROWSER = 5,
    MENU_STATE_SAVE_REPLAY = 6,
    MENU_STATE_SETUP = 11,
    MENU_STATE_GAME_RULES = 13,
    MENU_STATE_QUIT = 14,
    MENU_STATE_MAIN = 15,
    MENU_STATE_OPTIONS = 16,
    MENU_STATE_FREE_PLAY = 19,
    MENU_STATE_FIGHT_SCHOOL = 20,
    MENU_STATE_UTILS = 21,
    MENU_STATE_CHAT_LINE = 27,
    MENU_STATE_LOGIN = 28,
    MENU_STATE_REGISTER = 29,
    MENU_STATE_CREATE_ROOM = 30,
    MENU_STATE_FLAME_FORGE = 31,
    MENU_STATE_COUNT = 33,
};

// What a state draws behind the GUI.
enum menu_backdrop {
    BACKDROP_NONE = 0,
    BACKDROP_MENU = 1,  // the menu figure
    BACKDROP_ABOUT = 2, // the ABOUT screen
};

// The GUI set the states show and hide displays in (null: none); the GUI manager binds
// itself while it exists.
void bind_menu_displays(display_set *displays);
display_set *get_menu_displays();
// Hides display in the bound set (hide_display, display_table.h); nothing with none bound.
void hide_menu_display(int display);

int get_current_menu_state();
// Sets the state without entering it (the chat line's Enter, the login screens).
void set_current_menu_state(int state);
// The state's row: its backdrop, its scene flag, and the return state recorded when it was
// last opened (-1 by default).
int menu_state_backdrop(int state);
int menu_state_scene(int state);
int menu_state_return(int state);

// Current state := state, its return state -1 (or return_state), then its enter action.
void open_menu_state(int state);
void open_menu_state_return(int state, int return_state);
// The enter action of the state alone: the current state and its return state stay (a
// script's run_tutorial starts a lesson so).
void run_menu_state_enter(int state);
// The close action of the state's screen, run by the screen when the player closes it.
void close_menu_state(int state);
// The Escape key's step back from the current state.
void menu_back();
// Hides display and the main, options and free-play menus, shows the HUD, turns world
// picking on, marks the chat for redrawing; the state becomes 0.
void close_overlay_screens(int display);
// After a video reset: the HUD shown, world picking on, state 0.
void show_hud();
// The chat line's Enter: its text sent, state 0, world picking on.
void submit_chat_input();
