/*
 * Runs the updater against a local HTTPS peer and checks the traces of a run: the paths the peer
 * was asked for, the files left on disk and the lines in autoupdate.log. A test puts content under
 * served/cp, builds the peer's JSON with config(), hands the peer over with use_peer() and only
 * then calls run_autoupdate(). A run that gives up part way still returns 0, so the log has to
 * tell how it ended.
 */
#include "online/login_file.h"
#include "online/service_settings.h"
#include "online/updater.h"
#include "online_test_support.h"
#include "test_env.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

class Updater : public online_test {
  protected:
    // The content the peer serves under /cp/, from a directory outside the program's.
    std::string served_ = "served";

    // The shell makes the parent directories from a path in single quotes, so remote must hold no
    // single quote.
    void serve_file(const std::string &remote, const std::string &content) {
        std::string path = served_ + "/cp/" + remote;
        run_command("mkdir -p \"$(dirname '" + path + "')\"");
        write_file(path, content);
    }

    // Builds the peer's settings: the two lists are the bodies of their own routes, and root names
    // the directory of the served files. more_routes is pasted inside the routes object and so
    // must start with a comma.
    std::string config(const std::string &versions, const std::string &files,
                       const std::string &more_routes = "") {
        char cwd[4096];
        std::string root = std::string(getcwd(cwd, sizeof cwd)) + "/" + served_;
        return "{\"root\": " + json_text(root) + ", \"routes\": {" +
               "\"/cp/ver_updates.php\": {\"pieces\": [" + json_text(versions) + "]}, " +
               "\"/mulkevan/allfiles.php\": {\"pieces\": [" + json_text(files) + "]}" +
               more_routes + "}}";
    }

