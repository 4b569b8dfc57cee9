/*
 * Runs the downloader against HTTPS peers that the tests start themselves, first by direct calls
 * and then through a worker that serves text lines from a job ring. A test describes its peer's
 * routes as JSON, makes that peer the program's service with use_peer, and judges the outcome by
 * return codes, files in the working directory, captured stderr and the requests the peer
 * recorded. The worker tests put the peer in use before they start the worker, because the worker
 * sends requests of its own before it serves a job. Progress reaches the tests through flags and
 * notices, which they poll with a time limit.
 */
#include "online/content_paths.h"
#include "online/downloads.h"
#include "online/service_settings.h"
#include "online_test_support.h"
#include "platform/options.h"
#include "platform/text_ring.h"
#include "platform/workers.h"
#include "test_env.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

class Downloads : public online_test {
  protected:
    // The peer's routes, each replying with its one piece.
    std::string routes(const std::vector<std::pair<std::string, std::string>> &replies,
                       const std::string &more = "") {
        // This opens two objects, and the return statement closes both after adding more. That
        // text is joined without a separator, so a caller that passes it along with replies must
        // begin it with a comma.
        std::string json = "{\"routes\": {";
        for (size_t i = 0; i < replies.size(); ++i)
            json += (i ? ", " : "") +
                    reply_route(replies[i].first, "[" + json_text(replies[i].second) + "]");
        return json + more + "}}";
    }
};

// The last argument decides whether a transfer happens. "0" fetches just when the target is
// missing, an MD5 digest skips a file that already has it, and "1" fetches although the file is
// there.
TEST_F(Downloads, ARequestFetchesOnlyWhatItsDigestTextAsksFor) {
    https_peer peer(routes({{"/cp/a.png", "new"}, {"/cp/my%20file.png", "blank"}}));
    use_peer(peer);
    ASSERT_EQ(mkdir("custom", 0755), 0);
    ASSERT_EQ(mkdir("custom/bob", 0755), 0);
    write_file("custom/bob/a.png", "old");
    std::string url = peer.address() + "/cp/a.png";
    EXPECT_EQ(download_if_needed(url.c_str(), "custom/bob/a.png", "0"), DOWNLOAD_SKIPPED);
    EXPECT_EQ(download_if_needed(url.c_str(), "custom/bob/a.png", md5_of("old").c_str()),
              DOWNLOAD_SKIPPED);
    // Both skips were decided from the local file alone, so the peer has seen nothing yet.
    EXPECT_TRUE(peer.requests().empty());
    EXPECT_EQ(download_if_needed(url.c_str(), "custom/bob/a.png", "1"), DOWNLOAD_DONE);
    EXPECT_EQ(read_file("custom/bob/a.png"), "new");
    // The blank in this address has to be escaped on the way out: the peer knows the route as
    // my%20file.png, and the recorded request below shows that form.
    std::string blank = peer.address() + "/cp/my file.png";
    // The test never makes custom/ann, so this download also has to create the target's directory.
    EXPECT_EQ(download_if_needed(blank.c_str(), "custom/ann/b.png", "0"), DOWNLOAD_DONE);
    EXPECT_EQ(read_file("custom/ann/b.png"), "blank");
    EXPECT_EQ(fetched(peer), (std::vector<std::string>{"/cp/a.png", "/cp/my%20file.png"}));
    // A finished download leaves nothing beside its target; a leftover temporary file would show
    // up in this listing.
    EXPECT_EQ(run_command("ls custom/bob custom/ann"),
              "custom/ann:\nb.png\n\ncustom/bob:\na.png\n");
}

TEST_F(Downloads, AFailedTransferLeavesTheTargetAndItsTemporaryFile) {
    // A time-out the other transfer keeps on a busy machine, far below the pieces' delay.
    set_transfer_timeout_seconds(3);
    // The peer sends "part" and holds "rest" back for 30 seconds, so the 3-second limit cuts the
    // transfer after it has begun.
    https_peer peer("{\"routes\": {\"/cp/cut.png\": {\"pieces\": [\"part\", \"rest\"], "
                    "\"piece_delay\": 30}}}");
    use_peer(peer);
    run_command("mkdir -p custom/bob");
    write_file("custom/bob/a.png", "old");
    std::string missing = peer.address() + "/cp/missing.png", cut = peer.address() + "/cp/cut.png";
    testing::internal::CaptureStderr();
    // The peer has no such route, and curl reports an HTTP error status as error 22. The cut
    // transfer after it ends as error 28, curl's time-out. Both messages name the address and the
    // target.
    EXPECT_EQ(download_if_needed(missing.c_str(), "custom/bob/a.png", "1"), DOWNLOAD_FAILED);
    EXPECT_EQ(download_if_needed(cut.c_str(), "custom/bob/a.png", "1"), DOWNLOAD_FAILED);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(read_file("custom/bob/a.png"), "old");
    EXPECT_EQ(err, "curl error 22 '" + missing + "' 'custom/bob/a.png'\ncurl error 28 '" + cut +
                       "' 'custom/bob/a.png'\n");
    // The piece that arrived before the cut must not be readable under the temporary name either.
    EXPECT_EQ(read_file("custom/bob/a.png.tmp"), "");
}

