// The console as the player reaches it in the real program under the virtual display: T opens
// the chat line, "/help" and Return are typed with xdotool, and the help listing fills the
// chat's rows in the colour of the game's notices, as ImageMagick reads the screenshots.
#include "chat_pixels.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The pixels in the notice colour (0.58, 0, 0, give or take 20%) over the chat's newest
// seventeen rows of 18 pixels, the newest 80 pixels above the bottom of the 540-pixel window.
const char *const CHAT_ROWS = "400x306+8+154";
const char *const NOTICE = "rgb(148,0,0)";

long chat_rows_notice_pixels(const std::string &image) {
    return region_pixels(image, CHAT_ROWS, NOTICE, 20);
}

TEST(ConsoleRoad, TheHelpTypedIntoTheChatLineIsListedInTheChat) {
    ASSERT_EQ(make_game_directory(), 0);
    int status = -1;
    // The listing is waited for: seventeen rows of notices where the start showed a few.
    write_file("road.sh",
               game_road_helpers() + "rows=" + CHAT_ROWS + " notice='" + NOTICE + "'\n" + R"road(
notices() { count "$1" "$rows" "$notice" 20; }
start_game -antialiasing 0
if wait_for_window && leave_login; then
    shot before.png
    type_line "/help"
    wait_until 'shot after.png && [ "$(notices after.png)" -gt $(($(notices before.png) + 2000)) ]'
fi
stop_game
)road");
    run_command("sh road.sh", &status);
    ASSERT_EQ(run_command("identify -format '%w %h' after.png"), "960 540")
        << read_file("stderr.txt");
    const long before = chat_rows_notice_pixels("before.png");
    const long after = chat_rows_notice_pixels("after.png");
    // Seventeen rows of listing against, at most, the start-up's few notices.
    EXPECT_GT(after, before + 2000) << before << " " << after << "\n" << read_file("stderr.txt");
}

} // namespace
