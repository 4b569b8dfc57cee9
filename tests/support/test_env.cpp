/*
 * Sets up a test's surroundings: a program directory built in the current directory, shell
 * commands run with their output captured, whole files read and written, and loopback sockets. The
 * directory makers put their work into one shell line for run_command and pass its exit status on,
 * so they must be called from the directory that is to be filled. The sockets take a port from the
 * system, so that tests need not agree on a number.
 */
#include "test_env.h"

#include <arpa/inet.h>
#include <cstdio>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

std::string test_source_dir() {
    return MK_SOURCE_DIR;
}

std::string test_data_dir() {
    return MK_DATA_DIR;
}

int make_game_directory() {
    int status = -1;
    run_command("cp '" + test_data_dir() + "/../mulkevan' . && ln -s '" + test_data_dir() +
                    "' data && mkdir -p xdg",
                &status);
    return status;
}

const char *const SHORT_MATCH_MOD =
    "version 1\nmessage two short turns\ngamerule\n   matchframes 40\n   turnframes 20\n";

// What a run writes into its data rather than reads: the shader path's record of the machine's
// capabilities. A run of another test may have left one in the build's shared data; this
// directory's runs keep their own.
const char *const RUN_RECORD = "stats.dat";

int make_game_directory_with_file(const std::string &folder, const std::string &name,
                                  const std::string &text) {
    int status = -1;
    const std::string data = test_data_dir();
    // The named folder is made as a real directory and skipped by the loop, so a file with a new
    // name lands here and not in the shared data. Its own entries are linked one by one
    // afterwards. The stars stand outside the quotes, or the shell would not expand them.
    run_command("cp '" + data + "/../mulkevan' . && mkdir -p 'data/" + folder +
                    "' xdg && for e in '" + data + "'/*; do case \"${e##*/}\" in '" + folder +
                    "' | " + RUN_RECORD + ") ;; *) ln -s \"$e\" data/ ;; esac; done && ln -s '" +
                    data + "/" + folder + "'/* 'data/" + folder + "/'",
                &status);
    if (status == 0) write_file("data/" + folder + "/" + name, text);
    return status;
}

int make_game_directory_with_mod(const std::string &mod_name, const std::string &mod_text) {
    return make_game_directory_with_file("mod", mod_name, mod_text);
}

// The dot runs the script in the calling shell itself, so its functions stay defined for the lines
// a test appends after the newline.
std::string game_road_helpers() {
    return ". '" + test_source_dir() + "/tests/support/game_road.sh'\n";
}

std::string run_command(const std::string &command_line, int *status) {
    std::string out;
    FILE *pipe = popen(command_line.c_str(), "r");
    if (!pipe) {
        if (status) *status = -1;
        return out;
    }
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    int rc = pclose(pipe);
    // A shell ended by a signal has no exit status and gives -1, as a failed popen does.
    if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    // A file that cannot be opened gives an empty string, the same as an empty file.
    all << in.rdbuf();
    return all.str();
}

void write_file(const std::string &path, const std::string &content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

int listen_on_loopback(int *port, int backlog) {
    *port = 0;
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The port was left zero, which makes bind choose a free one; only getsockname can then tell
    // which.
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr *>(&address), size) != 0 ||
        listen(fd, backlog) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) != 0) {
        if (fd >= 0) close(fd);
        return -1;
    }
    *port = ntohs(address.sin_port);
    return fd;
}

full_backlog_listener::full_backlog_listener() {
    int port = 0;
    listener_ = listen_on_loopback(&port, 0); // room for one connection not yet accepted
    if (listener_ < 0) return;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    held_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The kernel completes this connection without an accept, so it stays in the queue and takes
    // up the room there.
    if (held_ < 0 || connect(held_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        return;
    // Set last, so an early return above leaves it empty; the destructor still closes whichever
    // sockets were opened.
    address_ = "127.0.0.1:" + std::to_string(port);
}

full_backlog_listener::~full_backlog_listener() {
    if (held_ >= 0) close(held_);
    if (listener_ >= 0) close(listener_);
}
