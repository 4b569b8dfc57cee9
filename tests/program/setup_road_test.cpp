// The Setup screen as the player walks to it in the real program under the virtual display,
// driven by xdotool and watched through ImageMagick's screenshots: from the main menu through
// "Setup" and "Options" to the screen, the frame rate typed into its field and taken with
// "OK"; the program quits, "default.cfg" holds the value, and after a restart the screen
// shows it again, as it showed it before the restart.
#include "test_env.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SetupRoad, AChangedSettingIsKeptInTheSettingsFileAndShownAfterARestart) {
    ASSERT_EQ(make_game_directory(), 0);
    int status = -1;
    // At 960 x 540: the main menu's rows from (375, 245) 36 pixels apart ("Setup" the fifth,
    // "Quit" the sixth; "Options" the first of the options menu). The Setup window centred
    // 10 pixels down: its title at the top, the "Frame Rate (30,60)" field (row 6; clicked at its
    // end, its two digits taken back: Escape would close the screen) at
    // (550, 160), "Cancel" at (490, 405) and "OK" at (590, 405).
    write_file("road.sh", game_road_helpers() + R"road(
# The dark pixels of the Setup window's title: many while it shows.
title_dark() { shot now.png && count now.png 100x25+430+13 black 25; }
setup_shown() { [ "$(title_dark)" -gt 150 ]; }
setup_gone() { [ "$(title_dark)" -lt 20 ]; }
white_labels() {
    shot now.png && convert now.png -crop 220x240+410+245 +repage -fill black +opaque white \
        -format '%[fx:round(mean*w*h)]' info:
}
menu_shown() { [ "$(white_labels)" -gt 1000 ]; }
# The top of the options menu's seventh row ("Back"), which the main menu does not have.
back_row() {
    shot now.png && convert now.png -crop 60x10+420+468 +repage -fill black +opaque white \
        -format '%[fx:round(mean*w*h)]' info:
}
main_shown() { menu_shown && [ "$(back_row)" -lt 10 ]; }
options_shown() { menu_shown && [ "$(back_row)" -gt 30 ]; }
field_changed() {
    shot now.png && [ "$(compare -metric AE -crop 80x20+550+160 now.png "$1" null: 2>&1)" -gt 20 ]
}
open_setup() {
    xdotool windowfocus --sync "$id" key --window "$id" Escape
    wait_until main_shown || return 1
    xdotool mousemove --window "$id" 450 405 sleep 0.3 click 1
    wait_until options_shown || return 1
    xdotool mousemove --window "$id" 450 261 sleep 0.3 click 1
    wait_until setup_shown
}
quit_game() {
    xdotool key --window "$id" Escape
    wait_until main_shown || return 1
    xdotool mousemove --window "$id" 450 441 sleep 0.3 click 1
    wait_until '! kill -0 $pid 2>/dev/null'
}
cancel_setup() {
    xdotool mousemove --window "$id" 490 405 sleep 0.3 click 1
    wait_until setup_gone
}
start_game -antialiasing 0
if wait_for_window && leave_login && open_setup; then
    cp now.png before.png && echo setup >>seen.txt
    xdotool mousemove --window "$id" 590 170 click 1 key --window "$id" BackSpace BackSpace 6 0
    wait_until 'field_changed before.png' && echo typed >>seen.txt
    xdotool mousemove --window "$id" 590 405 sleep 0.3 click 1
    wait_until setup_gone && echo closed >>seen.txt
    # Open again in the same run: the field as the screen shows a stored 60.
    open_setup && cp now.png stored.png && echo again >>seen.txt
    cancel_setup && quit_game && echo quit >>seen.txt
fi
kill -0 $pid 2>/dev/null && stop_game
wait "$pid"
cp default.cfg first.cfg
start_game -antialiasing 0
if wait_for_window && leave_login && open_setup; then
    cp now.png restarted.png && echo restarted >>seen.txt
    cancel_setup && quit_game && echo quit >>seen.txt
fi
kill -0 $pid 2>/dev/null && stop_game
wait "$pid"
echo $? >status.txt
)road");
    run_command("sh road.sh", &status);
    EXPECT_EQ(read_file("seen.txt"), "setup\ntyped\nclosed\nagain\nquit\nrestarted\nquit\n")
        << read_file("stderr.txt");
    const std::string settings = read_file("first.cfg");
    EXPECT_EQ(settings.rfind("#Automatically generated from Setup. Don't edit", 0), 0u);
    EXPECT_NE(settings.find("framerate \"60\""), std::string::npos) << settings;
    EXPECT_NE(read_file("default.cfg").find("framerate \"60\""), std::string::npos);
    // The field after the restart shows what it showed of the stored value, not the old one.
    const std::string field = "[80x20+550+160]";
    EXPECT_EQ(run_command("compare -metric AE restarted.png" + field + " stored.png" + field +
                          " null: 2>&1"),
              "0");
    EXPECT_GT(std::stol(run_command("compare -metric AE restarted.png" + field + " before.png" +
                                    field + " null: 2>&1")),
              20);
    EXPECT_EQ(read_file("status.txt"), "0\n");
}

} // namespace
