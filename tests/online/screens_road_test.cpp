// The account screens and the room browser as the player uses them: the real program under
// the virtual display, driven by xdotool and watched through ImageMagick's screenshots,
// against peers of our own. A first start shows the login screen: the player types a name
// and a password and logs in at our HTTPS account service, lands in the main menu and finds
// the login remembered as its credential. With that login, "Multi Player" lists the rooms of
// our room-list service, and Connect joins the selected one through our lobby, which sends
// the game on to our game server.
#include "chat_pixels.h"
#include "https_peer.h"
#include "online_test_support.h"
#include "test_env.h"
#include "test_peer.h"

#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

class ScreensRoad : public online_test {};

const char *const CREDENTIAL = "5f4dcc3b5aa765d61d8327deb882cf99"; // of "password"

// The dark pixels of a region of an image (text drawn in black on the screens).
long dark_pixels(const std::string &image, const std::string &region) {
    return region_pixels(image, region, "black", 30);
}

std::string login_file_bytes(const std::string &user, const std::string &credential) {
    write_file("expected.txt", "user " + user + "\r\npass " + credential + "\r\n");
    return run_command("iconv -f CP1252 -t UCS-2LE expected.txt");
}

// The shell lines that start the game with the settings of the services at the addresses.
std::string start_lines(const std::string &settings) {
    return "export XDG_DATA_HOME=\"$PWD/xdg\" HOME=\"$PWD\" SDL_AUDIODRIVER=dummy\n"
           "export " +
           settings + "\n" + game_road_helpers() +
           "./mulkevan -antialiasing 0 >stdout.txt 2>stderr.txt &\npid=$!\n";
}

TEST_F(ScreensRoad, ALoginTypedOnTheLoginScreenIsAcceptedAndRemembered) {
    ASSERT_EQ(make_game_directory(), 0);
    https_peer peer("{\"routes\": {" + reply_route("/cp/login.php", "[\"PASS\"]") + "}}");
    ASSERT_TRUE(peer.running());
    // At 960 x 540 the login screen's container lies at (305, 45): the user field from
    // (345, 235), the password field from (345, 325), "login" at (525, 415).
    write_file("road.sh", start_lines("MULKEVAN_ACCOUNT_SERVICE=" + peer.address() +
                                      " MULKEVAN_CONTENT_SERVICE=" + peer.address() +
                                      " MULKEVAN_FORUM_SERVICE=" + peer.address() +
                                      " MULKEVAN_CA_FILE='" + test_certs().authority + "'") +
                              R"road(
# The main menu's white labels in a picture taken now.
white_labels() {
    import -window "$id" now.png &&
        convert now.png -crop 220x240+410+245 +repage -fill black +opaque white \
            -format '%[fx:round(mean*w*h)]' info:
}
if wait_for_window; then
    import -window "$id" login.png
    xdotool windowfocus --sync "$id"
    xdotool mousemove --window "$id" 400 245 click 1 sleep 0.2 type --delay 50 Bob
    xdotool mousemove --window "$id" 400 335 click 1 sleep 0.2 type --delay 50 password
    import -window "$id" typed.png
    xdotool mousemove --window "$id" 560 432 click 1
    wait_until '[ "$(white_labels)" -gt 1000 ]' && cp now.png menu.png
fi
stop_game
)road");
    int status = -1;
    run_command("sh road.sh", &status);
    ASSERT_EQ(status, 0);
    const std::string errors = read_file("stderr.txt");
    ASSERT_EQ(run_command("identify -format '%w %h' login.png"), "960 540") << errors;
    // Typed: the name in the user field, the password as stars in its own.
    EXPECT_GT(std::stoi(run_command("convert typed.png -crop 200x18+347+237 +repage -fuzz 10% "
                                    "-fill black +opaque white -format '%[fx:round(mean*w*h)]' "
                                    "info:")),
              20);
    EXPECT_FALSE(run_command("ls menu.png 2>/dev/null").empty()) << "no main menu after login";
    // The service got the name and the credential, never the password.
    std::vector<std::string> logins;
    for (const std::string &path : peer.request_paths()) {
        EXPECT_EQ(path.find("password&"), std::string::npos) << path;
        if (path.rfind("/cp/login.php", 0) == 0) logins.push_back(path);
    }
    EXPECT_EQ(logins,
              std::vector<std::string>{std::string("/cp/login.php?username=Bob&md5password=") +
                                       CREDENTIAL})
        << errors;
    // Remembered: the credential only, in the per-user directory, private.
    EXPECT_EQ(read_file("xdg/Mulkevan/mk_login.dat"), login_file_bytes("Bob", CREDENTIAL));
    EXPECT_EQ(run_command("stat -c %a xdg/Mulkevan/mk_login.dat"), "600\n");
    EXPECT_EQ(errors.find("password"), std::string::npos);
    EXPECT_EQ(read_file("status.txt"), "0\n");
}

