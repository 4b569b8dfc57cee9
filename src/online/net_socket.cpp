/*
 * Runs a client connection over a non-blocking IPv4 socket and turns its byte stream into whole
 * lines or frames. net_connect splits the address, resolves it and waits for the connection;
 * net_send loops until the socket has taken the bytes. Reading moves bytes from the socket into
 * the inbox, from there one by one into the framer, and copies a finished line to the caller,
 * while surplus bytes wait in the inbox for the next read. Closing goes through close_fd, which
 * resets descriptor, flag, inbox and framer together, so no half-read line reaches the next
 * connection.
 */
#include "online/net_socket.h"

#include "platform/string_util.h"
#include "platform/wait_deadline.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const char *const QUIT_LINE = "QUIT\n";
const char *const MALFORMED = "malformed packet";

constexpr int MAX_PORT = 65535;

// The socket error numbers the game's messages have always shown.
struct socket_error_row {
    int error;
    int number;
};
// Searched from the top until a row with error 0, so the end row must stay last.
constexpr socket_error_row SOCKET_ERRORS[] = {
    {EINTR, 10004},
    {EACCES, 10013},
    {EINVAL, 10022},
    {EMFILE, 10024},
    {EWOULDBLOCK, 10035},
    {EINPROGRESS, 10036},
    {EALREADY, 10037},
    {ENOTSOCK, 10038},
    {EADDRINUSE, 10048},
    {EADDRNOTAVAIL, 10049},
    {ENETDOWN, 10050},
    {ENETUNREACH, 10051},
    {ENETRESET, 10052},
    {ECONNABORTED, 10053},
    {ECONNRESET, 10054},
    {ENOBUFS, 10055},
    {EISCONN, 10056},
    {ENOTCONN, 10057},
    {ETIMEDOUT, 10060},
    {ECONNREFUSED, 10061},
    {EHOSTDOWN, 10064},
    {EHOSTUNREACH, 10065},
    {0, 0},
};

void set_errno_text(net_socket *s, int error) {
    net_set_error(s, std::strerror(error));
}

// May run on a socket that is already closed: the descriptor becomes NET_NO_SOCKET, so a second
// call cannot close a number the system has since given to another file. Bytes received but not
// yet read are dropped; error text, host and port stay.
void close_fd(net_socket *s) {
    if (s->fd != NET_NO_SOCKET) close(s->fd);
    s->fd = NET_NO_SOCKET;
    s->connected = 0;
    s->inbox_start = s->inbox_end = 0;
    framer_reset(&s->framer);
}

// The connection is over: the socket closes and the reader says so.
int lose_connection(net_socket *s, const char *text) {
    // A null text keeps the error already stored, as fill_inbox needs for the system's message.
    if (text) net_set_error(s, text);
    close_fd(s);
    return NET_READ_LOST;
}

// Waits up to timeout_ms for events on the socket, at most until the thread's wait deadline
// (a signal does not start the wait afresh): 1 ready, 0 timed out, -1 with errno.
int wait_for(int fd, short events, int timeout_ms) {
    pollfd p = {fd, events, 0};
    // Taken once, outside the loop, so a wait resumed after EINTR gets only the rest: of 1000 ms
    // interrupted after 400, about 600 remain.
    const long long start = steady_nanoseconds();
    for (;;) {
        int ready = poll(&p, 1, wait_left_ms(start, timeout_ms));
        if (ready >= 0) return ready > 0 ? 1 : 0;
        if (errno != EINTR) return -1;
    }
}

// The first IPv4 address of host: 0, or the resolver's error text in the socket.
int resolve(net_socket *s, sockaddr_in *out) {
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    int error = getaddrinfo(s->host, nullptr, &hints, &found);
    if (error != 0 || !found) {
        net_set_error(s, error == EAI_SYSTEM ? std::strerror(errno) : gai_strerror(error));
        if (found) freeaddrinfo(found);
        return 1;
    }
    std::memcpy(out, found->ai_addr, sizeof *out);
    // getaddrinfo was given no service, so the port is filled in here, in network byte order.
    out->sin_port = htons(static_cast<uint16_t>(s->port));
    freeaddrinfo(found);
    return 0;
}

void set_connect_error(net_socket *s, int error) {
    int number = socket_error_number(error);
    if (number)
        net_set_error(s, format_message("socket wsa error %i", number));
    else
        set_errno_text(s, error);
}

