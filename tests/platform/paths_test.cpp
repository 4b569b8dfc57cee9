/*
 * Checks the rules for plain names and paths, and the lookups that turn a requested name into a
 * file on disk. The name tests run tables of good and bad input; the lookup tests first create
 * real files by relative path, so they work in the current directory, then compare the return code
 * and the text left in the caller's buffer. From both lookups 0 means found, 2 means no file
 * there, and 1 means the request was refused or did not fit.
 */
#include "platform/paths.h"
#include "test_env.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

TEST(PlainName, AcceptsOnlyPlainNames) {
    struct {
        const char *name;
        bool plain;
    } cases[] = {
        {"classic.mkm", true},
        {"[clan]fighter_2-b", true},
        {"a", true},
        {"", false},
        {".hidden", false},
        {"-rf", false},
        {"../etc/passwd", false},
        {"a..b", false},
        {"dir/name", false},
        {"dir\\name", false},
        {"tab\tname", false},
        {"blank name", false},
        {"semi;colon", false},
        {"\xe9t\xe9", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(is_plain_name(c.name, MK_PLAIN_NAME_MAX), c.plain) << c.name;
    EXPECT_FALSE(is_plain_name(nullptr, MK_PLAIN_NAME_MAX));
}

TEST(PlainName, APathIsPlainNamesJoinedBySingleSlashes) {
    struct {
        const char *path;
        bool plain;
    } cases[] = {
        {"tutorial/tutorial1.lua", true},
        {"a/b/c", true},
        {"plain.lua", true},
        {"/etc/passwd", false},
        {"a//b", false},
        {"a/", false},
        {"a/../b", false},
        {"a/.hidden", false},
        {"a/-rf", false},
        {"", false},
        {"a\\b/c", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(is_plain_path(c.path, MK_FILE_NAME_MAX), c.plain) << c.path;
    EXPECT_FALSE(is_plain_path(nullptr, MK_FILE_NAME_MAX));
    // Sixty-four letters break no character rule, so only the length can refuse them:
    // MK_FILE_NAME_MAX has to stay below 64.
    EXPECT_FALSE(is_plain_path(std::string(64, 'a').c_str(), MK_FILE_NAME_MAX));
}

TEST(PlainName, LengthLimitIsInclusive) {
    std::string name(MK_PLAIN_NAME_MAX, 'x');
    EXPECT_TRUE(is_plain_name(name.c_str(), MK_PLAIN_NAME_MAX));
    // One character over the short limit fails, yet the same string passes under the longer one,
    // so MK_FILE_NAME_MAX must be the larger of the two.
    name += 'x';
    EXPECT_FALSE(is_plain_name(name.c_str(), MK_PLAIN_NAME_MAX));
    EXPECT_TRUE(is_plain_name(name.c_str(), MK_FILE_NAME_MAX));
}

TEST(PlainName, RefusalNamesTheKindAndHidesControls) {
    testing::internal::CaptureStderr();
    // The escape byte 0x1b is printed as '?', so a refused name cannot drive the terminal; the
    // printable "[2J" after it stays.
    EXPECT_FALSE(check_plain_name("../x\x1b[2J", MK_PLAIN_NAME_MAX, "mod name"));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Refusing mod name \"../x?[2J\": not a plain name\n");
}

TEST(ResolveDataFile, FindsExactThenIgnoringCaseInsideTheDirectory) {
    mkdir("mods", 0755);
    write_file("mods/Classic.MKM", "x");
    write_file("secret.mkm", "x");
    char path[256];

    EXPECT_EQ(resolve_data_file("mods", "Classic.MKM", path, sizeof path), 0);
    EXPECT_STREQ(path, "mods/Classic.MKM");
    EXPECT_EQ(resolve_data_file("mods", "classic.mkm", path, sizeof path), 0);
    EXPECT_STREQ(path, "mods/Classic.MKM");
    EXPECT_EQ(resolve_data_file("mods", "missing.mkm", path, sizeof path), 2);
    // The file does exist one level up, so 1 shows that the name itself was refused, not that the
    // search failed. The buffer is emptied, dropping the path of the earlier call.
    EXPECT_EQ(resolve_data_file("mods", "../secret.mkm", path, sizeof path), 1);
    EXPECT_STREQ(path, "");
    EXPECT_EQ(resolve_data_file("nodir", "a.mkm", path, sizeof path), 2);
    // A directory of that name is no data file, whatever its case.
    mkdir("mods/Sub", 0755);
    EXPECT_EQ(resolve_data_file("mods", "Sub", path, sizeof path), 2);
    EXPECT_EQ(resolve_data_file("mods", "sub", path, sizeof path), 2);
}

TEST(ResolvePathIgnoringCase, MatchesEachComponentInItsOwnDirectory) {
    mkdir("custom", 0755);
    // Bob and bob must be two directories, so this needs a case-sensitive file system.
    mkdir("custom/Bob", 0755);
    write_file("custom/Bob/Head.tga", "x");
    mkdir("custom/bob", 0755);
    write_file("custom/bob/head.tga", "y");
    mkdir("custom/Ann", 0755);
    mkdir("custom/Ann/Sub", 0755);
    write_file("custom/Ann/Sub/Face.TGA", "z");
    char path[256];

    struct {
        const char *asked, *found;
        int result;
    } cases[] = {
        {"custom/bob/head.tga", "custom/bob/head.tga", 0}, // as given wins over other cases
        {"custom/Bob/Head.tga", "custom/Bob/Head.tga", 0},
        {"custom/ann/sub/face.tga", "custom/Ann/Sub/Face.TGA", 0},
        {"CUSTOM/ANN/SUB/FACE.TGA", "custom/Ann/Sub/Face.TGA", 0},
        {"custom/ann/sub", "custom/ann/sub", 2}, // a folder is no file
        {"custom/ann/none.tga", "custom/ann/none.tga", 2},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(resolve_path_ignoring_case(c.asked, path, sizeof path), c.result) << c.asked;
        EXPECT_STREQ(path, c.found) << c.asked;
    }
    // The path takes 19 characters and a NUL; eight bytes must give an empty string, not a
    // shortened path.
    char small[8];
    EXPECT_EQ(resolve_path_ignoring_case("custom/bob/head.tga", small, sizeof small), 1);
    EXPECT_STREQ(small, "");
}

TEST(FileExists, OpensForReading) {
    write_file("here.txt", "");
    EXPECT_EQ(file_exists("here.txt"), 1);
    EXPECT_EQ(file_exists("absent.txt"), 0);
    EXPECT_STREQ(data_path("data/x"), "data/x");
}
