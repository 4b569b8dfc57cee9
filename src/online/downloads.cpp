/*
 * Runs a background worker that takes text jobs from a ring, turns each into one or more transfers
 * and reports back through flags and notices. The main thread starts it, queues lines and stops
 * it; the worker loops through next_job, and both kinds of job end in download_if_needed, which
 * checks a request before mk_curl moves the data. Both threads reach the shared downloader through
 * one pointer, with its mutex around the ring, state and notices. The cancel and completion flags
 * are atomics outside that mutex, so a running transfer can be cancelled without waiting for the
 * lock.
 */
#include "online/downloads.h"

#include "online/content_paths.h"
#include "online/download_list.h"
#include "online/http_client.h"
#include "online/service_settings.h"
#include "online/updater.h"
#include "platform/options.h"
#include "platform/paths.h"
#include "platform/string_util.h"
#include "platform/text_ring.h"
#include "platform/url_encode.h"
#include "platform/workers.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>

namespace {

constexpr long REQUEST_CONNECT_TIMEOUT = 10;
// How long a stop waits for the worker to end: a transfer sees the stop within a second.
constexpr auto STOP_WAIT = std::chrono::milliseconds(3000);
constexpr int LIST_LINE_SIZE = 256;
constexpr int ENCODED_NAME_SIZE = 3 * 9 * MK_PLAIN_NAME_MAX + 1;

const char *const TEXTURE_LIST_FILE = "custom.tmp";
const char *const FLAME_CACHE = "data/flames.dat";
// The flame cache's address on the content service; the digest "1" always fetches it.
const char *const FLAME_CACHE_ADDRESS = "/cp/flames.php";
const char *const ALWAYS_FETCHED = "1";

// The state goes from RUN_GOING to RUN_STOP when a stop is asked, and to RUN_FINISHED when the
// worker leaves its loop. The last is the worker's final word, which stop_customs_downloader waits
// for.
enum run_state { RUN_FINISHED = -1, RUN_STOP = 0, RUN_GOING = 1 };

// The ring behind jobs belongs to the caller and outlives this object; deleting the downloader
// does not free it, while the notices go with it.
struct customs_downloader {
    text_ring *jobs;
    std::string own_user;
    bool run_updater; // the "autoupdate" option when the worker started
    std::mutex mutex; // guards jobs, state and notices
    std::condition_variable wake;
    std::condition_variable ended;
    int state = RUN_GOING;
    text_ring notices; // chat texts for the main thread
};

// Non-null from a successful start until a stop that saw the worker end; while it is set,
// start_customs_downloader refuses.
customs_downloader *active = nullptr;
std::atomic<int> cancel_transfers{0};
std::atomic<int> finished_flag{0};
std::atomic<int> flames_flag{0};
int downloaded = 0;

std::string encoded_name(const char *name) {
    char encoded[ENCODED_NAME_SIZE];
    url_encode(encoded, name, sizeof encoded);
    return encoded;
}

// A user's textures and item file; the chat hears of it when the item file came.
void serve_user(const char *name) {
    if (!is_plain_name(name, MK_PLAIN_NAME_MAX)) {
        refuse_download("for user", name);
        return;
    }
    download_user_textures(name);
    std::string url =
        service_address(SERVICE_CONTENT) + "/cp/items.php?username=" + encoded_name(name);
    std::string item = std::string("custom/") + name + "/item.dat";
    // Only a file that really came is announced; a skipped or failed one leaves without a notice
    // and without raising the flag.
    if (download_if_needed(url.c_str(), item.c_str(), "") != DOWNLOAD_DONE) return;
    {
        std::lock_guard<std::mutex> lock(active->mutex);
        std::string notice = std::string("download of ") + name + " complete";
        text_ring_push_drop(&active->notices, notice.c_str());
    }
    finished_flag = 1;
}

void serve_request(const char *line) {
    download_entry entry;
    if (read_download_entry(line, &entry) != 0) return;
    int result = download_if_needed(entry.url, entry.path, entry.md5);
    bool queue_empty;
    {
        // The lock is taken after the transfer, so the main thread can queue more jobs while this
        // one is running.
        std::lock_guard<std::mutex> lock(active->mutex);
        queue_empty = active->jobs->count == 0;
    }
    // A finished file raises the flag at once; a skipped or failed one raises it only when it was
    // the last waiting job. With three requests of which only the first is fetched, the flag is
    // set after the first and again after the third.
    if (result == DOWNLOAD_DONE || queue_empty) finished_flag = 1;
    // The flame cache is there to apply when it came or was up to date.
    if (std::strcmp(entry.path, FLAME_CACHE) == 0 && result != DOWNLOAD_FAILED) flames_flag = 1;
}

// The next job, waiting while there is none: false once a stop was asked.
bool next_job(char *job, int size) {
    std::unique_lock<std::mutex> lock(active->mutex);
    // The predicate is tested before sleeping and after each wake-up, so a job queued before the
    // worker got here is not missed and a spurious wake-up does no harm.
    active->wake.wait(lock, [] { return active->state != RUN_GOING || active->jobs->count > 0; });
    // A stop wins over waiting jobs: they stay in the ring unserved.
    if (active->state != RUN_GOING) return false;
    text_ring_pop(active->jobs, job, size);
    return true;
}

void customs_download_thread(const char *) {
    // The updater runs to its end before the first job is taken; lines queued meanwhile wait in
    // the ring. It gets the same cancel flag as the transfers, so a stop reaches it too.
    if (active->run_updater) run_autoupdate(active->own_user.c_str(), &cancel_transfers);
    char job[TEXT_RING_LINE_SIZE];
    while (next_job(job, sizeof job)) {
        if (std::strstr(job, "://"))
            serve_request(job);
        else
            serve_user(job);
    }
    std::lock_guard<std::mutex> lock(active->mutex);
    active->state = RUN_FINISHED;
    active->ended.notify_all();
}

} // namespace

