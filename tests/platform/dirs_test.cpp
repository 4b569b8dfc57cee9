/*
 * Exercises the directory helpers on real files: listing names that hold a text, making
 * directories, finding the program's and the user's data directory, and replacing a file only on a
 * change. The tests work on relative paths and compare some listings whole, so they count on
 * starting in an empty directory. Calls expected to report an error run between CaptureStderr and
 * GetCapturedStderr, which lets the message be checked. The DataDirs fixture puts back the
 * environment its tests change.
 */
#include "platform/atomic_file.h"
#include "platform/dirs.h"
#include "test_env.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string current_dir() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? buffer : "";
}

bool is_dir(const std::string &path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::vector<std::string> names_of(const dirlist *list) {
    std::vector<std::string> names;
    // dirlist_name gives null past the last name, which ends the loop without asking for the
    // count.
    for (int i = 0; dirlist_name(list, i); ++i) names.push_back(dirlist_name(list, i));
    return names;
}

TEST(DirList, ListsRegularFilesHoldingTheTextSortedInByteOrder) {
    ASSERT_EQ(mkdir("replay", 0755), 0);
    // With .rpl these make names of 62 and 63 bytes, on either side of the limit: 62 is the
    // longest name the list takes.
    std::string longest(62 - 4, 'n'), too_long(63 - 4, 'n');
    for (const std::string &name : std::vector<std::string>{
             "b.rpl.bak", "rplnotes.txt", "a.rpl", "Z.rpl", "\xc3\xa9t\xc3\xa9.rpl", "notes.txt",
             longest + ".rpl", too_long + ".rpl"})
        write_file("replay/" + name, "x");
    ASSERT_EQ(mkdir("replay/folder.rpl", 0755), 0);
    ASSERT_EQ(symlink("a.rpl", "replay/link.rpl"), 0);
    ASSERT_EQ(symlink("missing", "replay/dangling.rpl"), 0);

    dirlist *list = dirlist_create();
    EXPECT_EQ(dirlist_read(list, "replay", "rpl"), 7);
    // Byte order puts the capital first (Z is 0x5A, a is 0x61) and the UTF-8 name last, as its
    // first byte is 0xC3.
    std::vector<std::string> expected = {"Z.rpl",
                                         "a.rpl",
                                         "b.rpl.bak",
                                         "link.rpl",
                                         longest + ".rpl",
                                         "rplnotes.txt",
                                         "\xc3\xa9t\xc3\xa9.rpl"};
    EXPECT_EQ(names_of(list), expected);

    // The same choice and order as find and the C locale's sort, outside the program.
    std::string outside = run_command("cd replay && find . -maxdepth 1 -xtype f -name '*rpl*' "
                                      "-printf '%f\\n' | LC_ALL=C awk 'length($0) < 63' | "
                                      "LC_ALL=C sort");
    std::string listed;
    for (const auto &name : expected) listed += name + "\n";
    EXPECT_EQ(outside, listed);
    dirlist_destroy(list);
}

TEST(DirList, AMissingDirectoryCountsMinusOneAndEmptiesTheList) {
    ASSERT_EQ(mkdir("data", 0755), 0);
    write_file("data/a.mkm", "x");
    dirlist *list = dirlist_create();
    // Fills the list first, so that the failed read below has a name to clear.
    ASSERT_EQ(dirlist_read(list, "data", "mkm"), 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(dirlist_read(list, "data/mod", "mkm"), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "cant open the directory data/mod\n");
    EXPECT_EQ(list->names.count, 0);
    EXPECT_EQ(dirlist_name(list, 0), nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(dirlist_read(list, "data/a.mkm", "mkm"), -1); // a file is no directory
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "cant open the directory data/a.mkm\n");
    dirlist_destroy(list);
}

TEST(DirList, AnEmptyDirectoryOrNoMatchListsNothing) {
    ASSERT_EQ(mkdir("script", 0755), 0);
    dirlist *list = dirlist_create();
    EXPECT_EQ(dirlist_read(list, "script", "lua"), 0);
    write_file("script/readme.txt", "x");
    EXPECT_EQ(dirlist_read(list, "script", "lua"), 0);
    write_file("script/a.lua", "x");
    EXPECT_EQ(dirlist_read(list, "script", "lua"), 1);
    EXPECT_EQ(dirlist_read(list, "script", "lua"), 1); // a refill does not add up
    EXPECT_EQ(dirlist_name(list, -1), nullptr);
    dirlist_destroy(list);
    dirlist_destroy(nullptr);
}

TEST(DirList, ListsManyFiles) {
    ASSERT_EQ(mkdir("many", 0755), 0);
    // The numbers 100 to 144 all have three digits, so byte order is also number order.
    for (int i = 0; i < 45; ++i) write_file("many/" + std::to_string(100 + i) + ".inc", "");
    dirlist *list = dirlist_create();
    ASSERT_EQ(dirlist_read(list, "many", "inc"), 45);
    EXPECT_EQ(list->names.capacity, 60); // 20, grown by 20 twice
    for (int i = 0; i < 45; ++i) EXPECT_EQ(dirlist_name(list, i), std::to_string(100 + i) + ".inc");
    dirlist_destroy(list);
}

TEST(DirListing, GivesEachRegularFileOnce) {
    ASSERT_EQ(mkdir("shader", 0755), 0);
    ASSERT_EQ(mkdir("shader/sub", 0755), 0);
    write_file("shader/one.inc", "");
    write_file("shader/two.inc", "");
    dir_listing *listing = dir_open("shader");
    ASSERT_NE(listing, nullptr);
    // The names are sorted before the comparison, so the test does not depend on the order in
    // which the directory gives them; sub is left out as a directory.
    std::vector<std::string> names;
    while (const char *name = dir_next(listing)) names.push_back(name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"one.inc", "two.inc"}));
    EXPECT_EQ(dir_next(listing), nullptr);
    dir_close(listing);
    EXPECT_EQ(dir_open("nothing"), nullptr);
    EXPECT_EQ(dir_next(nullptr), nullptr);
    dir_close(nullptr);
}

