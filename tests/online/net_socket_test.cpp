// The client socket against peers of our own: scripted byte streams cut into lines and
// frames, the forms of an address, connects that fail, and the ends of a connection.
#include "online/net_socket.h"

#include "test_env.h"
#include "test_peer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <dirent.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// Two lower-case digits per byte, so a line feed gives "0a". The loop reads unsigned char because
// a plain char may be signed, and a byte above 0x7f would then index digits with a negative
// number.
std::string hex(const std::string &bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Puts the lowest byte first whatever the host's own order. The cast to unsigned keeps the bits of
// a negative value: -2 becomes 0xfffffffe and is sent as fe ff ff ff.
std::string le32(int32_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    std::string out;
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
    return out;
}

// A "P_POS 0;" frame text with its NUL: the block starts at byte 9.
const std::string FRAME_TEXT("P_POS 0;\0", 9);

// Hex lets NULs, line feeds and other raw bytes pass through the JSON script unchanged: "hi\n"
// becomes {"hex": "68690a"}.
std::string send_step(const std::string &bytes) {
    return "{\"hex\": \"" + hex(bytes) + "\"}";
}

// One read the stream should give: a line or frame, or the end of the connection.
struct expected_read {
    int result;
    std::string bytes; // NET_READ_LINE: the line or frame
    int block_start;   // NET_READ_LINE: -1 for a text line
    std::string error; // NET_READ_LOST: the error text
};

struct framing_case {
    const char *name;
    std::vector<std::string> steps; // the stream peer's steps (JSON objects)
    std::vector<expected_read> reads;
};

expected_read line(const std::string &bytes, int block_start = -1) {
    return {NET_READ_LINE, bytes, block_start, ""};
}
expected_read lost(const std::string &error) {
    return {NET_READ_LOST, "", -1, error};
}

struct read_seen {
    int result;
    std::string bytes;
    int block_start;
    std::string error;
};

// Connects to a stream peer playing steps and reads until the expected number of results
// (idle reads not counted) or the connection's end; idle_reads counts the idle ones.
std::vector<read_seen> read_stream(const std::vector<std::string> &steps, size_t wanted,
                                   int *idle_reads = nullptr) {
    std::string script = "[";
    for (size_t i = 0; i < steps.size(); ++i) script += (i ? ", " : "") + steps[i];
    write_file("script.json", script + "]");
    test_peer peer("stream_peer.py", {"--script", "script.json", "--once"});
    // EXPECT rather than ASSERT: a fatal assertion returns without a value, which does not compile
    // in a function that returns a vector.
    EXPECT_NE(peer.port(), 0);
    net_socket s;
    net_socket_init(&s);
    EXPECT_EQ(net_connect(&s, peer.address().c_str()), 0) << net_last_error(&s);
    std::vector<read_seen> seen;
    int idle = 0;
    run_until(
        10.0,
        [&] {
            char buffer[NET_LINE_MAX + 1];
            int length = -7, block = -7;
            int result = net_recv_line(&s, buffer, sizeof buffer, &length, &block);
            if (result == NET_READ_IDLE) {
                ++idle;
                return;
            }
            read_seen r = {result, "", block, net_last_error(&s)};
            // The length is used for a line only; after a lost connection it could still be -7,
            // which as a size_t would be huge.
            if (result == NET_READ_LINE) r.bytes.assign(buffer, static_cast<size_t>(length));
            seen.push_back(r);
        },
        [&] { return seen.size() >= wanted || (!seen.empty() && seen.back().result < 0); });
    if (idle_reads) *idle_reads = idle;
    if (!seen.empty() && seen.back().result == NET_READ_LOST) {
        // Checked before net_close below, so it is the failed read itself that must have given up
        // the descriptor.
        EXPECT_EQ(s.fd, NET_NO_SOCKET) << "a lost connection keeps no descriptor";
        EXPECT_EQ(net_get_connected(&s), 0);
    }
    net_close(&s);
    return seen;
}

const std::string LONGEST_LINE = std::string(NET_LINE_MAX - 1, 'A') + "\n";
const std::string TOO_LONG_LINE = std::string(NET_LINE_MAX, 'A') + "\n";
// The count covers its own four bytes as one of its values: 3 means the count and two more
// numbers. That makes 9 bytes of text, 12 of block and the line feed, 22 in all.
const std::string COUNT_3_FRAME = FRAME_TEXT + le32(3) + le32(1000000) + le32(-2) + "\n";
// A block whose last byte is a line feed ends the frame there.
const std::string FEED_ENDED_FRAME = FRAME_TEXT + le32(2) + le32(0x0a0a0a0a);
// What the limit leaves after 9 bytes of text and 1 line feed, in whole 4-byte values. With a
// limit of 4096 that is 4086 / 4 = 1021, a frame of 9 + 4084 + 1 = 4094 bytes.
const int32_t LARGEST_COUNT = (NET_LINE_MAX - 9 - 1) / 4;
const std::string LARGEST_FRAME =
    FRAME_TEXT + le32(LARGEST_COUNT) + std::string(4 * (LARGEST_COUNT - 1), '\x01') + "\n";

// The row with a count past the limit sends just 64 bytes after that count, so the refusal has to
// come from the count and not from the size received. The NUL row gives its length, 10, because a
// string made from the bare literal would stop at the NUL. In the last row the half frame must
// give no line of its own.
const framing_case FRAMING_CASES[] = {
    {"TwoLinesInOneSend",
     {send_step("SAY 0;hi\nREADY 1;\n")},
     {line("SAY 0;hi\n"), line("READY 1;\n")}},
    {"OneByteAtATime",
     {"{\"drip\": \"" + hex("READY 1;\nSAY 0;x\n") + "\", \"gap\": 0.002}"},
     {line("READY 1;\n"), line("SAY 0;x\n")}},
    {"TheLongestLineIsAccepted", {send_step(LONGEST_LINE)}, {line(LONGEST_LINE)}},
    {"A4097thByteIsMalformed", {send_step(TOO_LONG_LINE)}, {lost("malformed packet")}},
    {"AFrameOfCount3",
     {send_step(COUNT_3_FRAME + "READY 0;\n")},
     {line(COUNT_3_FRAME, 9), line("READY 0;\n")}},
    {"ABlockEndingInALineFeedEndsTheFrame",
     {send_step(FEED_ENDED_FRAME + "READY 0;\n")},
     {line(FEED_ENDED_FRAME, 9), line("READY 0;\n")}},
    {"TheLargestCountFits", {send_step(LARGEST_FRAME)}, {line(LARGEST_FRAME, 9)}},
    {"ACountOf0IsMalformed", {send_step(FRAME_TEXT + le32(0) + "\n")}, {lost("malformed packet")}},
    {"ANegativeCountIsMalformed",
     {send_step(FRAME_TEXT + le32(-5) + "\n")},
     {lost("malformed packet")}},
    {"ACountPastTheLimitIsMalformed",
     {send_step(FRAME_TEXT + le32(LARGEST_COUNT + 1) + std::string(64, 'x'))},
     {lost("malformed packet")}},
    {"ANulInATextLineClosesTheConnection",
     {send_step(std::string("SAY 0;a\0b\n", 10))},
     {lost("connection closed")}},
    {"APeerClosingMidFrame",
     {send_step("SAY 0;first\n" + FRAME_TEXT + le32(3) + "ab"), "{\"close\": true}"},
     {line("SAY 0;first\n"), lost("connection closed")}},
};

// GoogleTest finds this through the argument's namespace and prints the case's name in its output
// instead of the raw bytes of the struct.
void PrintTo(const framing_case &c, std::ostream *out) {
    *out << c.name;
}

class Framing : public testing::TestWithParam<framing_case> {};

TEST_P(Framing, TheStreamGivesItsLinesAndFrames) {
    const framing_case &c = GetParam();
    std::vector<read_seen> seen = read_stream(c.steps, c.reads.size());
    ASSERT_EQ(seen.size(), c.reads.size());
    for (size_t i = 0; i < c.reads.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].result, c.reads[i].result);
        if (c.reads[i].result == NET_READ_LINE) {
            EXPECT_EQ(seen[i].bytes, c.reads[i].bytes);
            EXPECT_EQ(seen[i].block_start, c.reads[i].block_start);
        } else {
            EXPECT_EQ(seen[i].error, c.reads[i].error);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, Framing, testing::ValuesIn(FRAMING_CASES),
                         [](const testing::TestParamInfo<framing_case> &info) {
                             return std::string(info.param.name);
                         });

TEST(NetSocket, APeerThatStallsMidLineLeavesEveryReadFree) {
    int idle = 0;
    // The line comes in two halves with a pause between. One result is wanted, so each read during
    // the pause must be idle and the first result must be the joined line.
    std::vector<read_seen> seen =
        read_stream({send_step("SAY 0;hel"), "{\"sleep\": 0.3}", send_step("lo\n")}, 1, &idle);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].bytes, "SAY 0;hello\n");
    // The game went on drawing: reads came back while the line was still incomplete.
    EXPECT_GT(idle, 20);
}

