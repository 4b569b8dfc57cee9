/*
 * Checks that registering the program for .rpl replays writes two files below the user's data
 * directory, a MIME package and a desktop entry, and refreshes the desktop's caches. The fixture
 * points XDG_DATA_HOME at a directory under the current one, to keep the user's own settings out
 * of it, and puts the environment back afterwards. The written files are compared in full with
 * mime_package and desktop_entry(); checks that need a desktop tool are left out where it is not
 * installed.
 */
#include "platform/file_association.h"
#include "test_env.h"

#include <climits>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char mime_package[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
    "  <mime-type type=\"application/x-mulkevan-replay\">\n"
    "    <comment>Mulkevan Replay</comment>\n"
    "    <glob pattern=\"*.rpl\"/>\n"
    "  </mime-type>\n"
    "</mime-info>\n";

// exec goes in as it stands, so a caller passes it already quoted and escaped, with %f for the
// file to open.
std::string desktop_entry(const std::string &exec) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Mulkevan\n"
           "Exec=" +
           exec +
           "\n"
           "MimeType=application/x-mulkevan-replay;\n"
           "NoDisplay=true\n"
           "Terminal=false\n";
}

bool has_tool(const char *name) {
    int status = 0;
    run_command(std::string("command -v ") + name + " >/dev/null", &status);
    return status == 0;
}