TEST(MakeDirs, ParentDirsOfATrailingSlashPathMakeEveryLevel) {
    ASSERT_EQ(mkdir("a", 0755), 0);
    EXPECT_EQ(make_parent_dirs("a/b/c/"), 0);
    EXPECT_TRUE(is_dir("a/b"));
    EXPECT_TRUE(is_dir("a/b/c"));
    EXPECT_EQ(make_parent_dirs("a/b/c/"), 0); // existing: nothing to do
}

TEST(MakeDirs, ParentDirsOfAFileMakeOnlyItsDirectories) {
    EXPECT_EQ(make_parent_dirs("custom/bob/item.dat"), 0);
    EXPECT_TRUE(is_dir("custom/bob"));
    EXPECT_FALSE(is_dir("custom/bob/item.dat"));
    EXPECT_EQ(make_parent_dirs("plain.dat"), 0);
}

// Each slash ends a directory to make, so x and y come into being and z, with no slash after it,
// does not.
TEST(MakeDirs, AlongAPathMakesEachPrefixBeforeASlash) {
    std::string base = current_dir() + "/x";
    EXPECT_EQ(make_dirs_along((base + "/y/z").c_str()), 0);
    EXPECT_TRUE(is_dir(base + "/y"));
    EXPECT_FALSE(is_dir(base + "/y/z"));
    write_file("file", "");
    testing::internal::CaptureStderr();
    EXPECT_EQ(make_dirs_along("file/sub/"), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("file/sub"), std::string::npos);
}

TEST(MakeDirs, TheProgramsOwnDirectoriesAreMadeWhenMissing) {
    ASSERT_EQ(mkdir("replay", 0755), 0);
    write_file("replay/kept.rpl", "x");
    EXPECT_EQ(make_program_dirs(), 0);
    for (const char *dir : {"replay", "autosave", "screenshots", "raytrace"})
        EXPECT_TRUE(is_dir(dir)) << dir;
    EXPECT_EQ(read_file("replay/kept.rpl"), "x");
    // The whole listing is compared, so a fifth directory would fail the test.
    EXPECT_EQ(run_command("ls -A | LC_ALL=C sort | tr '\\n' ' '"),
              "autosave raytrace replay screenshots ");
}

TEST(MakeDirs, AWriteInsideAProgramDirectoryMakesItsMissingDirectories) {
    struct row {
        const char *path;
        bool made; // the file's directory exists afterwards
        const char *dir;
    };
    // The call returns 0 for each row, also where nothing is made; only the directory on disk
    // tells the cases apart. dir is what must or must not exist afterwards, so the row with ..
    // looks for up, where its path would lead.
    const row rows[] = {
        {"autosave/a.rpl", true, "autosave"},
        {"raytrace/frames/1/a.pov", true, "raytrace/frames/1"},
        {"replay/system/a.rpl", true, "replay/system"},
        {"nodir/a.cfg", false, "nodir"},         // not the program's
        {"autosavex/a.rpl", false, "autosavex"}, // a longer name is another directory
        {"autosave/../up/a.rpl", false, "up"},   // never out of its directory
        {"/tmp/mk-nowhere/a.rpl", false, "/tmp/mk-nowhere"},
        {"screenshots", false, "screenshots"}, // the directory itself is no file in it
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.path);
        EXPECT_EQ(make_program_dir_for(r.path), 0);
        EXPECT_EQ(is_dir(r.dir), r.made);
    }
    EXPECT_EQ(make_program_dir_for(nullptr), 0);
    // The write itself.
    run_command("rm -rf autosave");
    // The write has to bring back autosave as well as sub, since both are gone.
    ASSERT_EQ(write_data_atomic("autosave/sub/b.rpl", "rpl", 3), 0);
    EXPECT_EQ(read_file("autosave/sub/b.rpl"), "rpl");
    testing::internal::CaptureStderr();
    EXPECT_EQ(write_data_atomic("nodir/b.cfg", "cfg", 3), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unable to open nodir/b.cfg\n");
}

