/*
 * Runs small shell scripts as the opener and judges open_with_shell by what they append to a log.
 * The fixture writes such a script, installs it and hooks the window's leave-fullscreen call. A
 * test then opens a name and polls the log, because the script may still be running when the call
 * returns. The RunProgram tests need no fixture and check how programs are started and what they
 * inherit. Zombies and open descriptors are looked up in /proc, so the tests need a system that
 * has it.
 */
#include "platform/shell_open.h"
#include "test_env.h"

#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Waits for something a child process does; false when it has not happened after 10 s.
template <typename Condition> bool eventually(Condition happened) {
    for (int i = 0; i < 10000; ++i) {
        if (happened()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One more look after the last sleep, so that something which happened during that sleep still
    // counts.
    return happened();
}

// Children of this process that ended and were not reaped.
int zombie_children() {
    int zombies = 0;
    DIR *proc = opendir("/proc");
    // If /proc cannot be opened, the loop ends at once and the result is 0.
    while (const dirent *entry = proc ? readdir(proc) : nullptr) {
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string line;
        // Skips entries that have no readable stat file, and processes that ended between the
        // listing and the open.
        if (!std::getline(stat, line)) continue;
        // Searched from the end because the name may hold a ')' too. In "12 (a) b) Z 7" the last
        // one leaves " Z 7", which reads as state Z and parent 7.
        size_t end = line.rfind(')'); // the command name may hold blanks
        char state = 0;
        int parent = 0;
        if (end != std::string::npos &&
            std::sscanf(line.c_str() + end + 1, " %c %d", &state, &parent) == 2 &&
            parent == getpid() && state == 'Z')
            ++zombies;
    }
    if (proc) closedir(proc);
    return zombies;
}

// Globals because record_leave takes no argument through which it could reach the fixture. SetUp
// resets them for each test.
int fullscreen_leaves;
bool opened_before_leaving;
std::string record_path;

void record_leave() {
    ++fullscreen_leaves;
    struct stat info;
    // The log comes into being when the recorder runs, so finding it here means that the opener
    // got ahead of the leave call.
    opened_before_leaving = stat(record_path.c_str(), &info) == 0;
}

class ShellOpen : public testing::Test {
  protected:
    // The scripts append and the tests compare the whole log, so each test must start in a
    // directory without an old opened.log.
    void SetUp() override {
        const char *value = std::getenv("MULKEVAN_OPENER");
        had_opener = value != nullptr;
        // Copied before unsetenv, since the pointer from getenv need not survive a change of the
        // environment. had_opener tells an unset variable from an empty one.
        saved_opener = value ? value : "";
        unsetenv("MULKEVAN_OPENER");
        char here[PATH_MAX];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        cwd = here;
        record_path = cwd + "/opened.log";
        recorder = make_recorder("recorder.sh", record_path);
        set_shell_opener(recorder.c_str());
        fullscreen_leaves = 0;
        opened_before_leaving = false;
        shell_import_seam window = {};
        window.leave_fullscreen = record_leave;
        set_shell_import(&window);
    }
    void TearDown() override {
        set_shell_opener(nullptr);
        if (had_opener) setenv("MULKEVAN_OPENER", saved_opener.c_str(), 1);
    }

    // A program that appends its argument count and each argument to log.
    std::string make_recorder(const std::string &name, const std::string &log) {
        std::string path = cwd + "/" + name;
        // The braces send a whole record through one append redirection. Brackets make blanks in
        // an argument visible: "a b" logs args=1, [a b] and end. The log path stands in single
        // quotes, so it may hold blanks but no single quote.
        write_file(path, "#!/bin/sh\n"
                         "{ printf 'args=%d\\n' \"$#\"\n"
                         "  for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n"
                         "  printf 'end\\n'; } >> '" +
                             log + "'\n");
        chmod(path.c_str(), 0755);
        return path;
    }

    // The log once it holds the given number of complete records.
    static std::string records(const std::string &log, size_t count) {
        std::string text;
        // Counts the closing "end" lines, so a half-written record is not taken for a finished
        // one. An argument "end" is logged as "[end]" and does not match. If the time runs out,
        // the text read so far is returned and the caller's comparison shows it.
        eventually([&] {
            text = read_file(log);
            size_t ends = 0;
            for (size_t at = text.find("end\n"); at != std::string::npos;
                 at = text.find("end\n", at + 1))
                ++ends;
            return ends >= count;
        });
        return text;
    }

    bool had_opener = false;
    std::string saved_opener, cwd, recorder;
};

TEST_F(ShellOpen, PassesAnAddressAsExactlyOneArgument) {
    // Blanks, semicolons, quotes, $( ) and backticks would split the address or run parts of it if
    // it went through a shell command line. The two touch commands would then leave files behind,
    // which are looked for below.
    const std::string url =
        "https://example.invalid/a b;touch hacked;$(touch hacked2)'q'\"d\"&x=`id`";
    EXPECT_EQ(open_with_shell(url.c_str()), 0);
    EXPECT_EQ(records(record_path, 1), "args=1\n[" + url + "]\nend\n");
    struct stat info;
    EXPECT_NE(stat("hacked", &info), 0);
    EXPECT_NE(stat("hacked2", &info), 0);
    // Polled because the opener may be reaped only some time after its log is complete.
    EXPECT_TRUE(eventually([] { return zombie_children() == 0; }));
}

TEST_F(ShellOpen, LeavesFullScreenBeforeTheOpenerStarts) {
    EXPECT_EQ(open_with_shell("http://example.invalid/"), 0);
    // Waiting for the record proves that the opener did run. Without it, the last check would also
    // pass if nothing had started.
    EXPECT_EQ(records(record_path, 1), "args=1\n[http://example.invalid/]\nend\n");
    EXPECT_EQ(fullscreen_leaves, 1);
    EXPECT_FALSE(opened_before_leaving);
}

TEST_F(ShellOpen, OpensAnExistingLocalFile) {
    write_file("flame preview.png", "x");
    EXPECT_EQ(open_with_shell("flame preview.png"), 0);
    EXPECT_EQ(records(record_path, 1), "args=1\n[flame preview.png]\nend\n");
}

TEST_F(ShellOpen, RefusesEverythingElseWithoutStartingTheOpener) {
    write_file("-x", "");                  // exists, but reads as an option
    write_file("javascript:alert(1)", ""); // exists, but reads as an address
    const char *refused[] = {"javascript:alert(1)",
                             "file:///etc/passwd",
                             "ftp://example.invalid/",
                             "mailto:someone@example.invalid",
                             "missing.txt",
                             "-x",
                             "--help",
                             "http://",
                             "https://example.invalid/\nsecond line",
                             ""};
    for (const char *name : refused) {
        // Captured for each name separately, so each refusal has to print a message of its own.
        testing::internal::CaptureStderr();
        EXPECT_EQ(open_with_shell(name), 1) << name;
        EXPECT_NE(testing::internal::GetCapturedStderr(), "") << name;
    }
    EXPECT_EQ(open_with_shell(nullptr), 3);
    EXPECT_EQ(fullscreen_leaves, 0);

    // Only the one accepted name reaches the opener.
    EXPECT_EQ(open_with_shell("HTTPS://example.invalid/ok"), 0);
    // The scheme is accepted in capitals and is passed on without a change of case.
    EXPECT_EQ(records(record_path, 1), "args=1\n[HTTPS://example.invalid/ok]\nend\n");
}

TEST_F(ShellOpen, TheEnvironmentChoosesTheOpener) {
    std::string other_log = cwd + "/other.log";
    std::string other = make_recorder("other.sh", other_log);
    // Set while the fixture's recorder is still installed, so this shows that the variable wins
    // over set_shell_opener. The recorder's own log must stay empty.
    setenv("MULKEVAN_OPENER", other.c_str(), 1);
    EXPECT_EQ(open_with_shell("http://example.invalid/"), 0);
    EXPECT_EQ(records(other_log, 1), "args=1\n[http://example.invalid/]\nend\n");
    EXPECT_EQ(read_file(record_path), "");
}

TEST_F(ShellOpen, ReportsAnOpenerThatCannotStart) {
    set_shell_opener((cwd + "/no-such-opener").c_str());
    testing::internal::CaptureStderr();
    // The results tell the cases apart: 1 for a refused name, 2 for an accepted one whose opener
    // cannot start, 3 for null.
    EXPECT_EQ(open_with_shell("http://example.invalid/"), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no-such-opener"), std::string::npos);
}

TEST(RunProgram, GivesTheExitStatusOrMinusOne) {
    const char *seven[] = {"sh", "-c", "exit 7", nullptr};
    EXPECT_EQ(run_program(seven), 7);
    const char *missing[] = {"no-such-program-anywhere", nullptr};
    // An exit status is never negative, so -1 cannot be confused with one. The same value stands
    // for an argument list that names no program.
    EXPECT_EQ(run_program(missing), -1);
    EXPECT_NE(start_program(missing), 0);
    const char *empty[] = {nullptr};
    EXPECT_EQ(run_program(empty), -1);
}

TEST(RunProgram, TheProgramGetsOnlyTheStandardStreams) {
    // A descriptor of the game's that is not closed on exec, at a number of its own.
    write_file("held.txt", "x");
    int held = open("held.txt", O_RDWR);
    ASSERT_GE(held, 0);
    // dup2 leaves close-on-exec off on the copy, so an ordinary fork and exec would hand
    // descriptor 37 to the program.
    ASSERT_EQ(dup2(held, 37), 37);
    // $$ is the shell's own process id, so it inspects its own descriptors. It exits with 0 only
    // if 37 is absent and 2 is present.
    const char *probe[] = {"sh", "-c", "test ! -e /proc/$$/fd/37 && test -e /proc/$$/fd/2",
                           nullptr};
    EXPECT_EQ(run_program(probe), 0);
    close(37);
    close(held);
}

} // namespace