TEST_F(Downloads, AListWritesOnlyItsAllowedEntries) {
    https_peer peer(routes({{"/cp/ok.png", "ok"}, {"/cp/evil", "evil"}}));
    use_peer(peer);
    ASSERT_EQ(mkdir("outside", 0755), 0);
    run_command("mkdir -p custom");
    // The link resolves from inside custom, so it points to the outside directory next to it. By
    // its text custom/linked/x.png stays within custom, so a check of the path's words alone would
    // let it through.
    ASSERT_EQ(symlink("../outside", "custom/linked"), 0);
    std::string a = peer.address();
    std::string list = "# textures\n" + a + "/cp/ok.png custom/bob/ok.png 1\n" + a +
                       "/cp/evil ../evil.png 1\n" + a + "/cp/evil custom/bob/../../evil.png 1\n" +
                       a + "/cp/evil /tmp/evil.png 1\n" + a + "/cp/evil custom/bob/run.lua 1\n" +
                       a + "/cp/evil default.cfg 1\n" + a + "/cp/evil custom/linked/x.png 1\n" +
                       "file:///etc/passwd custom/bob/passwd.png 1\n" +
                       "ftp://127.0.0.1/x custom/bob/ftp.png 1\n" +
                       "http://127.0.0.1:1/x custom/bob/plain.png 1\n" + "lonely\n";
    write_file("list.txt", list);
    testing::internal::CaptureStderr();
    // Nine entries are turned down: six for their target and three for an address that is not
    // https. The comment line, the one-word line and the allowed entry do not count.
    EXPECT_EQ(download_list_file("list.txt"), 9);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(fetched(peer), std::vector<std::string>{"/cp/ok.png"});
    EXPECT_EQ(downloaded_count(), 1);
    // This lists files changed after list.txt anywhere below the working directory, including
    // outside, so a write through the link would appear here.
    EXPECT_EQ(run_command("find . -newer list.txt -type f | grep -v md5.in | sort"),
              "./custom/bob/ok.png\n");
    EXPECT_NE(err.find("Refused download to ../evil.png"), std::string::npos) << err;
    EXPECT_NE(err.find("Refused download from file:///etc/passwd"), std::string::npos) << err;
    EXPECT_NE(err.find("Refused download through a link to custom/linked/x.png"), std::string::npos)
        << err;
    // A list that cannot be read gives -1, which keeps it apart from a count of refused entries.
    EXPECT_EQ(download_list_file("no-such-list.txt"), -1);
}

// The worker over a job ring, as the program runs it.
class DownloadWorker : public Downloads {
  protected:
    text_ring jobs;
    mk_fork worker;

    // The flags are cleared before the worker runs, because one left set by an earlier test would
    // end a wait at once.
    void start() {
        text_ring_init(&jobs);
        clear_downloads_finished_flag();
        clear_flame_cache_flag();
        ASSERT_EQ(start_customs_downloader(&jobs, &worker, ""), 0);
    }
    // The downloader works on jobs and worker by address, so it must have ended before the
    // fixture's members go. A test that has already stopped it comes through here again, so both
    // stops must bear being repeated.
    void TearDown() override {
        stop_customs_downloader();
        worker.stop();
        Downloads::TearDown();
    }