    // Cuts the 20 characters of the stamp from each line: 10 for the date, 8 for the time and a
    // space after each. Counts on every line being at least that long and ending in a newline,
    // since the next line's start is taken from the newline's position.
    std::vector<std::string> log_lines() {
        std::vector<std::string> lines;
        std::string text = read_file("autoupdate.log");
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find('\n', at);
            lines.push_back(text.substr(at + 20, end - at - 20)); // past the stamp
            at = end + 1;
        }
        return lines;
    }

    bool logged(const std::string &line) {
        std::vector<std::string> lines = log_lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

// One run takes a list that mixes entries to fetch, to leave and to refuse. A checksum means fetch
// when the local file differs, and 0 means fetch only when it is missing: data/keep.txt is left
// alone while data/missing0.txt is fetched.
TEST_F(Updater, FetchesWhatDiffersAndWritesOnlyData) {
    ASSERT_EQ(mkdir("data", 0755), 0);
    write_file("data/same.txt", "same");
    write_file("data/changed.txt", "old");
    write_file("data/keep.txt", "kept");
    write_file("default.cfg", "nick \"me\"\r\n");
    ASSERT_EQ(mkdir("outside", 0755), 0);
    // A link inside data that leads out of it: a write to data/link/evil.txt would land in
    // outside, which must stay empty.
    ASSERT_EQ(symlink("../outside", "data/link"), 0);
    for (const char *name :
         {"new.txt", "changed.txt", "missing0.txt", "always.txt", "bad.txt", "flagged.txt",
          "unflagged.txt", "link/evil.txt", "keep.txt", "same.txt", "sub/deep.png"})
        serve_file(std::string("data/") + name, std::string("fresh ") + name);
    // These are served although they must be refused, so that their absence proves the updater's
    // refusal and not a failed request.
    for (const char *name : {"default.cfg", "x.txt", "data/run.lua", "data/mk_login.dat",
                             "custom/bob/item.dat", "mulkevan.exe", "data/v.txt"})
        serve_file(name, "forbidden");

    auto fresh = [&](const char *name) { return md5_of(std::string("fresh ") + name); };
    std::string files;
    // The third field decides for two files that are both missing: flagged.txt with 20 is fetched,
    // unflagged.txt with 4 is not. bad.txt is served with content that does not match its
    // checksum, gone.txt is not served at all, and short.txt has a checksum of only 4 characters.
    for (const std::string &line : {
             std::string("# the game's files"),
             "data/new.txt " + fresh("new.txt"),
             "data/same.txt " + md5_of("same"),
             "data/changed.txt " + fresh("changed.txt"),
             std::string("data/keep.txt 0"),
             std::string("data/missing0.txt 0"),
             std::string("data/always.txt 1"),
             "data/bad.txt " + md5_of("something else"),
             "data/gone.txt " + md5_of("gone"),
             std::string("data/short.txt abcd"),
             "data/flagged.txt " + fresh("flagged.txt") + " 20",
             "data/unflagged.txt " + fresh("unflagged.txt") + " 4",
             "data/Sub/[tag]Deep.png " + fresh("sub/deep.png"),
             std::string("lonely"),
             std::string("../x.txt 1"),
             std::string("/abs.txt 1"),
             std::string("default.cfg 1"),
             std::string("data/run.lua 1"),
             std::string("data/mk_login.dat 1"),
             std::string("custom/bob/item.dat 1"),
             std::string("data/link/evil.txt 1"),
         })
        files += line + "\n";
    std::string versions = "mulkevan.exe " + md5_of("x") + "\ndata/v.txt 1\n";
    https_peer peer(config(versions, files));
    use_peer(peer);
    ASSERT_EQ(run_autoupdate("", nullptr), 0);

    // The whole sequence is compared, so an extra request fails too. The name
    // data/Sub/[tag]Deep.png is asked for as data/sub/deep.png, in lower case and without its
    // bracketed tag.
    std::vector<std::string> expected = {"/cp/ver_updates.php",   "/mulkevan/allfiles.php",
                                         "/cp/data/new.txt",      "/cp/data/changed.txt",
                                         "/cp/data/missing0.txt", "/cp/data/always.txt",
                                         "/cp/data/bad.txt",      "/cp/data/gone.txt",
                                         "/cp/data/flagged.txt",  "/cp/data/sub/deep.png"};
    EXPECT_EQ(fetched(peer), expected);
    for (const char *name :
         {"new.txt", "changed.txt", "missing0.txt", "always.txt", "flagged.txt", "sub/deep.png"})
        EXPECT_EQ(read_file(std::string("data/") + name), std::string("fresh ") + name);
    EXPECT_EQ(read_file("data/same.txt"), "same");
    EXPECT_EQ(read_file("data/keep.txt"), "kept");
    EXPECT_EQ(read_file("default.cfg"), "nick \"me\"\r\n");
    // ls prints nothing for the empty outside, so the one line of output is grep's count of
    // temporary files in data.
    EXPECT_EQ(run_command("ls -A outside; ls data | grep -c tmp"), "0\n");
    EXPECT_NE(access("data/bad.txt", F_OK), 0);
    EXPECT_NE(access("data/v.upd", F_OK), 0);
    EXPECT_NE(access("x.txt", F_OK), 0);
    EXPECT_NE(access("mulkevan.upd", F_OK), 0);

    for (const char *line : {
             "Initializing VamuUpdate",
             "Refused mulkevan.exe: only data files are updated.",
             "Refused data/v.upd: only data files are updated.",
             "Downloading data/new.txt - New file",
             "Downloading data/changed.txt - Updated file",
             "Wrong checksum in downloaded file: data/bad.txt. Deleted.",
             "Failed to download file: data/gone.txt. Continuing.",
             "Checksum wrong length (4): \"abcd\". Skipped.",
             "Wrong number of parameters (1). Skipped.",
             "Refused ../x.txt: only data files are updated.",
             "Refused /abs.txt: only data files are updated.",
             "Refused default.cfg: only data files are updated.",
             "Refused data/mk_login.dat: only data files are updated.",
             "Refused custom/bob/item.dat: only data files are updated.",
             "Refused data/link/evil.txt: a link on its way.",
             "Update done - 6 new files downloaded.",
         })
        EXPECT_TRUE(logged(line)) << line;
    EXPECT_EQ(run_command("grep -cvE '^[0-9]{2}-[0-9]{2}-[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2} ' "
                          "autoupdate.log"),
              "0\n");
}

// The second list still holds a well-formed entry after its html line. The page mark condemns the
// whole list, so data/a.txt is never asked for.
TEST_F(Updater, AWebPageForAListAbortsBeforeAnyDownload) {
    serve_file("data/a.txt", "a");
    https_peer peer(config("<!DOCTYPE html>\n<html>busy</html>\n", "<html>\ndata/a.txt 1\n"));
    use_peer(peer);
    ASSERT_EQ(run_autoupdate("", nullptr), 0);
    EXPECT_EQ(fetched(peer),
              (std::vector<std::string>{"/cp/ver_updates.php", "/mulkevan/allfiles.php"}));
    EXPECT_TRUE(logged("ver_updates.txt content invalid - server might be busy. Aborting."));
    EXPECT_TRUE(logged("files_updates.txt content invalid - server might be busy. Aborting."));
    EXPECT_NE(access("data/a.txt", F_OK), 0);
}

// An old files_updates.txt names a file the peer could serve. The list request fails with status
// 500, and the old list must end up empty rather than be read again.
TEST_F(Updater, AListThatCannotBeFetchedIsNeverTakenFromAnEarlierRun) {
    write_file("files_updates.txt", "data/stale.txt 1\n");
    serve_file("data/stale.txt", "stale");
    // The route of the file list now stands twice in the object, and the test relies on the peer
    // taking the later entry.
    https_peer peer(config("", "", ", \"/mulkevan/allfiles.php\": {\"status\": 500}"));
    use_peer(peer);
    ASSERT_EQ(run_autoupdate("", nullptr), 0);
    EXPECT_TRUE(logged("Unable to download " + peer.address() + "/mulkevan/allfiles.php ."));
    std::vector<std::string> paths = fetched(peer);
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "/cp/data/stale.txt"), 0);
    EXPECT_EQ(read_file("files_updates.txt"), "");
}

