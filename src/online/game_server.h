// The one connection to a game server: opening it (directly, or through the lobby with a
// room name), announcing the player on it, and the lines the client sends.
//
// A connect announces, in this order: "NICK" with the online name cleaned of the characters
// a nickname may not hold ("Unnamed" when nothing is left; the cleaned name becomes the
// online name), "mlogin" with the user name and the login credential (the MD5 hex digest of
// the password, never the password itself), the lines of "data/stats.dat" (deleted once all
// are sent, kept when a send fails) and "TUTORIAL". The credential goes only to the game's
// own servers (service_addresses.h); to any other host nothing of the login is sent.
//
// A "FORWARD" from a server is followed only to one of the game's servers and at most
// FORWARD_CHAIN_LIMIT times in a row (a turn played on the connection the forward comes from
// ends the row, and so does a connect the player makes; a match merely started does not); a
// refused forward prints why and leaves the client where it is. Every send that fails runs the
// common path once ("Disconnected. Lost contact with server", the server left, the queue emptied);
// while no connection is open the senders send nothing. Main thread only.
#pragma once

struct net_socket;

enum { ONLINE_NAME_SIZE = 32 };

// The game server's socket for the run (game_main makes it at start-up), and its end.
net_socket *create_server_socket();
void destroy_server_socket(net_socket *socket);
net_socket *get_server_socket(); // null while none is made

// The socket operations the core reaches through its network seam. A read that finds the
// connection closed or broken runs the common lost-contact path once.
int server_socket_connected();
int server_send_line(const char *text); // 0, or -1 (no socket, or the send failed)
int server_recv_line(char *buffer, int size, int *length, int *block_start);
int server_socket_close(); // net_close: 0, or 1 when it was not open and connected
void server_socket_disconnect();

// Connects to the game server at address and announces the player: 0 connected (a refused
// forward also gives 0: the client stays where it was), 1 failed ("Failed to connect to %s
// %s" with the address and the socket's error, kind INGAME). forwarded 1: the address came
// from a "FORWARD" line.
int connect_server(const char *address, int forwarded);

// Connects to the lobby at address and asks for room ("join %s"): 0, or 1 after "Failed to
// connect to lobby %s %s". The lobby answers with received lines (a "FORWARD").
int connect_lobby(const char *address, const char *room);

// 1 while online play is on and the game-server socket is connected.
int is_multiplayer_connected();

// The game server's address into buffer (capacity size): "host:port" of the socket once a
// connect named a host, else the game server's address setting.
void get_server_address(char *buffer, int size);

// The announcement's lines. net_send_nick cleans the name and makes it the online name.
void net_send_nick(const char *name);
void net_send_mlogin(const char *user, const char *secret); // only while connected
// The lines of "data/stats.dat", then "TUTORIAL 0;%s %i\n" (online name, "beginner").
void net_send_stats();
void net_send_join(const char *room); // only while connected

// The lines the player's commands send (the console and the GUI): a command, the line's
// format and whether it takes the text.
enum server_command {
    SERVER_ENTER,       // "ENTER\n": a place in the fighter queue
    SERVER_SPEC,        // "SPEC\n": spectate
    SERVER_SPECALL,     // operators: every player to the spectators
    SERVER_NUDGEUP,     // operators, with a player's name: move him in the queue
    SERVER_NUDGEDOWN,   //
    SERVER_NUDGE,       //
    SERVER_FSPEC,       // operators, with a name: force to spectate, into the queue, out
    SERVER_FENTER,      //
    SERVER_FKNOCK,      //
    SERVER_MUTE,        // operators, with a name
    SERVER_UNMUTE,      //
    SERVER_KICK,        //
    SERVER_LOCKDOWN,    // operators
    SERVER_RESET,       //
    SERVER_KNOCKOUT,    //
    SERVER_SCRAMBLE,    //
    SERVER_CENTERPRINT, // operators, with a text for every client's centre
    SERVER_RPG,         // the rpg command's arguments
    SERVER_SAY,         // a chat line
    SERVER_EMOTE,       // the console's commands, with their arguments
    SERVER_PASS,        //
    SERVER_OP,          //
    SERVER_DEOP,        //
    SERVER_SET_MOD,     //
    SERVER_RAW,         // a slash command the console does not know, without its slash
    SERVER_COMMAND_COUNT,
};

// Sends the command's line, text filling its "%s" (commands without one ignore it): 0, or 1
// after the common failure path.
int send_server_command(server_command command, const char *text);
// "whisper %s %s\n" (at most 511 characters); the name (31 characters) becomes the whisper
// partner. 0, or 1 after the failure path.
int send_whisper(const char *name, const char *text);

// The last name whispered to ("" none), setting it (null counts as empty; at most 31
// characters) and forgetting it (each connect_server does).
const char *get_whisper_partner();
void set_whisper_partner(const char *name);
void clear_whisper_partner();
