/*
 * Moves the player between the menus, the screens and the fight through a table that gives each
 * state its backdrop, its scene flag and the functions run on entering it and on closing its
 * screen. An opened state is recorded as current, with its return state, before its enter function
 * runs, so that function may itself move on to another state and its choice stands. Displays
 * change only through the bound set, and the ways back to play end in state 0 with world picking
 * on. The bound set, the current state and the return states are shared by all the functions
 * without a lock.
 */
#include "gui/menus/menu_states.h"

#include "core/match/match_flow.h"
#include "core/match/online_flow.h"
#include "core/match/shop_scene.h"
#include "gui/base/gui_import.h"
#include "gui/chat/chat_log.h"
#include "gui/console/console.h"
#include "gui/menus/display_table.h"
#include "online/login_file.h"
#include "platform/options.h"
#include "platform/setup_settings.h"
#include "platform/window/window.h"
#include "render/camera/camera.h"
#include "render/views.h"

namespace {

constexpr double MENU_FIELD_OF_VIEW = 50;
// Lies outside the range valid_state accepts, so it cannot be mistaken for state 0, the game.
constexpr int NO_RETURN = -1;

const char *const TUTORIAL_SCRIPT = "tutorial/tutorial1.lua";
const char *const SHOP_SCRIPT = "vamushop/vamushop2.lua";
const char *const UKE_CHALLENGE_LINE = "ls /tutorial/fight_uke_v01.lua";

display_set *bound_displays = nullptr;
int current_state = MENU_STATE_GAME;
int return_states[MENU_STATE_COUNT];

bool valid_state(int state) {
    return state >= 0 && state < MENU_STATE_COUNT;
}

void toggle(int display) {
    if (bound_displays) toggle_display(*bound_displays, display);
}

// Sets state 0 directly: opening it would run enter_free_play and start free play over whatever
// match has just begun.
void back_to_game() {
    current_state = MENU_STATE_GAME;
    enable_world_picking();
}

void reset_camera_view() {
    set_camera_mode(CAMERA_MODE_DEFAULT);
    set_perspective(MENU_FIELD_OF_VIEW);
}

// A lesson of the fight school: the script's match, the menu away, back to the game.
void lesson(const char *script) {
    reset_camera_view();
    start_script_game(script);
    hide_menu_display(DISPLAY_FIGHT_SCHOOL_MENU);
    back_to_game();
}

void enter_free_play() {
    // The angles are synced before reset_camera_view changes the camera mode.
    camera_sync_angles();
    reset_camera_view();
    start_free_play();
    close_overlay_screens(DISPLAY_MAIN_MENU);
}

// A player who is not logged in is sent to the login screen with the way back recorded: opening
// state 1 makes it current, back_to_game sets 0, then login becomes current (28) with
// return_states[28] = 1.
void enter_multiplayer() {
    if (!is_logged_in()) {
        back_to_game();
        open_menu_state_return(MENU_STATE_LOGIN, MENU_STATE_MULTIPLAYER);
        return;
    }
    ensure_nickname();
    worker_start(); // the room list is fetched again
    toggle(DISPLAY_MULTIPLAYER);
}

void enter_shop() {
    start_free_play();
    start_vamushop(SHOP_SCRIPT);
    hide_menu_display(DISPLAY_MAIN_MENU);
    back_to_game();
}

void enter_uke_challenge() {
    reset_camera_view();
    // Runs as a console command line with a script's origin, where the lessons call
    // start_script_game directly.
    run_command(UKE_CHALLENGE_LINE, ORIGIN_SCRIPT);
    hide_menu_display(DISPLAY_FIGHT_SCHOOL_MENU);
    back_to_game();
}

// A menu shown over the fight scene, which then takes no clicks.
void enter_menu(int hide_first, int display) {
    disable_world_picking();
    hide_menu_display(hide_first);
    toggle(display);
}

// A window rebuilt only when a changed setting needs it (a cancelled screen changed none).
void close_setup() {
    close_overlay_screens(DISPLAY_SETUP);
    if (get_video_changes() == 0) return;
    // Cleared before the resize is requested, so a later close with no new change stops at the
    // test above.
    clear_video_changes();
    request_resize(option_table[OPT_WIDTH].value, option_table[OPT_HEIGHT].value);
}

// Goes back to login by setting the state, not by opening it: opening would reset
// return_states[28] to -1 and lose the 1 that enter_multiplayer recorded there.
void close_register() {
    hide_menu_display(DISPLAY_REGISTER);
    toggle(DISPLAY_LOGIN);
    current_state = MENU_STATE_LOGIN;
}

struct menu_state_row {
    int id;
    menu_backdrop backdrop;
    void (*enter)();
    void (*close)(); // null: none
    int scene;
};

// Rows whose screen closes back to the game, each by its own number.
#define TOGGLE_ROW(n, scene)                                                                       \
    {                                                                                              \
        n, BACKDROP_NONE, [] { toggle(n); }, [] { close_overlay_screens(n); }, scene               \
    }

// Rows are found by position, so the row with id 20 must stay at index 20. The enter function is
// called without a null test, which is why states with nothing to do carry an empty one; only
// close may be null. The last row, -1, has a null enter but is out of reach, since valid_state
// stops at 32.
const menu_state_row MENU_STATES[MENU_STATE_COUNT + 1] = {
    {0, BACKDROP_NONE, enter_free_play, nullptr, 1},
    {1, BACKDROP_NONE, enter_multiplayer,
     [] {
         // Create Room (state 30) has no close function of its own, so its display goes away
         // together with the multiplayer screen.
         hide_menu_display(DISPLAY_CREATE_ROOM);
         close_overlay_screens(DISPLAY_MULTIPLAYER);
     },
     0},
    TOGGLE_ROW(2, 0),
    TOGGLE_ROW(3, 1),
    TOGGLE_ROW(4, 1),
    TOGGLE_ROW(5, 1),
    TOGGLE_ROW(6, 0),
    TOGGLE_ROW(7, 0),
    {8, BACKDROP_NONE,
     [] {
         start_script_game(TUTORIAL_SCRIPT);
         hide_menu_display(DISPLAY_FIGHT_SCHOOL_MENU);
         back_to_game();
     },
     nullptr, 0},
    {9, BACKDROP_NONE, enter_shop, nullptr, 0},
    {10, BACKDROP_ABOUT, [] { hide_menu_display(DISPLAY_OPTIONS_MENU); }, nullptr, 0},
    {11, BACKDROP_NONE, [] { toggle(DISPLAY_SETUP); }, close_setup, 0},
    {12, BACKDROP_NONE, [] {}, nullptr, 1},
    TOGGLE_ROW(13, 1),
    {14, BACKDROP_NONE, [] { gui_import.end_program(); }, nullptr, 1},
    {15, BACKDROP_MENU,
     [] {
         disable_world_picking();
         hide_menu_display(DISPLAY_HUD);
         hide_menu_display(DISPLAY_OPTIONS_MENU);
         toggle(DISPLAY_MAIN_MENU);
     },
     [] {
         // Unlike close_overlay_screens, this does not toggle the HUD.
         hide_menu_display(DISPLAY_MAIN_MENU);
         back_to_game();
     },
     1},
    {16, BACKDROP_MENU,
     [] {
         disable_world_picking();
         toggle(DISPLAY_OPTIONS_MENU);
     },
     nullptr, 1},
    {17, BACKDROP_NONE, [] {}, nullptr, 1},
    {18, BACKDROP_NONE, disable_world_picking, nullptr, 1},
    {19, BACKDROP_MENU, [] { enter_menu(DISPLAY_MAIN_MENU, DISPLAY_FREE_PLAY_MENU); }, nullptr, 1},
    {20, BACKDROP_MENU, [] { enter_menu(DISPLAY_MAIN_MENU, DISPLAY_FIGHT_SCHOOL_MENU); }, nullptr,
     1},
    {21, BACKDROP_MENU, [] { enter_menu(DISPLAY_OPTIONS_MENU, DISPLAY_UTILS_MENU); }, nullptr, 1},
    {22, BACKDROP_NONE, [] { lesson("tutorial/tutorial6.lua"); }, nullptr, 0},
    {23, BACKDROP_NONE, [] { lesson("tutorial/tutorial7.lua"); }, nullptr, 0},
    {24, BACKDROP_NONE, [] { lesson("tutorial/tutorial8.lua"); }, nullptr, 0},
    {25, BACKDROP_NONE, enter_uke_challenge, nullptr, 0},
    {26, BACKDROP_NONE, [] {}, nullptr, 1},
    {27, BACKDROP_NONE,
     [] {
         toggle(DISPLAY_CHAT_INPUT);
         disable_world_picking();
     },
     nullptr, 1},
    {28, BACKDROP_MENU,
     [] {
         toggle(DISPLAY_LOGIN);
         // Set here as well as in enter_state, so that run_menu_state_enter, which leaves the
         // state alone, also ends in the login state.
         current_state = MENU_STATE_LOGIN;
     },
     [] { close_overlay_screens(DISPLAY_LOGIN); }, 0},
    {29, BACKDROP_MENU,
     [] {
         hide_menu_display(DISPLAY_LOGIN);
         toggle(DISPLAY_REGISTER);
         current_state = MENU_STATE_REGISTER;
     },
     close_register, 0},
    {30, BACKDROP_NONE, [] { toggle(DISPLAY_CREATE_ROOM); }, nullptr, 0},
    {31, BACKDROP_NONE, [] { toggle(DISPLAY_FLAME_FORGE); }, nullptr, 1},
    {32, BACKDROP_NONE, [] {}, nullptr, 1},
    {-1, BACKDROP_NONE, nullptr, nullptr, 0},
};

#undef TOGGLE_ROW

// Every return state starts at -1.
const bool returns_cleared = [] {
    // Static storage starts as 0, which is a real state, so the absence of a return state has to
    // be written in.
    for (int &state : return_states) state = NO_RETURN;
    return true;
}();

// The state is recorded first because enter may replace it: opening 22 sets 22, then the lesson
// ends in back_to_game and leaves 0, while return_states[22] keeps what was given here.
void enter_state(int state, int return_state) {
    if (!valid_state(state)) return;
    current_state = state;
    return_states[state] = return_state;
    MENU_STATES[state].enter();
}

} // namespace

