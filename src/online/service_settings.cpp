/*
 * Keeps the addresses and transfer options of the remote services in one structure, current. It
 * starts from make_defaults, is then overridden by the setters or the environment, and is rebuilt
 * as a whole by the reset. The text getters return copies, so a caller's string is unaffected by
 * later changes. No lock guards current, so writes must not overlap with reads on another thread.
 */
#include "online/service_settings.h"

#include <cstdlib>

namespace {

constexpr int DEFAULT_TRANSFER_TIMEOUT = 120;

// The defaults use the reserved top-level domain ".invalid", which never resolves.
const char *const default_addresses[SERVICE_COUNT] = {
    "https://accounts.mulkevan.invalid",
    "https://forum.mulkevan.invalid",
    "https://content.mulkevan.invalid",
};
// In the order of online_service, like default_addresses, because the service number indexes both
// arrays.
const char *const address_variables[SERVICE_COUNT] = {
    "MULKEVAN_ACCOUNT_SERVICE",
    "MULKEVAN_FORUM_SERVICE",
    "MULKEVAN_CONTENT_SERVICE",
};
const char *const default_web_site = "https://www.mulkevan.invalid";

struct service_settings {
    std::string addresses[SERVICE_COUNT];
    bool http_allowed[SERVICE_COUNT];
    std::string web_site;
    std::string ca_file;
    int transfer_timeout;
};

// ca_file is not assigned and stays an empty string, which stands for the system's store.
service_settings make_defaults() {
    service_settings settings;
    for (int i = 0; i < SERVICE_COUNT; ++i) {
        settings.addresses[i] = default_addresses[i];
        settings.http_allowed[i] = false;
    }
    settings.web_site = default_web_site;
    settings.transfer_timeout = DEFAULT_TRANSFER_TIMEOUT;
    return settings;
}

// Filled during static initialization, so static initializers in other source files must not rely
// on these settings being ready.
service_settings current = make_defaults();

// SERVICE_COUNT is an enumerator but not a service, so it is rejected too. With an invalid number
// the getters give an empty string or false, and the setters change nothing.
bool valid_service(online_service service) {
    return service >= 0 && service < SERVICE_COUNT;
}

// An address without the "/" at its end, so paths can be appended as they are.
std::string without_trailing_slash(const char *address) {
    // Null becomes an empty address. All slashes at the end go, so "host//" becomes "host".
    std::string text = address ? address : "";
    while (!text.empty() && text.back() == '/') text.pop_back();
    return text;
}

const char *environment(const char *name) {
    const char *value = std::getenv(name);
    // A variable that exists but is empty counts as not set, so it leaves the present setting
    // alone.
    return value && *value ? value : nullptr;
}

} // namespace

std::string service_address(online_service service) {
    return valid_service(service) ? current.addresses[service] : std::string();
}

void set_service_address(online_service service, const char *address) {
    if (valid_service(service)) current.addresses[service] = without_trailing_slash(address);
}

bool service_allows_http(online_service service) {
    return valid_service(service) && current.http_allowed[service];
}

void set_service_allows_http(online_service service, bool allowed) {
    if (valid_service(service)) current.http_allowed[service] = allowed;
}

std::string account_web_site() {
    return current.web_site;
}

void set_account_web_site(const char *address) {
    // Unlike a service address, this text is kept as given, with a slash at its end if it has one.
    current.web_site = address ? address : "";
}

std::string https_ca_file() {
    return current.ca_file;
}

void set_https_ca_file(const char *path) {
    current.ca_file = path ? path : "";
}

int transfer_timeout_seconds() {
    return current.transfer_timeout;
}

void set_transfer_timeout_seconds(int seconds) {
    // Zero or a negative number brings back the default of 120 seconds; it does not switch the
    // limit off.
    current.transfer_timeout = seconds > 0 ? seconds : DEFAULT_TRANSFER_TIMEOUT;
}

void read_service_settings_from_environment() {
    for (int i = 0; i < SERVICE_COUNT; ++i)
        if (const char *value = environment(address_variables[i]))
            set_service_address(online_service(i), value);
    if (const char *value = environment("MULKEVAN_ACCOUNT_WEB_SITE")) set_account_web_site(value);
    if (const char *value = environment("MULKEVAN_CA_FILE")) set_https_ca_file(value);
    // atoi gives 0 for text without a leading number, so "abc" ends up as the default, while "90s"
    // gives 90.
    if (const char *value = environment("MULKEVAN_TRANSFER_TIMEOUT"))
        set_transfer_timeout_seconds(std::atoi(value));
}

void reset_service_settings() {
    // Values taken from the environment are dropped as well, until it is read again.
    current = make_defaults();
}
