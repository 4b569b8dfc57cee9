/*
 * Checks the rules that decide which files the updater and the downloads may write, whether a
 * local file has to be fetched, and how an update list is turned into entries. The path rules are
 * tables of accepted and refused names; the link and digest tests create real files, folders,
 * links and a fifo in the working directory, because their answers depend on the file system. The
 * list tests fill a ptr_array with update_entry items and compare the local names, and the
 * parser's log is read back as text.
 */
#include "online/content_paths.h"
#include "online/update_list.h"
#include "platform/md5.h"
#include "test_env.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Returning a std::string copies the digest out of the local buffer before that goes away.
std::string md5_hex(const char *text) {
    char hex[MD5_HEX_SIZE];
    md5_string_hex(text, hex, sizeof hex);
    return hex;
}

// A path must pass on its folder, its extension and the form of each part. The extension is
// matched in any case, but it is not enough alone: data/mk_login.dat is refused although
// data/flames.dat is accepted. Parent steps, empty parts, backslashes, blanks and names starting
// with a dot or a dash are refused even under data.
TEST(ContentPaths, TheUpdaterWritesDataOnly) {
    struct {
        const char *path;
        bool allowed;
    } cases[] = {
        {"data/a.txt", true},         {"data/sub/b.PNG", true},    {"data/m.mkm", true},
        {"data/r.rpl", true},         {"data/s.wav", true},        {"data/flames.dat", true},
        {"data/x.exe", false},        {"data/x.upd", false},       {"data/x.so", false},
        {"data/x.lua", false},        {"data/x.cfg", false},       {"data/x.mks", false},
        {"data/mk_login.dat", false}, {"default.cfg", false},      {"a.txt", false},
        {"../data/a.txt", false},     {"data/../a.txt", false},    {"/data/a.txt", false},
        {"data//a.txt", false},       {"data/.hidden.txt", false}, {"data/a b.txt", false},
        {"data/-a.txt", false},       {"data\\a.txt", false},      {"data/", false},
    };
    for (const auto &c : cases) EXPECT_EQ(update_path_allowed(c.path), c.allowed) << c.path;
}

// Every folder on the way has to be looked at, not just the last one: linked/inner is itself a
// plain folder, reached through a link. Parts that do not exist yet count as no link, so a file in
// a new folder can still be written.
TEST(ContentPaths, ALinkOnTheWayIsFound) {
    ASSERT_EQ(mkdir("real", 0755), 0);
    ASSERT_EQ(mkdir("real/inner", 0755), 0);
    ASSERT_EQ(symlink("real", "linked"), 0);
    EXPECT_TRUE(no_link_along("real/inner/file.txt"));
    EXPECT_TRUE(no_link_along("missing/dir/file.txt"));
    EXPECT_FALSE(no_link_along("linked/inner/file.txt"));
    EXPECT_FALSE(no_link_along("linked/file.txt"));
}

// For a regular file the text "0" is satisfied by its mere presence, while "1", an empty text or
// another digest asks for a fetch. The kind of file is judged first: a folder or a link is
// unreadable even with "0", although link.png leads to a file that would pass.
TEST(ContentPaths, ALocalFileIsComparedWithItsDigestText) {
    write_file("file.png", "content");
    ASSERT_EQ(mkdir("folder", 0755), 0);
    ASSERT_EQ(mkfifo("fifo", 0644), 0);
    ASSERT_EQ(symlink("file.png", "link.png"), 0);
    struct {
        const char *path;
        std::string md5;
        int need;
    } cases[] = {
        {"file.png", "0", NEED_NONE},
        {"file.png", "1", NEED_FETCH},
        {"file.png", md5_hex("content"), NEED_NONE},
        {"file.png", md5_hex("other"), NEED_FETCH},
        {"file.png", "", NEED_FETCH},
        {"missing.png", "0", NEED_MISSING},
        {"folder", "0", NEED_UNREADABLE},
        {"fifo", md5_hex(""), NEED_UNREADABLE}, // never waits for a writer
        {"link.png", "0", NEED_UNREADABLE},
    };
    for (const auto &c : cases)
        EXPECT_EQ(needs_download(c.path, c.md5.c_str()), c.need) << c.path << " " << c.md5;
}

// The form is custom, one player folder, then the file, with no deeper level. Under data only the
// flame cache passes, so another .dat file there is refused.
TEST(ContentPaths, OnlyImagesAndDatFilesOfAPlayersFolderAndTheFlameCacheMayBeWritten) {
    struct {
        const char *path;
        bool allowed;
    } cases[] = {
        {"custom/bob/head.tga", true},  {"custom/bob/item.dat", true},
        {"custom/bob/Head.PNG", true},  {"data/flames.dat", true},
        {"custom/bob/rpg.mkm", false},  {"custom/bob/run.lua", false},
        {"custom/bob/x.cfg", false},    {"custom/bob/sub/x.png", false},
        {"custom/../x.png", false},     {"custom/bob/../x.png", false},
        {"/custom/bob/x.png", false},   {"custom/.bob/x.png", false},
        {"custom//x.png", false},       {"custom/bob/.png", false},
        {"data/other.dat", false},      {"mk_login.dat", false},
        {"custom/bob\\x/a.png", false}, {"custom/bob/a.png/", false},
    };
    for (const auto &c : cases) EXPECT_EQ(download_path_allowed(c.path), c.allowed) << c.path;
}

