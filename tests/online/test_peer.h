// A test peer of our own (tests/peers/*.py) in a process of its own: started with its
// arguments, asked for the ephemeral port it listens on (its first output line, "PORT <n>"),
// and stopped when the test is done with it. Each peer also stops by itself after its
// lifetime.
#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

class test_peer {
  public:
    // Starts tests/peers/<script> with args; port() is 0 when it did not start.
    test_peer(const std::string &script, const std::vector<std::string> &args);
    ~test_peer();
    test_peer(const test_peer &) = delete;
    test_peer &operator=(const test_peer &) = delete;

    int port() const { return port_; }
    // "127.0.0.1:<port>".
    std::string address() const;
    // Waits up to seconds for the peer to end by itself: true when it did.
    bool wait_for_exit(double seconds);

  private:
    pid_t pid_ = -1;
    int port_ = 0;
};

// Runs step() until done() holds or seconds of wall time pass, a millisecond apart: true
// when done() held.
template <class Step, class Done> bool run_until(double seconds, Step step, Done done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
