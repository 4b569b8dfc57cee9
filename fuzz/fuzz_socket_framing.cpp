// Feeds arbitrary bytes as a peer's stream to the client socket through a socket pair, cut
// into pieces at points the input's first byte chooses, and checks that the socket hands over
// exactly the lines and frames that the framer gives for the whole stream byte by byte: no
// piece boundary changes what is read. Every frame handed over is within the line limit; a
// text line ends in its line feed and holds no NUL; a binary frame's block holds the count it
// declares. The stream's end (or a refusal) ends the connection and closes its descriptor.
#include "online/line_framing.h"
#include "online/net_socket.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

struct frame {
    std::string bytes;
    int block_start;
};

// What the framer alone makes of the stream, and whether it refused it.
std::vector<frame> reference_frames(const uint8_t *data, size_t size) {
    std::vector<frame> frames;
    static line_framer framer;
    framer_reset(&framer);
    for (size_t i = 0; i < size; ++i) {
        frame_step step = framer_push(&framer, data[i]);
        if (step == FRAME_MORE) continue;
        if (step != FRAME_DONE) break;
        frames.push_back({std::string(reinterpret_cast<const char *>(framer.bytes),
                                      static_cast<size_t>(framer.length)),
                          framer.binary ? framer.block_start : -1});
        framer_reset(&framer);
    }
    return frames;
}

int32_t read_le32(const std::string &bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes[at + size_t(i)]);
    return static_cast<int32_t>(v);
}

void check_frame(const frame &f) {
    require(!f.bytes.empty() && f.bytes.size() <= NET_LINE_MAX);
    if (f.block_start < 0) {
        require(f.bytes.back() == '\n');
        require(f.bytes.find('\0') == std::string::npos);
        return;
    }
    require(f.bytes.compare(0, 2, "P_") == 0);
    size_t block = static_cast<size_t>(f.block_start);
    require(block >= 3 && f.bytes[block - 1] == '\0');
    int32_t count = read_le32(f.bytes, block);
    require(count >= 1 && count <= framer_max_count(f.block_start));
    size_t end = block + 4 * size_t(count);
    require(f.bytes.size() == end || f.bytes.size() == end + 1);
}

// Reads what waits: frames into out; NET_READ_IDLE or NET_READ_LOST.
int read_waiting(net_socket *s, std::vector<frame> &out) {
    static char buffer[NET_LINE_MAX + 1];
    for (;;) {
        int length = 0, block = -1;
        int result = net_recv_line(s, buffer, sizeof buffer, &length, &block);
        if (result != NET_READ_LINE) return result;
        out.push_back({std::string(buffer, static_cast<size_t>(length)), block});
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 || size > 64 * 1024) return 0;
    uint32_t cuts = data[0] * 2654435761u + 1;
    const uint8_t *stream = data + 1;
    size_t length = size - 1;
    std::vector<frame> expected = reference_frames(stream, length);

    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, pair) != 0) std::abort();
    static net_socket s;
    net_socket_init(&s);
    s.fd = pair[0];
    s.connected = 1;

    std::vector<frame> got;
    int last = NET_READ_IDLE;
    for (size_t at = 0; at < length && last != NET_READ_LOST;) {
        cuts = cuts * 1103515245u + 12345u;
        size_t piece = 1 + (cuts >> 16) % 97;
        if (piece > length - at) piece = length - at;
        ssize_t sent = send(pair[1], stream + at, piece, MSG_NOSIGNAL);
        if (sent > 0) at += static_cast<size_t>(sent);
        last = read_waiting(&s, got);
    }
    close(pair[1]);
    while (last != NET_READ_LOST) last = read_waiting(&s, got);

    require(got.size() == expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        require(got[i].bytes == expected[i].bytes);
        require(got[i].block_start == expected[i].block_start);
        check_frame(got[i]);
    }
    require(s.fd == NET_NO_SOCKET && !net_get_connected(&s));
    return 0;
}
