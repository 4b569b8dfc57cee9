// What tests that talk to the game-server peer share: reading its lines as the game does
// every frame.
#pragma once

#include "online/game_server.h"
#include "online/net_socket.h"

#include <cstring>
#include <unistd.h>

// Reads the server's lines until one starts with keyword (at most 5 s). Lines left unread
// when the client closes make its close reset the connection, and the peer then loses the
// lines it has not read yet.
inline bool read_server_lines_until(const char *keyword) {
    char line[NET_LINE_MAX + 1];
    int length = 0, block_start = 0;
    for (int tries = 0; tries < 500; ++tries) {
        int result = server_recv_line(line, sizeof line, &length, &block_start);
        if (result == NET_READ_LOST) return false;
        if (result == NET_READ_LINE && std::strncmp(line, keyword, std::strlen(keyword)) == 0)
            return true;
        if (result == NET_READ_IDLE) usleep(10000);
    }
    return false;
}
