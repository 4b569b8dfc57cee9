// Trails and flames as the player sees them in the real program under the virtual display: a
// replay of our own, in which both fighters swing every joint, played from the command line
// twice, once with fighter 0 in the plain look and once dressed by its customisation file in
// green trails and a blue flame from its right hand (drawn with uke's flame image, as a fighter
// without one of its own). The green and the blue show only on the dressed fighter's frames.
#include "headless_match.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every limb's trail in named colour 10 (green); flame 0 from the right hand, additive, blue,
// rising.
const char *const DRESSED_ITEMS =
    "TRAILCOL 0;0 10 1 10 2 10 3 10\r\n"
    "FLAME0 0;11 100 90 1 1 0 0 255 255 0 0 0 255 255 0 0 0 25 0 0 100 15 2 0 50 0 0 0 0 0 0 0 "
    "0 30 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\r\n";

// One run in its own folder: the most green and the most blue pixels (below the score band,
// sampled at half size) that a frame shows while the fighters move, looked for in at most
// tries frames (ended early once both show), as "green blue" in seen.txt.
void play_replay(const std::string &folder, const std::string &items, int tries) {
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    ASSERT_EQ(make_game_directory(), 0);
    ASSERT_EQ(mkdir("replay", 0755), 0);
    ASSERT_EQ(write_swinging_replay("replay/swing.rpl", "swing", 300), 0);
    int status = -1;
    run_command("mkdir -p custom/vamu custom/uke && cp '" + test_data_dir() +
                    "/../custom/uke/flame.tga' custom/uke/",
                &status);
    ASSERT_EQ(status, 0);
    write_file("custom/vamu/item.dat", items);
    write_file("road.sh", game_road_helpers() + R"SH(
# Pixels of the scene (below the score band, every second one in each direction) where one
# channel stands out over the others.
standing_out() { # image fx-condition
    convert "$1" -crop 960x420+0+100 +repage -sample 50% -fx "$2" \
        -format '%[fx:round(w*h*mean)]' info:
}
green() { standing_out "$1" 'g - max(r, b) > 0.25'; }
blue() { standing_out "$1" 'b - max(r, g) > 0.2'; }
most_green=0 most_blue=0
look() {
    shot now.png || return 1
    g=$(green now.png) b=$(blue now.png)
    [ "$g" -gt "$most_green" ] && most_green=$g
    [ "$b" -gt "$most_blue" ] && most_blue=$b
    [ "$most_green" -gt 75 ] && [ "$most_blue" -gt 25 ]
}
start_game -antialiasing 0 replay/swing.rpl
if wait_for_window; then
    shot first.png
    # The fighters swing; a dressed fighter's colours show within the first frames of it.
    wait_until 'shot moving.png && [ "$(changed first.png moving.png 960x420+0+100)" -gt 2000 ]' &&
        wait_until look "$TRIES"
    echo "$most_green $most_blue" >seen.txt
fi
stop_game
)SH");
    run_command("TRIES=" + std::to_string(tries) + " sh road.sh", &status);
    EXPECT_EQ(read_file("status.txt"), "0\n") << read_file("stderr.txt");
    ASSERT_EQ(chdir(".."), 0);
}

} // namespace

TEST(EffectsRoad, ADressedFightersTrailsAndFlameShowWhileItMoves) {
    play_replay("plain", "BELTNAME 0;White Belt\r\n", 20);
    play_replay("dressed", DRESSED_ITEMS, 60);
    int plain_green = -1, plain_blue = -1, dressed_green = -1, dressed_blue = -1;
    ASSERT_EQ(std::sscanf(read_file("plain/seen.txt").c_str(), "%d %d", &plain_green, &plain_blue),
              2)
        << read_file("plain/stderr.txt");
    ASSERT_EQ(
        std::sscanf(read_file("dressed/seen.txt").c_str(), "%d %d", &dressed_green, &dressed_blue),
        2)
        << read_file("dressed/stderr.txt");
    EXPECT_LT(plain_green, 12);
    EXPECT_LT(plain_blue, 5);
    EXPECT_GT(dressed_green, 75) << "the green trails";
    EXPECT_GT(dressed_blue, 25) << "the blue flame";
    EXPECT_EQ(read_file("dressed/stderr.txt").find("failed to load"), std::string::npos);
}
