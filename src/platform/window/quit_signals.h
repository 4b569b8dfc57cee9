// The quit signals. SIGINT and SIGTERM end the run as the window's close does: through SDL's
// quit event, which the main thread finds the next time it looks for events, so the run
// ends cleanly and saves what it saves. A frame that never ends never looks again: a second
// SIGINT or SIGTERM ends the program at once, as terminal programs do, with
// "A second quit signal: ending at once" on the standard error stream and the status
// 128 + the signal's number. The handler does only what a signal handler may: it counts the
// signal and, at the second, writes that line and calls _exit. A signal ignored when the
// program started stays ignored. Main thread only (the handler aside).
#pragma once

union SDL_Event;

// Takes SIGINT and SIGTERM with the handler (unless a signal is ignored, or another handler
// than the default or this one is set) and forgets the signals seen so far. init_sdl calls it
// before SDL starts, so that SDL leaves the signals to it.
void watch_quit_signals();

// SDL_PollEvent, with SDL's quit event queued first, once, after the first quit signal: 1
// when an event was taken into event, 0 when none waits.
int poll_event(SDL_Event *event);
