// The ghost preview: while the game waits for a turn's input, each previewed fighter is
// copied into its ghost slot (fighter f's ghost is slot f + players) and simulated ahead in
// the ghosts' space, one frame per game frame. Every frame's pose of the ghosts' geoms and of
// the ghost-space objects goes into a 100-frame path cache; once the preview reaches its
// length it starts again from the fighters and the stored path plays back instead of being
// simulated. Also the player's choice of preview (off, one fighter, all) and the ghost-mode
// table that the HUD names. Main-thread data.
#pragma once

#include <cstdint>

enum { GHOST_PATH_FRAMES = 100, GHOST_MODE_ROW_COUNT = 6 };

// Ghost-mode row flags.
enum ghost_mode_flag {
    GHOST_FLAG_TURN_LENGTH = 0x4, // the length is the rules' first turn length
    GHOST_FLAG_STOP_AGAIN = 0x8,  // choosing the row while it is chosen stops the preview
};

struct ghost_mode_row {
    const char *name; // what the HUD shows
    int32_t length;   // frames; -1 where the turn length counts
    int32_t flags;    // ghost_mode_flag bits
};

// The ghost-mode table: "" (100), "long" (400), "turnframe" (the turn), "stats", "console",
// "slow", ending at a row with a null name.
extern const ghost_mode_row ghost_modes[GHOST_MODE_ROW_COUNT + 1];

// Off (mode 0): the fighter slots take part again (the ghost slots are disabled), their
// objects and the blood drops are enabled again, the ghost objects disabled, and the game
// waits for input.
void ghost_stop();
// The preview of fighter f (-1: none, every fighter is parked): all slots, the fighters'
// objects and the blood are disabled, f is copied with its grips into its ghost slot and the
// fighters' objects into the ghosts' set; mode 1, not waiting for input.
void ghost_start(int fighter);
// The same for every fighter: mode 2, and the stored path is no longer valid.
void ghost_start_all();
// reset_path 1 drops the stored path; a running preview starts again in its mode (mode 1:
// the selected fighter's).
void ghost_restart(int reset_path);
// Chooses a ghost-mode row (0..5; any other row is ignored) outside the match's run, after
// its end and in replay mode: its flags and length become the preview's; an off preview
// starts for fighter 0, choosing a stop-again row that is chosen stops it, anything else
// restarts it.
void ghost_set_mode(int row);
// The player's toggles: one fighter's preview on or off, every fighter's on or off; each
// drops the stored path and notes the choice.
void ghost_toggle_one();
void ghost_toggle_all();
// A spectator's click on fighter: whose ghost shows (off → that fighter; that fighter again
// → off; the other → all; from all with two fighters: the other fighter alone).
void ghost_select(int fighter);

// The preview the player chose, a ghost_mode_id (GHOST_OFF, GHOST_ONE, GHOST_ALL); GHOST_ONE at
// start.
int get_ghost_choice();
void set_ghost_choice(int choice);

// 1 once frame 99 of the path is stored.
int ghost_path_valid();
// The stored path plays back instead of the preview being simulated (on 1), from its start.
void set_ghost_playback(int on);
int ghost_playback_on();

// Stores frame (0..99; other frames are ignored) of the path: the world pose of each body
// geom and joint geom of the ghost slots in use, then of each ghost-space object.
void record_ghost_trajectory(int frame);
// Puts the stored poses of frame (0..99) back: the ghosts' bodies through their body geoms
// (the joint geoms ride on them) and the ghost objects' geoms.
void play_ghost_trajectory(int frame);

// One preview frame: the path frame is stored, the thrusts, queued states and velocity
// clamps act, the ghosts' space steps; at the preview's length it starts again and the
// stored path plays back from then on.
void ghost_step();
// One frame of the stored path: the playback time wraps to 0 before the path's last frame.
void ghost_playback_step();
