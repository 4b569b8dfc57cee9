/*
 * Checks that the mutex is recursive, that it excludes other threads and that null is accepted. A
 * try-lock gives 0 when it takes the mutex and 1 when it does not.
 */
#include "platform/sys_mutex.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// The holder can always retake a recursive mutex, so only another thread can tell whether it is
// held. A successful try is undone in that same thread, and the join completes the write before
// result is read.
int try_from_another_thread(sys_mutex *mutex) {
    int result = -1;
    std::thread([&] {
        result = mutex_try_lock(mutex);
        if (result == 0) mutex_unlock(mutex);
    }).join();
    return result;
}

TEST(SysMutex, IsRecursiveAndTryLockNeverWaits) {
    sys_mutex *mutex = mutex_create();
    ASSERT_NE(mutex, nullptr);
    mutex_lock(mutex);
    mutex_lock(mutex);
    EXPECT_EQ(mutex_try_lock(mutex), 0); // the holder may take it again
    EXPECT_EQ(try_from_another_thread(mutex), 1);
    mutex_unlock(mutex);
    mutex_unlock(mutex);
    EXPECT_EQ(try_from_another_thread(mutex), 1); // still held once
    mutex_unlock(mutex);
    EXPECT_EQ(try_from_another_thread(mutex), 0);
    mutex_close(mutex);
}

TEST(SysMutex, KeepsThreadsOutOfEachOther) {
    sys_mutex *mutex = mutex_create();
    long total = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                mutex_lock(mutex);
                // A plain long, so the total comes out right only if the lock orders the
                // additions.
                ++total;
                mutex_unlock(mutex);
            }
        });
    for (auto &thread : threads) thread.join();
    EXPECT_EQ(total, 4 * 20000);
    mutex_close(mutex);
}

TEST(SysMutex, ANullMutexIsRefusedQuietly) {
    EXPECT_EQ(mutex_try_lock(nullptr), 1);
    mutex_lock(nullptr);
    mutex_unlock(nullptr);
    mutex_close(nullptr);
}

} // namespace
