#include "platform/paths.h"

#include "platform/string_util.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

bool is_plain_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.' || c == '[' || c == ']';
}

bool is_plain_name(const char *name, size_t max_len) {
    if (!name || !*name || name[0] == '.' || name[0] == '-') return false;
    size_t n = 0;
    for (const char *p = name; *p; ++p, ++n) {
        if (n >= max_len || !is_plain_name_char(*p)) return false;
        if (p[0] == '.' && p[1] == '.') return false;
    }
    return true;
}

bool check_plain_name(const char *name, size_t max_len, const char *what) {
    if (is_plain_name(name, max_len)) return true;
    // Show the refused name without letting its bytes reach the terminal as controls.
    std::fprintf(stderr, "Refusing %s \"%s\": not a plain name\n", what, shown(name).text);
    return false;
}

const char *data_path(const char *path) {
    return path;
}

bool path_missing(const char *path) {
    struct stat status;
    return path && stat(data_path(path), &status) != 0 && errno == ENOENT;
}

int file_exists(const char *path) {
    // A directory opens for reading too, but reads nothing: only a regular file counts.
    struct stat status;
    if (stat(data_path(path), &status) != 0 || !S_ISREG(status.st_mode)) return 0;
    FILE *f = std::fopen(data_path(path), "rb");
    if (!f) return 0;
    std::fclose(f);
    return 1;
}

int resolve_data_file(const char *dir, const char *name, char *out, size_t size) {
    if (!out || size == 0) return 1;
    out[0] = 0;
    if (!is_plain_name(name, MK_FILE_NAME_MAX)) return 1;
    std::snprintf(out, size, "%s/%s", dir, name);
    if (file_exists(out)) return 0;

    DIR *d = opendir(data_path(dir));
    if (!d) return 2;
    int result = 2;
    while (struct dirent *entry = readdir(d)) {
        if (strcasecmp(entry->d_name, name) != 0) continue;
        std::snprintf(out, size, "%s/%s", dir, entry->d_name);
        if (file_exists(out)) {
            result = 0;
            break;
        }
    }
    closedir(d);
    if (result != 0) std::snprintf(out, size, "%s/%s", dir, name);
    return result;
}