TEST(NetSocket, AnIdleReadLeavesTheBufferUntouched) {
    write_file("script.json", "[{\"sleep\": 0.5}]");
    test_peer peer("stream_peer.py", {"--script", "script.json", "--once"});
    net_socket s;
    net_socket_init(&s);
    ASSERT_EQ(net_connect(&s, peer.address().c_str()), 0) << net_last_error(&s);
    char buffer[NET_LINE_MAX + 1];
    std::memset(buffer, '#', sizeof buffer);
    int length = 5, block = 5;
    EXPECT_EQ(net_recv_line(&s, buffer, sizeof buffer, &length, &block), NET_READ_IDLE);
    EXPECT_EQ(std::string(buffer, 8), "########");
    EXPECT_EQ(length, 5);
    EXPECT_EQ(net_can_read(&s), 0);
    net_close(&s);
}

TEST(NetSocket, ABufferOfTheLineLimitTakesTheLongestLineWhole) {
    write_file("script.json", "[" + send_step(LONGEST_LINE) + "]");
    test_peer peer("stream_peer.py", {"--script", "script.json", "--once"});
    net_socket s;
    net_socket_init(&s);
    ASSERT_EQ(net_connect(&s, peer.address().c_str()), 0) << net_last_error(&s);
    // Exactly the line's size, with no byte to spare for a terminating NUL, unlike the buffers of
    // NET_LINE_MAX + 1 elsewhere. The string carries its own length, so the comparison below needs
    // no NUL from the read.
    std::string buffer(NET_LINE_MAX, '#');
    int length = 0, block = 0;
    ASSERT_TRUE(run_until(
        5.0, [] {},
        [&] {
            return net_recv_line(&s, buffer.data(), NET_LINE_MAX, &length, &block) == NET_READ_LINE;
        }));
    EXPECT_EQ(length, NET_LINE_MAX);
    EXPECT_EQ(buffer, LONGEST_LINE);
    net_close(&s);
}

