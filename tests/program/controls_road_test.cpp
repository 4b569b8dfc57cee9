// A turn played by hand in the real program under the virtual display: the player clicks a
// joint of the left fighter, presses C and Z, commits with the space bar and plays the match
// out; the replay the game saves at the end must carry exactly the states the player chose.
#include "test_env.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// The left fighter's joints at the start: held, lit orange (8-bit pixels, matched within 8%).
const char *const HELD_JOINT = "rgb(194,70,10)";
// The selected joint's words, one line above the status line (game_road.sh's hint_shown
// looks there), and the match timer.
const char *const WORDS = "600x24+180+480";
const char *const TIMER = "160x60+400+0";

// The numbers of the first line of the FRAME 0 block that starts with keyword, or an empty
// list when there is none.
std::vector<int> first_turn_line(const std::string &replay, const std::string &keyword) {
    std::istringstream in(replay);
    std::string line;
    bool in_first_frame = false;
    while (std::getline(in, line)) {
        if (line.rfind("FRAME ", 0) == 0) {
            if (in_first_frame) break;
            in_first_frame = line.rfind("FRAME 0;", 0) == 0;
        } else if (in_first_frame && line.rfind(keyword, 0) == 0) {
            std::istringstream numbers(line.substr(keyword.size()));
            std::vector<int> values;
            int value;
            while (numbers >> value) values.push_back(value);
            return values;
        }
    }
    return {};
}

TEST(ControlsRoad, AJointClickedAndKeyedByHandIsTheTurnTheReplayCarries) {
    ASSERT_EQ(make_game_directory_with_mod("short.mkm", SHORT_MATCH_MOD), 0);
    // joint_at IMAGE: a pixel well inside one of the held joints' spheres, "x y"; differ A B
    // REGION: the region changed between the two shots; hint_shown IMAGE (game_road.sh): the
    // status line asks for the next move.
    write_file("road.sh", game_road_helpers() + "held='" + HELD_JOINT + "' words=" + WORDS +
                              " timer=" + TIMER + "\n" + R"SH(
joint_at() {
    convert "$1" -fuzz 8% -fill black +opaque "$held" -fill white -opaque "$held" \
        -morphology Erode Disk:3 -depth 8 txt:- |
        awk -F'[,: ]+' '/#FFFFFF/ { print $1, $2; exit }'
}
differ() { [ "$(changed "$1" "$2" "$3")" -gt 30 ]; }
key() { xdotool windowfocus --sync "$id" key --window "$id" "$1"; }
start_game -antialiasing 0 short.mkm
if wait_for_window && leave_login; then
    shot start.png
    pos=$(joint_at start.png)
    echo "$pos" >joint.txt
    [ -n "$pos" ] && xdotool mousemove --window "$id" $pos click 1
    wait_until 'shot clicked.png && differ start.png clicked.png "$words"'
    key c
    wait_until 'shot relaxed.png && differ clicked.png relaxed.png "$words"'
    key z
    wait_until 'shot forward.png && differ relaxed.png forward.png "$words"'
    key space
    # The turn has run once the timer changed and the hint is back.
    wait_until 'shot turn.png && differ forward.png turn.png "$timer" && hint_shown turn.png'
    key space
    wait_until 'ls autosave/*.rpl >/dev/null 2>&1' 300
fi
stop_game
)SH");
    int status = -1;
    run_command("sh road.sh", &status);
    ASSERT_NE(read_file("joint.txt"), "\n") << "no held joint on the start screen";
    const std::string replay = run_command("cat autosave/*.rpl");
    ASSERT_NE(replay, "") << read_file("stderr.txt");

    // The click chose the left fighter (fighter 1) and one of its joints; C relaxed every
    // joint (some were held), Z turned the chosen one forward. Fighter 0 was never touched.
    const std::vector<int> joints = first_turn_line(replay, "JOINT 1;");
    ASSERT_EQ(joints.size(), 40u) << replay.substr(0, 600);
    int forward = 0;
    int relaxed = 0;
    for (size_t i = 0; i < joints.size(); i += 2) {
        EXPECT_EQ(joints[i], int(i / 2));
        forward += joints[i + 1] == 1;
        relaxed += joints[i + 1] == 4;
    }
    EXPECT_EQ(forward, 1);
    EXPECT_EQ(relaxed, 19);
    EXPECT_TRUE(first_turn_line(replay, "JOINT 0;").empty());
    // The replay is of the match played: the autosave is written when it ends.
    EXPECT_NE(replay.find(" short.mkm "), std::string::npos);
    EXPECT_EQ(read_file("status.txt"), "0\n");
}

} // namespace