// The last component is cut off and the rest becomes the current directory. A path without a
// directory counts as success and changes nothing; a missing directory returns 1 and leaves the
// current one as it was.
TEST(ProgramDir, ChangesToTheProgramsDirectory) {
    std::string here = current_dir();
    ASSERT_EQ(mkdir("bin", 0755), 0);
    EXPECT_EQ(chdir_to_program((here + "/bin/mulkevan").c_str()), 0);
    EXPECT_EQ(current_dir(), here + "/bin");
    EXPECT_EQ(chdir_to_program("mulkevan"), 0); // no directory: stays
    EXPECT_EQ(current_dir(), here + "/bin");

    testing::internal::CaptureStderr();
    EXPECT_EQ(chdir_to_program((here + "/gone/mulkevan").c_str()), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Unable to change to dir " + here + "/gone\n");
    EXPECT_EQ(current_dir(), here + "/bin");

    // A directory name of 600 characters fails when the path is split, not at the change of
    // directory, as the message shows.
    std::string deep = "/" + std::string(600, 'd') + "/mulkevan";
    testing::internal::CaptureStderr();
    EXPECT_EQ(chdir_to_program(deep.c_str()), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unable to split path " + deep + "\n");
}

TEST(ProgramDir, FindsTheRunningProgram) {
    char path[PATH_MAX];
    ASSERT_EQ(get_program_path(path, sizeof path), 0);
    char *real = realpath("/proc/self/exe", nullptr);
    EXPECT_STREQ(path, real);
    std::free(real);
    // A buffer too small for the path must give an empty string, not a cut path that could name
    // another file.
    char small[4];
    EXPECT_EQ(get_program_path(small, sizeof small), 1);
    EXPECT_STREQ(small, "");
}

// Saves both variables and puts them back, since the tests change the environment of the whole
// process. was_set keeps an unset variable apart from an empty one, as saved holds an empty string
// for both.
class DataDirs : public testing::Test {
  protected:
    void SetUp() override {
        for (const char *name : {"XDG_DATA_HOME", "HOME"}) {
            const char *value = std::getenv(name);
            saved.push_back(value ? value : "");
            was_set.push_back(value != nullptr);
        }
    }
    void TearDown() override {
        // Drops the directory a test left set, so that it does not reach the next test.
        free_data_dirs();
        // Must keep the order used in SetUp, as saved and was_set are matched by position.
        const char *names[] = {"XDG_DATA_HOME", "HOME"};
        for (int i = 0; i < 2; ++i) {
            if (was_set[i])
                setenv(names[i], saved[i].c_str(), 1);
            else
                unsetenv(names[i]);
        }
    }
    std::vector<std::string> saved;
    std::vector<bool> was_set;
};

// xdg does not exist yet, so init_data_dirs has to make it as well as the directory inside it.
TEST_F(DataDirs, MakesTheUserDirectoryUnderTheXdgDataHome) {
    std::string xdg = current_dir() + "/xdg";
    setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    ASSERT_EQ(init_data_dirs(), 0);
    EXPECT_EQ(std::string(user_data_dir()), xdg + "/Mulkevan");
    EXPECT_TRUE(is_dir(xdg + "/Mulkevan"));
    EXPECT_EQ(init_data_dirs(), 0); // already there
    free_data_dirs();
    EXPECT_EQ(user_data_dir(), nullptr);
}

TEST_F(DataDirs, FallsBackToTheHomeDirectory) {
    std::string home = current_dir() + "/home";
    ASSERT_EQ(mkdir(home.c_str(), 0755), 0);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", "relative/dir", 1); // not absolute: ignored
    ASSERT_EQ(init_data_dirs(), 0);
    EXPECT_EQ(std::string(user_data_dir()), home + "/.local/share/Mulkevan");
    EXPECT_TRUE(is_dir(home + "/.local/share/Mulkevan"));
    EXPECT_FALSE(is_dir("relative"));

    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    // The earlier call succeeded and was not freed, so this also shows that a failed call drops
    // the old directory.
    EXPECT_EQ(init_data_dirs(), 1);
    EXPECT_EQ(user_data_dir(), nullptr);
}

// The result is 0 when the file was written, -1 when it already held the content and 1 on failure.
TEST(ReplaceFile, WritesOnlyWhatChanged) {
    EXPECT_EQ(replace_file_if_changed("out.txt", "one\r\n", 5), 0);
    EXPECT_EQ(read_file("out.txt"), "one\r\n");
    struct stat before, after;
    ASSERT_EQ(stat("out.txt", &before), 0);
    EXPECT_EQ(replace_file_if_changed("out.txt", "one\r\n", 5), -1);
    ASSERT_EQ(stat("out.txt", &after), 0);
    // A replacement by renaming a new file into place would bring another inode number, so an
    // equal one shows that the file was left alone.
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(replace_file_if_changed("out.txt", "one", 3), 0); // a shorter content differs
    EXPECT_EQ(read_file("out.txt"), "one");
    EXPECT_EQ(run_command("ls -A | grep -v '^out.txt$' | wc -l"), "0\n"); // no temporary left

    testing::internal::CaptureStderr();
    EXPECT_EQ(replace_file_if_changed("nodir/out.txt", "x", 1), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("nodir/out.txt"), std::string::npos);
}

} // namespace
