#include "core/lines/server_poll.h"

#include "core/lines/match_lines.h"
#include "core/match/online_flow.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"

namespace {

enum {
    PING_INTERVAL_MS = 20000, // the keep-alive's period
    SERVER_POLL_PASSES = 3,   // the game server is read on every third poll
    SERVER_READS_PER_POLL = 2,
    SERVER_LINE_SIZE = 4097, // a line or binary frame as the socket delivers it
};

// The game server's stream: it ties a binary block to its line and holds a match
// description until its "NEWGAME" line. Started on the first line of a connection.
match_line_state server_lines;
bool server_lines_open = false;
unsigned server_lines_connection = 0; // server_left_count() when the stream started
unsigned poll_passes = 0;

// The stream for the current connection: one of a connection since left is ended first.
match_line_state *current_server_lines() {
    if (server_lines_connection != server_left_count()) end_server_lines();
    if (!server_lines_open) {
        init_match_line_state(&server_lines);
        server_lines_open = true;
        server_lines_connection = server_left_count();
    }
    return &server_lines;
}

void read_server_line() {
    char buffer[SERVER_LINE_SIZE];
    int length = 0;
    int block_start = -1;
    if (core_net.recv_line(buffer, SERVER_LINE_SIZE - 1, &length, &block_start) != 0) return;
    if (length < 0 || length > SERVER_LINE_SIZE - 1) return;
    buffer[length] = 0;
    match_line_state *lines = current_server_lines();
    parse_cmd(COLUMN_SERVER, buffer, lines);
    if (block_start >= 0 && block_start <= length)
        parse_cmd_block(COLUMN_SERVER,
                        reinterpret_cast<const unsigned char *>(buffer) + block_start,
                        length - block_start, lines);
}

} // namespace

void end_server_lines() {
    if (!server_lines_open) return;
    end_match_line_state(&server_lines);
    server_lines_open = false;
}

void net_poll() {
    if (poll_passes++ % SERVER_POLL_PASSES == 0)
        for (int i = 0; i < SERVER_READS_PER_POLL; ++i) read_server_line();
    play_context *play = get_play_context();
    if (play->ping_deadline < play->current_time) {
        // A connection the reads just found lost has been reported already.
        if (core_net.server_connected() && core_net.send_line("PING\n") != 0) net_lost_contact();
        play->ping_deadline = play->current_time + PING_INTERVAL_MS;
    }
}