struct address_case {
    const char *address;
    const char *error; // "" when the address itself is fine
};

TEST(NetSocket, AnAddressNeedsAPortAfterItsColon) {
    const std::string long_host(NET_HOST_SIZE, 'h');
    // The ports refused are a missing one, letters, 0, 70000 (past the 16-bit limit of 65535) and
    // digits followed by a letter; the error repeats the whole address. The last row keeps a
    // pointer into long_host, which must outlive the table.
    const address_case cases[] = {
        {"h:", "invalid port in h:"},       {"h:abc", "invalid port in h:abc"},
        {"h:0", "invalid port in h:0"},     {"h:70000", "invalid port in h:70000"},
        {"h:12x", "invalid port in h:12x"}, {long_host.c_str(), "host name too long"},
    };
    for (const address_case &c : cases) {
        SCOPED_TRACE(c.address);
        net_socket s;
        net_socket_init(&s);
        EXPECT_EQ(net_connect(&s, c.address), -1);
        EXPECT_STREQ(net_last_error(&s), c.error);
        EXPECT_EQ(net_get_connected(&s), 0);
        EXPECT_EQ(s.fd, NET_NO_SOCKET);
    }
}

TEST(NetSocket, AnAddressWithoutAColonTakesTheDefaultPort) {
    net_socket s;
    net_socket_init(&s);
    char address[64];
    net_socket_address(&s, "server.example", address, sizeof address);
    EXPECT_STREQ(address, "server.example:20184") << "no host named yet";
    // Something on this machine may listen on the default port, so both outcomes are accepted; a
    // failure must be this one error.
    if (net_connect(&s, "127.0.0.1") != 0) {
        EXPECT_STREQ(net_last_error(&s), "socket wsa error 10061");
    }
    // The same call as before, but the host named in the connect now wins over the fallback, even
    // if that connect failed.
    net_socket_address(&s, "server.example", address, sizeof address);
    EXPECT_STREQ(address, "127.0.0.1:20184");
    net_close(&s);
}

