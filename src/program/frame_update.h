// The per-frame update, the run's frame callback: the turn-alert flash, the room watch
// polls, the download notices, the keyboard menu's scrolling, the game-server poll, the turn
// start and time-out, one step of the match and the restart marked due, the HUD and the
// camera keyframes; and game_init, the run's init callback that starts the first match.
// Main thread only.
#pragma once

#include <cstdint>

// frame_update_at with SDL's ticks.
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
// to game_step.
void frame_update_at(int32_t now, int arg);

// One call's automatic scrolling of the keyboard menu while its up or down key is held:
// each held direction counts one call on the shared counter and moves the selection one
// step on every tenth call; a request ends at the list's end, and at once on an empty list.
void scroll_keyboard_menu();

// The init callback: the command-line replay when one was given and it loads, else the first
// replay of "replay/" when it loads, else (online and connected) ready for the next match or
// free play. On every path the automatic camera goes back to its default and sound is on.
void game_init();