TEST_F(ScreensRoad, TheRoomBrowserListsTheRoomsAndJoinsOneThroughTheLobby) {
    ASSERT_EQ(make_game_directory(), 0);
    run_command("mkdir -p xdg/Mulkevan");
    write_file("xdg/Mulkevan/mk_login.dat", login_file_bytes("Bob", CREDENTIAL));
    test_peer rooms("room_list_peer.py", {"--rooms", "3"});
    test_peer server("game_server_peer.py", {"--record", "server-got"});
    test_peer lobby("lobby_peer.py", {"--forward", server.address(), "--record", "lobby-got"});
    ASSERT_GT(rooms.port(), 0);
    ASSERT_GT(server.port(), 0);
    ASSERT_GT(lobby.port(), 0);
    // At 960 x 540 the browser's 800 x 600 container lies at (80, 10): the room list from
    // (81, 101), its names at x 330, Connect at (799, 490).
    write_file("road.sh", start_lines("MULKEVAN_ROOM_LIST=" + rooms.address() + " MULKEVAN_LOBBY=" +
                                      lobby.address() + " MULKEVAN_SERVER=" + server.address() +
                                      " MULKEVAN_SERVER_HOSTS=127.0.0.1") +
                              R"road(
rooms_listed() {
    import -window "$id" now.png &&
        [ "$(count now.png 120x48+330+101 black 30)" -gt 60 ]
}
if wait_for_window; then
    xdotool windowfocus --sync "$id"
    xdotool mousemove --window "$id" 450 304 sleep 0.3 click 1
    wait_until rooms_listed && cp now.png rooms.png
    xdotool mousemove --window "$id" 820 497 sleep 0.3 click 1
    wait_until 'grep -q "^join" lobby-got 2>/dev/null'
    wait_until 'grep -q "mlogin" server-got 2>/dev/null'
    import -window "$id" joined.png
fi
stop_game
)road");
    int status = -1;
    run_command("sh road.sh", &status);
    ASSERT_EQ(status, 0);
    const std::string errors = read_file("stderr.txt");
    ASSERT_FALSE(run_command("ls rooms.png 2>/dev/null").empty()) << "no rooms listed\n" << errors;
    // Three rows of text in the name column, none below them.
    for (int row = 0; row < 3; ++row)
        EXPECT_GT((dark_pixels("rooms.png", "60x14+330+" + std::to_string(102 + 16 * row))), 10)
            << "row " << row;
    EXPECT_LT((dark_pixels("rooms.png", "60x14+330+152")), 3);
    // The second room was selected: its join went to the lobby (the game says QUIT when it
    // ends), and the lobby sent the game on to the server, which it logged in to.
    EXPECT_EQ(read_file("lobby-got").substr(0, 11), "join room1\n") << errors;
    EXPECT_NE(read_file("server-got").find("\nmlogin "), std::string::npos) << errors;
    // The browser closed: the game's scene where its rows were.
    EXPECT_LT((dark_pixels("joined.png", "120x48+330+101")), 60);
    EXPECT_EQ(read_file("status.txt"), "0\n");
}

} // namespace
