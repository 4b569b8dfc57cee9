/*
 * Gives each online test its own data directory and fresh service settings, and resets the
 * settings afterwards. SetUp sets XDG_DATA_HOME before the data directories are initialised, and a
 * test calls use_peer after that, since SetUp resets the service addresses. The free functions
 * write the peer's routes and read fields back from its request lines.
 */
#include "online_test_support.h"

#include "online/login_file.h"
#include "online/service_settings.h"
#include "platform/dirs.h"
#include "test_env.h"

#include <climits>
#include <cstdlib>
#include <unistd.h>

void online_test::SetUp() {
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    setenv("XDG_DATA_HOME", (std::string(cwd) + "/home").c_str(), 1);
    ASSERT_EQ(init_data_dirs(), 0);
    reset_service_settings();
    clear_logged_in();
}

void online_test::TearDown() {
    free_data_dirs();
    unsetenv("XDG_DATA_HOME");
    reset_service_settings();
}

void online_test::use_peer(const https_peer &peer) {
    ASSERT_TRUE(peer.running());
    for (int service = 0; service < SERVICE_COUNT; ++service)
        set_service_address(online_service(service), peer.address().c_str());
    set_https_ca_file(test_certs().authority.c_str());
}

// A std::string must not be built from a null pointer, so no directory gives "".
std::string online_test::user_dir() const {
    return user_data_dir() ? user_data_dir() : "";
}

// The key includes the value's opening quote, so only string fields match. A backslash is dropped
// and the character after it kept, even a quote: "a\"b" gives a"b.
std::string request_field(const std::string &request, const std::string &name) {
    std::string key = "\"" + name + "\": \"";
    size_t at = request.find(key);
    if (at == std::string::npos) return "";
    at += key.size();
    std::string value;
    for (; at < request.size() && request[at] != '"'; ++at) {
        if (request[at] == '\\' && at + 1 < request.size()) ++at;
        value += request[at];
    }
    return value;
}

std::string reply_route(const std::string &path, const std::string &pieces_json, int status) {
    return "\"" + path + "\": {\"status\": " + std::to_string(status) +
           ", \"pieces\": " + pieces_json + "}";
}

std::string md5_of(const std::string &content) {
    write_file("md5.in", content);
    return run_command("md5sum md5.in | cut -c1-32").substr(0, 32);
}

std::vector<std::string> fetched(const https_peer &peer) {
    std::vector<std::string> paths;
    for (const std::string &request : peer.requests())
        paths.push_back(request_field(request, "path"));
    return paths;
}
