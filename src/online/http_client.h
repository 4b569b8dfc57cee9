// HTTP transfers to the game's remote services through libcurl's easy interface.
//
// Every transfer is limited to https (plain http only for a service whose setting allows
// it, redirects included), verifies the peer's certificate and host name (against the CA
// file setting when one is set), and has a connect and a total time-out. A cancel flag,
// when given, cuts a running transfer short within about a second (the library looks at it at least
// once a second). The body's pieces go to a sink as they arrive; a sink that answers false aborts
// the transfer.
//
// The library is started once per run (http_start); transfers may run on any thread, each
// with its own handle.
#pragma once

#include "online/service_settings.h"

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

// The library's result codes the callers tell apart (libcurl's numbers).
enum http_code {
    HTTP_OK = 0,
    HTTP_UNSUPPORTED_PROTOCOL = 1,
    HTTP_STATUS_ERROR = 22, // the server answered with an error status
    HTTP_WRITE_ERROR = 23,  // the sink refused the data
    HTTP_TIMED_OUT = 28,
    HTTP_CANCELLED = 42, // the cancel flag was raised
    HTTP_NO_HANDLE = -1, // no transfer could be made
};

// Takes a piece of the body: true to go on.
using http_sink = std::function<bool(const char *data, size_t size)>;

struct http_request {
    std::string url;
    online_service service = SERVICE_CONTENT; // whose setting may allow plain http
    const char *post_fields = nullptr;        // form fields to POST; null: a GET
    long connect_timeout = 10;                // seconds
    long total_timeout = 0;                   // seconds; 0: the transfer time-out setting
    bool no_cache = false;                    // "Pragma: no-cache" and "Cache-Control: no-cache"
    bool follow_redirects = false;
    bool verbose = false;    // the library's own trace on the standard error stream
    bool https_only = false; // no plain http, whatever the service's setting
    const std::atomic<int> *cancel = nullptr; // non-zero stops the transfer
    http_sink sink;
};

// Starts the library (all parts) the first time it is called; later calls answer the same.
// 0, or 1 when it cannot start.
int http_start();

// Runs the transfer: HTTP_OK, a library code, or HTTP_NO_HANDLE.
int http_perform(const http_request &request);

// The library's text for a code.
const char *http_error_text(int code);

// The URL with every blank turned into "%20".
std::string escape_blanks(const char *url);

// A file that a transfer fills: created (its folders made first) at the first piece of
// data, never through a symbolic link at its own name.
class file_sink {
  public:
    explicit file_sink(std::string path) : path_(std::move(path)) {}
    file_sink(const file_sink &) = delete;
    file_sink &operator=(const file_sink &) = delete;
    ~file_sink() { close(); }

    // Writes the piece, opening the file first: false when it cannot be opened or written.
    bool write(const char *data, size_t size);
    // 0, or 1 when writing or closing failed.
    int close();
    // True once some data arrived.
    bool opened() const { return opened_; }

  private:
    std::string path_;
    FILE *file_ = nullptr;
    bool opened_ = false;
    bool failed_ = false;
};

// GET request.url (blanks as "%20", no caching) into the sink's file: HTTP_OK, the library's
// code, or HTTP_WRITE_ERROR when the file could not be written or closed.
int fetch_into(file_sink &sink, http_request request);

// Creates or empties the file at path for writing, never through a symbolic link at its
// name; null when it cannot.
FILE *open_new_file(const char *path);

// open_new_file, closed at once: 0, or 1.
int truncate_file(const char *path);
