// The settings store: the text values of the settings file ("default.cfg").
//
// The values live in one static key table, config_keys; the store record only remembers
// the file it was opened with. The file is read once, when the store is opened, and written
// once at the end of the run. Main-thread data.
//
// File format: the line "#Automatically generated from Setup. Don't edit", then one line
// `key "value"` per non-empty value, every line ended by CR LF. The reader takes LF or CR LF
// lines of up to 1023 characters (the rest of a longer line is dropped), skips lines whose
// first character is "#", and reads "key value": the key is the first blank-free word, the
// value the rest of the line after the blanks that follow it, trimmed with str_trim_quotes,
// cut to 127 characters and trimmed again (so that a saved value reads back the same). A line
// with a key and no value changes nothing. The last line of a key wins.
#pragma once

#include <cstdint>
#include <cstdio>

// Room of a value: at most 127 significant characters and the terminator.
constexpr int CONFIG_VALUE_SIZE = 128;

struct config_key {
    const char *key; // empty in the end row
    char value[CONFIG_VALUE_SIZE];
    int32_t rule; // 1 for a game-rule key (written only while "rememberrules" is on)
};

// The 43 keys in file order, then an end row whose key is empty. Values start empty.
constexpr int CONFIG_KEY_COUNT = 43;
extern config_key config_keys[CONFIG_KEY_COUNT + 1];

struct settings_store {
    char *file_name; // heap copy of the name it was opened with (at most 255 characters)
};

// Creates the store and reads file_name at once; returns the store also when the file
// cannot be opened.
settings_store *settings_store_open(const char *file_name);
// Creates the store for file_name without reading it (a file that does not exist yet).
settings_store *settings_store_create(const char *file_name);
// Frees the store and its file name (null is allowed).
void settings_store_free(settings_store *store);

// The row of key (exact, case-sensitive), or null after printing "no such key %s\n" on the
// standard error stream.
config_key *settings_find_key(const char *key);

// Sets key's value to at most 127 characters of text. 0, or 1 when the key names no row
// (or text is null).
int settings_set(const char *key, const char *text);

// Copies key's value into buffer (at most size bytes, always terminated). 0, or 1 when the
// key names no row or its value is empty (the buffer then holds an empty text).
int settings_get(const char *key, char *buffer, int size);

// Reads file_name into the key table. 0, or 1 after "unable to open <name>\n" on the
// standard error stream when the file cannot be opened; values then stay as they were.
int settings_store_read(const char *file_name);

// Reads the lines of an open stream into the key table as settings_store_read reads its file
// (which it hands here once opened).
void settings_store_read_stream(FILE *file);

// Writes the key table to the store's file: rows with a non-empty value, rule rows only
// while the "rememberrules" option is on. The file is replaced atomically (a temporary file
// in the same directory, then rename). 0, or 1 after "Unable to open <name>\n" when the
// file cannot be created, or "Unable to write <name>\n" when writing fails; the old file
// is then left as it was.
int settings_store_write(const settings_store *store);

// The file's content as settings_store_write writes it, into an open stream (it hands here
// the file it replaces): true when every write succeeded.
bool settings_store_write_stream(FILE *file);
