/*
 * Runs one update: it downloads two lists and then the files they show to be out of date.
 * run_autoupdate resets the shared state and opens the log, run_update_lists fetches each list,
 * and process_update_list parses it and passes the entries to fetch_entry. Each file arrives under
 * a temporary name and takes its final name only after its checksum has been compared. The run
 * structure and the stop flag carry the download count, the cancel flag and a fatal failure
 * between these steps, so only one run may be active at a time.
 */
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

constexpr long LIST_CONNECT_TIMEOUT = 5;

const char *const LOG_FILE = "autoupdate.log";
const char *const VERSION_LIST_FILE = "ver_updates.txt";
const char *const FILE_LIST_FILE = "files_updates.txt";

// The state of the one run on the download worker.
struct update_run {
    // Counts over both lists, so the total logged after the second list includes the files of the
    // first.
    int downloaded = 0;
    // Borrowed from the caller of run_autoupdate and handed to each transfer; it must outlive the
    // run.
    const std::atomic<int> *cancel = nullptr;
};

update_run run;

// The time makes the address differ from one run to the next, so a cache that goes by the full
// address has no older copy to answer with.
std::string with_time(const std::string &address, long now) {
    return address + "?" + std::to_string(now);
}

// The transfer failed: a missing file (or a time-out once a file came) lets the run go on.
void report_failed_transfer(int code, const update_entry *entry) {
    // A time-out before the first finished file stops the run; after one it costs just this entry.
    // Codes other than these two stop the run in either case.
    bool goes_on = code == HTTP_STATUS_ERROR || (code == HTTP_TIMED_OUT && run.downloaded > 0);
    update_logf("Failed to download file: %s. %s", entry->local,
                goes_on ? "Continuing." : "Aborting.");
    if (!goes_on) stop_update();
}

bool digest_matches(const char *path, const char *checksum) {
    // "0" and "1" name no digest to compare.
    if (std::strlen(checksum) != MD5_HEX_SIZE - 1) return true;
    // Checks the temporary file as if it were the installed one: NEED_NONE means its digest equals
    // the listed one.
    return needs_download(path, checksum) == NEED_NONE;
}

// Fetches one entry when it is out of date.
void fetch_entry(const update_entry *entry, const char *content_address, long now) {
    // Tested again although the parser did so, because update_set_local_names may have given the
    // entry another local name since.
    if (!update_path_allowed(entry->local)) {
        update_logf("Refused %s: only data files are updated.", entry->local);
        return;
    }
    // The state is asked anew: the local name may have changed after parsing, or an earlier entry
    // may already have brought the same file.
    int status = update_file_status(entry->local, entry->checksum);
    if (status == NEED_NONE) return;
    if (status == NEED_UNREADABLE) {
        update_logf("The file %s cannot be opened (errno=%i).", entry->local, errno);
        stop_update();
        return;
    }
    // The temporary file lies beside its target, so the rename below stays within one directory
    // and does not have to cross file systems.
    std::string temporary = std::string(entry->local) + ".tmp";
    if (status == NEED_FETCH)
        update_logf("Downloading %s - Updated file", entry->local);
    else
        update_logf("Downloading %s - New file", entry->local);
    make_dirs_along(entry->local);
    // A link along the path could lead the write to another place. The entry is given up, but the
    // run goes on.
    if (!no_link_along(entry->local)) {
        update_logf("Refused %s: a link on its way.", entry->local);
        return;
    }
    // Built from remote, not local: for the version list the local name ends in ".upd", while the
    // service knows the file by its listed name.
    std::string url =
        with_time(std::string(content_address) + "/cp/" + update_plain_path(entry->remote), now);
    int code = update_download(url.c_str(), temporary.c_str());
    if (code != HTTP_OK) {
        // A failed transfer can leave a partial temporary file behind.
        std::remove(temporary.c_str());
        report_failed_transfer(code, entry);
        return;
    }
    // A wrong digest costs just this entry: the installed file stays as it was, and the run is not
    // stopped.
    if (!digest_matches(temporary.c_str(), entry->checksum)) {
        update_logf("Wrong checksum in downloaded file: %s. Deleted.", entry->local);
        std::remove(temporary.c_str());
        return;
    }
    // rename replaces the old file in one step: a failure leaves it as it was.
    if (std::rename(temporary.c_str(), entry->local) != 0) {
        update_logf("Failed to rename %s to %s. Aborting.", temporary.c_str(), entry->local);
        std::remove(temporary.c_str());
        stop_update();
        return;
    }
    // Reached only after the rename, so the count covers files that are in place.
    ++run.downloaded;
}

