/*
 * Checks the command history from its public calls: lines go in through history_add or
 * load_history, come back counted from the newest or from the oldest, and go out to history.log
 * through save_history. The history is one store shared by the whole process, so the fixture
 * empties it before each test. The file side works on fixed names in the current directory, and
 * the checks read that file back byte for byte. Disk failure is simulated in a forked child, which
 * keeps the lowered file limit away from the test process.
 */
#include "platform/history.h"
#include "test_env.h"

#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::string line_of(int i) {
    return "line " + std::to_string(i);
}

// The names in the current directory.
std::vector<std::string> directory_entries() {
    std::vector<std::string> names;
    DIR *dir = opendir(".");
    while (const dirent *entry = dir ? readdir(dir) : nullptr)
        if (entry->d_name[0] != '.') names.push_back(entry->d_name);
    // A directory that failed to open yields an empty list, so a check on the number of names
    // fails instead of crashing.
    if (dir) closedir(dir);
    return names;
}

// save_history in a child process whose files may grow to at most limit bytes, as on a full
// disk: the child ignores SIGXFSZ, so a write past the limit fails with EFBIG instead of
// ending the process. The child's standard error stream goes to "save.err". Returns the
// result of save_history, or -1 when the child did not end normally.
int save_history_with_file_limit(rlim_t limit) {
    pid_t child = fork();
    if (child == 0) {
        // Opened before the limit is set, but the limit covers this file too: a limit has to leave
        // room for the error message, as 100 bytes do for the 28 bytes of "failed to write
        // history.log" and its newline. O_TRUNC drops the message of an earlier call, so each
        // call's output can be checked alone.
        int err = open("save.err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err < 0 || dup2(err, 2) < 0) _exit(100);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = {limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &small) != 0) _exit(101);
        // _exit ends the child without running the exit handlers or flushing the stdio buffers it
        // inherited from the test process. The result travels as the exit status, which holds 8
        // bits; 100 and 101 mark a failed setup and so stay apart from the 0 and 1 the tests
        // expect.
        _exit(save_history());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

class History : public testing::Test {
  protected:
    void SetUp() override { history_clear(); }

    // Counts back from the newest line, which is 0. The buffer starts uninitialized, so this
    // relies on history_get_recent ending the text even when there is no such line; the tests then
    // see "". Its 256 bytes hold the longest stored line, 255 characters, and the terminator.
    static std::string recent(int n) {
        char buffer[256];
        history_get_recent(buffer, sizeof buffer, n);
        return buffer;
    }

    static std::string from_oldest(int n) {
        char buffer[256];
        history_get_line(buffer, sizeof buffer, n);
        return buffer;
    }
};

TEST_F(History, KeepsTheNewest128LinesAndSavesThemOldestFirstWithCrLf) {
    for (int i = 1; i <= 130; ++i) history_add(line_of(i).c_str());
    EXPECT_EQ(recent(0), line_of(130));
    EXPECT_EQ(recent(127), line_of(3));
    EXPECT_EQ(from_oldest(0), line_of(3));

    ASSERT_EQ(save_history(), 0);
    std::string expected;
    for (int i = 3; i <= 130; ++i) expected += line_of(i) + "\r\n";
    EXPECT_EQ(read_file("history.log"), expected);

    // Without this the lines still in memory could pass for loaded ones.
    history_clear();
    ASSERT_EQ(load_history(), 0);
    for (int n = 0; n < 128; ++n) ASSERT_EQ(from_oldest(n), line_of(n + 3)) << n;
}

TEST_F(History, HasNothingOlderThanItsFirstLine) {
    for (int i = 1; i <= 5; ++i) history_add(line_of(i).c_str());
    EXPECT_EQ(recent(4), line_of(1));
    EXPECT_EQ(recent(5), "");
}

TEST_F(History, IgnoresEmptyLinesAndCutsLongOnes) {
    history_add("");
    history_add(nullptr);
    EXPECT_EQ(recent(0), "");
    std::string long_line(300, 'a');
    history_add(long_line.c_str());
    EXPECT_EQ(recent(0), std::string(255, 'a'));
    // Shows that the 45 characters cut from the 300 did not become a second entry.
    EXPECT_EQ(recent(1), "");
}

TEST_F(History, SavesOnlyWhatItHolds) {
    ASSERT_EQ(save_history(), 0);
    EXPECT_EQ(read_file("history.log"), "");
    history_add("one");
    history_add("two");
    ASSERT_EQ(save_history(), 0);
    EXPECT_EQ(read_file("history.log"), "one\r\ntwo\r\n");
}

TEST_F(History, LoadsLfAndCrLfLinesTrimmedWithoutBlankOnes) {
    std::string long_line(300, 'z');
    // Mixes both line ends, three kinds of blank line, an overlong line and a last line without a
    // line end. The 45 characters beyond the first 255 must not turn up as a line of their own,
    // which the check for "last" at position 3 would reveal.
    write_file("history.log", "first\n\r\n   \n  second  \r\n\t\n" + long_line + "\nlast");
    ASSERT_EQ(load_history(), 0);
    EXPECT_EQ(from_oldest(0), "first");
    EXPECT_EQ(from_oldest(1), "second");
    EXPECT_EQ(from_oldest(2), std::string(255, 'z')); // the rest of that line is dropped
    EXPECT_EQ(from_oldest(3), "last");
    EXPECT_EQ(from_oldest(4), "");
}

TEST_F(History, LoadingMoreThan128LinesKeepsTheNewest) {
    std::string file;
    for (int i = 1; i <= 200; ++i) file += line_of(i) + "\n";
    write_file("history.log", file);
    ASSERT_EQ(load_history(), 0);
    // Of 200 lines the last 128 stay, so the oldest is 200 - 128 + 1 = 73.
    EXPECT_EQ(from_oldest(0), line_of(73));
    EXPECT_EQ(recent(0), line_of(200));
}

TEST_F(History, ReportsAFileThatCannotBeOpened) {
    history_add("kept");
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_history(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "failed to open history.log\n");
    // A load that cannot open its file leaves the lines in memory as they were, so emptying the
    // history has to wait until the open has succeeded.
    EXPECT_EQ(recent(0), "kept");

    ASSERT_EQ(mkdir("history.log", 0755), 0); // a directory cannot be written as a file
    testing::internal::CaptureStderr();
    EXPECT_EQ(save_history(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "failed to open history.log\n");
}

TEST_F(History, AFailedSaveOnAFullDiskKeepsTheOldFileAndIsReported) {
    const std::string old = "old one\r\nold two\r\n";
    write_file("history.log", old);
    std::string newer;
    for (int i = 1; i <= 128; ++i) {
        history_add((line_of(i) + " of the newer history").c_str());
        newer += line_of(i) + " of the newer history\r\n";
    }

    // The lines take 29 to 31 bytes each, 3860 in all, so the limit is crossed within the fourth.
    // A writer that buffers 4096 bytes would meet the error only on flushing or closing, so those
    // results count as well.
    EXPECT_EQ(save_history_with_file_limit(100), 1);
    EXPECT_EQ(read_file("save.err"), "failed to write history.log\n");
    EXPECT_EQ(read_file("history.log"), old);
    EXPECT_EQ(directory_entries().size(), 2u) << "history.log and save.err, no temporary";

    // With room enough the same save goes through.
    EXPECT_EQ(save_history_with_file_limit(RLIM_INFINITY), 0);
    EXPECT_EQ(read_file("save.err"), "");
    EXPECT_EQ(read_file("history.log"), newer);
}

// Login keeps its first argument and masks the rest as one "****", whatever the number of words;
// password masks everything after the command. With a slash, shortened commands such as "/lo" and
// "/pa" count too, and case is ignored, but "/loginx" and "/passage" are other words. Blanks
// before the command stay, while those after the name shrink to the one before the mask, or vanish
// when nothing follows.
TEST_F(History, MasksTheArgumentsOfLoginAndPasswordCommands) {
    struct {
        const char *typed, *stored;
    } cases[] = {
        {"/login bob hunter2", "/login bob ****"},
        {"login bob hunter2", "login bob ****"},
        {"/lo bob hunter2", "/lo bob ****"},
        {"/LOGIN bob hunter2", "/LOGIN bob ****"},
        {"  /login\tbob   two words ", "  /login\tbob ****"},
        {"/login bob", "/login bob"},
        {"/login bob   ", "/login bob"},
        {"/login", "/login"},
        {"/password hunter2", "/password ****"},
        {"password two words", "password ****"},
        {"/pass roomsecret", "/pass ****"},
        {"/pa roomsecret", "/pa ****"},
        {"/loginx bob hunter2", "/loginx bob hunter2"},
        {"/passage here", "/passage here"},
        {"say login bob hunter2", "say login bob hunter2"},
    };
    std::string expected;
    for (const auto &c : cases) {
        history_add(c.typed);
        EXPECT_EQ(recent(0), c.stored) << c.typed;
        expected += std::string(c.stored) + "\r\n";
    }
    // The file must hold the masked text as well, so no typed secret reaches the disk. The cases
    // number fewer than 128, so all of them are still held and appear in order.
    ASSERT_EQ(save_history(), 0);
    EXPECT_EQ(read_file("history.log"), expected);
}

// Loading masks lines just as typing does, so a file holding plain secrets does not bring them
// back into memory.
TEST_F(History, MasksSecretsLeftInAnOldFile) {
    write_file("history.log", "/login bob hunter2\r\n");
    ASSERT_EQ(load_history(), 0);
    EXPECT_EQ(recent(0), "/login bob ****");
}

} // namespace
