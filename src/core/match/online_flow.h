// The small network operations of online play: the "READY" line and the other lines sent,
// the ends of a connection, the lines sent to a room tab, joining and closing a room watch
// connection, the room-list worker, and the nickname online play needs. The game server's
// poll is lines/server_poll.h. The sockets themselves are reached through the connection seam
// (seams.h: core_net). Main-thread data; the room-list worker's functions run on its own thread.
#pragma once

struct periodic_worker;

// 1 while online play is on (the play context's multiplayer mode is 1) and the game-server
// socket is connected.
int game_server_connected();

// Sends "READY\n"; a failed send loses the contact (net_lost_contact).
void send_ready();
// 1 once READY was sent for the next game, until a game starts (forget_ready_sent) or the
// game server is left.
int ready_sent();
void forget_ready_sent();

// Sends one line on the game-server socket: 0, or 1 after "Unable to net_send_buf %s\n" with
// the line on the standard error stream and net_lost_contact.
int send_server_line(const char *line);

// The contact is lost: "Disconnected. Lost contact with server" (kind 4), the game server
// left and the bout list emptied.
void net_lost_contact();

// The game server left and the bout list emptied.
void net_disconnect_reset();

// How often the game server was left so far: a reader of its lines starts afresh when this
// changes.
unsigned server_left_count();

// The game server's address ("host" or "host:port") into buffer (capacity size); "" none.
void net_get_address(char *buffer, int size);

// A line typed on chat tab index: on that tab's room watch connection when the tab is one
// (type 3, tabs 0..3), else on the game-server socket. 0 sent, 1 failed.
int net_send_room(int index, const char *text);

// The room watch connection of the current chat tab (0..3) connects to address with the
// player's nickname and login password; connected, it sends "join %s\n" with the room, and
// the tab takes the room as its caption and becomes a room tab. 0, or 1 when the current tab
// has no room watch connection or the connection failed.
int join_room_slot(const char *address, const char *room);

// Closes the current chat tab's room watch connection (none for a tab above 3).
void close_room_slot();

// The room-list worker (one at a time): the existing one is stopped and freed, then a new
// one is made whose start fetches the room list and whose rounds go on while the fetch
// runs, 1 ms apart. The worker, or null when it could not be made.
periodic_worker *create_room_list_worker();
// Starts the worker's thread when there is a worker and it is not running; fetches are
// allowed again first.
void worker_start();
// Stops and frees the worker (at exit, and before a new one is made): a fetch under way is
// asked to end first. 1 when its thread would not stop in time and runs on (what it fills
// must then be kept), else 0.
int destroy_room_list_worker();

// An empty nickname becomes the default name of fighter 1 ("uke").
void ensure_nickname();
