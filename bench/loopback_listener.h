// A listening TCP socket of a benchmark's own on 127.0.0.1 with an ephemeral port: the peer
// its client connects to.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>

// The listening socket (backlog connections may wait), its "127.0.0.1:<port>" in address;
// -1 when none could be made.
inline int loopback_listener(int backlog, std::string *address) {
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at = {};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr *>(&at), sizeof at) != 0 ||
        listen(listener, backlog) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr *>(&at), &size) != 0)
        return -1;
    *address = "127.0.0.1:" + std::to_string(ntohs(at.sin_port));
    return listener;
}