// A non-blocking connect that waits at most the connect time-out: 0, or the errno.
int connect_within_timeout(int fd, const sockaddr_in *address) {
    if (connect(fd, reinterpret_cast<const sockaddr *>(address), sizeof *address) == 0) return 0;
    if (errno != EINPROGRESS) return errno;
    int ready = wait_for(fd, POLLOUT, NET_CONNECT_TIMEOUT_MS);
    if (ready < 0) return errno;
    if (ready == 0) return ETIMEDOUT;
    // The socket turns writable when a connect fails as well as when it succeeds; SO_ERROR tells
    // the two apart, with 0 for success.
    int error = 0;
    socklen_t size = sizeof error;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return errno;
    return error;
}

// One receive into the free end of the inbox: 1 bytes came, 0 none waits, -1 lost.
int fill_inbox(net_socket *s) {
    // net_recv_line comes here once frame_inbox has used up the inbox, so both offsets return to
    // 0. There must be free space at the end: a receive of length 0 returns 0, which would pass
    // for a closed connection.
    if (s->inbox_start > 0) {
        std::memmove(s->inbox, s->inbox + s->inbox_start,
                     static_cast<size_t>(s->inbox_end - s->inbox_start));
        s->inbox_end -= s->inbox_start;
        s->inbox_start = 0;
    }
    for (;;) {
        ssize_t got = recv(s->fd, s->inbox + s->inbox_end,
                           static_cast<size_t>(NET_INBOX_SIZE - s->inbox_end), 0);
        if (got > 0) {
            s->inbox_end += static_cast<int32_t>(got);
            return 1;
        }
        if (got == 0) return lose_connection(s, "connection closed");
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
        // The text is made before the socket closes, since close may change errno.
        set_errno_text(s, errno);
        lose_connection(s, nullptr);
        return -1;
    }
}

// Frames the waiting bytes: FRAME_DONE, FRAME_MORE when they run out first, or a refusal.
frame_step frame_inbox(net_socket *s) {
    while (s->inbox_start < s->inbox_end) {
        frame_step step = framer_push(&s->framer, s->inbox[s->inbox_start++]);
        if (step != FRAME_MORE) return step;
    }
    return FRAME_MORE;
}

// Copies the finished line out and readies the framer for the next. Zeroing the rest terminates a
// line shorter than size: 5 bytes in a buffer of 8 leave three zeros, while 8 or more fill it
// without a terminator and lose the excess.
int hand_over(net_socket *s, char *buffer, int size, int *length, int *block_start) {
    line_framer &f = s->framer;
    int n = f.length < size ? f.length : size; // a line that fills the buffer needs no end
    std::memcpy(buffer, f.bytes, static_cast<size_t>(n));
    std::memset(buffer + n, 0, static_cast<size_t>(size - n));
    if (length) *length = n;
    // A frame cut before its block reports -1, because the offset would point past the copied
    // bytes.
    if (block_start) *block_start = f.binary && f.block_start <= n ? f.block_start : -1;
    framer_reset(&f);
    return NET_READ_LINE;
}

} // namespace

int socket_error_number(int error) {
    for (const socket_error_row *row = SOCKET_ERRORS; row->error; ++row)
        if (row->error == error) return row->number;
    return 0;
}

// "lobby:8080" gives a host of 5 characters and port 8080. On a bad port, host and port have
// already been overwritten, so they count only when 0 is returned.
int split_net_address(const char *address, char *host, int32_t *port, char *error) {
    const char *colon = std::strchr(address, ':');
    size_t host_length = colon ? static_cast<size_t>(colon - address) : std::strlen(address);
    if (host_length >= NET_HOST_SIZE) {
        n_strncpyz(error, "host name too long", NET_ERROR_SIZE);
        return 1;
    }
    std::memcpy(host, address, host_length);
    host[host_length] = 0;
    *port = NET_DEFAULT_PORT;
    if (!colon) return 0;
    char *end = nullptr;
    // strtol reports overflow through errno, which must be cleared first; the test of *end refuses
    // trailing characters, as in "80x".
    errno = 0;
    long value = std::strtol(colon + 1, &end, 10);
    if (!colon[1] || *end || errno || value < 1 || value > MAX_PORT) {
        n_strncpyz(error, format_message("invalid port in %s", address), NET_ERROR_SIZE);
        return 1;
    }
    *port = static_cast<int32_t>(value);
    return 0;
}

// Has to run before the other calls: a zeroed fd would mean descriptor 0, a valid file, so it is
// set to NET_NO_SOCKET explicitly.
void net_socket_init(net_socket *socket) {
    std::memset(socket, 0, sizeof *socket);
    socket->fd = NET_NO_SOCKET;
    socket->port = NET_DEFAULT_PORT;
    framer_reset(&socket->framer);
}

void net_socket_destroy(net_socket *socket) {
    net_close(socket);
}

