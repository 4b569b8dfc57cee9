// The turns of a match: the start of each turn, its length from the rules, the freeze for
// input at its end, the online turn deadline, and the alert that an online turn waits for
// the player. Main-thread data.
#pragma once

#include <cstdint>

// Starts a turn: frames > 0 gives it that many frames; 0 takes the next length of the live
// rules (online, below the rules' opening_frames, the opening length). A turn of n frames
// counts down from n + 1, n being at least 1. The ghost preview stops; the game stops
// waiting for input.
void start_next_turn(int frames);

// The live rules' next turn length plus 1, advancing the turn counter. A turn-length list
// that is empty or holds a length below 1 still gives at least 1 frame.
int next_turnframes();

// The end of a turn: online the fighters' received states are applied; the ghost preview
// starts, the deadline is set, the edit counters are cleared and the "enter_freeze" hook
// fires.
void enter_freeze();

// The online turn deadline: now plus the live rules' reaction time in seconds, worked out
// wide and held within the range of the clock (a server may send any reaction time).
int32_t turn_deadline_from_now();

// With the "turnalert" option on: at the start of an online turn in a queue of more than two
// fighters the fight alert plays and, without the window's focus, the window flashes; at
// the freeze the flashing ends.
void turn_alert_start();
void turn_alert_stop();
