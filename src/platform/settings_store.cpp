#include "platform/settings_store.h"

#include "platform/atomic_file.h"
#include "platform/line_reader.h"
#include "platform/options.h"
#include "platform/paths.h"
#include "platform/string_util.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

config_key config_keys[CONFIG_KEY_COUNT + 1] = {
    {"nick", "", 0},
    {"mousebuttons", "", 0},
    {"backgroundclick", "", 0},
    {"volume", "", 0},
    {"fullscreen", "", 0},
    {"autosave_rpl", "", 0},
    {"rememberrules", "", 0},
    {"frameskip", "", 0},
    {"framerate", "", 0},
    {"fluid", "", 0},
    {"reflection", "", 0},
    {"transparency", "", 0},
    {"softshadow", "", 0},
    {"ambientocclusion", "", 0},
    {"bumpmapping", "", 0},
    {"cellshading", "", 0},
    {"raytracing", "", 0},
    {"width", "", 0},
    {"height", "", 0},
    {"shaders", "", 0},
    {"noreload", "", 0},
    {"beginner", "", 0},
    {"mod", "", 1},
    {"matchframes", "", 1},
    {"turnframes", "", 1},
    {"flags", "", 1},
    {"dismemberment", "", 1},
    {"fracture", "", 1},
    {"disqualification", "", 1},
    {"dqtimeout", "", 1},
    {"dqflag", "", 1},
    {"dismemberthreshold", "", 1},
    {"fracturethreshold", "", 1},
    {"dojotype", "", 1},
    {"dojosize", "", 1},
    {"engagedistance", "", 1},
    {"engageheight", "", 1},
    {"engagerotation", "", 1},
    {"engagespace", "", 1},
    {"engageplayerpos", "", 1},
    {"engageplayerrot", "", 1},
    {"damage", "", 1},
    {"gravity", "", 1},
    {"", "", 0},
};

// Longest line the reader keeps and longest key it compares (as the file format has them).
constexpr size_t line_size = 1024;
constexpr size_t key_max = 255;
constexpr size_t file_name_size = 256;

namespace {

const char file_header[] = "#Automatically generated from Setup. Don't edit";

} // namespace

settings_store *settings_store_create(const char *file_name) {
    settings_store *store = new settings_store;
    store->file_name = new char[file_name_size];
    n_strncpyz(store->file_name, file_name ? file_name : "", file_name_size);
    return store;
}

settings_store *settings_store_open(const char *file_name) {
    settings_store *store = settings_store_create(file_name);
    settings_store_read(store->file_name);
    return store;
}

void settings_store_free(settings_store *store) {
    if (!store) return;
    delete[] store->file_name;
    delete store;
}

config_key *settings_find_key(const char *key) {
    if (!key) key = "";
    for (config_key *row = config_keys; row->key[0]; ++row)
        if (std::strcmp(row->key, key) == 0) return row;
    // The key may come from a damaged file: keep its control bytes off the terminal.
    char printable[key_max + 4];
    mask_controls(printable, sizeof printable, key);
    std::fprintf(stderr, "no such key %s\n", printable);
    return nullptr;
}

int settings_set(const char *key, const char *text) {
    config_key *row = settings_find_key(key);
    if (!row || !text) return 1;
    n_strncpyz(row->value, text, CONFIG_VALUE_SIZE);
    return 0;
}

int settings_get(const char *key, char *buffer, int size) {
    if (!buffer || size < 1) return 1;
    buffer[0] = '\0';
    const config_key *row = settings_find_key(key);
    if (!row || !row->value[0]) return 1;
    n_strncpyz(buffer, row->value, size);
    return 0;
}

namespace {

// The white space that separates a key from its value ("C" locale isspace).
bool is_white(char c) {
    return c != '\0' && std::strchr(" \t\n\v\f\r", c);
}

// Applies one line read as "key value" (a NUL byte ends the line's text).
void apply_line(char *line) {
    if (line[0] == '#') return;
    char *p = line;
    while (is_white(*p)) ++p;
    if (!*p) return;
    char *key = p;
    while (*p && !is_white(*p)) ++p;
    char *key_end = p;
    while (is_white(*p)) ++p;
    char *value = p;
    value[std::strcspn(value, "\r\n")] = '\0';
    *key_end = '\0';
    if (static_cast<size_t>(key_end - key) > key_max) key[key_max] = '\0';

    config_key *row = settings_find_key(key);
    if (!row || !value[0]) return;
    // Trimmed, cut to its room and trimmed again: a cut that ends in a blank or a quote would
    // lose it when the saved file is read, so it goes now and the value reads back the same.
    value = str_trim_quotes(value);
    if (std::strlen(value) >= CONFIG_VALUE_SIZE) value[CONFIG_VALUE_SIZE - 1] = '\0';
    n_strncpyz(row->value, str_trim_quotes(value), CONFIG_VALUE_SIZE);
}

} // namespace

void settings_store_read_stream(FILE *file) {
    char line[line_size];
    while (read_bounded_line(file, line, line_size)) apply_line(line);
}

int settings_store_read(const char *file_name) {
    if (!file_name) file_name = "";
    FILE *file = std::fopen(data_path(file_name), "rb");
    if (!file) {
        std::fprintf(stderr, "unable to open %s\n", file_name);
        return 1;
    }
    settings_store_read_stream(file);
    std::fclose(file);
    return 0;
}

bool settings_store_write_stream(FILE *file) {
    bool ok = std::fprintf(file, "%s\r\n", file_header) > 0;
    bool rules = option_table[OPT_REMEMBERRULES].value != 0;
    for (const config_key *row = config_keys; row->key[0]; ++row)
        if (row->value[0] && (!row->rule || rules))
            ok = std::fprintf(file, "%s \"%s\"\r\n", row->key, row->value) > 0 && ok;
    return ok;
}

int settings_store_write(const settings_store *store) {
    return write_file_atomic(store && store->file_name ? store->file_name : "",
                             settings_store_write_stream);
}
