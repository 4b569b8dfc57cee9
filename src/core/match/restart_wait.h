// The restart wait that keeps the Space key from acting at once after a restart: set when a
// match restarts, cleared when a new game begins. Main-thread data.
#pragma once

#include <cstdint>

enum { RESTART_WAIT_MS = 3000 };

// The restart wait (milliseconds of the play context's clock; 0 none).
void clear_restart_wait();
void set_restart_wait(int32_t until);
int32_t get_restart_wait();
