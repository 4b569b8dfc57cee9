// The account screens and the room browser as the player uses them: the real program under
// the virtual display, driven by xdotool and watched through ImageMagick's screenshots,
// against peers of our own. A first start shows the login screen: the player types a name
// and a password and logs in at our HTTPS account service, lands in the main menu and finds
// the login remembered as its credential. With that login, "Multi Player" lists the rooms of
// our room-list service, and Connect joins the selected one through our lobby, which sends
// the game on to our game server. Every status the Login and Register screens show, from
// their checks, our account service's replies and failed transfers, lies inside the panel and
// reads whole by OCR (tesseract). "/rememberme" with no account says so, and leaves a login
// stored meanwhile as it was and the player logged out.
#include "chat_pixels.h"
#include "https_peer.h"
#include "online_test_support.h"
#include "screen_ocr.h"
#include "test_env.h"
#include "test_peer.h"

#include <algorithm>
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

// The account screens' panel at 960 x 540: their 350 x 450 container.
constexpr int PANEL_X = 305, PANEL_Y = 45, PANEL_WIDTH = 350, PANEL_HEIGHT = 450;
// How far a status's ink keeps from the panel's edges at least: text that runs into an edge
// is cut there.
constexpr int EDGE_CLEARANCE = 10;
// The letters OCR may misread in a status: one in forty, and one in any status.
constexpr int LETTERS_PER_MISREAD = 40;

// A status as a screenshot shows it: the words read between the screen's last row of fields
// and its buttons, whose row starts with "cancel".
struct status_shot {
    const char *shot;
    const char *last_row; // the letters of the row above the status, word by word
    std::string text;     // what the status says
};

// Where the words of the row, given by their letters separated by blanks, end among the
// words; 0 when they are not there.
size_t after_row(const std::vector<ocr_word> &words, const std::string &row) {
    std::vector<std::string> wanted;
    for (size_t at = 0; at < row.size();) {
        const size_t blank = std::min(row.find(' ', at), row.size());
        wanted.push_back(row.substr(at, blank - at));
        at = blank + 1;
    }
    for (size_t i = 0; i + wanted.size() <= words.size(); ++i) {
        size_t k = 0;
        while (k < wanted.size() && reading_letters(words[i + k].text) == wanted[k]) ++k;
        if (k == wanted.size()) return i + k;
    }
    return 0;
}

