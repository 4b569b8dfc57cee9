// The per-frame update, the run's frame callback: the turn-alert flash, the room watch
// polls, the download notices, the keyboard menu's scrolling, the game-server poll, the turn
// start and time-out, one step of the match and the restart marked due, the HUD and the
// camera keyframes; and game_init, the run's init callback that starts the first match.
// Main thread only.
#pragma once

#include <cstdint>

struct game_rules;
struct match_result;
struct menu_list;

// What the frame update reaches above the core, handed to each call: the game's own
// (game_frame_view) or a test's, so that a test of the update needs no GUI, no room server
// and no download worker.
struct frame_view {
    // Room watch connection 0..3 reads what arrived.
    void (*poll_room)(int index);
    // The download worker's completion flags (the customisations' is a count: positive when
    // some arrived) and their clearing.
    int (*customs_flag)();
    void (*clear_customs_flag)();
    int (*flames_flag)();
    void (*clear_flames_flag)();
    // Every fighter's customisation loaded again, then its textures made again; the flame
    // cache applied.
    void (*reload_all_customs)();
    void (*reload_custom_textures)();
    void (*apply_flames)();
    // The keyboard menu's list (null: none).
    menu_list *keyboard_menu;
    // 1 when the current menu state shows the scene; the menu backdrop; the HUD.
    int (*menu_shows_scene)();
    void (*draw_menu_backdrop)();
    void (*draw_hud)(const game_rules *rules, const match_result *result);
};

// The game's view: the room watch connections and the keyboard menu game_main made, the
// download worker's flags, the menu states, the backdrop and the HUD.
frame_view game_frame_view();

// frame_update_at with SDL's ticks and the game's view.
void frame_update(int arg);

// One call of the update at time now (milliseconds), in this order: now becomes the play
// context's current time and, past the next flash time, the turn alert flashes (again 3000
// ms later); every fifth call polls the four room watch connections; the download thread's
// completion flags reload the customisations or apply the flame cache; with a menu shown
// the keyboard menu scrolls; online and connected the game server is polled, else a menu
// state without a scene draws the menu backdrop and ends the call; the turn start and
// time-out checks; exactly one step (the after-match playback, a match frame, or a ghost
// step); what is due after it (the game state's restart_due, cleared: the match restarts, the
// replay list plays its next entry, or the shop's replay loads and the shop scene opens); the
// HUD; and while the camera records, a keyframe at frame 0 and every tenth frame. arg goes on
// to game_step. What lies above the core is the view's.
void frame_update_at(int32_t now, int arg, const frame_view &view);

// One call's automatic scrolling of the keyboard menu while its up or down key is held (the
// list's scroll hints): each held direction counts one call on the shared counter and moves
// the selection one step, never wrapping, on every tenth call; a request ends at the list's
// end, and at once on an empty list.
void scroll_keyboard_menu(menu_list &list);

// The init callback: the command-line replay when one was given and it loads, else the first
// replay of "replay/" when it loads, else (online and connected) ready for the next match or
// free play. On every path the automatic camera goes back to its default and sound is on.
void game_init();