int net_connect(net_socket *s, const char *address) {
    s->error[0] = 0;
    if (s->connected) net_disconnect(s);
    close_fd(s);
    if (!address) address = "";
    char host[NET_HOST_SIZE];
    int32_t port = NET_DEFAULT_PORT;
    if (split_net_address(address, host, &port, s->error) != 0) return -1;
    // Stored once the address has split well, so net_socket_address shows this target even when
    // resolving or connecting then fails.
    n_strncpyz(s->host, host, sizeof s->host);
    s->port = port;

    sockaddr_in target = {};
    if (resolve(s, &target) != 0) return -1;
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        set_errno_text(s, errno);
        return -1;
    }
    int error = connect_within_timeout(fd, &target);
    if (error != 0) {
        close(fd);
        set_connect_error(s, error);
        return -1;
    }
    // Until here the descriptor is local and each failure has to close it; the object only gets an
    // established connection.
    s->fd = fd;
    s->connected = 1;
    return 0;
}

// A send may take only part: of 5000 bytes with 3000 taken, 2000 go into the next round. The time
// limit holds for each wait, not the whole call. After -1 some bytes may already have gone out,
// and the socket stays open.
int net_send(net_socket *s, const void *bytes, size_t length) {
    s->error[0] = 0;
    if (s->fd == NET_NO_SOCKET) {
        net_set_error(s, "not connected");
        return -1;
    }
    const char *at = static_cast<const char *>(bytes);
    while (length > 0) {
        int ready = wait_for(s->fd, POLLOUT, NET_SEND_WAIT_MS);
        if (ready <= 0) {
            set_errno_text(s, ready == 0 ? ETIMEDOUT : errno);
            return -1;
        }
        // MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE instead of raising SIGPIPE,
        // which by default ends the process.
        ssize_t sent = send(s->fd, at, length, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            set_errno_text(s, errno);
            return -1;
        }
        at += sent;
        length -= static_cast<size_t>(sent);
    }
    return 0;
}

int net_send_buf(net_socket *socket, const char *text) {
    return net_send(socket, text, std::strlen(text));
}

int net_can_read(net_socket *s) {
    // Bytes already in the inbox no longer make poll report the socket, so they are checked first.
    // A result of 1 does not promise a whole line: it may be a fragment or the peer closing, which
    // the next net_recv_line finds out.
    if (s->inbox_start < s->inbox_end) return 1;
    if (s->fd == NET_NO_SOCKET) return -1;
    int ready = wait_for(s->fd, POLLIN, 0);
    if (ready < 0) set_errno_text(s, errno);
    return ready;
}

int net_recv_line(net_socket *s, char *buffer, int size, int *length, int *block_start) {
    s->error[0] = 0;
    if (s->fd == NET_NO_SOCKET) {
        s->connected = 0;
        net_set_error(s, "not connected");
        return NET_READ_LOST;
    }
    if (!buffer || size < 1) return NET_READ_IDLE;
    for (;;) {
        // Framing comes before receiving, so lines that arrived together are handed out one per
        // call without touching the socket. A fragment stays in the framer over NET_READ_IDLE, and
        // the next call continues it.
        frame_step step = frame_inbox(s);
        if (step == FRAME_DONE) return hand_over(s, buffer, size, length, block_start);
        if (step == FRAME_MALFORMED) return lose_connection(s, MALFORMED);
        if (step == FRAME_CLOSED) return lose_connection(s, "connection closed");
        int got = fill_inbox(s);
        if (got < 0) return NET_READ_LOST;
        if (got == 0) return NET_READ_IDLE;
    }
}

int net_get_connected(const net_socket *socket) {
    return socket->connected;
}

const char *net_last_error(const net_socket *socket) {
    return socket->error;
}

void net_set_error(net_socket *socket, const char *text) {
    n_strncpyz(socket->error, text ? text : "", sizeof socket->error);
}

int net_socket_address(const net_socket *socket, const char *default_host, char *buffer, int size) {
    bool named = socket && socket->host[0];
    std::snprintf(buffer, static_cast<size_t>(size), "%s:%i", named ? socket->host : default_host,
                  named ? socket->port : NET_DEFAULT_PORT);
    return 0;
}

int net_close(net_socket *s) {
    // Noted before close_fd clears what it is made from. Whether QUIT could be sent does not
    // matter; the socket closes either way.
    bool open = s->fd != NET_NO_SOCKET && s->connected;
    if (open) net_send_buf(s, QUIT_LINE);
    close_fd(s);
    return open ? 0 : 1;
}

void net_disconnect(net_socket *socket) {
    if (socket) net_close(socket);
}
