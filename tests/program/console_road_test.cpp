// The console as the player reaches it in the real program under the virtual display: T opens
// the chat line, "/help" and Return are typed with xdotool, and the help listing fills the
// chat's rows in the colour of the game's notices, as ImageMagick reads the screenshots.
#include "test_env.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The pixels in the notice colour (0.58, 0, 0, give or take 20%) over the chat's newest
// seventeen rows of 18 pixels, the newest 80 pixels above the bottom of the 540-pixel window.
long chat_rows_notice_pixels(const std::string &image) {
    return std::stol(run_command("convert " + image +
                                 " -crop 400x306+8+154 +repage -fuzz 20% -fill white +opaque "
                                 "'rgb(148,0,0)' -fill black -opaque 'rgb(148,0,0)' "
                                 "-format '%[fx:round(w*h*(1-mean))]' info:"));
}

TEST(ConsoleRoad, TheHelpTypedIntoTheChatLineIsListedInTheChat) {
    ASSERT_EQ(make_game_directory(), 0);
    int status = -1;
    write_file("road.sh", game_road_helpers() + R"(
start_game -antialiasing 0
if wait_for_window && leave_login; then
    import -window "$id" before.png
    xdotool windowfocus --sync "$id" key --window "$id" t
    sleep 0.5
    xdotool type --window "$id" --delay 60 "/help"
    xdotool key --window "$id" Return
    sleep 1
    import -window "$id" after.png
fi
stop_game
)");
    run_command("sh road.sh", &status);
    ASSERT_EQ(run_command("identify -format '%w %h' after.png"), "960 540")
        << read_file("stderr.txt");
    const long before = chat_rows_notice_pixels("before.png");
    const long after = chat_rows_notice_pixels("after.png");
    // Seventeen rows of listing against, at most, the start-up's few notices.
    EXPECT_GT(after, before + 2000) << before << " " << after << "\n" << read_file("stderr.txt");
}

} // namespace
