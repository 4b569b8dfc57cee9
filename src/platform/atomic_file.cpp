/*
 * Swaps a file's content in one rename, so the target name leads to the old bytes or the new ones,
 * never to a mix. open_replacement makes the temporary file and hands over its stream, and
 * finish_replacement flushes, closes and renames it; the other writers here are layers over that
 * pair. A replacement that was opened must also be finished, or its stream stays open and the
 * temporary file stays on the disk.
 */
#include "platform/atomic_file.h"

#include "platform/dirs.h"
#include "platform/paths.h"

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

atomic_write_result open_replacement(const char *name, file_replacement *replacement, int mode) {
    replacement->file = nullptr;
    replacement->path = data_path(name ? name : "");
    const char *path = replacement->path.c_str();
    // A file that exists but may not be written is left alone, as a plain open would.
    if (!*path || (access(path, F_OK) == 0 && access(path, W_OK) != 0)) return ATOMIC_NOT_OPENED;
    make_program_dir_for(path); // e.g. an autosave after "autosave/" was removed
    // mkstemp overwrites the six X's in place, so temporary holds the real name afterwards.
    // Staying in the target's directory lets the later rename work, as it cannot cross file
    // systems.
    replacement->temporary = replacement->path + ".XXXXXX";
    int fd = mkstemp(replacement->temporary.data());
    if (fd < 0) return ATOMIC_NOT_OPENED;
    // mkstemp makes the file 0600; the new file takes the mode of the one it replaces.
    struct stat old;
    // The mask drops the file type and keeps the permission bits: 0100600 becomes 0600. fchmod
    // ignores the umask, so the mode is applied exactly.
    if (mode == ATOMIC_KEEP_MODE) mode = stat(path, &old) == 0 ? (old.st_mode & 07777) : 0644;
    FILE *file = fchmod(fd, mode) == 0 ? fdopen(fd, "wb") : nullptr;
    if (!file) {
        close(fd);
        unlink(replacement->temporary.c_str());
        return ATOMIC_NOT_OPENED;
    }
    replacement->file = file;
    return ATOMIC_WRITTEN;
}

atomic_write_result finish_replacement(file_replacement *replacement, bool ok) {
    FILE *file = replacement->file;
    if (!file) return ATOMIC_NOT_OPENED;
    replacement->file = nullptr;
    // The caller's ok is tested last, and fclose comes first on the next line, so a failed write
    // still gets its stream closed.
    ok = std::fflush(file) == 0 && !std::ferror(file) && fsync(fileno(file)) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    const char *temporary = replacement->temporary.c_str();
    atomic_write_result result = ATOMIC_WRITTEN;
    if (!ok)
        result = ATOMIC_NOT_WRITTEN;
    else if (std::rename(temporary, replacement->path.c_str()) != 0)
        result = ATOMIC_NOT_REPLACED;
    if (result != ATOMIC_WRITTEN) unlink(temporary);
    return result;
}

atomic_write_result replace_file(const char *name, const std::function<bool(FILE *)> &write,
                                 int mode) {
    file_replacement replacement;
    atomic_write_result opened = open_replacement(name, &replacement, mode);
    if (opened != ATOMIC_WRITTEN) return opened;
    return finish_replacement(&replacement, write(replacement.file));
}

int write_file_atomic(const char *name, const std::function<bool(FILE *)> &write) {
    atomic_write_result result = replace_file(name, write);
    if (result == ATOMIC_WRITTEN) return 0;
    std::fprintf(stderr,
                 result == ATOMIC_NOT_OPENED ? "Unable to open %s\n" : "Unable to write %s\n",
                 data_path(name ? name : ""));
    return 1;
}

int write_data_atomic(const char *path, const void *data, size_t size) {
    return write_file_atomic(
        path, [&](FILE *file) { return size == 0 || std::fwrite(data, 1, size, file) == size; });
}

namespace {

// True when the file at path holds exactly size bytes of data.
bool file_holds(const char *path, const char *data, size_t size) {
    FILE *file = std::fopen(path, "rb");
    if (!file) return false;
    std::string content;
    char buffer[4096];
    size_t n;
    // Stops soon after the content outgrows size, so a huge file is not loaded whole just to find
    // that it differs.
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0 && content.size() <= size)
        content.append(buffer, n);
    std::fclose(file);
    return content.size() == size && std::memcmp(content.data(), data, size) == 0;
}

} // namespace

int replace_file_if_changed(const char *path, const char *data, size_t size) {
    if (!path || (!data && size > 0)) return 1;
    if (file_holds(path, data, size)) return -1;
    return write_data_atomic(path, data, size);
}
