// The replay list as the player walks it in the real program under the virtual display,
// driven by xdotool and watched through ImageMagick's screenshots: from the main menu through
// "Setup" to the options menu, "Replays" lists the folder's replay (made here by the game's
// own replay writer from a short local match), a double click on it plays it (the fighters
// move from one screenshot to the next), and Ctrl+F's Save Replay dialog saves the replay
// being played under a typed name: the same match as the file the list showed.
#include "chat_pixels.h"
#include "headless_match.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

namespace {

TEST(FileScreensRoad, AReplayChosenFromTheListPlaysAndSavesAgain) {
    ASSERT_EQ(make_game_directory(), 0);
    ASSERT_EQ(mkdir("replay", 0755), 0);
    ASSERT_EQ(write_swinging_replay("replay/road.rpl", "road", 200), 0);
    // At 960 x 540: the main menu's rows from (450, 261) 36 pixels apart ("Setup" the fifth;
    // in the options menu "Replays" the fourth and "Back" the seventh, whose label only that
    // menu has). The replay list's container stands at (50, 10), its list from (51, 71) with
    // the selected first row's band in light blue. The Save Replay dialog is centred 200
    // pixels down, red, its "save" button around (580, 314).
    int status = -1;
    write_file("road.sh", game_road_helpers() + R"road(
shot() { import -window "$id" now.png; }
count_near() { count now.png "$1" "$2" 10; } # region colour
white_labels() { count_near 220x240+410+245 white; }
menu_shown() { shot && [ "$(white_labels)" -gt 1000 ]; }
options_shown() { shot && [ "$(count_near 140x25+420+465 white)" -gt 100 ]; }
list_shown() { shot && [ "$(count_near 400x8+60+73 'rgb(195,217,255)')" -gt 2000 ]; }
# The fight scene again, the list gone from it.
playing() { scene_drawn && shot && [ "$(count_near 400x8+60+73 'rgb(195,217,255)')" -lt 100 ]; }
moved() { shot && [ "$(compare -metric AE -crop 400x300+280+100 play1.png now.png null: 2>&1)" -gt 2000 ]; }
dialog_shown() { shot && [ "$(count_near 100x20+530+305 'rgb(172,0,0)')" -gt 1000 ]; }
start_game -antialiasing 0
if wait_for_window && leave_login; then
    xdotool key --window "$id" Escape
    wait_until menu_shown && echo menu >>seen.txt
    xdotool mousemove --window "$id" 450 405 sleep 0.3 click 1
    wait_until options_shown && echo options >>seen.txt
    xdotool mousemove --window "$id" 450 369 sleep 0.3 click 1
    wait_until list_shown && echo list >>seen.txt && cp now.png list.png
    xdotool mousemove --window "$id" 100 77 sleep 0.3 click --repeat 2 --delay 80 1
    wait_until playing && echo playing >>seen.txt && cp now.png play1.png
    wait_until moved && echo moved >>seen.txt && cp now.png play2.png
    xdotool windowfocus --sync "$id" keydown ctrl key f keyup ctrl
    wait_until dialog_shown && echo dialog >>seen.txt
    xdotool type --window "$id" --delay 60 "again"
    xdotool mousemove --window "$id" 580 314 sleep 0.3 click 1
    wait_until '[ -s replay/again.rpl ]' && echo saved >>seen.txt
fi
stop_game
)road");
    run_command("sh road.sh", &status);
    ASSERT_EQ(read_file("seen.txt"), "menu\noptions\nlist\nplaying\nmoved\ndialog\nsaved\n")
        << read_file("stderr.txt");
    // The list showed the one replay's name in dark text on its selected row.
    EXPECT_GT(region_pixels("list.png", "60x14+52+71", "black", 10), 20);
    EXPECT_EQ(read_file("status.txt"), "0\n");
    // Saved again under the typed name, the replay is the one that was chosen: its rules and
    // every turn the same (the head's result, names and author are the game's own now).
    const std::string same_match = "grep -v '^#\\|^FIGHTNAME\\|^BOUT\\|^AUTHOR' ";
    const std::string chosen = run_command(same_match + "replay/road.rpl");
    EXPECT_NE(chosen.find("JOINT 1; 0 2 1 1"), std::string::npos);
    EXPECT_EQ(run_command(same_match + "replay/again.rpl"), chosen);
    EXPECT_NE(read_file("replay/again.rpl").find("\nFIGHTNAME 0; again\r\n"), std::string::npos);
    EXPECT_EQ(run_command("ls replay"), "again.rpl\nroad.rpl\n");
}

} // namespace
