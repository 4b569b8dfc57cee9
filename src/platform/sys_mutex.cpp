/*
 * Forwards locking to a heap-allocated recursive mutex; given a null pointer, lock and unlock
 * return at once without excluding any thread.
 */
#include "platform/sys_mutex.h"

#include <new>

sys_mutex *mutex_create() {
    return new (std::nothrow) sys_mutex;
}

void mutex_close(sys_mutex *mutex) {
    delete mutex;
}

void mutex_lock(sys_mutex *mutex) {
    if (mutex) mutex->handle.lock();
}

void mutex_unlock(sys_mutex *mutex) {
    if (mutex) mutex->handle.unlock();
}

int mutex_try_lock(sys_mutex *mutex) {
    return mutex && mutex->handle.try_lock() ? 0 : 1;
}
