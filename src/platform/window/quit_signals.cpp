#include "platform/window/quit_signals.h"

#include <SDL.h>

#include <csignal>
#include <unistd.h>

namespace {

constexpr int QUIT_SIGNALS[] = {SIGINT, SIGTERM};
constexpr int SIGNALLED_EXIT_BASE = 128; // the shell's status of a program a signal ended
constexpr char SECOND_SIGNAL_LINE[] = "A second quit signal: ending at once\n";

volatile sig_atomic_t quit_signals_seen = 0;
bool quit_event_queued = false;

void on_quit_signal(int signal_number) {
    if (quit_signals_seen == 0) {
        quit_signals_seen = 1;
        return;
    }
    ssize_t written = write(STDERR_FILENO, SECOND_SIGNAL_LINE, sizeof SECOND_SIGNAL_LINE - 1);
    static_cast<void>(written); // the process ends whether or not the line went out
    _exit(SIGNALLED_EXIT_BASE + signal_number);
}

// True when the signal's handler is the default one or this layer's.
bool free_to_take(int signal_number) {
    struct sigaction current = {};
    if (sigaction(signal_number, nullptr, &current) != 0) return false;
    return current.sa_handler == SIG_DFL || current.sa_handler == on_quit_signal;
}

void take(int signal_number) {
    struct sigaction action = {};
    action.sa_handler = on_quit_signal;
    sigemptyset(&action.sa_mask);
    for (int other : QUIT_SIGNALS) sigaddset(&action.sa_mask, other);
    action.sa_flags = SA_RESTART;
    sigaction(signal_number, &action, nullptr);
}

} // namespace

void watch_quit_signals() {
    quit_signals_seen = 0;
    quit_event_queued = false;
    for (int signal_number : QUIT_SIGNALS)
        if (free_to_take(signal_number)) take(signal_number);
}

int poll_event(SDL_Event *event) {
    if (quit_signals_seen && !quit_event_queued) {
        SDL_Event quit = {};
        quit.type = SDL_QUIT;
        quit_event_queued = SDL_PushEvent(&quit) == 0; // a full queue: tried again next time
    }
    return SDL_PollEvent(event);
}
