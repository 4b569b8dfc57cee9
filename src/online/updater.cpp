#include "online/updater.h"

#include "online/content_paths.h"
#include "online/http_client.h"
#include "online/service_settings.h"
#include "platform/md5.h"
#include "platform/paths.h"
#include "platform/string_util.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int LIST_LINE_SIZE = 256;
constexpr int LOG_LINE_SIZE = 1024;
constexpr long LIST_CONNECT_TIMEOUT = 5;
// Flags that a listed line must carry both of when it carries any.
constexpr int32_t WANTED_FLAGS = 0x04 | 0x10;

const char *const LOG_FILE = "autoupdate.log";
const char *const VERSION_LIST_FILE = "ver_updates.txt";
const char *const FILE_LIST_FILE = "files_updates.txt";

// The state of the one run on the download worker.
struct update_run {
    FILE *log = nullptr;
    bool stopped = false;
    int downloaded = 0;
    const std::atomic<int> *cancel = nullptr;
};

update_run run;

void logf(const char *format, ...) __attribute__((format(printf, 1, 2)));
void logf(const char *format, ...) {
    char line[LOG_LINE_SIZE];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    update_log(line);
}

// The remote path as the service names its files: without its "[tag]", lower-cased.
std::string plain_lower(const char *path) {
    char text[UPDATE_PATH_SIZE];
    n_strncpyz(text, path, sizeof text);
    strip_name_tag(text);
    str_to_lower(text);
    return text;
}

std::string with_time(const std::string &address, long now) {
    return address + "?" + std::to_string(now);
}

update_entry *entry_at(ptr_array *entries, int i) {
    return static_cast<update_entry *>(entries->items[i]);
}

// The fields of one list line: 0 when it names a file to consider, 1 when it is skipped,
// 2 when it is of the wrong form (skipped, or the end of a strict run).
int read_entry(const char *line, update_entry *entry) {
    char flags[3] = "";
    std::memset(entry, 0, sizeof *entry);
    entry->fields = std::sscanf(line, "%255s %32s %2s", entry->remote, entry->checksum, flags);
    if (entry->fields != 2 && entry->fields != 3) {
        logf("Wrong number of parameters (%d). Skipped.", entry->fields);
        return 2;
    }
    entry->flags = entry->fields == 3 ? std::atoi(flags) : 0;
    if (entry->flags && (entry->flags & WANTED_FLAGS) != WANTED_FLAGS) return 1;
    size_t length = std::strlen(entry->checksum);
    if (length != MD5_HEX_SIZE - 1 && length != 1) {
        logf("Checksum wrong length (%i): \"%s\". Skipped.", int(length), entry->checksum);
        return 2;
    }
    n_strncpyz(entry->local, plain_lower(entry->remote).c_str(), UPDATE_PATH_SIZE);
    if (!update_path_allowed(entry->local)) {
        logf("Refused %s: only data files are updated.", entry->remote);
        return 1;
    }
    return 0;
}

// The transfer failed: a missing file (or a time-out once a file came) lets the run go on.
void report_failed_transfer(int code, const update_entry *entry) {
    bool goes_on = code == HTTP_STATUS_ERROR || (code == HTTP_TIMED_OUT && run.downloaded > 0);
    logf("Failed to download file: %s. %s", entry->local, goes_on ? "Continuing." : "Aborting.");
    if (!goes_on) run.stopped = true;
}

bool digest_matches(const char *path, const char *checksum) {
    // "0" and "1" name no digest to compare.
    if (std::strlen(checksum) != MD5_HEX_SIZE - 1) return true;
    return needs_download(path, checksum) == NEED_NONE;
}

