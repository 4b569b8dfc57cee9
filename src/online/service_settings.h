// The addresses of the remote services and how the game reaches them.
//
// Each service is an address of a scheme and a host (and a port), no path and no "/" at its
// end: the account service (logins), the forum server (registration, the file list of the
// updater, the players' texture lists) and the content service (update lists and files,
// the players' item files, the flame cache). The account web site is the page the
// registration messages name. The defaults name no real host; the wiring sets them from the
// environment at start-up (MULKEVAN_ACCOUNT_SERVICE, MULKEVAN_FORUM_SERVICE,
// MULKEVAN_CONTENT_SERVICE, MULKEVAN_ACCOUNT_WEB_SITE, MULKEVAN_CA_FILE,
// MULKEVAN_TRANSFER_TIMEOUT), and tests set them directly.
//
// Every transfer speaks https; plain http is allowed only for a service whose setting says
// so (off by default). The CA file, when set, replaces the system's certificate store (for a
// test's own authority); verification of the peer and its host name is never turned off.
//
// Settings are made on the main thread before the download worker starts; the worker takes
// its own copies when it starts.
#pragma once

#include <string>

enum online_service {
    SERVICE_ACCOUNTS = 0,
    SERVICE_FORUM = 1,
    SERVICE_CONTENT = 2,
    SERVICE_COUNT = 3,
};

// The service's address ("https://host[:port]").
std::string service_address(online_service service);
void set_service_address(online_service service, const char *address);

// Whether plain http may reach the service (also through a redirect).
bool service_allows_http(online_service service);
void set_service_allows_http(online_service service, bool allowed);

// The account web site named by the registration messages.
std::string account_web_site();
void set_account_web_site(const char *address);

// The certificate authorities' file; empty: the system's store.
std::string https_ca_file();
void set_https_ca_file(const char *path);

// The longest a whole transfer of the updater or the downloads may take, in seconds.
int transfer_timeout_seconds();
void set_transfer_timeout_seconds(int seconds);

// Reads the environment variables named above over the current settings.
void read_service_settings_from_environment();

// Every setting back at its default.
void reset_service_settings();
