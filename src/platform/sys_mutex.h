// A mutex shared between threads: created unnamed and not owned, recursive like the
// operating-system mutexes the game was written for (the thread holding it may take it
// again and releases it as often as it took it).
#pragma once

#include <mutex>

struct sys_mutex {
    std::recursive_mutex handle;
};

// A new mutex, or null when it cannot be made.
sys_mutex *mutex_create();

// Frees the mutex (a null mutex is ignored). Nobody may hold it or wait for it.
void mutex_close(sys_mutex *mutex);

// Waits without a time limit until the calling thread holds the mutex.
void mutex_lock(sys_mutex *mutex);

void mutex_unlock(sys_mutex *mutex);

// Takes the mutex only when that needs no wait: 0 when the calling thread now holds it,
// 1 when another thread holds it (or the mutex is null).
int mutex_try_lock(sys_mutex *mutex);
