#include "platform/paths.h"

#include "platform/string_util.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <string>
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

namespace {

// One line on the standard error stream for a refused name, without letting its bytes reach
// the terminal as controls.
bool refuse_name(const char *name, const char *what) {
    std::fprintf(stderr, "Refusing %s \"%s\": not a plain name\n", what, shown(name).text);
    return false;
}

} // namespace

bool check_plain_name(const char *name, size_t max_len, const char *what) {
    return is_plain_name(name, max_len) || refuse_name(name, what);
}

bool is_plain_path(const char *path, size_t max_len) {
    if (!path || std::strlen(path) > max_len) return false;
    std::string part;
    for (const char *p = path;; ++p) {
        if (*p != '/' && *p != '\0') {
            part += *p;
            continue;
        }
        if (!is_plain_name(part.c_str(), max_len)) return false;
        if (*p == '\0') return true;
        part.clear();
    }
}

bool check_plain_path(const char *path, size_t max_len, const char *what) {
    return is_plain_path(path, max_len) || refuse_name(path, what);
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

namespace {

// The entry of directory dir (a path ending in '/', or "" for the current directory) named
// name ignoring ASCII case, appended to dir; false when there is none.
bool match_entry_ignoring_case(std::string *dir, const std::string &name) {
    DIR *d = opendir(data_path(dir->empty() ? "." : dir->c_str()));
    if (!d) return false;
    bool found = false;
    while (struct dirent *entry = readdir(d)) {
        if (strcasecmp(entry->d_name, name.c_str()) != 0) continue;
        *dir += entry->d_name;
        found = true;
        break;
    }
    closedir(d);
    return found;
}

// The path on disk of a regular file named by path, each component looked up as given
// first and then ignoring ASCII case within its own directory; "" when there is none.
std::string find_ignoring_case(const char *path) {
    if (file_exists(path)) return path;
    std::string found;
    const char *p = path;
    if (*p == '/') found = "/";
    while (*p) {
        while (*p == '/') ++p;
        const char *end = std::strchr(p, '/');
        if (!end) end = p + std::strlen(p);
        const std::string part(p, end);
        p = end;
        if (part.empty()) break;
        struct stat status;
        if (stat(data_path((found + part).c_str()), &status) == 0)
            found += part;
        else if (!match_entry_ignoring_case(&found, part))
            return "";
        if (*p) found += '/';
    }
    return file_exists(found.c_str()) ? found : "";
}

} // namespace

int resolve_path_ignoring_case(const char *path, char *out, size_t size) {
    if (!out || size == 0) return 1;
    out[0] = 0;
    if (!path || std::strlen(path) >= size) return 1;
    const std::string found = find_ignoring_case(path);
    const bool exists = !found.empty() && found.size() < size;
    std::snprintf(out, size, "%s", exists ? found.c_str() : path);
    return exists ? 0 : 2;
}

int resolve_data_file(const char *dir, const char *name, char *out, size_t size) {
    if (!out || size == 0) return 1;
    out[0] = 0;
    if (!is_plain_name(name, MK_FILE_NAME_MAX)) return 1;
    char path[512];
    if (std::snprintf(path, sizeof path, "%s/%s", dir, name) >= static_cast<int>(sizeof path))
        return 1;
    return resolve_path_ignoring_case(path, out, size);
}
