// The player's road through the menus in the real program under the virtual display, driven
// by xdotool and watched through ImageMagick's screenshots: a first start without a stored
// login opens the login screen; Escape goes to the game and Escape again opens the main
// menu; a click on "Free Play" closes the menu over a new match; from the menu again, a click
// on "Quit" ends the program by itself with its settings and history written.
#include "../platform/window_test_support.h"
#include "chat_pixels.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The pure white pixels of a region of an image, and those near black.
std::string white_pixels(const std::string &image, const std::string &region) {
    return run_command("convert " + image + " -crop " + region +
                       " +repage -fill black +opaque white -format '%[fx:round(mean*w*h)]' info:");
}

long dark_pixels(const std::string &image, const std::string &region) {
    return region_pixels(image, region, "black", 25);
}

TEST(MenuRoad, FromTheLoginThroughTheMainMenuToAMatchAndOut) {
    ASSERT_EQ(make_game_directory(), 0);
    int status = -1;
    // The main menu at 960 x 540 as game_road.sh places it: a 350 x 450 container centred at
    // (305, 45), its rows from (375, 245) 36 pixels apart ("Free Play" the first, "Quit" the
    // sixth), their labels in white from x 420. The login screen's container is centred on the
    // window.
    write_file("road.sh", game_road_helpers() + R"road(
start_game -antialiasing 0
if wait_for_window; then
    import -window "$id" login.png
    xdotool windowfocus --sync "$id" key --window "$id" Escape
    wait_until menu_gone && echo game >>seen.txt
    # The pointer away from the rows, so that none of them shows hovered.
    xdotool mousemove --window "$id" 900 20
    xdotool key --window "$id" Escape
    wait_until menu_shown && echo menu >>seen.txt && cp now.png menu.png
    xdotool mousemove --window "$id" 450 264 sleep 0.3 click 1
    wait_until menu_gone && echo match >>seen.txt && cp now.png match.png
    xdotool key --window "$id" Escape
    wait_until menu_shown && echo menu >>seen.txt
    xdotool mousemove --window "$id" 450 441 sleep 0.3 click 1
    wait_until '! kill -0 $pid 2>/dev/null' && echo quit >>seen.txt
fi
wait "$pid"
echo $? >status.txt
)road");
    ASSERT_TRUE(run_command("ls default.cfg 2>/dev/null").empty());
    run_command("sh road.sh", &status);
    ASSERT_EQ(run_command("identify -format '%w %h' login.png"), "960 540")
        << read_file("stderr.txt");
    // The login screen over the menu backdrop: its user field's dark grey across the middle,
    // white below the backdrop's panel.
    EXPECT_EQ(image_pixel("login.png", 480, 245), "24,24,24");
    EXPECT_EQ(image_pixel("login.png", 480, 520), "255,255,255");
    EXPECT_EQ(read_file("seen.txt"), "game\nmenu\nmatch\nmenu\nquit\n") << read_file("stderr.txt");
    // The main menu's picture: each row's label in white where its row lies, and its marker
    // drawn dark in front of it; neither is left over the match.
    for (int row = 0; row < 6; ++row) {
        const std::string y = std::to_string(250 + 36 * row);
        EXPECT_GT(std::stoi(white_pixels("menu.png", "140x25+420+" + y)), 120) << "row " << row;
        EXPECT_GT((dark_pixels("menu.png", "26x25+374+" + y)), 30) << "row " << row;
        EXPECT_LT(std::stoi(white_pixels("match.png", "140x25+420+" + y)), 50) << "row " << row;
        EXPECT_LT((dark_pixels("match.png", "26x25+374+" + y)), 10) << "row " << row;
    }
    EXPECT_EQ(read_file("status.txt"), "0\n");
    EXPECT_FALSE(read_file("default.cfg").empty());
    EXPECT_FALSE(run_command("ls history.log 2>/dev/null").empty());
}

} // namespace
