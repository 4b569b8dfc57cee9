// The player's roads through the real program under the virtual display: a key that makes
// the game report something (Ctrl-F7 starts the POV-Ray animation) and the report drawn in the
// chat's newest row in the colour of the game's own notices, as the screenshots taken with
// ImageMagick's import show; a line of the game server on the game tab while the player
// reads another, which marks the game tab's button until he clicks it; a whisper, which opens
// a tab whose button shows it when clicked and sends the reply back; an animation recorded
// with Ctrl-F7 that the real povray renders; and the stills of the start-up and of the match.
#include "../online/test_peer.h"
#include "chat_pixels.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The game tab's caption on the chat line's bar, and the red of an unread tab's caption.
const char *const GAME_TAB_CAPTION = "90x20+8+489";
// The caption of the first tab after it, a whisper tab's, on the chat line's bar.
const char *const WHISPER_TAB_CAPTION = "40x20+110+489";
const char *const UNREAD_RED = "rgb(255,0,0)";
// The colour of a line another player wrote.
const char *const PLAYER_LINE_BLACK = "rgb(3,3,3)";

// Renders raytrace/<scene> with povray beside the game's scene set (the frames or other
// options added); the output of povray, its exit status in *status.
std::string povray(const std::string &scene, const std::string &options, int *status) {
    return run_command("cp '" + test_data_dir() +
                           "/../raytrace/glossy.inc' raytrace/ && cd raytrace && HOME=\"$PWD\" "
                           "povray +I" +
                           scene + " +W160 +H90 +FN -D " + options + " 2>&1",
                       status);
}

// How far a picture's pixels spread from their mean: not one flat colour when the scene's
// things are drawn.
double picture_spread(const std::string &png) {
    return std::stod(run_command("convert " + png + " -format '%[fx:standard_deviation]' info:"));
}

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
    std::string log = povray("animation.pov", "+KFI1 +KFF2 +SF1 +EF1", &status);
    ASSERT_EQ(status, 0) << log;
    EXPECT_GT(picture_spread("raytrace/animation1.png"), 0.02);
}

// A road against the stream peer, which sends a line (its JSON script) three seconds after the
// connection and records what it gets: the player does what before says and connects; a
// screenshot unmarked.png a second later; once the caption in region turns red (marked.png),
// a click at the point click (clicked.png a second later), then what after says.
void run_marking_road(const std::string &script, const std::string &before, const char *region,
                      const char *click, const std::string &after) {
    write_file("peer.json", "[{\"sleep\": 3}, " + script + "]");
    test_peer peer("stream_peer.py", {"--script", "peer.json", "--record", "got"});
    ASSERT_NE(peer.port(), 0);
    ASSERT_EQ(make_game_directory(), 0);
    int status = -1;
    write_file("road.sh", game_road_helpers() + "address=" + peer.address() + "\n" +
                              "region=" + region + " red='" + UNREAD_RED + "'\n" +
                              R"SH(
marked() { shot marked.png && [ "$(count marked.png "$region" "$red")" -gt 20 ]; }
start_game -antialiasing 0
if wait_for_window && leave_login; then
)SH" + before + R"SH(
    type_line "/connect $address"
    sleep 1
    shot unmarked.png
    if wait_until marked 150; then
        xdotool mousemove --window "$id" )SH" +
                              click + R"SH( click 1
        sleep 1
        shot clicked.png
)SH" + after + R"SH(
    fi
fi
stop_game
)SH");
    run_command("sh road.sh", &status);
}

// The caption in region not red before the line came, red after it, and black again after the
// click.
void expect_marked_until_clicked(const char *region) {
    ASSERT_EQ(run_command("identify -format '%w %h' unmarked.png"), "960 540")
        << read_file("stderr.txt");
    EXPECT_LT(region_pixels("unmarked.png", region, UNREAD_RED, 12), 5);
    EXPECT_GT(region_pixels("marked.png", region, UNREAD_RED, 12), 20) << read_file("stderr.txt");
    ASSERT_EQ(run_command("identify -format '%w %h' clicked.png"), "960 540");
    EXPECT_LT(region_pixels("clicked.png", region, UNREAD_RED, 12), 5);
    EXPECT_GT(region_pixels("clicked.png", region, "rgb(0,0,0)", 12), 20);
}

