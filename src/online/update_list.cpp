/*
 * Turns an update list into the entries that need fetching and writes the updater's log.
 * parse_update_list opens the file and parse_update_stream reads it line by line: read_entry
 * checks the form, the flags and the path, then the local file's state and the remote path decide
 * whether a heap copy joins the array. The log target and the stop flag are static and shared with
 * the code that does the fetching. A set stop flag ends the reading early without an error result.
 */
#include "online/update_list.h"

#include "online/content_paths.h"
#include "platform/md5.h"
#include "platform/paths.h"
#include "platform/string_util.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr int LIST_LINE_SIZE = 256;
constexpr int LOG_LINE_SIZE = 1024;
// Flags that a listed line must carry both of when it carries any.
constexpr int32_t WANTED_FLAGS = 0x04 | 0x10;

// Borrowed: nothing here closes it, so its owner must unset it before closing the stream.
FILE *log_file = nullptr;
bool stopped = false;

// The fields of one list line: 0 when it names a file to consider, 1 when it is skipped,
// 2 when it is of the wrong form (skipped, or the end of a strict run).
int read_entry(const char *line, update_entry *entry) {
    char flags[3] = "";
    // Clearing everything first keeps local and flags defined on the early returns below.
    std::memset(entry, 0, sizeof *entry);
    // Each width is one less than its buffer, leaving room for the terminator: 255 of 256, 32 of
    // 33 and 2 of 3.
    entry->fields = std::sscanf(line, "%255s %32s %2s", entry->remote, entry->checksum, flags);
    if (entry->fields != 2 && entry->fields != 3) {
        update_logf("Wrong number of parameters (%d). Skipped.", entry->fields);
        return 2;
    }
    entry->flags = entry->fields == 3 ? std::atoi(flags) : 0;
    // The text is read as decimal and WANTED_FLAGS is 20: flags of 20 pass, 4 or 16 alone is
    // skipped, and 0 or no third word passes without this test.
    if (entry->flags && (entry->flags & WANTED_FLAGS) != WANTED_FLAGS) return 1;
    size_t length = std::strlen(entry->checksum);
    // One character is the length of the special checksums "0" and "1"; 32 is that of a full MD5
    // text.
    if (length != MD5_HEX_SIZE - 1 && length != 1) {
        update_logf("Checksum wrong length (%i): \"%s\". Skipped.", int(length), entry->checksum);
        return 2;
    }
    n_strncpyz(entry->local, update_plain_path(entry->remote).c_str(), UPDATE_PATH_SIZE);
    // A refused path gives 1, not 2, because the line is well formed: a strict run goes on after
    // it.
    if (!update_path_allowed(entry->local)) {
        update_logf("Refused %s: only data files are updated.", entry->remote);
        return 1;
    }
    return 0;
}

} // namespace

void update_log(const char *text) {
    std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    char shown_line[LOG_LINE_SIZE + 4];
    // The text can hold names taken from a downloaded list, and masking keeps a control byte in
    // one from breaking up the log line.
    mask_controls(shown_line, sizeof shown_line, text);
    FILE *out = log_file ? log_file : stdout;
    // tm_mon counts from 0 and tm_year from 1900, hence the additions.
    std::fprintf(out, "%02i-%02i-%i %02i:%02i:%02i %s\n", local.tm_mday, local.tm_mon + 1,
                 local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec, shown_line);
    std::fflush(out);
}

void update_logf(const char *format, ...) {
    char line[LOG_LINE_SIZE];
    va_list arguments;
    va_start(arguments, format);
    // A longer message is cut at 1023 characters.
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    update_log(line);
}

update_entry *update_entry_at(ptr_array *entries, int i) {
    return static_cast<update_entry *>(entries->items[i]);
}

void set_update_log(FILE *log) {
    log_file = log;
}

int update_stopped() {
    return stopped ? 1 : 0;
}

void stop_update() {
    stopped = true;
}

void clear_update_stop() {
    stopped = false;
}

std::string update_plain_path(const char *remote_path) {
    char text[UPDATE_PATH_SIZE];
    n_strncpyz(text, remote_path, sizeof text);
    strip_name_tag(text);
    str_to_lower(text);
    return text;
}

int update_file_status(const char *local_path, const char *checksum) {
    return needs_download(local_path, checksum);
}

bool update_wanted_path(const char *remote_path) {
    return remote_path && std::strlen(remote_path) >= 5 && !std::strstr(remote_path, "custom/");
}

int parse_update_list(const char *list_file, ptr_array *entries, int strict) {
    // Emptied before the file is opened, so a list that cannot be opened leaves no entries of an
    // earlier one behind.
    ptr_array_free_items(entries);
    FILE *list = std::fopen(data_path(list_file), "rb");
    if (!list) {
        update_logf("Unable to open %s. Aborting.", list_file);
        return 1;
    }
    int result = parse_update_stream(list, list_file, entries, strict);
    std::fclose(list);
    return result;
}

// A result of 0 does not mean the list was read to its end, since the stop flag also ends the
// loop; callers ask update_stopped for that. After a result of 1 the entries gathered so far are
// still in the array, for the caller to release.
int parse_update_stream(FILE *list, const char *list_name, ptr_array *entries, int strict) {
    ptr_array_free_items(entries);
    char line[LIST_LINE_SIZE];
    while (!stopped && read_list_line(list, line, sizeof line)) {
        // Tested on each line, so a "<" further down also ends the list.
        if (line[0] == '<') {
            update_logf("%s content invalid - server might be busy. Aborting.", list_name);
            return 1;
        }
        if (line[0] == '#' || line[0] == '\0') continue;
        update_entry entry;
        int form = read_entry(line, &entry);
        if (form == 2 && strict) return 1;
        // An unreadable local file is kept as an entry here; the fetching code reports it. Files
        // already up to date drop out before the path test and so are not logged as skipped.
        if (form != 0 || update_file_status(entry.local, entry.checksum) == NEED_NONE) continue;
        if (!update_wanted_path(entry.remote)) {
            update_logf("skipping %s", entry.remote);
            continue;
        }
        update_entry *kept = static_cast<update_entry *>(std::malloc(sizeof entry));
        if (!kept) continue;
        *kept = entry;
        // The array holds the copy once the add succeeds; after a failed add it still belongs to
        // this loop and has to be freed.
        if (ptr_array_add(entries, kept) != 0) std::free(kept);
    }
    return 0;
}

// Starts again from the remote path, replacing the local name read_entry made: with the suffix
// "upd", "data/car.dat" becomes "data/car.upd".
void update_set_local_names(ptr_array *entries, const char *suffix) {
    for (int i = 0; i < entries->count; ++i) {
        update_entry *entry = update_entry_at(entries, i);
        n_strncpyz(entry->local, entry->remote, UPDATE_PATH_SIZE);
        if (std::strchr(entry->local, '.') && str_chop(entry->local, 4)) {
            std::string named = std::string(entry->local) + "." + suffix;
            n_strncpyz(entry->local, named.c_str(), UPDATE_PATH_SIZE);
        }
        strip_name_tag(entry->local);
    }
}
