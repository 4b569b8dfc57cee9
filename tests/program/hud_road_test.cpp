// The HUD as the player sees it in the real program under the virtual display: a short match
// of our own mod (two turns of 20 frames) played with the space bar, screenshots taken with
// ImageMagick's import at 960 x 540 while the match is in progress and at its end, and the
// expected texts found by their regions and colours.
#include "chat_pixels.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The HUD's colours as 8-bit pixels: the text (named colour 7), the fighters' own (3 and
// 5), the match timer's and the draw's orange (16).
const char *const TEXT = "rgb(3,3,3)";
const char *const FIGHTER_0 = "rgb(148,0,0)";
const char *const FIGHTER_1 = "rgb(41,168,219)";
const char *const ORANGE = "rgb(255,186,38)";

// The regions: the scores in the top corners (fighter 0 on the right), the match timer at
// the top's centre, the status line 30 pixels above the bottom, the centre message from
// 0.55 x the height.
const char *const SCORE_0 = "80x60+880+0";
const char *const SCORE_1 = "80x60+0+0";
const char *const NAMES_0 = "120x30+840+52";
const char *const TIMER = "160x60+400+0";
const char *const STATUS = "600x34+180+500";
const char *const CENTRE = "240x60+360+290";

TEST(HudRoad, AMatchInProgressAndItsEndShowTheirTexts) {
    int status = -1;
    ASSERT_EQ(make_game_directory_with_mod("short.mkm", SHORT_MATCH_MOD), 0);
    // hint_shown (game_road.sh) looks for the status line's text in STATUS.
    write_file("road.sh", game_road_helpers() + "timer=" + TIMER + " centre=" + CENTRE +
                              " orange='" + ORANGE + "'\n" + R"SH(
start_game -antialiasing 0 short.mkm
if wait_for_window && leave_login; then
    wait_until 'shot start.png && hint_shown start.png'
    xdotool windowfocus --sync "$id" key --window "$id" space
    # The first turn has run once the timer changed and the hint is back.
    wait_until 'shot play.png && [ "$(changed start.png play.png "$timer")" -gt 50 ] &&
                hint_shown play.png'
    xdotool windowfocus --sync "$id" key --window "$id" space
    wait_until 'shot end.png && [ "$(count end.png "$centre" "$orange")" -gt 100 ]' 150
fi
stop_game
)SH");
    run_command("sh road.sh", &status);
    ASSERT_EQ(run_command("identify -format '%w %h' play.png"), "960 540")
        << read_file("stderr.txt");

    // In progress: both scores in their fighters' colours, fighter 0's name under its score,
    // the timer in orange, "Hit SPACE when ready with move" in the text colour, no message.
    EXPECT_GT(region_pixels("play.png", SCORE_0, FIGHTER_0, 12), 100);
    EXPECT_GT(region_pixels("play.png", SCORE_1, FIGHTER_1, 12), 100);
    EXPECT_GT(region_pixels("play.png", NAMES_0, FIGHTER_0, 12), 30);
    EXPECT_GT(region_pixels("play.png", TIMER, ORANGE, 12), 100);
    EXPECT_GT(region_pixels("play.png", STATUS, TEXT, 12), 400);
    EXPECT_LT(region_pixels("play.png", CENTRE, ORANGE, 12), 20);

    // The end: "DRAW!" in orange at the centre, the scores still there, and the status line
    // now says "Press the SPACEBAR for REPLAY".
    ASSERT_EQ(run_command("identify -format '%w %h' end.png"), "960 540");
    EXPECT_GT(region_pixels("end.png", CENTRE, ORANGE, 12), 100) << read_file("stderr.txt");
    EXPECT_GT(region_pixels("end.png", SCORE_0, FIGHTER_0, 12), 100);
    EXPECT_GT(region_pixels("end.png", STATUS, TEXT, 12), 400);
    EXPECT_GT(differing_pixels("play.png", "end.png", std::string("[") + STATUS + "]"), 300);
    EXPECT_EQ(read_file("status.txt"), "0\n");
}

} // namespace
