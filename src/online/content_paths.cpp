/*
 * Decides whether a file named by a remote list is needed and whether its path may be written. The
 * path checks work on the text alone: a fixed prefix, then plain parts, then the extension of the
 * last part. no_link_along looks at the disk for the directories, and needs_download itself
 * refuses to open a link in the last part.
 */
#include "online/content_paths.h"

#include "platform/line_reader.h"
#include "platform/md5.h"
#include "platform/paths.h"
#include "platform/regular_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr size_t CONTENT_PATH_MAX = 255;

// Extensions are compared ignoring ASCII case; each table ends at an empty row.
const char *const update_extensions[] = {".png", ".tga", ".bmp", ".jpg", ".jpeg", ".wav",
                                         ".ogg", ".mkm", ".rpl", ".txt", ".dat",  ""};
const char *const download_extensions[] = {".png", ".tga", ".bmp", ".jpg", ".jpeg", ".dat", ""};

const char *const flame_cache_path = "data/flames.dat";

bool ends_with_any(const std::string &name, const char *const *extensions) {
    for (; **extensions; ++extensions) {
        size_t length = std::strlen(*extensions);
        // The name must be longer than the extension, so a bare ".png" does not pass.
        if (name.size() > length &&
            strncasecmp(name.c_str() + name.size() - length, *extensions, length) == 0)
            return true;
    }
    return false;
}

// The parts of path between its "/", or an empty list when one of them is not a plain name
// (an empty part, ".", "..", a leading "-", any other character).
bool split_plain_parts(const char *path, std::string *parts, int count) {
    if (!path || std::strlen(path) > CONTENT_PATH_MAX) return false;
    std::string rest = path;
    for (int i = 0; i < count; ++i) {
        size_t slash = rest.find('/');
        bool last = i == count - 1;
        // The last part must have no "/" after it and the others must have one, so the path has
        // exactly count parts. On false, parts may be partly filled.
        if (last != (slash == std::string::npos)) return false;
        parts[i] = rest.substr(0, slash);
        if (!is_plain_name(parts[i].c_str(), MK_FILE_NAME_MAX)) return false;
        if (!last) rest = rest.substr(slash + 1);
    }
    return true;
}

int count_parts(const char *path) {
    int count = 1;
    for (const char *c = path; *c; ++c) count += *c == '/';
    return count;
}

} // namespace

int needs_download(const char *path, const char *md5_text) {
    FILE *file = open_regular_file(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC, "rb");
    // The file is opened before the digest text is looked at, so a missing file gives NEED_MISSING
    // even for "0" or "1".
    if (!file) return errno == ENOENT ? NEED_MISSING : NEED_UNREADABLE;
    if (std::strcmp(md5_text, "0") == 0 || std::strcmp(md5_text, "1") == 0) {
        std::fclose(file);
        return md5_text[0] == '0' ? NEED_NONE : NEED_FETCH;
    }
    uint8_t digest[MD5_DIGEST_SIZE];
    char hex[MD5_HEX_SIZE];
    int result = md5_file(file, digest);
    std::fclose(file);
    if (result != 0) return NEED_FETCH;
    md5_digest_hex(digest, hex);
    return std::strcmp(hex, md5_text) == 0 ? NEED_NONE : NEED_FETCH;
}

bool update_path_allowed(const char *path) {
    if (!path || std::strncmp(path, "data/", 5) != 0) return false;
    int count = count_parts(path);
    std::vector<std::string> parts(size_t(count > 1 ? count : 1));
    if (count < 2 || !split_plain_parts(path, parts.data(), count)) return false;
    const std::string &name = parts[count - 1];
    // Ignoring case also stops "MK_LOGIN.DAT", which would be the same file on a file system that
    // ignores case. Only the last part is compared, so the name is refused in every subfolder too.
    return strcasecmp(name.c_str(), "mk_login.dat") != 0 && ends_with_any(name, update_extensions);
}

bool download_path_allowed(const char *path) {
    if (!path) return false;
    if (std::strcmp(path, flame_cache_path) == 0) return true;
    std::string parts[3];
    // "custom/bob/head.tga" has 3 parts and goes on; "custom/head.tga" has 2 and
    // "custom/bob/x/head.tga" has 4, so both stop here.
    if (std::strncmp(path, "custom/", 7) != 0 || count_parts(path) != 3 ||
        !split_plain_parts(path, parts, 3))
        return false;
    return parts[1].size() <= MK_PLAIN_NAME_MAX && ends_with_any(parts[2], download_extensions);
}

bool no_link_along(const char *path) {
    std::string text = path ? path : "";
    for (size_t slash = text.find('/'); slash != std::string::npos;
         slash = text.find('/', slash + 1)) {
        struct stat info;
        // lstat reports on the link itself, where stat would follow it. For "custom/bob/head.tga"
        // it looks at "custom" and "custom/bob"; a directory that does not exist yet is no link
        // and passes.
        if (lstat(text.substr(0, slash).c_str(), &info) == 0 && S_ISLNK(info.st_mode)) return false;
    }
    return true;
}

bool read_list_line(FILE *file, char *line, int size) {
    if (!read_bounded_line(file, line, size_t(size))) return false;
    size_t length = std::strlen(line);
    while (length > 0 && std::strchr(" \t\r\n", line[length - 1])) --length;
    // A line of blanks becomes an empty string and still returns true, so callers can tell it from
    // the end of the file.
    line[length] = '\0';
    return true;
}
