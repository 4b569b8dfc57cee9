// The GUI's displays by number (each equal to the menu state that shows it) and what
// toggling or hiding one does to the others: the table of toggleDisplay, the numbers
// hideDisplay knows, and the default actions. The rules work on any set of screens that can
// say whether a display is shown and show or hide it (the GUI manager's screens, or a model
// of their shown flags in the tests). A toggle of an unknown number does nothing; a hide of
// one prints "no such display %i\n" on the standard error stream and changes nothing. Display
// 27, the chat line, is known to both. Main thread only.
#pragma once

enum gui_display {
    DISPLAY_MULTIPLAYER = 1,
    DISPLAY_REPLAYS = 2,
    DISPLAY_MODS = 3,
    DISPLAY_SHADERS = 4,
    DISPLAY_FLAME_BROWSER = 5,
    DISPLAY_SAVE_REPLAY = 6,
    DISPLAY_SCRIPTS = 7,
    DISPLAY_SETUP = 11,
    DISPLAY_GAME_RULES = 13,
    DISPLAY_MAIN_MENU = 15,
    DISPLAY_OPTIONS_MENU = 16,
    DISPLAY_FREE_PLAY_MENU = 19,
    DISPLAY_FIGHT_SCHOOL_MENU = 20,
    DISPLAY_UTILS_MENU = 21,
    DISPLAY_CHAT_INPUT = 27,
    DISPLAY_LOGIN = 28,
    DISPLAY_REGISTER = 29,
    DISPLAY_CREATE_ROOM = 30,
    DISPLAY_FLAME_FORGE = 31,
    DISPLAY_HUD = 32,
    DISPLAY_SLOTS = 33, // numbers 0..32
};

class display_set {
  public:
    virtual ~display_set() = default;
    virtual bool isShown(int display) = 0;
    virtual void show(int display) = 0;
    virtual void hide(int display) = 0;
    // The toolkit's keyboard focus cycling.
    virtual void setTabbing(bool on) = 0;
    // The chat line's input field takes the keyboard focus.
    virtual void focusChatInput() = 0;
    // The default action of a display (activate_display).
    virtual void activate(int display) = 0;
};

// 1 for the numbers hide_display knows.
bool is_known_display(int display);
void toggle_display(display_set &displays, int display);
void hide_display(display_set &displays, int display);
// 1 joins the selected room, 27 sends the typed chat line; other numbers do nothing.
void activate_display(display_set &displays, int display);
