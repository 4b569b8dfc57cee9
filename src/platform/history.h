// The console history: the newest 128 lines sent from the chat input, kept in a text_ring,
// read from "history.log" at start and written back at exit. Main thread only.
//
// Secrets never reach it: the arguments of the login and password commands are masked
// before a line is stored ("login user ****", "pass ****"), so they are neither shown by
// the history keys nor written to the file.
#pragma once

#include <cstdio>

// Adds a non-empty line (an empty or null one is ignored), masked as above; when the history
// is full its oldest line is dropped first.
void history_add(const char *text);

// Copies text into masked (capacity size) as the history keeps it: the arguments of a login
// or password command replaced by one "****" (the login keeps its user name), any other line
// as it is. The console's echo of a command file shows lines in this form too.
void history_mask_secrets(const char *text, char *masked, int size);

// The n-th most recent line (0: the last one added; n is held to 0..127) into buffer
// (capacity size); empty when there is no such line. Returns 0.
int history_get_recent(char *buffer, int size, int n);

// The n-th line counted from the oldest (n outside 0..127 counts as 0) into buffer; empty
// past the newest. Returns 0.
int history_get_line(char *buffer, int size, int n);

// Empties the history.
void history_clear();

// The history's file, in the current directory.
constexpr const char HISTORY_FILE[] = "history.log";

// Reads "history.log" from the current directory (lines end with LF or CR LF; at most 255
// characters of a line are kept): each line is trimmed and, when not empty, added with
// history_add, so the newest 128 lines remain. 0, or 1 with "failed to open history.log\n"
// on the standard error stream when the file cannot be opened.
int load_history();

// Adds the lines of an open stream as load_history adds those of its file (which it hands
// here once opened).
void load_history_stream(FILE *file);

// Writes the history to "history.log", oldest line first, each ended with CR LF, replacing
// the file whole (atomic_file.h): a failed save leaves the old file as it was. 0, or 1 with
// "failed to open history.log\n" on the standard error stream when the file cannot be
// created or replaced, or "failed to write history.log\n" when writing it failed (a full
// disk, say).
int save_history();

// The history as save_history writes it, into an open stream (it hands here the file it
// replaces): true when every write succeeded.
bool save_history_stream(FILE *file);
