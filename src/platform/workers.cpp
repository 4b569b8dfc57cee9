#include "platform/workers.h"

#include "platform/string_util.h"
#include "platform/sys_mutex.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <new>
#include <system_error>

// Reported by a thread as its last act, so that a stop can wait for the end with a limit.
struct thread_end {
    std::mutex lock;
    std::condition_variable changed;
    bool ended = false;
};

namespace {

void mark_ended(thread_end &end) {
    std::lock_guard<std::mutex> hold(end.lock);
    end.ended = true;
    end.changed.notify_all();
}

// True when the thread has reported its end within wait_ms (0: only look).
bool wait_for_end(thread_end &end, int wait_ms) {
    std::unique_lock<std::mutex> hold(end.lock);
    return end.changed.wait_for(hold, std::chrono::milliseconds(wait_ms > 0 ? wait_ms : 0),
                                [&end] { return end.ended; });
}

// Joins the thread when it ends within wait_ms; otherwise lets it run on by itself (what it
// uses is shared with it and lives until it ends).
// Joins the thread once it ends within wait_ms, else lets it go; 1 when let go.
int finish_thread(std::thread &thread, thread_end &end, int wait_ms) {
    if (!thread.joinable()) return 0;
    if (wait_for_end(end, wait_ms)) {
        thread.join();
        return 0;
    }
    thread.detach();
    return 1;
}

} // namespace

// ---- mk_fork

struct fork_run {
    fork_job job;
    char argument[FORK_ARGUMENT_SIZE];
    thread_end end;
};

mk_fork::~mk_fork() {
    stop();
}

int mk_fork::run(fork_job job, const char *argument) {
    if (thread_.joinable()) {
        if (!wait_for_end(state_->end, 0)) return 1;
        thread_.join();
        state_.reset();
    }
    if (!job) return 1;
    std::shared_ptr<fork_run> state(new (std::nothrow) fork_run);
    if (!state) return 1;
    state->job = job;
    n_strncpyz(state->argument, argument ? argument : "", FORK_ARGUMENT_SIZE);
    try {
        thread_ = std::thread([state] {
            state->job(state->argument);
            mark_ended(state->end);
        });
    } catch (const std::system_error &) {
        return 1;
    }
    state_ = std::move(state);
    return 0;
}

void mk_fork::stop(int wait_ms) {
    if (!thread_.joinable()) return;
    finish_thread(thread_, state_->end, wait_ms);
    state_.reset();
}

// ---- periodic_worker

struct worker_run {
    worker_function init, step, condition;
    int delay;
    sys_mutex stop_lock;
    int stop_request = 0;
    sys_mutex running_lock;
    int running = 1;
    thread_end end;
};

namespace {

int read_flag(sys_mutex &lock, const int &flag) {
    mutex_lock(&lock);
    int value = flag;
    mutex_unlock(&lock);
    return value;
}

void write_flag(sys_mutex &lock, int &flag, int value) {
    mutex_lock(&lock);
    flag = value;
    mutex_unlock(&lock);
}

void worker_loop(worker_run &run) {
    run.init();
    while (run.condition()) {
        run.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(run.delay));
        if (read_flag(run.stop_lock, run.stop_request)) break;
    }
}

void worker_entry(std::shared_ptr<worker_run> run) {
    worker_loop(*run);
    write_flag(run->running_lock, run->running, 0);
    mark_ended(run->end);
}

} // namespace

periodic_worker *worker_create(worker_function init, worker_function step,
                               worker_function condition, int delay) {
    if (!init || !step || !condition) return nullptr;
    periodic_worker *worker = new (std::nothrow) periodic_worker;
    if (!worker) return nullptr;
    worker->init = init;
    worker->step = step;
    worker->condition = condition;
    worker->delay = delay > 0 ? delay : 0;
    return worker;
}

int worker_launch(periodic_worker *worker) {
    if (!worker || worker_is_running(worker)) return 1;
    // Its loop has ended by itself: the thread is on its way out.
    if (worker->thread.joinable()) worker->thread.join();
    // A fresh state for each launch: a thread let go by an earlier stop keeps its own.
    std::shared_ptr<worker_run> run(new (std::nothrow) worker_run);
    if (!run) {
        std::fputs("Failed to create thread\n", stderr);
        return 1;
    }
    run->init = worker->init;
    run->step = worker->step;
    run->condition = worker->condition;
    run->delay = worker->delay;
    try {
        worker->thread = std::thread(worker_entry, run);
    } catch (const std::system_error &) {
        std::fputs("Failed to create thread\n", stderr);
        return 1;
    }
    worker->run = std::move(run);
    return 0;
}

int worker_is_running(periodic_worker *worker) {
    if (!worker || !worker->run) return 0;
    return read_flag(worker->run->running_lock, worker->run->running);
}

int worker_stop(periodic_worker *worker, int wait_ms) {
    if (!worker || !worker->thread.joinable()) return worker_is_running(worker);
    worker_run &run = *worker->run;
    write_flag(run.stop_lock, run.stop_request, 1);
    return finish_thread(worker->thread, run.end, wait_ms);
}

int worker_destroy(periodic_worker *worker, int wait_ms) {
    if (!worker) return 0;
    int let_go = worker_stop(worker, wait_ms);
    delete worker;
    return let_go;
}
