/*
 * Times waits on the monotonic clock, so that setting the system's date does not stretch or
 * shorten them, and cuts them to a deadline held per thread. Setting a deadline hands back the one
 * before it, which lets a caller restore it after a nested use.
 */
#include "platform/wait_deadline.h"

#include <algorithm>
#include <ctime>

namespace {

constexpr long long NANOSECONDS_PER_SECOND = 1000000000;
constexpr long long NANOSECONDS_PER_MS = 1000000;

thread_local long long deadline_of_thread = NO_WAIT_DEADLINE;

} // namespace

long long steady_nanoseconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * NANOSECONDS_PER_SECOND + now.tv_nsec;
}

long long set_wait_deadline(long long deadline) {
    const long long before = deadline_of_thread;
    deadline_of_thread = deadline;
    return before;
}

int wait_left_ms(long long start, int timeout_ms) {
    // The long long constant makes this product 64-bit; in a 32-bit int it would overflow from
    // 2148 ms.
    long long end = start + timeout_ms * NANOSECONDS_PER_MS;
    if (deadline_of_thread != NO_WAIT_DEADLINE) end = std::min(end, deadline_of_thread);
    const long long left = end - steady_nanoseconds();
    if (left <= 0) return 0;
    // Rounded up, so that a wait with less than a millisecond left still waits.
    return static_cast<int>((left + NANOSECONDS_PER_MS - 1) / NANOSECONDS_PER_MS);
}

bool wait_deadline_passed() {
    return deadline_of_thread != NO_WAIT_DEADLINE && steady_nanoseconds() >= deadline_of_thread;
}
