// The download worker: fetches the players' customisations (their texture lists and item
// files) and the flame cache in the background, so the game never waits for them.
//
// One worker runs for the whole program. It first runs the updater (when the "autoupdate"
// option is on), then serves the job queue -- the program's 128-line text ring, touched only
// under the downloader's lock, which is never held during a transfer. It sleeps while the
// queue is empty. A job line is a request "URL path MD5-text" (it holds "://") or a user
// name. What finished is told to the main thread through two completion flags and the chat
// notices it takes once per frame.
//
// Every file comes to a temporary name beside its place (the path with ".tmp" added) and
// takes its place only when the transfer succeeded; a failure leaves the old file as it was
// and the temporary file beside it. Only the paths content_paths.h allows are written, only
// over https (plain http when the content service's setting allows it), and a user name is
// used only when it is a plain name; anything else is refused with a line on the standard
// error stream and neither fetched nor written.
//
// The worker ends when asked: a stop cuts a running transfer short, and nothing it uses is
// freed before it has ended.
#pragma once

#include "online/download_list.h"
#include "platform/text_ring.h"

#include <cstdio>

class mk_fork;
struct text_ring;

// What a download did.
enum download_result {
    DOWNLOAD_DONE = 0,
    DOWNLOAD_FAILED = 1,
    DOWNLOAD_SKIPPED = 2, // already up to date
};

// Creates the downloader over the program's job ring and starts its worker on worker;
// own_user is the stored login's user name (a copy is kept for the updater). 0, or 1 when
// it is already running or cannot start. Main thread.
int start_customs_downloader(text_ring *jobs, mk_fork *worker, const char *own_user);

// Asks the worker to end, cutting a transfer short, and waits for it (at most a few
// seconds); the downloader is freed once the worker has ended, and kept for it otherwise.
void stop_customs_downloader();

// Queues a job line (trimmed) when the "autoupdate" option is on and the downloader runs:
// 0; 1 when nothing was queued ("queue full\n" on the standard error stream when the ring
// holds 128 lines).
int queue_customs_download(const char *line);

// Queues the flame cache's request ("data/flames.dat" from the content service, always
// fetched) as queue_customs_download does.
int queue_flame_cache_download();

// The job queue's waiting lines, the non-empty ones in storage order, copied under the
// downloader's lock into lines (at most capacity): their count; 0 while no downloader runs.
int copy_download_jobs(char (*lines)[TEXT_RING_LINE_SIZE], int capacity);

// The next chat notice of a finished download into buffer: 0, or 1 when there is none.
int take_download_notice(char *buffer, int size);

// The completion flags: the worker sets them, the main thread reads and clears them.
int downloads_finished_flag();
void clear_downloads_finished_flag();
int flame_cache_flag();
void clear_flame_cache_flag();

// Fetches url into path unless needs_download finds it up to date (counted as skipped):
// DOWNLOAD_DONE (counted as downloaded), DOWNLOAD_FAILED or DOWNLOAD_SKIPPED. A refused path
// or address fails.
int download_if_needed(const char *url, const char *path, const char *md5_text);

// The user's texture list from the forum server's "/mulkevan/usertextures.php" into
// "custom.tmp", then its files: 0, 1 when the list cannot be fetched, 2 when a listed file
// failed.
int download_user_textures(const char *user);

// Reads a download list ("URL path MD5-text" lines, "#" comments) and fetches each entry
// as download_if_needed does, after clearing both counts: the number of failed entries, or
// -1 when the list cannot be opened.
int download_list_file(const char *list_path);
int download_list_stream(FILE *list);

// The count of the files the last list (or every request since) downloaded.
int downloaded_count();

// One transfer: GET url (blanks as "%20", redirects followed, no caching) into path's
// temporary file, which then takes path's place. 0; the library's code after "curl error
// %d '%s' '%s'\n" on the standard error stream; 1 when no data came or the rename failed.
int mk_curl(const char *url, const char *path);
