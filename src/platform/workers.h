// The two kinds of background thread: `mk_fork` runs one job (the download worker),
// `periodic_worker` repeats a step until its condition ends (the room-list refresh).
//
// Stopping is cooperative: a stop asks the thread to end (the periodic worker's stop
// request; the download job watches its own run state) and waits for it a limited time.
// A thread that does not end within that wait is let go (detached), never killed: the state
// it uses is shared with it and stays alive until it ends, so a stop may return and its
// object be freed while the thread still runs. What the job or the worker's functions use
// beyond that must outlive them; their owners stop them first (the downloader waits for its
// worker to report the end).
//
// Each object is driven by one thread (the main thread); only the shared state is touched
// by the worker thread, under its own locks.
#pragma once

#include <memory>
#include <thread>

// How long a stop waits for a thread to end before letting it go, in milliseconds.
constexpr int WORKER_STOP_WAIT_MS = 10000;

// The job of an mk_fork: called on the new thread with the object's copy of the argument.
typedef void (*fork_job)(const char *argument);

// The length of an mk_fork argument, terminator included.
constexpr int FORK_ARGUMENT_SIZE = 256;

struct fork_run; // the job, its argument and the end report, shared with the thread

class mk_fork {
  public:
    mk_fork() = default;
    mk_fork(const mk_fork &) = delete;
    mk_fork &operator=(const mk_fork &) = delete;
    ~mk_fork(); // stop() with the full wait

    // Starts a thread that calls job with a copy of argument (at most 255 characters; null
    // counts as empty), made before the thread starts. 0 when the thread was started; 1 when
    // a job is still running (its argument is kept), the job is null, or no thread can be
    // made. A previous job that has returned is joined first, so the object can be reused.
    int run(fork_job job, const char *argument);

    // When a thread is there: waits up to wait_ms for it to end, then joins it, or lets it go
    // when it has not ended; the object is idle afterwards.
    void stop(int wait_ms = WORKER_STOP_WAIT_MS);

  private:
    std::thread thread_;              // touched only by the thread that owns the object
    std::shared_ptr<fork_run> state_; // the current job's state, none while idle
};

// The functions of a periodic worker: no arguments, an int32 result.
typedef int (*worker_function)();

struct worker_run; // the flags and functions of one launch, shared with its thread

struct periodic_worker {
    worker_function init;      // called once when the thread starts
    worker_function step;      // called on each round
    worker_function condition; // rounds go on while it returns non-zero
    int delay;                 // milliseconds slept after each step
    std::thread thread;
    std::shared_ptr<worker_run> run; // the last launch's state, none before the first
};

// A worker with the given functions (none may be null) and delay; no thread yet. Null when
// a function is missing or memory runs out.
periodic_worker *worker_create(worker_function init, worker_function step,
                               worker_function condition, int delay);

// Starts the thread: calls init once, then while condition returns non-zero calls step,
// sleeps delay milliseconds and ends early when a stop was requested. The running flag is
// set before the thread starts, so a thread that ends at once always leaves it cleared.
// 0 when started; 1 when the worker is null or still running (a thread an earlier stop let
// go included, until it ends), or with "Failed to create thread\n" on the standard error
// stream when no thread can be made.
int worker_launch(periodic_worker *worker);

// 1 from launch until the thread's loop has ended, else 0.
int worker_is_running(periodic_worker *worker);

// Requests the stop and waits up to wait_ms for the thread to end; a thread that ended by
// itself is joined. 0 when the thread has ended; 1 when it did not end in time and was let
// go: it runs on (and counts as running) until its round is over, so whatever it uses must
// outlive it.
int worker_stop(periodic_worker *worker, int wait_ms = WORKER_STOP_WAIT_MS);

// worker_stop, then frees the worker (a null worker is ignored); worker_stop's result.
int worker_destroy(periodic_worker *worker, int wait_ms = WORKER_STOP_WAIT_MS);
