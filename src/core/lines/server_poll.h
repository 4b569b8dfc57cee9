// The game server's poll: its lines and binary frames go to the match-line interpreter's
// server column, and a keep-alive goes out while the connection is quiet. Main thread only.
#pragma once

// Once per pass while online and connected: on every third pass, twice, a line (or binary
// frame) of the game server goes to the interpreter's server column, the frame's block to
// parse_cmd_block; then, past the ping deadline, "PING\n" while the connection is still open
// (a failed send loses the contact; a connection the reads found lost was reported by them)
// and the deadline becomes the current time + 20 seconds. A connection left since the last
// line read starts a new line stream.
void net_poll();

// Ends the game server's line stream if one is open, freeing a match description still
// waiting for its "NEWGAME" line; the next line read starts a new stream. For the program's
// teardown.
void end_server_lines();
