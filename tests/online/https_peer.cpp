/*
 * Runs a Python HTTPS server as a child process and talks to it through files in a temporary
 * directory: the configuration goes in, the chosen port and the request log come out. The first
 * peer also makes the certificates, which later peers share. Construction blocks until the port is
 * known, the child exits or the time runs out, so a test has to check running() before it uses the
 * address.
 */
#include "https_peer.h"

#include "test_env.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace {

std::string make_temp_dir(const char *prefix) {
    const char *tmp = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp. mkdtemp replaces the six X's inside the string
    // itself, so pattern ends up holding the real name.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}

std::string certificates_dir;

void remove_certificates() {
    if (!certificates_dir.empty()) run_command("rm -rf '" + certificates_dir + "'");
}

test_certificates make_certificates() {
    certificates_dir = make_temp_dir("mkcerts");
    // Exit handlers run in reverse order with static destructors, so one registered once
    // certificates_dir is constructed runs while that string is still alive.
    std::atexit(remove_certificates);
    const std::string d = certificates_dir + "/";
    const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    write_file(d + "server.ext", "subjectAltName=IP:127.0.0.1,DNS:localhost\n"
                                 "basicConstraints=CA:FALSE\n");
    // The && chain stops at the first failing step, and its status becomes the script's. The
    // stranger certificate carries the same name and address as the server's, so a client that
    // rejects it does so for its issuer, not for a host mismatch.
    std::string script =
        "cd '" + d + "' && openssl req -x509" + ec +
        " -keyout ca.key -out ca.pem -days 2 -subj '/CN=Mulkevan Test Authority' && "
        "openssl req" +
        ec +
        " -keyout server.key -out server.csr -subj '/CN=127.0.0.1' && "
        "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial "
        "-out server.pem -days 2 -extfile server.ext && "
        "openssl req -x509" +
        ec +
        " -keyout stranger.key -out stranger.pem -days 2 "
        "-subj '/CN=127.0.0.1' -addext 'subjectAltName=IP:127.0.0.1' 2>&1";
    int status = -1;
    std::string output = run_command("(" + script + ") 2>&1", &status);
    if (status != 0) {
        std::fprintf(stderr, "openssl failed: %s\n", output.c_str());
        std::abort();
    }
    return {d + "ca.pem", d + "server.pem", d + "server.key", d + "stranger.pem",
            d + "stranger.key"};
}

} // namespace

const test_certificates &test_certs() {
    // A function-local static is built once, on the first call, so every peer in the process gets
    // the same authority.
    static const test_certificates certificates = make_certificates();
    return certificates;
}

https_peer::https_peer(const std::string &config_json, bool self_signed) {
    const test_certificates &certs = test_certs();
    dir_ = make_temp_dir("mkpeer");
    write_file(dir_ + "/config.json", config_json);
    std::string script = test_source_dir() + "/tests/peers/https_peer.py";
    std::string cert = self_signed ? certs.stranger_cert : certs.server_cert;
    std::string key = self_signed ? certs.stranger_key : certs.server_key;
    std::string config = dir_ + "/config.json", log = dir_ + "/requests.log",
                port_file = dir_ + "/port";
    const char *argv[] = {"python3", script.c_str(), "--cert",      cert.c_str(),
                          "--key",   key.c_str(),    "--config",    config.c_str(),
                          "--log",   log.c_str(),    "--port-file", port_file.c_str(),
                          nullptr};
    // The log exists before the child starts, so requests() reads an empty file rather than a
    // missing one when nothing has been asked yet.
    write_file(log, "");
    pid_t pid;
    // On a failed spawn port_ stays 0 and pid_ stays -1, which makes running() false and leaves
    // the destructor no child to stop.
    if (posix_spawnp(&pid, "python3", nullptr, nullptr, const_cast<char **>(argv), environ) != 0)
        return;
    pid_ = pid;
    // The port file doubles as the ready signal. If 20 seconds pass without it, port_ stays 0 but
    // pid_ is kept, so the destructor still ends the child.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        std::string text = read_file(port_file);
        if (!text.empty()) {
            port_ = std::atoi(text.c_str());
            return;
        }
        int status;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // waitpid has already reaped the child here, so its number may be reused and must not
            // be signalled later.
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

https_peer::~https_peer() {
    // The guard matters: kill with -1 would signal every process the user may signal. The blocking
    // wait then lets the child finish before its directory is removed.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status;
        waitpid(pid_, &status, 0);
    }
    run_command("rm -rf '" + dir_ + "'");
}

std::string https_peer::address() const {
    return "https://127.0.0.1:" + std::to_string(port_);
}

std::vector<std::string> https_peer::requests() const {
    std::vector<std::string> lines;
    std::istringstream log(read_file(dir_ + "/requests.log"));
    for (std::string line; std::getline(log, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

std::vector<std::string> https_peer::request_paths() const {
    // Each line is the peer's own JSON: the path and the query are plain fields in it.
    std::vector<std::string> paths;
    // Finds the name with its quotes, colon and one space, then takes the text up to the next
    // quote; an absent field gives an empty string. A line holding "path": "/a" and "query": "x=1"
    // becomes /a?x=1, and an empty query adds no question mark.
    auto field = [](const std::string &line, const std::string &name) {
        std::string key = "\"" + name + "\": \"";
        size_t at = line.find(key);
        if (at == std::string::npos) return std::string();
        at += key.size();
        return line.substr(at, line.find('"', at) - at);
    };
    for (const std::string &line : requests()) {
        std::string query = field(line, "query");
        paths.push_back(field(line, "path") + (query.empty() ? "" : "?" + query));
    }
    return paths;
}

// Binding to port 0 makes the kernel pick a free port, which getsockname reads back before the
// socket is closed. Nothing reserves the number afterwards.
int closed_port() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

std::string json_text(const std::string &text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}