// Fetches one entry when it is out of date.
void fetch_entry(const update_entry *entry, const char *content_address, long now) {
    if (!update_path_allowed(entry->local)) {
        logf("Refused %s: only data files are updated.", entry->local);
        return;
    }
    int status = update_file_status(entry->local, entry->checksum);
    if (status == NEED_NONE) return;
    if (status == NEED_UNREADABLE) {
        logf("The file %s cannot be opened (errno=%i).", entry->local, errno);
        run.stopped = true;
        return;
    }
    std::string temporary = std::string(entry->local) + ".tmp";
    if (status == NEED_FETCH)
        logf("Downloading %s - Updated file", entry->local);
    else
        logf("Downloading %s - New file", entry->local);
    make_dirs_along(entry->local);
    if (!no_link_along(entry->local)) {
        logf("Refused %s: a link on its way.", entry->local);
        return;
    }
    std::string url =
        with_time(std::string(content_address) + "/cp/" + plain_lower(entry->remote), now);
    int code = update_download(url.c_str(), temporary.c_str());
    if (code != HTTP_OK) {
        std::remove(temporary.c_str());
        report_failed_transfer(code, entry);
        return;
    }
    if (!digest_matches(temporary.c_str(), entry->checksum)) {
        logf("Wrong checksum in downloaded file: %s. Deleted.", entry->local);
        std::remove(temporary.c_str());
        return;
    }
    // rename replaces the old file in one step: a failure leaves it as it was.
    if (std::rename(temporary.c_str(), entry->local) != 0) {
        logf("Failed to rename %s to %s. Aborting.", temporary.c_str(), entry->local);
        std::remove(temporary.c_str());
        run.stopped = true;
        return;
    }
    ++run.downloaded;
}

// The entries whose remote path holds the pattern ("" all) and that no earlier pass handled,
// in list order; each is marked handled (an "always" entry is fetched once per list).
void fetch_entries(ptr_array *entries, const char *content_address, const std::string &pattern,
                   long now, std::vector<bool> &handled) {
    for (int i = 0; i < entries->count && !run.stopped; ++i) {
        const update_entry *entry = entry_at(entries, i);
        if (handled[size_t(i)]) continue;
        if (!pattern.empty() && plain_lower(entry->remote).find(pattern) == std::string::npos)
            continue;
        handled[size_t(i)] = true;
        fetch_entry(entry, content_address, now);
    }
}

} // namespace

void update_log(const char *text) {
    std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    char shown_line[LOG_LINE_SIZE + 4];
    mask_controls(shown_line, sizeof shown_line, text);
    FILE *out = run.log ? run.log : stdout;
    std::fprintf(out, "%02i-%02i-%i %02i:%02i:%02i %s\n", local.tm_mday, local.tm_mon + 1,
                 local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec, shown_line);
    std::fflush(out);
}

int run_autoupdate(const char *own_user, const std::atomic<int> *cancel) {
    run = update_run();
    run.cancel = cancel;
    FILE *log = open_new_file(data_path(LOG_FILE));
    if (!log) {
        std::fputs("Unable to open logfile for writing\n", stderr);
        return 1;
    }
    run.log = log;
    update_log("Initializing VamuUpdate");
    std::string file_list = service_address(SERVICE_FORUM) + "/mulkevan/allfiles.php";
    run_update_lists(service_address(SERVICE_CONTENT).c_str(), file_list.c_str(),
                     own_user ? own_user : "");
    run.log = nullptr;
    std::fclose(log);
    run.cancel = nullptr;
    return 0;
}

void run_update_lists(const char *content_address, const char *file_list_address,
                      const char *own_user) {
    long now = long(std::time(nullptr));
    std::string versions = std::string(content_address) + "/cp/ver_updates.php";
    logf("Fetching version updates... %s?%li", versions.c_str(), now);
    if (update_download(with_time(versions, now).c_str(), VERSION_LIST_FILE) != HTTP_OK)
        logf("Unable to download %s .", versions.c_str());
    else
        process_update_list(VERSION_LIST_FILE, content_address, UPDATE_VERSION_LIST, 0, own_user);

    logf("Fetching files updates froM %s?%li", file_list_address, now);
    if (update_download(with_time(file_list_address, now).c_str(), FILE_LIST_FILE) != HTTP_OK)
        logf("Unable to download %s .", file_list_address);
    else
        process_update_list(FILE_LIST_FILE, content_address, UPDATE_FILE_LIST, 1, own_user);
}

