// A deadline for the blocking waits of a thread. A caller that must not be held long (the
// script host, while a script's game command runs on the main thread) sets one; every wait
// that takes it into account (the network's connects, sends and the room list's reads) then
// lasts at most until the deadline, and once it has passed such a wait times out at once.
// Without a deadline a wait lasts its own time-out, as before. Waits with no time-out of
// their own (a host name's lookup, a file's open) do not see it. Each thread has its own
// deadline; a thread starts without one.
#pragma once

// No deadline.
inline constexpr long long NO_WAIT_DEADLINE = -1;

// The steady (monotonic) clock in nanoseconds: the clock of the deadlines.
long long steady_nanoseconds();

// Sets the calling thread's deadline (a steady_nanoseconds time, or NO_WAIT_DEADLINE):
// the one it had before.
long long set_wait_deadline(long long deadline);

// The time-out of a wait that began at start (steady_nanoseconds) and may last timeout_ms
// milliseconds: what is left of it, cut to what is left before the calling thread's deadline;
// 0 once either has passed.
int wait_left_ms(long long start, int timeout_ms);

// Whether the calling thread's deadline has passed (never without one).
bool wait_deadline_passed();