// The pointer is kept but not owned, so the set has to be unbound with null before it is freed.
void bind_menu_displays(display_set *displays) {
    bound_displays = displays;
}

display_set *get_menu_displays() {
    return bound_displays;
}

void hide_menu_display(int display) {
    if (bound_displays) hide_display(*bound_displays, display);
}

int get_current_menu_state() {
    return current_state;
}

void set_current_menu_state(int state) {
    if (valid_state(state)) current_state = state;
}

int menu_state_backdrop(int state) {
    return valid_state(state) ? MENU_STATES[state].backdrop : BACKDROP_NONE;
}

// An id out of range counts as scene 1, so the fight scene goes on being drawn.
int menu_state_scene(int state) {
    return valid_state(state) ? MENU_STATES[state].scene : 1;
}

int menu_state_return(int state) {
    return valid_state(state) ? return_states[state] : NO_RETURN;
}

void open_menu_state(int state) {
    enter_state(state, NO_RETURN);
}

void open_menu_state_return(int state, int return_state) {
    enter_state(state, return_state);
}

// Nothing is recorded here, but the enter function may still set the state itself, as a lesson
// does through back_to_game.
void run_menu_state_enter(int state) {
    if (valid_state(state)) MENU_STATES[state].enter();
}

void close_menu_state(int state) {
    if (valid_state(state) && MENU_STATES[state].close) MENU_STATES[state].close();
}