// The folder stays, a tag in the file name is dropped and the last three letters give way to the
// new ending. A name without an extension is left as it is.
TEST(UpdateList, VersionNamesEndInUpd) {
    struct {
        const char *remote;
        const char *local;
    } cases[] = {
        {"mulkevan.exe", "mulkevan.upd"},
        {"data/[tag]file.txt", "data/file.upd"},
        {"a.b", "a.b"}, // too short to cut
        {"noext", "noext"},
    };
    ptr_array entries;
    ptr_array_init(&entries);
    for (const auto &c : cases) {
        // Zeroed memory makes local start as an empty string. Entries are added in the order of
        // the cases, so one index serves both below.
        update_entry *entry = static_cast<update_entry *>(calloc(1, sizeof(update_entry)));
        std::snprintf(entry->remote, sizeof entry->remote, "%s", c.remote);
        ptr_array_add(&entries, entry);
    }
    update_set_local_names(&entries, "upd");
    for (int i = 0; i < entries.count; ++i)
        EXPECT_STREQ(static_cast<update_entry *>(entries.items[i])->local, cases[i].local);
    ptr_array_release(&entries);
}

// Five characters are the least accepted: "abcde" passes and "abcd" does not. The custom folder is
// noticed below data as well.
TEST(UpdateList, WantedPathsAreLongEnoughAndNotCustomisations) {
    EXPECT_TRUE(update_wanted_path("data/a"));
    EXPECT_TRUE(update_wanted_path("abcde"));
    EXPECT_FALSE(update_wanted_path("abcd"));
    EXPECT_FALSE(update_wanted_path("data/custom/x.dat"));
}

// The list read from memory: the entries kept and the lines logged.
TEST(UpdateList, LinesAreKeptSkippedOrRefusedAsTheySay) {
    write_file("log.txt", "");
    FILE *log = std::fopen("log.txt", "wb");
    set_update_log(log);
    clear_update_stop();
    std::string list = "# comment\n"
                       "data/a.txt 1\n"
                       "data/b.txt 1 20\n"
                       "data/c.txt 1 4\n"
                       "data/d.txt abcd\n"
                       "lonely\n"
                       "data/e.exe 1\n"
                       "custom/x.txt 1\n"
                       "data/f.txt 1   \r\n";
    // The stream reads the string's own memory, so the string must stay unchanged until the stream
    // is closed.
    FILE *in = fmemopen(list.data(), list.size(), "rb");
    ptr_array entries;
    ptr_array_init(&entries);
    EXPECT_EQ(parse_update_stream(in, "list.txt", &entries, 0), 0);
    std::fclose(in);
    std::vector<std::string> kept;
    for (int i = 0; i < entries.count; ++i) kept.push_back(update_entry_at(&entries, i)->local);
    // Three of the eight entry lines survive. The one with 4 as its third field is dropped without
    // a log line, while 20 is kept; trailing blanks and the carriage return do not count as
    // parameters.
    EXPECT_EQ(kept, (std::vector<std::string>{"data/a.txt", "data/b.txt", "data/f.txt"}));

    std::string strict_list = "data/a.txt 1\nlonely\ndata/b.txt 1\n";
    in = fmemopen(strict_list.data(), strict_list.size(), "rb");
    // With the last argument 1, a bad line ends the parse with 1 instead of being passed over. The
    // count of 1 below shows that the three earlier entries are gone and that data/b.txt, after
    // the bad line, was not added.
    EXPECT_EQ(parse_update_stream(in, "list.txt", &entries, 1), 1);
    std::fclose(in);
    EXPECT_EQ(entries.count, 1);
    ptr_array_release(&entries);
    // The log is detached before it is closed, so nothing can write to a closed stream. Closing
    // also flushes it, which the command below needs to see every line.
    set_update_log(nullptr);
    std::fclose(log);
    // The first 20 characters of each log line are cut off, so only the message after them is
    // compared.
    std::string logged = run_command("cut -c21- log.txt");
    EXPECT_EQ(logged, "Checksum wrong length (4): \"abcd\". Skipped.\n"
                      "Wrong number of parameters (1). Skipped.\n"
                      "Refused data/e.exe: only data files are updated.\n"
                      "Refused custom/x.txt: only data files are updated.\n"
                      "Wrong number of parameters (1). Skipped.\n");
}

} // namespace