bool exists(const std::string &path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// The identity and time of a file, to tell whether it was written again.
std::string file_stamp(const std::string &path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return "missing";
    // A rename brings a new inode and a write in place a new time; the nanoseconds help to tell
    // apart writes within one second.
    return std::to_string(info.st_ino) + "@" + std::to_string(info.st_mtim.tv_sec) + "." +
           std::to_string(info.st_mtim.tv_nsec);
}

class FileAssociation : public testing::Test {
  protected:
    void SetUp() override {
        // HOME is saved although SetUp does not change it: a test that unsets it relies on
        // TearDown to bring it back.
        for (int i = 0; i < 2; ++i) {
            const char *value = std::getenv(names[i]);
            was_set[i] = value != nullptr;
            saved[i] = value ? value : "";
        }
        char here[PATH_MAX];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        cwd = here;
        data_home = cwd + "/xdg";
        setenv("XDG_DATA_HOME", data_home.c_str(), 1);
        package = data_home + "/mime/packages/mulkevan-replay.xml";
        entry = data_home + "/applications/mulkevan-replay.desktop";
    }
    void TearDown() override {
        for (int i = 0; i < 2; ++i) {
            if (was_set[i])
                setenv(names[i], saved[i].c_str(), 1);
            else
                unsetenv(names[i]);
        }
    }

    // GTEST_SKIP returns from this helper only and marks the test as skipped, so call it after the
    // other checks.
    void expect_valid_entry() {
        if (!has_tool("desktop-file-validate")) GTEST_SKIP() << "desktop-file-validate missing";
        int status = -1;
        std::string out = run_command("desktop-file-validate '" + entry + "' 2>&1", &status);
        EXPECT_EQ(status, 0) << out;
        EXPECT_EQ(out, "");
    }

    const char *names[2] = {"XDG_DATA_HOME", "HOME"};
    bool was_set[2] = {};
    std::string saved[2];
    std::string cwd, data_home, package, entry;
};

TEST_F(FileAssociation, WritesTheMimeTypeAndADesktopEntryThatOpensReplays) {
    ASSERT_EQ(register_replay_type("/opt/My Games/mulkevan"), 0);
    EXPECT_EQ(read_file(package), mime_package);
    EXPECT_EQ(read_file(entry), desktop_entry("\"/opt/My Games/mulkevan\" %f"));

    // The package as an XML reader sees it.
    int status = -1;
    std::string seen = run_command(
        "python3 -c \"import sys, xml.etree.ElementTree as T; "
        "n = '{http://www.freedesktop.org/standards/shared-mime-info}'; "
        "t = T.parse(sys.argv[1]).getroot().find(n + 'mime-type'); "
        "print(t.get('type'), t.find(n + 'glob').get('pattern'), t.find(n + 'comment').text)\" '" +
            package + "'",
        &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(seen, "application/x-mulkevan-replay *.rpl Mulkevan Replay\n");

    // The desktop's caches were refreshed by their tools.
    if (has_tool("update-mime-database")) {
        EXPECT_TRUE(exists(data_home + "/mime/application/x-mulkevan-replay.xml"));
        EXPECT_NE(read_file(data_home + "/mime/globs2").find("application/x-mulkevan-replay:*.rpl"),
                  std::string::npos);
    }
    if (has_tool("update-desktop-database")) {
        EXPECT_NE(read_file(data_home + "/applications/mimeinfo.cache")
                      .find("application/x-mulkevan-replay=mulkevan-replay.desktop;"),
                  std::string::npos);
    }
    expect_valid_entry();
}

TEST_F(FileAssociation, RewritesOnlyWhatChanged) {
    ASSERT_EQ(register_replay_type("/opt/mk/mulkevan"), 0);
    std::string package_stamp = file_stamp(package);
    std::string entry_stamp = file_stamp(entry);
    // Where no cache was made, both stamps read "missing" and still compare equal.
    std::string cache_stamp = file_stamp(data_home + "/mime/mime.cache");

    ASSERT_EQ(register_replay_type("/opt/mk/mulkevan"), 0);
    EXPECT_EQ(file_stamp(package), package_stamp);
    EXPECT_EQ(file_stamp(entry), entry_stamp);
    EXPECT_EQ(file_stamp(data_home + "/mime/mime.cache"), cache_stamp); // no needless refresh

    // Only the program's path changes, and only the desktop entry holds it, so the package must
    // keep its stamp.
    ASSERT_EQ(register_replay_type("/usr/games/mk/mulkevan"), 0);
    EXPECT_EQ(file_stamp(package), package_stamp);
    EXPECT_EQ(read_file(entry), desktop_entry("\"/usr/games/mk/mulkevan\" %f"));
    // No temporary file is left beside them.
    EXPECT_EQ(run_command("ls -A '" + data_home + "/mime/packages'"), "mulkevan-replay.xml\n");
    EXPECT_EQ(run_command("ls -A '" + data_home + "/applications' | grep -vx mimeinfo.cache"),
              "mulkevan-replay.desktop\n");
}

// Two layers of escaping apply. Inside the quotes a backslash goes before a quote, dollar sign,
// backtick or backslash, and the entry's own string rule then doubles each backslash: a quote
// comes out behind two of them, and a single backslash becomes four. The percent sign is doubled,
// as a single one would start a field code such as %f.
TEST_F(FileAssociation, QuotesAnAwkwardProgramPath) {
    ASSERT_EQ(register_replay_type("/srv/a \"b\" $c `d` 50%\\e/mulkevan"), 0);
    EXPECT_EQ(
        read_file(entry),
        desktop_entry("\"/srv/a \\\\\"b\\\\\" \\\\$c \\\\`d\\\\` 50%%\\\\\\\\e/mulkevan\" %f"));
    expect_valid_entry();
}

TEST_F(FileAssociation, RegistersOnlyWhenTheProgramIsInTheCurrentDirectory) {
    EXPECT_EQ(check_file_association(), 0);
    EXPECT_FALSE(exists(data_home));

    // An empty file is enough: its name decides, not its content.
    write_file("mulkevan", "");
    EXPECT_EQ(check_file_association(), 0);
    EXPECT_EQ(read_file(entry), desktop_entry("\"" + cwd + "/mulkevan\" %f"));
}

// A newline in the path would start a second Exec line in the entry. The refusal comes before
// anything is made, as the missing data_home shows.
TEST_F(FileAssociation, RefusesWhatADesktopEntryCannotHold) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(register_replay_type("/opt/mk\nExec=evil/mulkevan"), 1);
    EXPECT_EQ(register_replay_type(""), 1);
    EXPECT_EQ(register_replay_type(nullptr), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(exists(data_home));

    // With neither variable set there is no data directory to write to, so a good path fails as
    // well.
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    testing::internal::CaptureStderr();
    EXPECT_EQ(register_replay_type("/opt/mk/mulkevan"), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
}

} // namespace
