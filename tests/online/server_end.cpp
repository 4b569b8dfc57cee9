/*
 * Collects what the game-server socket sends by accepting its connections on a loopback listener
 * and buffering the bytes of each one separately. A take sends a mark through the client socket,
 * then alternates between testing for completion and one round of polling, accepting and reading.
 * TCP keeps order within a connection, so once the mark is there, everything sent before it on
 * that connection is too. Whole lines are then cut from the buffers, and ended connections are
 * dropped.
 */
#include "server_end.h"

#include "online/game_server.h"
#include "online/net_socket.h"

#include "test_env.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// What the game-server socket sends to mark the end of a take: no line of the game's own.
const std::string MARK = "\x01 taken\n";
// Long enough that only a freeze runs past it.
constexpr int FREEZE_MS = 10000;

} // namespace

server_end::server_end() {
    listener_ = listen_on_loopback(&port_);
    // Must be read before the creation below, since the destructor frees the socket only if none
    // existed here.
    made_socket_ = get_server_socket() == nullptr;
    if (net_socket *client = create_server_socket()) net_connect(client, this->address().c_str());
}

server_end::~server_end() {
    if (net_socket *client = get_server_socket()) {
        net_disconnect(client);
        if (made_socket_) destroy_server_socket(client);
    }
    for (const connection &c : connections_)
        if (!c.ended) close(c.fd);
    close(listener_);
}

std::string server_end::address() const {
    return "127.0.0.1:" + std::to_string(port_);
}

std::vector<std::string> server_end::take_lines() {
    net_socket *client = get_server_socket();
    const bool marked =
        client && net_get_connected(client) && net_send_buf(client, MARK.c_str()) == 0;
    for (bool waited = true; waited && !done(marked);) waited = wait_and_read();
    std::vector<std::string> lines;
    for (connection &c : connections_) {
        size_t start = 0;
        for (size_t end; (end = c.received.find('\n', start)) != std::string::npos;
             start = end + 1) {
            std::string line = c.received.substr(start, end + 1 - start);
            if (line != MARK) lines.push_back(line);
        }
        // An unfinished line stays for the next take: "a\nb" yields "a\n" and keeps "b".
        c.received.erase(0, start);
    }
    std::erase_if(connections_, [](const connection &c) { return c.ended; });
    return lines;
}

// Marked: the last connection holds the mark and every earlier one has ended. Unmarked (no
// connection open): every connection made has ended.
bool server_end::done(bool marked) const {
    for (size_t i = 0; i < connections_.size(); ++i) {
        const connection &c = connections_[i];
        const bool last = i + 1 == connections_.size();
        if (marked && last) return c.received.find(MARK) != std::string::npos;
        if (!c.ended) return false;
    }
    // Marked with no connection accepted yet: the mark's connection still waits at the listener.
    if (marked) return false;
    // A zero timeout only peeks: a connection not yet accepted may still hold lines.
    pollfd pending = {listener_, POLLIN, 0};
    return poll(&pending, 1, 0) <= 0;
}

bool server_end::wait_and_read() {
    std::vector<pollfd> watched = {{listener_, POLLIN, 0}};
    // poll skips a descriptor of -1, so ended connections keep their place and watched[i] matches
    // connections_[i - 1].
    for (const connection &c : connections_) watched.push_back({c.ended ? -1 : c.fd, POLLIN, 0});
    if (poll(watched.data(), watched.size(), FREEZE_MS) <= 0) return false;
    for (size_t i = 1; i < watched.size(); ++i) {
        if (!(watched[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        connection &c = connections_[i - 1];
        char buffer[4096];
        const ssize_t got = recv(c.fd, buffer, sizeof buffer, 0);
        if (got > 0) {
            c.received.append(buffer, static_cast<size_t>(got));
        } else {
            close(c.fd);
            c.ended = true;
        }
    }
    // A connection accepted here is first read in the next round.
    if (watched[0].revents & POLLIN) {
        const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) connections_.push_back({fd, "", false});
    }
    return true;
}
