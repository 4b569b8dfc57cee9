#include "platform/regular_file.h"
#include "test_env.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

// Only a regular file opens, and nothing waits: a FIFO without a writer or a reader (where an
// open waits for ever), a device or a directory is refused with ENXIO, a failed open keeps its
// errno, and a file the flags create opens. O_NONBLOCK stays on the stream when asked for.
TEST(RegularFile, OnlyARegularFileOpensAndNothingWaits) {
    write_file("file.txt", "content");
    ASSERT_EQ(mkfifo("fifo", 0644), 0);
    ASSERT_EQ(mkdir("folder", 0755), 0);
    struct {
        const char *path;
        int flags;
        const char *mode;
        int error; // 0: opens
    } cases[] = {
        {"file.txt", O_RDONLY, "rb", 0},
        {"file.txt", O_RDWR, "r+", 0},
        {"new.txt", O_WRONLY | O_CREAT | O_TRUNC, "w", 0},
        {"fifo", O_RDONLY, "r", ENXIO},
        {"fifo", O_WRONLY, "w", ENXIO},
        {"fifo", O_RDWR, "r+", ENXIO},
        {"/dev/null", O_RDONLY, "r", ENXIO},
        {"folder", O_RDONLY, "r", ENXIO},
        {"folder", O_WRONLY, "w", EISDIR},
        {"missing.txt", O_RDONLY, "r", ENOENT},
        {"file.txt", O_WRONLY | O_CREAT | O_EXCL, "w", EEXIST},
    };
    for (const auto &c : cases) {
        errno = 0;
        FILE *file = open_regular_file(c.path, c.flags, c.mode);
        EXPECT_EQ(file == nullptr, c.error != 0) << c.path << " " << c.mode;
        EXPECT_EQ(file ? 0 : errno, c.error) << c.path << " " << c.mode;
        if (file) std::fclose(file);
    }
    struct stat status;
    FILE *file = open_regular_file("file.txt", O_RDONLY, "rb", &status);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(status.st_size, 7);
    EXPECT_EQ(fcntl(fileno(file), F_GETFL) & O_NONBLOCK, 0);
    std::fclose(file);
    file = open_regular_file("file.txt", O_RDONLY | O_NONBLOCK, "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_NE(fcntl(fileno(file), F_GETFL) & O_NONBLOCK, 0);
    std::fclose(file);
    EXPECT_EQ(read_file("new.txt"), "");
}