// A line the game server sends while the player reads a tab of his own (the console's
// "addtab") goes to the game tab, whose button on the chat line turns red, and a click on that
// button shows the game tab with its caption black again. The server sends one "SAY".
TEST(ChatRoad, ALineOnTheGameTabWhileAnotherIsShownMarksItsButtonUntilClicked) {
    run_marking_road(R"({"text": "SAY 0;a line on the game tab\n"})",
                     "    type_line \"/addtab talk\"\n    sleep 1\n", GAME_TAB_CAPTION, "50 499",
                     "");
    expect_marked_until_clicked(GAME_TAB_CAPTION);
}

// A whisper the game server brings opens a tab of its own with a button captioned with the
// sender's name, in red while unread; the player's click on it shows the whisper, the caption
// black again, and a line he types there goes back to the sender as a whisper.
TEST(ChatRoad, AWhisperOpensATabButtonThatShowsItWhenClicked) {
    run_marking_road(R"({"text": "WHISPER 3;3 *alice: psst, over here\n"})", "",
                     WHISPER_TAB_CAPTION, "130 499",
                     "        type_line \"see you\"\n"
                     "        wait_until 'grep -q \"see you\" got' 50\n");
    expect_marked_until_clicked(WHISPER_TAB_CAPTION);
    // No button before the whisper; the newest row shows the game tab's notice of the
    // connection, then the whisper in the near-black of other players' lines.
    EXPECT_LT(region_pixels("unmarked.png", WHISPER_TAB_CAPTION, "rgb(0,0,0)", 12), 5);
    EXPECT_GT(chat_notice_pixels("marked.png"), 60);
    EXPECT_LT(chat_row_pixels("marked.png", PLAYER_LINE_BLACK), 5);
    EXPECT_LT(chat_notice_pixels("clicked.png"), 5);
    EXPECT_GT(chat_row_pixels("clicked.png", PLAYER_LINE_BLACK), 100);
    EXPECT_NE(read_file("got").find("whisper alice see you\n"), std::string::npos)
        << read_file("got");
}

// A line typed in one burst, faster than the frames come, with its Return right after the
// last key, goes out whole: the chat line has every key before the Return sends it. The
// connection line's port ends it, so a lost last character connects nowhere. The media
// library takes a key released and pressed again at once for one held, so an End (which
// leaves the cursor at the end) stands between two presses of the same key.
TEST(ChatRoad, ALineTypedInOneBurstKeepsItsLastCharacters) {
    write_file("peer.json", "[{\"sleep\": 30}]");
    test_peer peer("stream_peer.py", {"--script", "peer.json", "--record", "got"});
    ASSERT_NE(peer.port(), 0);
    ASSERT_EQ(make_game_directory(), 0);
    int status = -1;
    write_file("road.sh", game_road_helpers() + "address=" + peer.address() + "\n" + R"SH(
start_game -antialiasing 0
if wait_for_window && leave_login; then
    press t
    keys=$(echo "connect~$address" | sed 's/./& /g; s/~/space/; s/\./period/g; s/:/colon/g' |
        awk '{ for (i = 1; i <= NF; ++i) printf "%s%s ", ($i == $(i - 1) ? "End " : ""), $i }')
    xdotool key --window "$id" --delay 0 slash $keys Return
    wait_until 'grep -q NICK got' 50
fi
stop_game
)SH");
    run_command("sh road.sh", &status);
    EXPECT_NE(read_file("got").find("NICK "), std::string::npos) << read_file("stderr.txt");
}

// POV-Ray refuses a camera whose eye is its target, as the camera is before the first frame:
// a still asked for by the start-up's command file is refused with that reason and leaves no
// file; one typed into the chat line in the match renders.
TEST(PovRoad, AStillAskedForAtStartUpIsRefusedAndOneTypedInTheMatchRenders) {
    ASSERT_EQ(make_game_directory(), 0);
    write_file("profile.mks", "povshot start.pov\n");
    int status = -1;
    write_file("road.sh", game_road_helpers() + R"(
start_game -antialiasing 0
if wait_for_window && leave_login; then
    type_line "/povshot match.pov"
    wait_until '[ -f raytrace/match.pov ]'
fi
stop_game
)");
    run_command("sh road.sh", &status);
    const std::string errors = read_file("stderr.txt");
    EXPECT_NE(errors.find("Unable to write raytrace/start.pov: the camera's eye is its target\n"),
              std::string::npos)
        << errors;
    EXPECT_TRUE(run_command("ls raytrace/start.pov 2>/dev/null").empty());
    std::string log = povray("match.pov", "", &status);
    ASSERT_EQ(status, 0) << log << errors;
    EXPECT_GT(picture_spread("raytrace/match.png"), 0.02);
}

} // namespace
