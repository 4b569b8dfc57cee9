// The update lists and the updater's log.
//
// List lines: a remote path, a checksum text (32 hex digits; "0": fetch only a missing
// file; "1": always fetch) and optional flags; "#" lines are comments. A list whose line
// starts with "<" is a web page (a busy server) and ends the reading. An entry is kept when
// its local file (the remote path without its "[tag]", lower-cased) differs from the
// checksum; an entry naming anything but data (content_paths.h) is logged as refused and
// never kept. Every problem is logged, one line each, stamped with the local date and time.
//
// The log and the stop flag belong to the one updater run on the download worker.
#pragma once

#include "platform/dirs.h"

#include <cstdint>
#include <cstdio>
#include <string>

constexpr int UPDATE_PATH_SIZE = 256;
constexpr int UPDATE_CHECKSUM_SIZE = 33;

struct update_entry {
    int32_t fields; // 2 or 3
    char remote[UPDATE_PATH_SIZE];
    char local[UPDATE_PATH_SIZE];
    char checksum[UPDATE_CHECKSUM_SIZE];
    int32_t flags;
};

// The entry at index i of a list's entries.
update_entry *update_entry_at(ptr_array *entries, int i);

// One log line: "dd-mm-yyyy hh:mm:ss text", control bytes shown as "?", flushed; to the
// standard output while no log file is set.
void update_log(const char *text);
void update_logf(const char *format, ...) __attribute__((format(printf, 1, 2)));

// The run's log file (null: the standard output again).
void set_update_log(FILE *log);

// The stop flag: set by a fatal problem, after which the run ends; cleared for a new run.
int update_stopped();
void stop_update();
void clear_update_stop();

// The remote path as the services name their files: without its "[tag]", lower-cased.
std::string update_plain_path(const char *remote_path);

// As needs_download (content_paths.h).
int update_file_status(const char *local_path, const char *checksum);

// True unless the remote path is shorter than 5 characters or holds "custom/".
bool update_wanted_path(const char *remote_path);

// Reads the list into entries (emptied first) as the files to fetch: 0, or 1 when the run
// must stop (the list cannot be opened or is a web page; with strict set, also a line of
// the wrong form).
int parse_update_list(const char *list_file, ptr_array *entries, int strict);

// parse_update_list over an open stream; list_name names it in the log.
int parse_update_stream(FILE *list, const char *list_name, ptr_array *entries, int strict);

// Each local path becomes the remote path with its last 4 characters replaced by "." and
// the suffix when it holds a "." (a path of fewer characters keeps them), then without its
// "[tag]".
void update_set_local_names(ptr_array *entries, const char *suffix);