    // Waits (at most 20 seconds) until done() holds.
    template <class F> bool wait_for(F done) {
        // 2000 sleeps of 10 ms make the 20 seconds. done() is asked once more after the loop, so
        // its condition must stay true once it holds.
        for (int i = 0; i < 2000 && !done(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return done();
    }
};

TEST_F(DownloadWorker, AUserJobFetchesTexturesAndItemsAndTellsTheChat) {
    https_peer peer(
        routes({{"/mulkevan/usertextures.php", "{self}/cp/head.tga custom/bob/head.tga 1\n"
                                               "{self}/cp/head.tga custom/bob/../../head.tga 1\n"},
                {"/cp/items.php", "item file"},
                {"/cp/head.tga", "head"}}));
    use_peer(peer);
    start();
    testing::internal::CaptureStderr();
    // Queueing accepts bad names too; the refusal comes when the worker serves the line. They go
    // in ahead of bob, so both have been refused by the time bob's job raises the finished flag.
    ASSERT_EQ(queue_customs_download("../evil"), 0);
    ASSERT_EQ(queue_customs_download("bob/x"), 0);
    ASSERT_EQ(queue_customs_download("  bob  "), 0);
    ASSERT_TRUE(wait_for([] { return downloads_finished_flag() != 0; }));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(read_file("custom/bob/item.dat"), "item file");
    EXPECT_EQ(read_file("custom/bob/head.tga"), "head");
    char notice[256];
    // Taking a notice removes it: 0 means one was copied out, 1 that none is waiting.
    ASSERT_EQ(take_download_notice(notice, sizeof notice), 0);
    EXPECT_STREQ(notice, "download of bob complete");
    EXPECT_EQ(take_download_notice(notice, sizeof notice), 1);
    // The first two requests come from the worker's start, not from a job. The refused names and
    // the refused second texture line add nothing to the list.
    std::vector<std::string> expected = {"/cp/ver_updates.php", "/mulkevan/allfiles.php",
                                         "/mulkevan/usertextures.php?username=bob", "/cp/head.tga",
                                         "/cp/items.php?username=bob"};
    std::vector<std::string> paths = peer.request_paths();
    for (std::string &path : paths)
        if (path.find(".php?") != std::string::npos && path.find("username") == std::string::npos)
            path = path.substr(0, path.find('?')); // the updater's time queries
    EXPECT_EQ(paths, expected);
    EXPECT_NE(err.find("Refused download for user ../evil"), std::string::npos) << err;
    EXPECT_NE(err.find("Refused download for user bob/x"), std::string::npos) << err;
    EXPECT_NE(err.find("Refused download to custom/bob/../../head.tga"), std::string::npos);
}

TEST_F(DownloadWorker, TheChatHearsOnlyOfItemFilesThatCame) {
    https_peer peer(routes({{"/cp/flames.php", "flames"}}));
    use_peer(peer);
    start();
    std::string flames = peer.address() + "/cp/flames.php data/flames.dat 0";
    // Jobs are served in order, so once the flames job behind this one raises its flag, bob's job
    // is over and its missing notice means something.
    ASSERT_EQ(queue_customs_download("bob"), 0); // no texture list, no item file
    ASSERT_EQ(queue_customs_download(flames.c_str()), 0);
    ASSERT_TRUE(wait_for([] { return flame_cache_flag() != 0; }));
    EXPECT_EQ(read_file("data/flames.dat"), "flames");
    char notice[256];
    EXPECT_EQ(take_download_notice(notice, sizeof notice), 1);
    EXPECT_NE(access("custom/bob/item.dat", F_OK), 0);

    // The cache is there now: the next request uses it without fetching it again.
    clear_flame_cache_flag();
    size_t before = peer.requests().size();
    ASSERT_EQ(queue_customs_download(flames.c_str()), 0);
    ASSERT_TRUE(wait_for([] { return flame_cache_flag() != 0; }));
    EXPECT_EQ(peer.requests().size(), before);
}

TEST_F(DownloadWorker, AStopCutsASlowTransferAndAFullQueueSaysSo) {
    https_peer peer("{\"routes\": {\"/cp/slow.png\": {\"stall\": 60}}}");
    use_peer(peer);
    start();
    std::string slow = peer.address() + "/cp/slow.png custom/bob/slow.png 1";
    ASSERT_EQ(queue_customs_download(slow.c_str()), 0);
    // Once the peer has seen the request, the slow line has left the ring. Filling the ring
    // earlier could leave one place too few for the 128 names.
    ASSERT_TRUE(wait_for([&] {
        for (const std::string &path : peer.request_paths())
            if (path == "/cp/slow.png") return true;
        return false;
    }));
    for (int i = 0; i < 128; ++i) ASSERT_EQ(queue_customs_download("someone"), 0) << i;
    testing::internal::CaptureStderr();
    EXPECT_EQ(queue_customs_download("one too many"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "queue full\n");
    // The waiting lines, as the scripts read them under the downloader's lock.
    static char waiting[TEXT_RING_LINES][TEXT_RING_LINE_SIZE];
    // The count returned is the smaller of the room offered and the lines waiting: 3 of 128 here,
    // then all 128.
    EXPECT_EQ(copy_download_jobs(waiting, 3), 3);
    EXPECT_EQ(copy_download_jobs(waiting, TEXT_RING_LINES), 128);
    EXPECT_STREQ(waiting[127], "someone");

    auto started = std::chrono::steady_clock::now();
    stop_customs_downloader();
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_LT(took, 20.0); // the stop did not wait for the server's 60 seconds
    // After the stop, queueing fails and the copy finds no lines, although the ring itself still
    // holds its 128, as the last check shows.
    EXPECT_EQ(queue_customs_download("after the end"), 1);
    EXPECT_EQ(copy_download_jobs(waiting, TEXT_RING_LINES), 0);
    worker.stop(0); // the worker has ended: nothing to wait for
    EXPECT_NE(access("custom/bob/slow.png", F_OK), 0);
    EXPECT_EQ(jobs.count, 128); // the queued names were never served
}

TEST_F(DownloadWorker, NothingIsQueuedWithoutAutoupdate) {
    https_peer peer("{}");
    use_peer(peer);
    start();
    // The option table outlives the test, so the value is put back. The check in between is an
    // EXPECT, which lets the test reach that line even when it fails.
    int saved = option_table[OPT_AUTOUPDATE].value;
    option_table[OPT_AUTOUPDATE].value = 0;
    EXPECT_EQ(queue_customs_download("bob"), 1);
    option_table[OPT_AUTOUPDATE].value = saved;
    EXPECT_EQ(jobs.count, 0);
}

} // namespace
