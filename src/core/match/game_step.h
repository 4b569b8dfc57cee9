// One match frame: the frame's recorded or replayed input, the queued joint states as
// motors, velocity clamping, collision with the contact handler, the physics step, the
// damage the step's contacts did, breaks, bleeding and the match rules. A frame that ends
// the wait after a match, or an idle exhibition, only marks the next match due (the game
// state's restart_due); its caller starts it. Also the turn countdown that runs before each
// frame. The guarded physics step itself is world_step.h's. Main-thread data.
#pragma once

#include "core/match/world_step.h"

// The frames after a match's end before its restart (or the next replay) is due.
enum { RESTART_DELAY_FRAMES = 100 };

// One match frame; arg is always 0. RESTART_DELAY_FRAMES after the end of a match the next
// is due: the next replay while the list cycles (REPLAY_CYCLING), else a restart (online,
// when snapshot 0 holds a frame and more than one match was played, the snapshot playback is
// switched on first). Offline live play past the exhibition idle deadline turns to the
// cycling list with the next replay due, unless a restart is due already.
void game_step(int arg);

// The turn countdown and the online turn start; called before each frame.
void check_turn_ready();

// How many online turns have started in the run (each with every fighter's moves in from the
// game server): the game server's forward limit counts the forwards between them.
unsigned online_turns_started();
