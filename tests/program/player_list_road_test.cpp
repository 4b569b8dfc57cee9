// The HUD's player list as the player uses it in the real program under the virtual display,
// connected (by its profile's "connect" line) to the game-server peer of our own, which names
// three fighters and seventeen spectators: the list shows with the player's own name in green,
// and a left click on "bob", then a right press on the list dragged onto "Kick" and released
// there, sends the server one kick line for bob.
#include "../online/test_peer.h"
#include "chat_pixels.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The list's first row (the local player, selected and in full green) and the points of the
// gesture: "bob" on the fourth row, the press on the first row, and the popup's "Kick" row
// (the popup's top at the press, 18-pixel rows, the second row's middle).
const char *const OWN_ROW = "220x18+732+140";
const char *const GREEN = "rgb(0,255,0)";
const char *const BOB = "882 203";
const char *const PRESS = "772 149";
const char *const KICK = "822 176";

int count_of(const std::string &text, const std::string &line) {
    int n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        n += at == 0 || text[at - 1] == '\n';
    return n;
}

TEST(PlayerListRoad, ARightPressDraggedOntoKickKicksThePlayerChosenInTheList) {
    std::string spectators = "bob";
    for (int i = 1; i < 17; ++i) spectators += ",spec" + std::to_string(i);
    test_peer peer("game_server_peer.py",
                   {"--once", "--record", "got", "--spectators", spectators});
    ASSERT_NE(peer.port(), 0);
    ASSERT_EQ(make_game_directory(), 0);
    write_file("profile.mks", "connect " + peer.address() + "\n");
    int status = -1;
    write_file("road.sh", game_road_helpers() + "own_row=" + OWN_ROW + " green='" + GREEN +
                              "' bob='" + BOB + "' press='" + PRESS + "' kick='" + KICK + "'\n" +
                              R"SH(
list_shown() { shot list.png && [ "$(count list.png "$own_row" "$green")" -gt 20 ]; }
# The popup: its white ground over the list and the floor below the press point.
popup_shown() { shot popup.png && [ "$(changed list.png popup.png 100x200+780+160)" -gt 10000 ]; }
start_game -antialiasing 0
if wait_for_window && leave_login && wait_until list_shown; then
    xdotool mousemove --window "$id" $bob click 1
    xdotool mousemove --window "$id" $press mousedown 3
    if wait_until popup_shown 100; then
        set -- $press
        for step in 1 2 3 4 5; do
            xdotool mousemove --window "$id" $(($1 + step * 10)) $(($2 + step * 5))
        done
        xdotool mousemove --window "$id" $kick mouseup 3
        wait_until 'grep -q "^kick" got'
    else
        xdotool mouseup 3
    fi
fi
stop_game
)SH");
    run_command("sh road.sh", &status);
    ASSERT_EQ(run_command("identify -format '%w %h' list.png"), "960 540")
        << read_file("stderr.txt");
    EXPECT_GT(region_pixels("list.png", OWN_ROW, GREEN, 12), 20);
    EXPECT_GT(differing_pixels("list.png", "popup.png", "[100x200+780+160]"), 10000);
    ASSERT_TRUE(peer.wait_for_exit(10.0));
    const std::string got = read_file("got");
    EXPECT_EQ(count_of(got, "kick bob\n"), 1) << got;
    EXPECT_EQ(count_of(got, "kick"), 1) << got;
    EXPECT_EQ(read_file("status.txt"), "0\n") << read_file("stderr.txt");
}

} // namespace
