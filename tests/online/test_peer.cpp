/*
 * Runs a Python peer script as a child process and learns its port from the first line it prints.
 * The constructor blocks until that line comes, the output ends or START_WAIT_MS is over; when no
 * port was read, port_ stays 0. pid_ is above zero only while there is a child left to reap, and
 * both wait_for_exit and the destructor go by it.
 */
#include "test_peer.h"

#include "test_env.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr int START_WAIT_MS = 10000;

// The first line of the peer's output, read within the start wait.
std::string first_line(int fd) {
    std::string line;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(START_WAIT_MS);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
        pollfd p = {fd, POLLIN, 0};
        // Polls in slices of 100 ms so that a silent peer cannot hold the loop past its deadline.
        if (poll(&p, 1, 100) <= 0) continue;
        char c;
        ssize_t got = read(fd, &c, 1);
        if (got <= 0) break;
        line += c;
    }
    return line;
}

} // namespace

test_peer::test_peer(const std::string &script, const std::vector<std::string> &args) {
    int out[2];
    if (pipe(out) != 0) return;
    std::string path = test_source_dir() + "/tests/peers/" + script;
    std::vector<std::string> words = {MK_PYTHON3, "-u", path};
    words.insert(words.end(), args.begin(), args.end());
    // The pointers lead into words, which must stay unchanged until posix_spawn has returned.
    std::vector<char *> argv;
    for (std::string &word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    int error = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent kept its write end open, a peer that died early would never give first_line
    // an end of file.
    close(out[1]);
    if (error != 0) {
        pid_ = -1;
        close(out[0]);
        return;
    }
    std::string line = first_line(out[0]);
    close(out[0]);
    std::sscanf(line.c_str(), "PORT %d", &port_);
}

test_peer::~test_peer() {
    if (pid_ <= 0) return;
    if (!wait_for_exit(0)) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

std::string test_peer::address() const {
    return "127.0.0.1:" + std::to_string(port_);
}

bool test_peer::wait_for_exit(double seconds) {
    if (pid_ <= 0) return true;
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    do {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            // A reaped id may be given to another process, so forgetting it keeps the destructor
            // from signalling a stranger.
            pid_ = -1;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < until);
    return false;
}