// The entries whose remote path holds the pattern ("" all) and that no earlier pass handled,
// in list order; each is marked handled (an "always" entry is fetched once per list).
void fetch_entries(ptr_array *entries, const char *content_address, const std::string &pattern,
                   long now, std::vector<bool> &handled) {
    // The stop flag is tested before each entry because fetch_entry may set it.
    for (int i = 0; i < entries->count && !update_stopped(); ++i) {
        const update_entry *entry = update_entry_at(entries, i);
        if (handled[size_t(i)]) continue;
        if (!pattern.empty() && update_plain_path(entry->remote).find(pattern) == std::string::npos)
            continue;
        // Marked before the fetch, so an entry that fails in the first pass is not tried again in
        // the second.
        handled[size_t(i)] = true;
        fetch_entry(entry, content_address, now);
    }
}

} // namespace

int run_autoupdate(const char *own_user, const std::atomic<int> *cancel) {
    run = update_run();
    // The flag outlives a run, so one left set would end this run before its first list line.
    clear_update_stop();
    run.cancel = cancel;
    FILE *log = open_new_file(data_path(LOG_FILE));
    if (!log) {
        std::fputs("Unable to open logfile for writing\n", stderr);
        return 1;
    }
    set_update_log(log);
    update_log("Initializing VamuUpdate");
    std::string file_list = service_address(SERVICE_FORUM) + "/mulkevan/allfiles.php";
    // The c_str() pointers of the temporary strings stay valid until this call returns, which is
    // as long as they are needed.
    run_update_lists(service_address(SERVICE_CONTENT).c_str(), file_list.c_str(),
                     own_user ? own_user : "");
    // The log is detached before it is closed, so a later message goes to the standard output and
    // not to a closed stream.
    set_update_log(nullptr);
    std::fclose(log);
    run.cancel = nullptr;
    // Also returned when a list or a file failed; those problems appear in the log, and 1 is given
    // only when the log cannot be opened.
    return 0;
}

void run_update_lists(const char *content_address, const char *file_list_address,
                      const char *own_user) {
    long now = long(std::time(nullptr));
    std::string versions = std::string(content_address) + "/cp/ver_updates.php";
    update_logf("Fetching version updates... %s?%li", versions.c_str(), now);
    // A version list that cannot be downloaded is logged, and the file list below is still tried.
    if (update_download(with_time(versions, now).c_str(), VERSION_LIST_FILE) != HTTP_OK)
        update_logf("Unable to download %s .", versions.c_str());
    else
        process_update_list(VERSION_LIST_FILE, content_address, UPDATE_VERSION_LIST, 0, own_user);

    update_logf("Fetching files updates froM %s?%li", file_list_address, now);
    if (update_download(with_time(file_list_address, now).c_str(), FILE_LIST_FILE) != HTTP_OK)
        update_logf("Unable to download %s .", file_list_address);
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
    if (code != HTTP_OK)
        update_logf("curl error %d '%s' '%s'", code, escape_blanks(url).c_str(), file);
    return code;
}

// Returns 1 when the list cannot be used and 0 otherwise, also after a stop. The entries are heap
// copies, so each way out has to release the array.
int process_update_list(const char *list_file, const char *content_address, int mode, int own_first,
                        const char *own_user) {
    ptr_array entries;
    ptr_array_init(&entries);
    if (parse_update_list(list_file, &entries, 0) != 0) {
        ptr_array_release(&entries);
        return 1;
    }
    // An empty list returns without a closing message. When the stop flag is the reason for it,
    // the code goes on so that the log gets its "terminated" line.
    if (entries.count == 0 && !update_stopped()) {
        ptr_array_release(&entries);
        return 0;
    }
    // Has to follow the parsing, which compares the installed file under its own name:
    // "data/car.dat" is checked there, but the new copy is written to "data/car.upd".
    if (mode == UPDATE_VERSION_LIST) update_set_local_names(&entries, "upd");
    long now = long(std::time(nullptr));
    // One mark per entry by index, shared by both passes below, so the array must not change
    // between them.
    std::vector<bool> handled(size_t(entries.count), false);
    // The user name is lower-cased and stripped like the remote paths it is searched in. Entries
    // holding it come first, and the second pass, with an empty pattern, takes the rest.
    if (own_first && own_user && *own_user)
        fetch_entries(&entries, content_address, update_plain_path(own_user), now, handled);
    fetch_entries(&entries, content_address, "", now, handled);
    if (update_stopped())
        update_logf("Update terminated - %i new files downloaded.", run.downloaded);
    else
        update_logf("Update done - %i new files downloaded.", run.downloaded);
    ptr_array_release(&entries);
    return 0;
}