TEST_F(Updater, TheOwnUsersFilesComeFirst) {
    std::string files;
    for (const char *name : {"data/ann.txt", "data/[x]Bob.txt", "data/zed.txt", "data/bobby.txt"})
        files += std::string(name) + " 1\n";
    for (const char *name : {"data/ann.txt", "data/bob.txt", "data/zed.txt", "data/bobby.txt"})
        serve_file(name, name);
    https_peer peer(config("", files));
    use_peer(peer);
    ASSERT_EQ(run_autoupdate("[Clan]BoB", nullptr), 0);
    std::vector<std::string> order = fetched(peer);
    order.erase(order.begin(), order.begin() + 2); // the lists
    // Each once: the first pass's files are not fetched again.
    EXPECT_EQ(order, (std::vector<std::string>{"/cp/data/bob.txt", "/cp/data/bobby.txt",
                                               "/cp/data/ann.txt", "/cp/data/zed.txt"}));
}

TEST_F(Updater, AFailedRenameStopsTheRunAndNotTheProgram) {
    // While the file comes, a directory takes its name: the rename cannot replace it.
    char cwd[4096];
    std::string in_the_way = std::string(getcwd(cwd, sizeof cwd)) + "/data/a.txt";
    serve_file("data/b.txt", "b");
    https_peer peer(config("", "data/a.txt 1\ndata/b.txt 1\n",
                           ", \"/cp/data/a.txt\": {\"pieces\": [\"a\"], \"make_dir\": " +
                               json_text(in_the_way) + "}"));
    use_peer(peer);
    ASSERT_EQ(run_autoupdate("", nullptr), 0);
    EXPECT_TRUE(logged("Failed to rename data/a.txt.tmp to data/a.txt. Aborting."));
    EXPECT_TRUE(logged("Update terminated - 0 new files downloaded."));
    std::vector<std::string> paths = fetched(peer);
    // The run ends at the failed rename, so the next entry is never requested, and the temporary
    // file is removed.
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "/cp/data/b.txt"), 0);
    EXPECT_NE(access("data/a.txt.tmp", F_OK), 0);
    EXPECT_EQ(update_stopped(), 1);
}

// What a time-out does depends on the files already fetched. In the first run ok.txt has come, so
// the run goes on and later.txt makes 2; in the second slow.txt is first, nothing has come yet and
// the run ends with 0.
TEST_F(Updater, ATimeOutStopsTheRunUnlessAFileCameFirst) {
    // A time-out the other transfers keep on a busy machine, far below the slow file's stall.
    set_transfer_timeout_seconds(3);
    serve_file("data/ok.txt", "ok");
    serve_file("data/later.txt", "later");
    std::string slow = ", \"/cp/data/slow.txt\": {\"stall\": 30}";
    {
        https_peer peer(config("", "data/ok.txt 1\ndata/slow.txt 1\ndata/later.txt 1\n", slow));
        use_peer(peer);
        ASSERT_EQ(run_autoupdate("", nullptr), 0);
        EXPECT_TRUE(logged("Failed to download file: data/slow.txt. Continuing."));
        EXPECT_TRUE(logged("Update done - 2 new files downloaded."));
    }
    {
        https_peer peer(config("", "data/slow.txt 1\ndata/later.txt 1\n", slow));
        use_peer(peer);
        ASSERT_EQ(run_autoupdate("", nullptr), 0);
        EXPECT_TRUE(logged("Failed to download file: data/slow.txt. Aborting."));
        EXPECT_TRUE(logged("Update terminated - 0 new files downloaded."));
    }
}

// A directory under the log's name makes opening it for writing fail whatever the user's rights.
// Here the run returns 1, before the peer gets any request.
TEST_F(Updater, ALogThatCannotBeMadeMeansNoUpdate) {
    ASSERT_EQ(mkdir("autoupdate.log", 0755), 0);
    https_peer peer(config("", "data/a.txt 1\n"));
    use_peer(peer);
    testing::internal::CaptureStderr();
    EXPECT_EQ(run_autoupdate("", nullptr), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unable to open logfile for writing\n");
    EXPECT_TRUE(peer.requests().empty());
}

} // namespace
