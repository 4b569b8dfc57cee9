/*
 * Judges the opened descriptor, not the path, then wraps it in a stream that owns it; a failure
 * after the open closes it here.
 */
#include "platform/regular_file.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The mode bits a new file asks for; the umask takes its share, as with fopen.
constexpr mode_t NEW_FILE_MODE = 0666;

} // namespace

FILE *open_regular_file(const char *path, int flags, const char *stream_mode, struct stat *status) {
    // O_NOCTTY keeps a terminal from becoming the controlling one before the check below refuses
    // it.
    const int descriptor = open(path, flags | O_NONBLOCK | O_NOCTTY, NEW_FILE_MODE);
    if (descriptor < 0) return nullptr;
    struct stat own_status;
    if (!status) status = &own_status;
    // Read first so that clearing O_NONBLOCK below leaves the other status flags as they were.
    const int status_flags = fcntl(descriptor, F_GETFL);
    FILE *file = nullptr;
    if (status_flags != -1 && fstat(descriptor, status) == 0) {
        if (!S_ISREG(status->st_mode))
            errno = ENXIO;
        else if ((flags & O_NONBLOCK) ||
                 fcntl(descriptor, F_SETFL, status_flags & ~O_NONBLOCK) == 0)
            file = fdopen(descriptor, stream_mode);
    }
    if (file) return file;
    // close may overwrite errno, so the cause is kept across it.
    const int error = errno;
    close(descriptor);
    errno = error;
    return nullptr;
}