// A port on which nothing listens: bound once for a moment, then let go.
int free_port() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    // sin_port stays 0, which asks the kernel to choose a free port; getsockname then reads back
    // the chosen one, in network byte order.
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    socklen_t size = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr *>(&a), &size);
    close(fd);
    return ntohs(a.sin_port);
}

// The count includes ".", ".." and the descriptor opendir itself uses. That surplus is the same in
// each call, so only the difference between two counts means something.
int open_descriptors() {
    int count = 0;
    DIR *dir = opendir("/proc/self/fd");
    while (dir && readdir(dir)) ++count;
    if (dir) closedir(dir);
    return count;
}

TEST(NetSocket, RefusedConnectsFailAndLeaveNoDescriptorOpen) {
    std::string address = "127.0.0.1:" + std::to_string(free_port());
    net_socket s;
    net_socket_init(&s);
    int before = open_descriptors();
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(net_connect(&s, address.c_str()), -1);
        ASSERT_STREQ(net_last_error(&s), "socket wsa error 10061");
        ASSERT_EQ(net_get_connected(&s), 0);
    }
    EXPECT_EQ(open_descriptors(), before);
    EXPECT_EQ(net_close(&s), 1);
}

TEST(NetSocket, AResolvedHostConnectsAndTheCloseSaysQuitOnce) {
    write_file("script.json", "[]");
    test_peer peer("stream_peer.py", {"--script", "script.json", "--once", "--record", "got"});
    net_socket s;
    net_socket_init(&s);
    ASSERT_EQ(net_connect(&s, ("localhost:" + std::to_string(peer.port())).c_str()), 0)
        << net_last_error(&s);
    EXPECT_EQ(net_get_connected(&s), 1);
    EXPECT_EQ(net_send_buf(&s, "PING\n"), 0);
    EXPECT_EQ(net_close(&s), 0);
    EXPECT_EQ(net_close(&s), 1) << "closed already: nothing more is sent";
    EXPECT_EQ(net_send_buf(&s, "SAY 0;late\n"), -1);
    // The peer must have ended before its record is read, or the file could still lack the last
    // bytes.
    ASSERT_TRUE(peer.wait_for_exit(5.0));
    // The second close and the late SAY must leave no trace: one QUIT and nothing after it.
    EXPECT_EQ(read_file("got"), "PING\nQUIT\n");
}

} // namespace