void check_status(const status_shot &s) {
    SCOPED_TRACE(s.shot);
    const std::vector<ocr_word> words =
        read_words(s.shot, PANEL_X, PANEL_Y, PANEL_WIDTH, PANEL_HEIGHT, LIGHT_INK);
    const std::string all = joined_words(words);
    const size_t first = after_row(words, s.last_row);
    ASSERT_GT(first, 0u) << "no \"" << s.last_row << "\" in: " << all;
    size_t end = first;
    while (end < words.size() && reading_letters(words[end].text) != "cancel") ++end;
    ASSERT_LT(end, words.size()) << "no \"cancel\" in: " << all;
    ASSERT_GT(end, first) << "no status in: " << all;
    const std::string read = joined_words(words, first, end);
    ocr_word ink = words[first];
    for (size_t i = first; i < end; ++i) {
        const ocr_word &w = words[i];
        ink = {"", std::min(ink.left, w.left), std::min(ink.top, w.top),
               std::max(ink.right, w.right), std::max(ink.bottom, w.bottom)};
    }
    EXPECT_GE(ink.left, PANEL_X + EDGE_CLEARANCE) << read;
    EXPECT_GE(ink.top, PANEL_Y + EDGE_CLEARANCE) << read;
    EXPECT_LE(ink.right, PANEL_X + PANEL_WIDTH - EDGE_CLEARANCE) << read;
    EXPECT_LE(ink.bottom, PANEL_Y + PANEL_HEIGHT - EDGE_CLEARANCE) << read;
    EXPECT_LE(ink.bottom, words[end].top) << "over the buttons: " << read;
    const std::string meant = reading_letters(s.text);
    const int misread = std::max<int>(1, static_cast<int>(meant.size()) / LETTERS_PER_MISREAD);
    EXPECT_LE(edit_distance(reading_letters(read), meant), misread) << "read: " << read;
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

TEST_F(ScreensRoad, EveryStatusOfLoginAndRegisterLiesInsideThePanelAndReadsWhole) {
    ASSERT_EQ(make_game_directory(), 0);
    // A refusal of 255 characters with an address wider than the status's room, and a web
    // site's address that is too.
    const std::string refusal =
        "Your account is locked after too many failed logins. Wait an hour and try again, or ask "
        "for a new password on the forum at https://forum.mulkevan.invalid/login.php?do=lostpw "
        "and follow the link in the mail we send you. We are truly sorry for the troubles.";
    ASSERT_EQ(refusal.size(), 255u);
    const std::string web = "https://www.mulkevan.invalid/forum/register.php?from=game";
    // The forum answers the registrations in turn: the name is taken, a reply it does not
    // know, and one that comes after the screen's second has passed.
    https_peer peer("{\"routes\": {" +
                    reply_route("/cp/login.php", "[" + json_text(refusal) + "]") +
                    ", \"/gen_account.php\": {\"sequence\": [{\"pieces\": [\"ERROR 0\"]}, "
                    "{\"pieces\": [\"closed for the night\"]}, {\"stall\": 60, \"pieces\": "
                    "[\"OK\"]}]}}}");
    ASSERT_TRUE(peer.running());
    // At 960 x 540 the Login screen's user field lies from (345, 235), its password field from
    // (345, 325), "register" at (560, 263), "login" at (525, 415) and the status row from
    // (345, 396); the Register screen's fields from (515, 235), 30 pixels apart, "create" at
    // (525, 415) and the status box from (345, 325).
    write_file("road.sh", start_lines("MULKEVAN_ACCOUNT_SERVICE=" + peer.address() +
                                      " MULKEVAN_FORUM_SERVICE=" + peer.address() +
                                      " MULKEVAN_CONTENT_SERVICE=" + peer.address() +
                                      " MULKEVAN_ACCOUNT_WEB_SITE='" + web + "'" +
                                      " MULKEVAN_CA_FILE='" + test_certs().authority + "'") +
                              R"road(
# Clicks at (X, Y) and waits until the region R of the window differs from before the click;
# the picture then goes to NAME.
status_after_click() {
    shot before.png
    click "$1" "$2"
    wait_until "shot now.png && [ \$(changed before.png now.png $3) -gt 20 ]" && cp now.png "$4"
}
# Empties the field at (X, Y) and types TEXT into it.
retype() {
    xdotool mousemove --window "$id" "$1" "$2" click 1 sleep 0.2 key --window "$id" End
    xdotool key --window "$id" --repeat 12 --delay 20 BackSpace
    [ -z "$3" ] || xdotool type --window "$id" --delay 40 "$3"
}
login_status=330x18+345+396
register_status=330x90+345+325
if wait_for_window; then
    xdotool windowfocus --sync "$id"
    status_after_click 560 432 $login_status empty.png
    status_after_click 580 270 350x450+305+45 register.png
    n=0
    for user in "" ab abcdefghijk ab-cd Newbie; do
        retype 560 243 "$user"
        n=$((n + 1))
        status_after_click 560 430 $register_status check$n.png
    done
    retype 560 273 secret
    for reply in taken unknown late; do
        status_after_click 560 430 $register_status $reply.png
    done
    press Escape
    retype 400 245 Bob
    retype 400 335 password
    status_after_click 560 432 $login_status refused.png
fi
stop_game
)road");
    int status = -1;
    run_command("sh road.sh", &status);
    ASSERT_EQ(status, 0);
    const std::string errors = read_file("stderr.txt");
    ASSERT_FALSE(run_command("ls refused.png 2>/dev/null").empty()) << errors;
    const char *const login_row = "remember me";
    const char *const register_row = "email optional";
    const std::string network_error = "Network Error! Please create your account from " + web;
    const status_shot shots[] = {
        {"empty.png", login_row, "username is empty"},
        {"check1.png", register_row, "Please enter your username!"},
        {"check2.png", register_row, "Your username is lesser than 3 characters!"},
        {"check3.png", register_row, "Your username is more than 10 characters!"},
        {"check4.png", register_row, "Username must be alpha numeric"},
        {"check5.png", register_row, "Please enter your password"},
        {"taken.png", register_row,
         "That username is already in use or does not meet the administrator's standards"},
        {"unknown.png", register_row, network_error},
        {"late.png", register_row, network_error + ". Timeout was reached"},
        {"refused.png", login_row, refusal},
    };
    for (const status_shot &shot : shots) check_status(shot);
    EXPECT_EQ(read_file("status.txt"), "0\n");
}

TEST_F(ScreensRoad, RememberMeWithNoAccountSaysSoAndLeavesAStoredLoginAsItWas) {
    ASSERT_EQ(make_game_directory(), 0);
    // Started with no login, the game has no account; meanwhile another run of it stores one.
    write_file("stored.dat", login_file_bytes("Bob", CREDENTIAL));
    const std::string nowhere = "127.0.0.1:" + std::to_string(closed_port());
    write_file("road.sh", start_lines("MULKEVAN_ACCOUNT_SERVICE=https://" + nowhere +
                                      " MULKEVAN_FORUM_SERVICE=https://" + nowhere +
                                      " MULKEVAN_CONTENT_SERVICE=https://" + nowhere +
                                      " MULKEVAN_ROOM_LIST=" + nowhere) +
                              R"road(
if wait_for_window && leave_login; then
    mkdir -p xdg/Mulkevan && cp stored.dat xdg/Mulkevan/mk_login.dat
    shot before.png
    type_line /rememberme
    wait_until 'shot now.png && [ "$(changed before.png now.png 400x18+8+442)" -gt 40 ]' &&
        cp now.png said.png
    # Multi Player, the main menu's second row, asks for a login while none is made.
    xdotool mousemove --window "$id" 900 20
    press Escape
    wait_until menu_shown && cp now.png menu.png
    xdotool mousemove --window "$id" 450 304 sleep 0.3 click 1
    wait_until 'shot now.png && [ "$(changed menu.png now.png 350x450+305+45)" -gt 2000 ]' &&
        cp now.png multi.png
fi
stop_game
)road");
    int status = -1;
    run_command("sh road.sh", &status);
    ASSERT_EQ(status, 0);
    const std::string errors = read_file("stderr.txt");
    ASSERT_FALSE(run_command("ls said.png multi.png 2>/dev/null").empty()) << errors;
    EXPECT_EQ(run_command("cmp stored.dat xdg/Mulkevan/mk_login.dat && echo same"), "same\n");
    // The chat's newest row says why, in the notices' dark red on the floor.
    const std::string said = joined_words(read_words("said.png", 8, 442, 400, 18, DARK_INK));
    EXPECT_EQ(reading_letters(said), reading_letters("No account to remember: log in first."))
        << said;
    // Still logged out: the login screen, not the room browser.
    const std::vector<ocr_word> shown =
        read_words("multi.png", PANEL_X, PANEL_Y, PANEL_WIDTH, PANEL_HEIGHT, LIGHT_INK);
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const ocr_word &w) {
        return reading_letters(w.text) == "username";
    })) << joined_words(shown);
    EXPECT_EQ(read_file("status.txt"), "0\n");
}

} // namespace