int start_customs_downloader(text_ring *jobs, mk_fork *worker, const char *own_user) {
    if (active || !jobs || !worker) return 1;
    // A failed library start is reported but does not prevent the worker from running.
    if (http_start() != 0) std::fputs("failed to initialize curl\n", stderr);
    active = new customs_downloader;
    active->jobs = jobs;
    active->own_user = own_user ? own_user : "";
    active->run_updater = option_table[OPT_AUTOUPDATE].value != 0;
    text_ring_init(&active->notices);
    cancel_transfers = 0;
    // The downloader must be complete before this call, since the new thread reads it at once; if
    // the thread cannot start, it is taken down again so that a later start can succeed.
    if (worker->run(customs_download_thread, "") != 0) {
        delete active;
        active = nullptr;
        return 1;
    }
    return 0;
}

void stop_customs_downloader() {
    if (!active) return;
    // Set before the lock is requested, so a running transfer is told to give up as early as
    // possible.
    cancel_transfers = 1;
    std::unique_lock<std::mutex> lock(active->mutex);
    // Only a running state is changed. Overwriting RUN_FINISHED of a worker that has already ended
    // would make the wait below run out its full time.
    if (active->state == RUN_GOING) active->state = RUN_STOP;
    active->wake.notify_all();
    bool ended =
        active->ended.wait_for(lock, STOP_WAIT, [] { return active->state == RUN_FINISHED; });
    // The mutex is a member of the object deleted below, so the lock must let go of it first;
    // otherwise its destructor would unlock freed memory.
    lock.unlock();
    if (!ended) {
        // The worker still uses the downloader: it stays, and no new one starts.
        std::fputs("The download worker did not end in time; it is left to finish\n", stderr);
        return;
    }
    delete active;
    active = nullptr;
    cancel_transfers = 0;
}

int queue_customs_download(const char *line) {
    if (!option_table[OPT_AUTOUPDATE].value || !active || !line) return 1;
    std::lock_guard<std::mutex> lock(active->mutex);
    // Once a stop was asked no new job is accepted, which also covers a downloader left behind by
    // a stop that timed out.
    if (active->state != RUN_GOING) return 1;
    char copy[TEXT_RING_LINE_SIZE];
    n_strncpyz(copy, line, sizeof copy);
    const char *job = str_trim(copy);
    if (!*job) return 1;
    if (text_ring_push(active->jobs, job) != 0) {
        std::fputs("queue full\n", stderr);
        return 1;
    }
    active->wake.notify_one();
    return 0;
}

int queue_flame_cache_download() {
    const std::string job = service_address(SERVICE_CONTENT) + FLAME_CACHE_ADDRESS + " " +
                            FLAME_CACHE + " " + ALWAYS_FETCHED;
    return queue_customs_download(job.c_str());
}

