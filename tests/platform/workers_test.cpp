#include "platform/workers.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>

namespace {

// The threads the tests' jobs run on that have not ended yet. Each job and each worker's
// init marks its thread on first use; the mark is lifted when the thread ends (after its job
// and the worker's own last steps). Threads of the runtime or of a sanitizer never count.
std::atomic<int> live_threads;

struct thread_mark {
    thread_mark() { ++live_threads; }
    ~thread_mark() { --live_threads; }
};

void mark_this_thread() {
    thread_local thread_mark mark;
    (void)mark;
}

// Waits for something another thread does; false when it has not happened after 10 s.
bool eventually(const std::function<bool()> &happened) {
    for (int i = 0; i < 10000; ++i) {
        if (happened()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return happened();
}

// Jobs wait here until the test lets them go on.
struct gate {
    std::mutex lock;
    std::condition_variable opened;
    bool is_open = false;

    void open() {
        std::lock_guard<std::mutex> hold(lock);
        is_open = true;
        opened.notify_all();
    }
    void pass() {
        std::unique_lock<std::mutex> hold(lock);
        opened.wait(hold, [this] { return is_open; });
    }
    void close() {
        std::lock_guard<std::mutex> hold(lock);
        is_open = false;
    }
};

gate hold_gate;
std::mutex seen_lock;
std::string seen_argument;
std::atomic<int> quick_runs, held_started, held_finished;
std::atomic<int> init_calls, init_returns, step_calls, rounds_left;

void remember(const char *argument) {
    std::lock_guard<std::mutex> hold(seen_lock);
    seen_argument = argument;
}

std::string remembered() {
    std::lock_guard<std::mutex> hold(seen_lock);
    return seen_argument;
}

void quick_job(const char *argument) {
    mark_this_thread();
    remember(argument);
    ++quick_runs;
}

void held_job(const char *argument) {
    mark_this_thread();
    ++held_started;
    hold_gate.pass();
    remember(argument); // reads the fork's copy, which must still be alive
    ++held_finished;
}

int counting_init() {
    mark_this_thread();
    return ++init_calls, 0;
}
int held_init() {
    mark_this_thread();
    ++init_calls;
    hold_gate.pass();
    return ++init_returns, 0;
}
int counting_step() {
    return ++step_calls, --rounds_left, 0;
}
int while_rounds_left() {
    return rounds_left > 0;
}
int forever() {
    return 1;
}
int never() {
    return 0;
}

class Workers : public testing::Test {
  protected:
    void SetUp() override {
        hold_gate.close();
        remember("");
        quick_runs = held_started = held_finished = 0;
        init_calls = init_returns = step_calls = rounds_left = 0;
    }

    // Every thread a test started has ended, including those a stop let go.
    void TearDown() override {
        hold_gate.open();
        EXPECT_TRUE(eventually([] { return live_threads == 0; }));
    }
};

TEST_F(Workers, ForkRunsAJobThatReturnsAtOnceAndCanRunAgain) {
    mk_fork fork;
    ASSERT_EQ(fork.run(quick_job, "first"), 0);
    ASSERT_TRUE(eventually([] { return quick_runs == 1; }));
    // The finished thread is joined by the next run, which starts a new job.
    ASSERT_EQ(fork.run(quick_job, "second"), 0);
    ASSERT_TRUE(eventually([] { return quick_runs == 2; }));
    fork.stop();
    EXPECT_EQ(remembered(), "second");
}

TEST_F(Workers, ForkRefusesASecondJobAndKeepsTheFirstArgument) {
    mk_fork fork;
    char argument[] = "first";
    ASSERT_EQ(fork.run(held_job, argument), 0);
    argument[0] = 'X'; // the fork holds its own copy
    ASSERT_TRUE(eventually([] { return held_started == 1; }));
    EXPECT_EQ(fork.run(quick_job, "second"), 1);
    hold_gate.open();
    ASSERT_TRUE(eventually([] { return held_finished == 1; }));
    fork.stop();
    EXPECT_EQ(remembered(), "first");
    EXPECT_EQ(quick_runs, 0);
}

TEST_F(Workers, ForkCutsALongArgumentAndRefusesANullJob) {
    mk_fork fork;
    EXPECT_EQ(fork.run(nullptr, "x"), 1);
    std::string long_argument(300, 'a');
    ASSERT_EQ(fork.run(quick_job, long_argument.c_str()), 0);
    fork.stop();
    EXPECT_EQ(remembered(), std::string(255, 'a'));
}

TEST_F(Workers, ForkStopLetsAHungJobGoWhileItsArgumentStaysAlive) {
    {
        mk_fork fork;
        ASSERT_EQ(fork.run(held_job, "kept alive"), 0);
        ASSERT_TRUE(eventually([] { return held_started == 1; }));
        fork.stop(20);
        EXPECT_EQ(held_finished, 0);
        // Idle again: a new job starts while the old one still hangs.
        ASSERT_EQ(fork.run(quick_job, "next"), 0);
        ASSERT_TRUE(eventually([] { return quick_runs == 1; }));
    } // the fork is gone; the hung job still holds its state
    hold_gate.open();
    ASSERT_TRUE(eventually([] { return held_finished == 1; }));
    EXPECT_EQ(remembered(), "kept alive");
}

TEST_F(Workers, WorkerRunsInitOnceThenStepsWhileTheConditionHolds) {
    periodic_worker *worker = worker_create(counting_init, counting_step, while_rounds_left, 1);
    ASSERT_NE(worker, nullptr);
    EXPECT_EQ(worker_is_running(worker), 0);
    rounds_left = 3;
    ASSERT_EQ(worker_launch(worker), 0);
    ASSERT_TRUE(eventually([worker] { return worker_is_running(worker) == 0; }));
    EXPECT_EQ(init_calls, 1);
    EXPECT_EQ(step_calls, 3);
    // It ended by itself: a stop joins it, and a new launch runs it again.
    worker_stop(worker);
    rounds_left = 2;
    ASSERT_EQ(worker_launch(worker), 0);
    ASSERT_TRUE(eventually([worker] { return worker_is_running(worker) == 0; }));
    EXPECT_EQ(init_calls, 2);
    EXPECT_EQ(step_calls, 5);
    worker_destroy(worker);
}

TEST_F(Workers, WorkerThatEndsAtOnceIsNotLeftRunning) {
    periodic_worker *worker = worker_create(counting_init, counting_step, never, 1);
    for (int i = 1; i <= 200; ++i) {
        ASSERT_EQ(worker_launch(worker), 0);
        ASSERT_TRUE(eventually([worker] { return worker_is_running(worker) == 0; })) << i;
        EXPECT_EQ(init_calls, i);
    }
    EXPECT_EQ(step_calls, 0);
    worker_destroy(worker);
}

TEST_F(Workers, WorkerStopEndsAWorkerThatWouldRunForever) {
    periodic_worker *worker = worker_create(counting_init, counting_step, forever, 1);
    ASSERT_EQ(worker_launch(worker), 0);
    ASSERT_TRUE(eventually([] { return step_calls >= 3; }));
    EXPECT_EQ(worker_is_running(worker), 1);
    EXPECT_EQ(worker_launch(worker), 1); // one thread at a time
    worker_stop(worker);
    EXPECT_EQ(worker_is_running(worker), 0);
    worker_stop(worker); // a second stop does nothing
    worker_destroy(worker);
}

TEST_F(Workers, WorkerStopLetsAHungInitGoAndTheThreadEndsLater) {
    periodic_worker *worker = worker_create(held_init, counting_step, forever, 1);
    ASSERT_EQ(worker_launch(worker), 0);
    ASSERT_TRUE(eventually([] { return init_calls == 1; }));
    EXPECT_EQ(worker_stop(worker, 20), 1) << "let go";
    EXPECT_EQ(worker_is_running(worker), 1) << "it runs on";
    EXPECT_EQ(worker_launch(worker), 1) << "no second thread beside it";
    EXPECT_EQ(init_returns, 0);
    EXPECT_EQ(worker_destroy(worker, 20), 1);
    hold_gate.open();
    // The thread sees the stop request after its first round and ends (TearDown checks).
    ASSERT_TRUE(eventually([] { return init_returns == 1 && step_calls == 1; }));
}

TEST_F(Workers, RefuseWhatIsMissing) {
    EXPECT_EQ(worker_create(nullptr, counting_step, forever, 1), nullptr);
    EXPECT_EQ(worker_create(counting_init, nullptr, forever, 1), nullptr);
    EXPECT_EQ(worker_create(counting_init, counting_step, nullptr, 1), nullptr);
    EXPECT_EQ(worker_launch(nullptr), 1);
    EXPECT_EQ(worker_is_running(nullptr), 0);
    worker_stop(nullptr);
    worker_destroy(nullptr);
    mk_fork idle;
    idle.stop();
}

TEST_F(Workers, ThousandStartsAndStopsLeaveNoThreadBehind) {
    mk_fork fork;
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(fork.run(quick_job, "cycle"), 0);
        fork.stop();
    }
    EXPECT_EQ(quick_runs, 1000);
    for (int i = 0; i < 1000; ++i) {
        // As the room-list refresh does it: a new worker each time, stopped and freed.
        periodic_worker *worker = worker_create(counting_init, counting_step, forever, 1);
        ASSERT_EQ(worker_launch(worker), 0);
        worker_destroy(worker);
    }
    EXPECT_EQ(init_calls, 1000);
    EXPECT_TRUE(eventually([] { return live_threads == 0; }));
}

} // namespace
