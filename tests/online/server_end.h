// The game server's end of the game-server socket in this process: a TCP listener on
// 127.0.0.1 that the game-server socket (made when there is none) connects to, and the lines
// that reach it there, on the first connection and on every later one the game opens to it
// (a lobby's, a reconnect). Main thread only.
#pragma once

#include <string>
#include <vector>

class server_end {
  public:
    server_end();  // listening, the game-server socket connected to it
    ~server_end(); // the socket closed, and freed when this made it
    server_end(const server_end &) = delete;
    server_end &operator=(const server_end &) = delete;

    std::string address() const; // "127.0.0.1:<port>"

    // Every line that arrived since the last take, each with its line feed, in the order
    // the connections were made: the open connection's up to what it sent so far, and the
    // closed ones' to their end. Waits for them only as long as a freeze would take.
    std::vector<std::string> take_lines();

  private:
    struct connection {
        int fd;
        std::string received;
        bool ended;
    };
    bool done(bool marked) const;
    // Waits for the listener or a connection and reads: false when nothing came in time.
    bool wait_and_read();

    int listener_ = -1;
    int port_ = 0;
    bool made_socket_ = false;
    std::vector<connection> connections_;
};