int update_download(const char *url, const char *file) {
    // The list or file of an earlier run is never taken for this one's.
    truncate_file(file);
    file_sink sink(file);
    http_request request;
    request.url = url;
    request.connect_timeout = LIST_CONNECT_TIMEOUT;
    request.https_only = true;
    request.cancel = run.cancel;
    int code = fetch_into(sink, request);
    if (code != HTTP_OK) logf("curl error %d '%s' '%s'", code, escape_blanks(url).c_str(), file);
    return code;
}

int update_file_status(const char *local_path, const char *checksum) {
    return needs_download(local_path, checksum);
}

bool update_wanted_path(const char *remote_path) {
    return remote_path && std::strlen(remote_path) >= 5 && !std::strstr(remote_path, "custom/");
}

int parse_update_list(const char *list_file, ptr_array *entries, int strict) {
    ptr_array_free_items(entries);
    FILE *list = std::fopen(data_path(list_file), "rb");
    if (!list) {
        logf("Unable to open %s. Aborting.", list_file);
        return 1;
    }
    int result = parse_update_stream(list, list_file, entries, strict);
    std::fclose(list);
    return result;
}

int parse_update_stream(FILE *list, const char *list_name, ptr_array *entries, int strict) {
    ptr_array_free_items(entries);
    char line[LIST_LINE_SIZE];
    while (!run.stopped && read_list_line(list, line, sizeof line)) {
        if (line[0] == '<') {
            logf("%s content invalid - server might be busy. Aborting.", list_name);
            return 1;
        }
        if (line[0] == '#' || line[0] == '\0') continue;
        update_entry entry;
        int form = read_entry(line, &entry);
        if (form == 2 && strict) return 1;
        if (form != 0 || update_file_status(entry.local, entry.checksum) == NEED_NONE) continue;
        if (!update_wanted_path(entry.remote)) {
            logf("skipping %s", entry.remote);
            continue;
        }
        update_entry *kept = static_cast<update_entry *>(std::malloc(sizeof entry));
        if (!kept) continue;
        *kept = entry;
        if (ptr_array_add(entries, kept) != 0) std::free(kept);
    }
    return 0;
}

void update_set_local_names(ptr_array *entries, const char *suffix) {
    for (int i = 0; i < entries->count; ++i) {
        update_entry *entry = entry_at(entries, i);
        n_strncpyz(entry->local, entry->remote, UPDATE_PATH_SIZE);
        if (std::strchr(entry->local, '.') && str_chop(entry->local, 4)) {
            std::string named = std::string(entry->local) + "." + suffix;
            n_strncpyz(entry->local, named.c_str(), UPDATE_PATH_SIZE);
        }
        strip_name_tag(entry->local);
    }
}

int process_update_list(const char *list_file, const char *content_address, int mode, int own_first,
                        const char *own_user) {
    ptr_array entries;
    ptr_array_init(&entries);
    if (parse_update_list(list_file, &entries, 0) != 0) {
        ptr_array_release(&entries);
        return 1;
    }
    if (entries.count == 0 && !run.stopped) {
        ptr_array_release(&entries);
        return 0;
    }
    if (mode == UPDATE_VERSION_LIST) update_set_local_names(&entries, "upd");
    long now = long(std::time(nullptr));
    std::vector<bool> handled(size_t(entries.count), false);
    if (own_first && own_user && *own_user)
        fetch_entries(&entries, content_address, plain_lower(own_user), now, handled);
    fetch_entries(&entries, content_address, "", now, handled);
    if (run.stopped)
        logf("Update terminated - %i new files downloaded.", run.downloaded);
    else
        logf("Update done - %i new files downloaded.", run.downloaded);
    ptr_array_release(&entries);
    return 0;
}

int update_stopped() {
    return run.stopped ? 1 : 0;
}
