// The automatic updater: once per run, on the download worker before any download, it
// fetches the version list from the content service and the file list from the forum
// server, and fetches every listed file whose digest differs from the local one. Its
// progress goes to "autoupdate.log" (created anew on each run; before it is open, lines go
// to the standard output), each line stamped with the local date and time.
//
// The lists are read as update_list.h says. The updater updates data only (content_paths.h):
// an entry naming anything else (programs, libraries, scripts, settings, the login) is
// logged as refused and never fetched. Every transfer is https with verification; a file
// comes to a temporary name beside its place (its path with ".tmp" added) and takes its
// place only when its digest matches, so a failure leaves the old file as it was. Problems
// are logged; a fatal one stops the run (the log then ends with the terminated line), never
// the program.
#pragma once

#include "online/update_list.h"

#include <atomic>

// The lists' mode: the version list's local names end in ".upd".
enum update_list_mode {
    UPDATE_FILE_LIST = 0,
    UPDATE_VERSION_LIST = 1,
};

// Creates "autoupdate.log", logs "Initializing VamuUpdate", runs the lists from the
// service settings and closes the log. own_user is the stored login's user name ("" none):
// its files come first. cancel, when given, stops the run's transfers. 0, or 1 after
// "Unable to open logfile for writing\n" on the standard error stream (no update then).
int run_autoupdate(const char *own_user, const std::atomic<int> *cancel);

// The version list at content_address's "/cp/ver_updates.php" and the file list at
// file_list_address, each fetched with the time as its query and processed.
void run_update_lists(const char *content_address, const char *file_list_address,
                      const char *own_user);

// Fetches url (blanks as "%20", no caching) into file, which is emptied first: 0, or the
// transfer's code after "curl error %d '%s' '%s'" in the log.
int update_download(const char *url, const char *file);

// Parses the list and fetches its entries from content_address (own_first: the own user's
// first); logs the run's end. 0, or 1 when the list could not be read.
int process_update_list(const char *list_file, const char *content_address, int mode, int own_first,
                        const char *own_user);
