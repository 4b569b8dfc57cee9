// The client side of one TCP conversation (the game server, a room watch connection, the
// room-list fetch): it connects to "host:port" (port 20184 when the address names none),
// sends whole lines, and hands over one text line or binary frame (line_framing.h) per read.
//
// Reads never wait: the socket is non-blocking, what arrives is kept in the connection's own
// buffer between reads, and a read that finds no whole line or frame returns at once with
// the caller's buffer untouched. A send waits at most one second for the socket to take each
// part. A connect waits at most NET_CONNECT_TIMEOUT_MS. Neither waits past the thread's wait
// deadline (platform/wait_deadline.h), when it has one.
//
// A connect that fails keeps its error text, counts as not connected and leaves no socket
// open; a connection the peer closes or breaks, or whose framing is refused, is closed at
// once (connected cleared, no socket). Connect errors are reported with the socket error
// numbers players know from the game's messages: "socket wsa error 10061" for a refused
// connect, 10060 for a time-out, 10051 for an unreachable network. Every call runs on the
// thread that owns the object.
#pragma once

#include "online/line_framing.h"

#include <cstddef>
#include <cstdint>

enum {
    NET_DEFAULT_PORT = 20184,
    NET_ERROR_SIZE = 512,
    NET_HOST_SIZE = 256, // at most 255 significant characters
    NET_SEND_WAIT_MS = 1000,
    NET_CONNECT_TIMEOUT_MS = 5000,
    NET_INBOX_SIZE = 8192, // bytes read from the socket and not framed yet
    NET_NO_SOCKET = -1,
};

// What net_recv_line gives.
enum net_read_result {
    NET_READ_LINE = 0,  // one line or frame was read
    NET_READ_IDLE = 1,  // no whole line or frame waits
    NET_READ_LOST = -1, // the connection is closed or broken
};

struct net_socket {
    int fd; // NET_NO_SOCKET when none is open
    char error[NET_ERROR_SIZE];
    int32_t connected;
    char host[NET_HOST_SIZE]; // empty until a connect names one
    int32_t port;
    unsigned char inbox[NET_INBOX_SIZE];
    int32_t inbox_start, inbox_end; // the bytes received and not yet framed
    line_framer framer;             // the line or frame being read
};

// No socket, not connected, empty host and error, port 20184.
void net_socket_init(net_socket *socket);
// net_close.
void net_socket_destroy(net_socket *socket);

// Connects to address ("host" or "host:port"): 0, or -1 with the error text kept. A socket
// already connected is closed first ("QUIT\n"). "invalid port in %s" for an address that
// ends in a colon or whose port is not a number within 1..65535; "host name too long" for a
// host of more than 255 characters; the resolver's text when the host does not resolve.
int net_connect(net_socket *socket, const char *address);

// Sends length bytes: 0, or -1 with the error text (a wait of a second that finds the socket
// not ready, a send error, no socket open). The connected flag stays as it is.
int net_send(net_socket *socket, const void *bytes, size_t length);
// net_send of the 0-terminated text.
int net_send_buf(net_socket *socket, const char *text);

// 1 when received bytes wait to be framed or the socket has data, 0 when not, -1 when no
// socket is open or the poll failed.
int net_can_read(net_socket *socket);

// One line or frame into buffer (capacity size; NET_LINE_MAX holds the longest, one more
// byte also its terminator): NET_READ_LINE with its length (cut to size) and, for a binary
// frame, the offset of its block (-1 for a text line); the bytes after it in buffer are zero
// up to size. NET_READ_IDLE when
// none is whole yet: buffer untouched. NET_READ_LOST when the peer closed or broke the
// connection, or the framing refused the stream ("malformed packet"): the socket is closed.
int net_recv_line(net_socket *socket, char *buffer, int size, int *length, int *block_start);

int net_get_connected(const net_socket *socket);
const char *net_last_error(const net_socket *socket);
void net_set_error(net_socket *socket, const char *text); // at most 511 characters

// "%s:%i" of the host and port into buffer (capacity size); while no host was ever named,
// default_host and port 20184. 0.
int net_socket_address(const net_socket *socket, const char *default_host, char *buffer, int size);

// With a socket open and connected: "QUIT\n", the socket closed, 0. Otherwise the socket (if
// any) is closed without a word and 1. Not connected afterwards either way.
int net_close(net_socket *socket);
// net_close of a socket that may be absent.
void net_disconnect(net_socket *socket);

// The socket error number that messages show for an errno (10061 for ECONNREFUSED and so
// on), or 0 when none fits.
int socket_error_number(int error);

// Splits address into host (capacity NET_HOST_SIZE) and port: 0, or 1 with the error text
// for the address ("invalid port in %s", "host name too long") in error (NET_ERROR_SIZE).
int split_net_address(const char *address, char *host, int32_t *port, char *error);
