#include "platform/atomic_file.h"

#include "platform/dirs.h"
#include "platform/paths.h"

#include <string>
#include <sys/stat.h>
#include <unistd.h>

atomic_write_result replace_file(const char *name, const std::function<bool(FILE *)> &write,
                                 int mode) {
    const char *path = data_path(name ? name : "");
    // A file that exists but may not be written is left alone, as a plain open would.
    if (!*path || (access(path, F_OK) == 0 && access(path, W_OK) != 0)) return ATOMIC_NOT_OPENED;
    make_program_dir_for(path); // e.g. an autosave after "autosave/" was removed
    std::string temporary = std::string(path) + ".XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0) return ATOMIC_NOT_OPENED;
    // mkstemp makes the file 0600; the new file takes the mode of the one it replaces.
    struct stat old;
    if (mode == ATOMIC_KEEP_MODE) mode = stat(path, &old) == 0 ? (old.st_mode & 07777) : 0644;
    bool ok = fchmod(fd, mode) == 0;
    FILE *file = ok ? fdopen(fd, "wb") : nullptr;
    if (file) {
        ok = write(file);
        ok = std::fflush(file) == 0 && fsync(fileno(file)) == 0 && ok;
        ok = std::fclose(file) == 0 && ok;
    } else {
        close(fd);
        ok = false;
    }
    atomic_write_result result = ATOMIC_WRITTEN;
    if (!ok)
        result = ATOMIC_NOT_WRITTEN;
    else if (std::rename(temporary.c_str(), path) != 0)
        result = ATOMIC_NOT_REPLACED;
    if (result != ATOMIC_WRITTEN) unlink(temporary.c_str());
    return result;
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