void menu_back() {
    switch (current_state) {
    case MENU_STATE_GAME:
    case MENU_STATE_OPTIONS:
    case MENU_STATE_FREE_PLAY:
    case MENU_STATE_FIGHT_SCHOOL:
    case MENU_STATE_CHAT_LINE:
        open_menu_state(MENU_STATE_MAIN);
        break;
    case MENU_STATE_SETUP:
    case MENU_STATE_UTILS:
        // State and display numbers are equal, so the state serves as the display to hide: 11 for
        // setup, 21 for utils.
        hide_menu_display(current_state);
        open_menu_state(MENU_STATE_OPTIONS);
        break;
    case MENU_STATE_REGISTER:
        close_register();
        break;
    case MENU_STATE_CREATE_ROOM:
        hide_menu_display(DISPLAY_CREATE_ROOM);
        // Set directly, because opening state 1 again would restart the worker and toggle the
        // multiplayer display.
        current_state = MENU_STATE_MULTIPLAYER;
        break;
    default:
        // The state number is the display number here too: from the mods screen, display 3 is
        // hidden and the state becomes 0.
        close_overlay_screens(current_state);
        break;
    }
}

// Reaches state 0 without its enter function, so closing a screen starts no new free-play match.
void close_overlay_screens(int display) {
    hide_menu_display(display);
    hide_menu_display(DISPLAY_MAIN_MENU);
    hide_menu_display(DISPLAY_OPTIONS_MENU);
    hide_menu_display(DISPLAY_FREE_PLAY_MENU);
    toggle(DISPLAY_HUD);
    enable_world_picking();
    redraw_chat();
    current_state = MENU_STATE_GAME;
}

// Hides no screen itself, unlike close_overlay_screens.
void show_hud() {
    toggle(DISPLAY_HUD);
    enable_world_picking();
    current_state = MENU_STATE_GAME;
}

// With no set bound no text is sent, but the state still returns to 0.
void submit_chat_input() {
    if (bound_displays) activate_display(*bound_displays, DISPLAY_CHAT_INPUT);
    current_state = MENU_STATE_GAME;
    enable_world_picking();
}
