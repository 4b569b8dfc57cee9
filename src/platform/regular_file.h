// Opening a path only when it is a regular file, without waiting. The open does not block (a
// FIFO waits there for a writer or a reader, a terminal or a serial line for its device), and
// the check looks at what was opened, so a file swapped for something else after an earlier
// look is refused too. What the flags create is a regular file, and opens.
#pragma once

#include <cstdio>
#include <sys/stat.h>

// path opened with the open flags (O_RDONLY, O_WRONLY | O_CREAT | O_TRUNC, ...; a file they
// create gets 0666 less the umask, as fopen gives it) as a stream of stream_mode (fdopen's:
// "rb", "a+", ...), when it is a regular file; its status goes to status when given. Null with
// errno set when it is none or the open fails: ENXIO for what is no regular file (the errno the
// open itself gives a socket, a FIFO that no one reads or a device that is missing). The open
// never waits; the stream does not either when the flags hold O_NONBLOCK (which changes
// nothing for a file on a disk, but makes a file of the kernel's that waits for news, such as
// /proc/kmsg, answer at once).
FILE *open_regular_file(const char *path, int flags, const char *stream_mode,
                        struct stat *status = nullptr);
