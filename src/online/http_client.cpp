/*
 * Runs one blocking libcurl transfer per call, on a handle made and freed inside that call, and
 * can stream the body into a file. http_perform turns an http_request into handle options: the
 * protocol and certificate limits, then the time-outs and the cancel hook, then the body callback
 * and headers. A small context on its stack leads both callbacks back to the request. fetch_into
 * puts a file_sink behind such a transfer and merges the file's outcome into the result code. The
 * only state shared between transfers is the library's start, which happens once.
 */
#include "online/http_client.h"

#include "platform/dirs.h"
#include "platform/string_util.h"

#include <cstring>
#include <curl/curl.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace {

// Borrows the request: both must outlive curl_easy_perform, which holds because http_perform waits
// for it before returning.
struct transfer {
    const http_request *request;
};

size_t take_body(char *data, size_t size, size_t count, void *context) {
    const http_request *request = static_cast<transfer *>(context)->request;
    size_t bytes = size * count;
    if (!request->sink) return bytes;
    // libcurl takes a count other than the one offered as a write error, so 0 ends the transfer
    // with code 23, HTTP_WRITE_ERROR.
    return request->sink(data, bytes) ? bytes : 0;
}

int check_cancel(void *context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const std::atomic<int> *cancel = static_cast<transfer *>(context)->request->cancel;
    // A non-zero answer makes libcurl stop with code 42, HTTP_CANCELLED.
    return cancel && cancel->load() ? 1 : 0;
}

struct handle_deleter {
    void operator()(CURL *handle) const { curl_easy_cleanup(handle); }
};
struct headers_deleter {
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};

void set_security(CURL *handle, const http_request &request) {
    bool http = !request.https_only && service_allows_http(request.service);
    const char *protocols = http ? "https,http" : "https";
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, protocols);
    // Redirects get the same list; otherwise an https address could be redirected to plain http
    // for a service that does not allow it.
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    std::string ca_file = https_ca_file();
    // With no file set, libcurl keeps its default CA certificates. It copies the string, so
    // ca_file may end with this function.
    if (!ca_file.empty()) curl_easy_setopt(handle, CURLOPT_CAINFO, ca_file.c_str());
}

void set_timing(CURL *handle, const http_request &request, transfer *context) {
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, request.connect_timeout);
    long total = request.total_timeout > 0 ? request.total_timeout : transfer_timeout_seconds();
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, total);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L); // time-outs on worker threads too
    // libcurl calls check_cancel only while NOPROGRESS is 0; without this line the cancel flag
    // would not be looked at.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, check_cancel);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, context);
}

} // namespace

int http_start() {
    static std::once_flag once;
    static int result = 1;
    // Threads that arrive during the first call wait in call_once, so they read the final result
    // and not the initial 1.
    std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK ? 0 : 1; });
    return result;
}

int http_perform(const http_request &request) {
    if (http_start() != 0) return HTTP_NO_HANDLE;
    std::unique_ptr<CURL, handle_deleter> handle(curl_easy_init());
    if (!handle) return HTTP_NO_HANDLE;
    CURL *curl = handle.get();
    transfer context = {&request};
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    set_security(curl, request);
    set_timing(curl, request, &context);
    // A status of 400 or above becomes code 22, HTTP_STATUS_ERROR, instead of a success that hands
    // the error page to the sink.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, request.follow_redirects ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, request.verbose ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, take_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &context);
    // Makes the request a POST. libcurl does not copy the fields, so the caller's text must stay
    // unchanged until the transfer ends.
    if (request.post_fields) curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.post_fields);
    // libcurl does not copy the header list either, so its owner lives to the end of the function,
    // past the transfer.
    std::unique_ptr<curl_slist, headers_deleter> headers;
    if (request.no_cache) {
        curl_slist *list = curl_slist_append(nullptr, "Pragma: no-cache");
        curl_slist *both = list ? curl_slist_append(list, "Cache-Control: no-cache") : nullptr;
        // A failed second append leaves the first list intact and still ours; it is given to the
        // owner here so that the return below frees it.
        headers.reset(both ? both : list);
        if (!both) return HTTP_NO_HANDLE;
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, both);
    }
    return curl_easy_perform(curl);
}

const char *http_error_text(int code) {
    if (code == HTTP_NO_HANDLE) return "no transfer could be made";
    return curl_easy_strerror(static_cast<CURLcode>(code));
}

std::string escape_blanks(const char *url) {
    if (!url) url = "";
    // Each blank grows by two characters at most.
    std::string escaped(3 * std::strlen(url) + 1, '\0');
    replace_all_text(escaped.data(), static_cast<int>(escaped.size()), url, " ", "%20");
    // Cuts the worst-case buffer to the text: "a b" gets 10 characters of room, becomes "a%20b"
    // and ends with length 5.
    escaped.resize(std::strlen(escaped.c_str()));
    return escaped;
}

FILE *open_new_file(const char *path) {
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link; links
    // among its folders are still followed. The mode matters only when the file is created.
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return nullptr;
    FILE *file = fdopen(fd, "wb");
    // After a failed fdopen the descriptor is still ours to close; after a successful one, fclose
    // closes it.
    if (!file) ::close(fd);
    return file;
}

bool file_sink::write(const char *data, size_t size) {
    if (failed_) return false;
    if (!opened_) {
        // Set before the attempt, so the file is opened at most once. A failure sticks: later
        // pieces are refused at the top.
        opened_ = true;
        make_parent_dirs(path_.c_str());
        file_ = open_new_file(path_.c_str());
        if (!file_) {
            failed_ = true;
            return false;
        }
    }
    if (size && std::fwrite(data, 1, size, file_) != size) failed_ = true;
    return !failed_;
}

int file_sink::close() {
    // fclose writes out what is still buffered, so a full disk may show only here. Clearing file_
    // lets the destructor call close again without a second fclose.
    if (file_ && std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    return failed_ ? 1 : 0;
}

int truncate_file(const char *path) {
    FILE *file = open_new_file(path);
    if (!file) return 1;
    return std::fclose(file) == 0 ? 0 : 1;
}

// The request is a copy, so the changes below do not reach the caller's; a sink or post fields set
// there are replaced.
int fetch_into(file_sink &sink, http_request request) {
    request.url = escape_blanks(request.url.c_str());
    request.no_cache = true;
    request.post_fields = nullptr;
    request.sink = [&sink](const char *data, size_t size) { return sink.write(data, size); };
    int code = http_perform(request);
    // close stands first in the condition so that it runs after a failed transfer too; that
    // transfer's own code is then kept.
    if (sink.close() != 0 && code == HTTP_OK) code = HTTP_WRITE_ERROR;
    return code;
}
