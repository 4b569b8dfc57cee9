// The turns of a match: the start of each turn, its length from the rules, the freeze for
// input at its end, and the online turn deadline. Main-thread data.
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

// Each frame: online, with a deadline set and the whole queue of fighters in, a turn is
// committed when no fighter is selected, and when the deadline has passed (the deadline is
// then cleared).
void check_turn_timeout();
