/*
 * Holds one clock time for its callers and does no comparing itself.
 */
#include "core/match/restart_wait.h"

namespace {

int32_t restart_wait = 0;

} // namespace

void clear_restart_wait() {
    restart_wait = 0;
}

void set_restart_wait(int32_t until) {
    restart_wait = until;
}

int32_t get_restart_wait() {
    return restart_wait;
}
