// The player's road through the online services: the real program, started under the
// virtual display against our own HTTPS peer, with a login file of an older version left in
// its directory. At start it moves the login into the per-user directory as a credential,
// and updates its data from the lists, the player's own files first.
#include "online_test_support.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

class OnlineRoad : public online_test {};

TEST_F(OnlineRoad, TheStartMovesTheLoginAndUpdatesDataTheOwnFilesFirst) {
    int status = -1;
    run_command("cp '" + test_data_dir() +
                    "/../mulkevan' . && mkdir -p data xdg && "
                    "ln -s '" +
                    test_data_dir() + "'/* data/",
                &status);
    ASSERT_EQ(status, 0);
    write_file("login.txt", "user Bob\r\npass password\r\n");
    run_command("iconv -f CP1252 -t UCS-2LE login.txt > mk_login.dat && rm login.txt");
    run_command("mkdir -p served/cp/data");
    write_file("served/cp/data/road.txt", "fresh data");
    write_file("served/cp/data/bob.txt", "own");
    write_file("served/cp/default.cfg", "forbidden");
    write_file("served/cp/mulkevan.exe", "forbidden");
    char cwd[4096];
    std::string here = getcwd(cwd, sizeof cwd);
    std::string files = "data/road.txt " + md5_of("fresh data") +
                        "\ndefault.cfg 1\n../escape.txt 1\ndata/bob.txt 1\n";
    https_peer peer("{\"root\": " + json_text(here + "/served") + ", \"routes\": {" +
                    reply_route("/cp/ver_updates.php", "[" + json_text("mulkevan.exe 1\n") + "]") +
                    ", " + reply_route("/mulkevan/allfiles.php", "[" + json_text(files) + "]") +
                    "}}");
    ASSERT_TRUE(peer.running());
    std::string address = peer.address();
    write_file("run.sh", "export XDG_DATA_HOME=\"$PWD/xdg\" HOME=\"$PWD\" SDL_AUDIODRIVER=dummy\n"
                         "export MULKEVAN_ACCOUNT_SERVICE=" +
                             address + " MULKEVAN_FORUM_SERVICE=" + address +
                             " MULKEVAN_CONTENT_SERVICE=" + address + " MULKEVAN_CA_FILE='" +
                             test_certs().authority + "'\n" + game_road_helpers() +
                             R"(./mulkevan >stdout.txt 2>stderr.txt &
pid=$!
wait_for_window
wait_until 'grep -q "Update done" autoupdate.log 2>/dev/null'
stop_game
)");
    run_command("xvfb-run -a -s '-screen 0 1024x768x24 -noreset' sh run.sh", &status);
    ASSERT_EQ(status, 0);
    std::string errors = read_file("stderr.txt");
    EXPECT_EQ(read_file("status.txt"), "0\n") << errors;

    // The login: only in the per-user directory, only the credential, private.
    EXPECT_NE(access("mk_login.dat", F_OK), 0);
    write_file("expected.txt", "user Bob\r\npass 5f4dcc3b5aa765d61d8327deb882cf99\r\n");
    EXPECT_EQ(read_file("xdg/Mulkevan/mk_login.dat"),
              run_command("iconv -f CP1252 -t UCS-2LE expected.txt"));
    EXPECT_EQ(run_command("stat -c %a xdg/Mulkevan/mk_login.dat"), "600\n");

    // The update: data only.
    EXPECT_EQ(read_file("data/road.txt"), "fresh data");
    EXPECT_EQ(read_file("default.cfg").find("forbidden"), std::string::npos);
    EXPECT_NE(access("../escape.txt", F_OK), 0);
    EXPECT_NE(access("mulkevan.upd", F_OK), 0);
    EXPECT_EQ(run_command("grep -cvE '^[0-9]{2}-[0-9]{2}-[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2} ' "
                          "autoupdate.log"),
              "0\n");
    EXPECT_NE(read_file("autoupdate.log").find("Update done - 2 new files downloaded."),
              std::string::npos)
        << read_file("autoupdate.log");

    // The own files first, and nothing forbidden asked for or any secret sent. Beside the
    // update the remembered player's own looks may be fetched by now (by their own worker).
    std::vector<std::string> paths = fetched(peer);
    for (const char *page : {"/mulkevan/usertextures.php", "/cp/items.php"}) {
        auto at = std::find(paths.begin(), paths.end(), page);
        if (at != paths.end()) paths.erase(at);
    }
    EXPECT_EQ(paths, (std::vector<std::string>{"/cp/ver_updates.php", "/mulkevan/allfiles.php",
                                               "/cp/data/bob.txt", "/cp/data/road.txt"}));
    for (const std::string &path : peer.request_paths()) {
        EXPECT_EQ(path.find("default.cfg"), std::string::npos) << path;
        EXPECT_EQ(path.find("mulkevan.exe"), std::string::npos) << path;
        EXPECT_EQ(path.find("escape"), std::string::npos) << path;
        EXPECT_EQ(path.find("5f4dcc3b"), std::string::npos) << path;
    }
    EXPECT_EQ(errors.find("5f4dcc3b"), std::string::npos);
}

} // namespace
