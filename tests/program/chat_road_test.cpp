// The player's roads through the real program under the virtual display: a key that makes
// the game report something (Ctrl-F7 starts the POV-Ray animation) and the report drawn in the
// chat's newest row in the colour of the game's own notices, as the screenshots taken with
// ImageMagick's import show; and an animation recorded with Ctrl-F7 that the real povray
// renders.
#include "chat_pixels.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ChatRoad, AReportOfTheGameAppearsInTheChat) {
    ASSERT_EQ(make_game_directory(), 0);
    int status = -1;
    write_file("road.sh", game_road_helpers() + R"(
start_game -antialiasing 0
if wait_for_window && leave_login; then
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

TEST(PovRoad, AnAnimationRecordedInTheGameRendersInPovray) {
    ASSERT_EQ(make_game_directory(), 0);
    int status = -1;
    // Recording starts, runs for a while and stops; the file appears when it stops.
    write_file("road.sh", game_road_helpers() + R"(
start_game -antialiasing 0
if wait_for_window; then
    xdotool windowfocus --sync "$id" key --window "$id" ctrl+F7
    sleep 1
    xdotool windowfocus --sync "$id" key --window "$id" ctrl+F7
    wait_until '[ -f raytrace/animation.pov ]'
fi
stop_game
)");
    run_command("sh road.sh", &status);
    std::string scene = read_file("raytrace/animation.pov");
    ASSERT_NE(scene.find("#case (1)\n"), std::string::npos) << read_file("stderr.txt");
    EXPECT_EQ(scene.compare(scene.size() - 6, 6, "\n#end\n"), 0);
    // Frame 1 as the first of two: a lone frame is no animation to POV-Ray, whose frame
    // number would then be 0.
    std::string log = run_command("cp '" + test_data_dir() +
                                      "/../raytrace/glossy.inc' raytrace/ && cd raytrace && "
                                      "HOME=\"$PWD\" povray +Ianimation.pov +W160 +H90 +FN -D "
                                      "+KFI1 +KFF2 +SF1 +EF1 2>&1",
                                  &status);
    ASSERT_EQ(status, 0) << log;
    // Not one flat colour: the scene's things are drawn.
    EXPECT_GT(std::stod(run_command("convert raytrace/animation1.png -format "
                                    "'%[fx:standard_deviation]' info:")),
              0.02);
}

} // namespace