int copy_download_jobs(char (*lines)[TEXT_RING_LINE_SIZE], int capacity) {
    if (!active || !lines) return 0;
    std::lock_guard<std::mutex> lock(active->mutex);
    int count = 0;
    for (int i = 0; i < TEXT_RING_LINES && count < capacity; ++i)
        if (active->jobs->lines[i][0])
            n_strncpyz(lines[count++], active->jobs->lines[i], TEXT_RING_LINE_SIZE);
    return count;
}

int take_download_notice(char *buffer, int size) {
    if (!active) return 1;
    std::lock_guard<std::mutex> lock(active->mutex);
    return text_ring_pop(&active->notices, buffer, size);
}

int downloads_finished_flag() {
    return finished_flag;
}

void clear_downloads_finished_flag() {
    finished_flag = 0;
}

int flame_cache_flag() {
    return flames_flag;
}

void clear_flame_cache_flag() {
    flames_flag = 0;
}

// The cheap refusals come first, so needs_download sees only an allowed path. The link check runs
// only when something will be written, and only a completed transfer raises the count.
int download_if_needed(const char *url, const char *path, const char *md5_text) {
    if (!url || !path || !md5_text) return DOWNLOAD_FAILED;
    if (!download_path_allowed(path)) {
        refuse_download("to", path);
        return DOWNLOAD_FAILED;
    }
    if (!download_address_allowed(url)) {
        refuse_download("from", url);
        return DOWNLOAD_FAILED;
    }
    if (needs_download(path, md5_text) == NEED_NONE) return DOWNLOAD_SKIPPED;
    if (!no_link_along(path)) {
        refuse_download("through a link to", path);
        return DOWNLOAD_FAILED;
    }
    if (mk_curl(url, path) != 0) return DOWNLOAD_FAILED;
    ++downloaded;
    return DOWNLOAD_DONE;
}

int download_user_textures(const char *user) {
    std::string url = service_address(SERVICE_FORUM) +
                      "/mulkevan/usertextures.php?username=" + encoded_name(user);
    if (mk_curl(url.c_str(), TEXTURE_LIST_FILE) != 0) return 1;
    // A list that was fetched but cannot be opened gives -1 there, and so also ends as 2 here.
    return download_list_file(TEXTURE_LIST_FILE) == 0 ? 0 : 2;
}

int download_list_file(const char *list_path) {
    FILE *list = std::fopen(data_path(list_path), "rb");
    if (!list) return -1;
    int failed = download_list_stream(list);
    std::fclose(list);
    return failed;
}

// Comments and lines with too few fields are passed over, refused entries count as failures, and
// up-to-date files count as neither failed nor downloaded. One comment, one refused line, one
// skipped file and two fetched ones return 1 and leave downloaded at 2.
int download_list_stream(FILE *list) {
    downloaded = 0;
    int failed = 0;
    char line[LIST_LINE_SIZE];
    while (read_list_line(list, line, sizeof line)) {
        download_entry entry;
        int read = read_download_entry(line, &entry);
        if (read == 1) continue;
        if (read == 2 || download_if_needed(entry.url, entry.path, entry.md5) == DOWNLOAD_FAILED)
            ++failed;
    }
    return failed;
}

int downloaded_count() {
    return downloaded;
}

int mk_curl(const char *url, const char *path) {
    std::string temporary = std::string(path) + ".tmp";
    file_sink sink(temporary);
    http_request request;
    request.url = url;
    request.connect_timeout = REQUEST_CONNECT_TIMEOUT;
    request.follow_redirects = true;
    request.cancel = &cancel_transfers;
    int code = fetch_into(sink, request);
    if (code != HTTP_OK) {
        std::fprintf(stderr, "curl error %d '%s' '%s'\n", code,
                     shown(escape_blanks(url).c_str()).text, shown(path).text);
        return code;
    }
    // The transfer can succeed without the sink ever opening its file; there is then nothing to
    // rename, and the existing file stays.
    if (!sink.opened()) return 1;
    if (std::rename(temporary.c_str(), path) != 0) {
        // Saved at once, because the calls that build the message may change errno.
        int error = errno;
        std::fprintf(stderr, "mk_curl : rename '%s' to '%s' error %i %s\n",
                     shown(temporary.c_str()).text, shown(path).text, error, std::strerror(error));
        return 1;
    }
    return 0;
}
