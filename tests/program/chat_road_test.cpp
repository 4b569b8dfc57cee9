// The player's road to the chat log: the real program under the virtual display, a key that
// makes the game report something (Ctrl-F7 asks for the POV-Ray animation, which cannot be
// opened yet), and the report drawn in the chat's newest row in the colour of the game's own
// notices, as the screenshots taken with ImageMagick's import show.
#include "chat_pixels.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ChatRoad, AReportOfTheGameAppearsInTheChat) {
    int status = -1;
    run_command("cp '" + test_data_dir() + "/../mulkevan' . && ln -s '" + test_data_dir() +
                    "' data && mkdir -p xdg",
                &status);
    ASSERT_EQ(status, 0);
    write_file("road.sh", game_road_helpers() + R"(
export XDG_DATA_HOME="$PWD/xdg" HOME="$PWD" SDL_AUDIODRIVER=dummy
./mulkevan -antialiasing 0 >stdout.txt 2>stderr.txt &
pid=$!
if wait_for_window; then
    import -window "$id" before.png
    xdotool windowfocus --sync "$id" key --window "$id" ctrl+F7
    sleep 1
    import -window "$id" after.png
fi
stop_game
)");
    run_command("sh road.sh", &status);
    ASSERT_EQ(run_command("identify -format '%w %h' after.png"), "960 540")
        << read_file("stderr.txt");
    EXPECT_LT(chat_notice_pixels("before.png"), 5);
    EXPECT_GT(chat_notice_pixels("after.png"), 60) << read_file("stderr.txt");
}

} // namespace
