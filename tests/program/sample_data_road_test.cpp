// Our sample data as the player sees it in the real program under the virtual display, once on
// the fixed-function path and once on the shader path, each in one run driven by xdotool: a
// Free Play match, then every world-shader file under data/shader loaded from the chat line
// ("/lws", each after the start values, which the run first exports, so that each file shows
// its own look), then every mod under data/mod ("/lm") and one turn of it. The HUD's names,
// scores, timer and hint are read against the pixels around them on each look; a watch script
// writes where both fighters' bodies and heads stand in the window.
#include "picture_contrast.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Loaded from the chat line: every tenth frame drawn, the frame, the live mod, and where each
// fighter's bodies stand in the window, its head with its radius in pixels.
const char *const ROAD_WATCH = R"lua(
local drawn = 0
add_hook("draw3d", "road_watch", function()
    drawn = drawn + 1
    if drawn % 10 ~= 0 then
        return
    end
    local world = get_world_state()
    local out = io.open("places.txt", "wb")
    out:write("drawn ", drawn, " frame ", world.match_frame, " mod ", get_game_rules().mod, "\n")
    for player = 0, world.num_players - 1 do
        for body = 0, 20 do
            out:write(string.format("body %d %d %d\n", player, get_body_screen_pos(player, body)))
        end
        local head = get_body_info(player, 0)
        local p = head.pos
        local x, y = get_screen_pos(p.x, p.y, p.z)
        local _, top = get_screen_pos(p.x, p.y, p.z + head.sides.x)
        out:write("head ", player, " ", x, " ", y, " ", y - top, "\n")
    end
    out:close()
end)
)lua";

// Shell functions of the road, after game_road.sh's:
//   drawn              the watch's count of frames drawn, and its match frame ("" before
//   frame              it has written them);
//   frames_past N      waits (30 s at most) until N more frames have been drawn; its own
//                      count, so that a wait_until condition may use it;
//   settled MOD FRAME  the watch shows the mod live, the match at FRAME or past it, and the
//                      fighters' places the same over 20 frames;
//   look NAME          loads the start values and then the file NAME, and once its frames show
//                      takes look-NAME.png;
//   fight MOD          loads the mod, and once its fighters stand copies their places to
//                      MOD.0.txt, plays one turn with the space bar and copies them again to
//                      MOD.1.txt.
const char *const ROAD = R"SH(
drawn() { sed -n 's/^drawn \([0-9]*\) .*/\1/p' places.txt 2>/dev/null; }
frame() { sed -n 's/^drawn [0-9]* frame \([0-9]*\) .*/\1/p' places.txt 2>/dev/null; }
at_least() { [ -n "$1" ] && [ "$1" -ge "$2" ]; }
frames_past() {
    from=$(drawn) left=300
    until at_least "$(drawn)" $((${from:-0} + $1)); do
        [ "$left" -gt 0 ] || return 1
        sleep 0.1
        left=$((left - 1))
    done
}
places() { grep -v '^drawn' places.txt 2>/dev/null; }
settled() {
    grep -q "^drawn [0-9]* frame [0-9]* mod $1\$" places.txt 2>/dev/null &&
        at_least "$(frame)" "$2" && places >before.txt && frames_past 20 &&
        places | cmp -s - before.txt
}
look() {
    type_line "/lws start.inc"
    type_line "/lws $1"
    frames_past 20 && shot "look-$1.png"
}
fight() {
    type_line "/lm $1"
    wait_until "settled '$1' 0" && cp places.txt "$1.0.txt"
    xdotool windowfocus --sync "$id" key --window "$id" space
    wait_until "settled '$1' 1" && cp places.txt "$1.1.txt"
}
start_game -antialiasing 0 -shaders "$SHADERS"
if wait_for_window && leave_login && start_free_play; then
    # The pointer off the fighters, so that no joint shows picked.
    xdotool mousemove --window "$id" 950 530
    type_line "/ls road_watch.lua"
    type_line "/ews start.inc"
    frames_past 20 && shot look-start.png
    for name in $LOOKS; do look "$name"; done
    type_line "/lws start.inc"
    for name in $MODS; do fight "$name"; done
fi
stop_game
)SH";

// The HUD's texts at 960 x 540, each in an area of its ground that holds the text's ink whole
// and little else: the scores in the top corners (vamu, fighter 0, on the right), the names
// under them, the match timer at the top's centre, the status line 30 pixels above the bottom.
struct hud_text {
    const char *name;
    pixel_area area;
};
const hud_text HUD_TEXTS[] = {
    {"vamu's score", {886, 6, 70, 50}},     {"uke's score", {4, 6, 70, 50}},
    {"vamu's name", {850, 51, 110, 20}},    {"uke's name", {0, 51, 110, 20}},
    {"the match timer", {395, 6, 170, 50}}, {"the hint", {180, 510, 600, 26}},
};

// Every text reads at a contrast of 3. The fighters' colours and the timer's orange are the
// HUD's own, not the world shader's: on one sky vamu's dark red (luminance 0.063) reaches 3 only
// on a ground of luminance 0.29 or more, uke's light blue (0.336) only on one of 0.079 or less
// and the orange (0.565) on one of 0.155 or less. So a text that reads below 3 on the start
// look itself (uke's and the timer's on its white sky) must read at least nine tenths as well
// as it does there.
constexpr double LEAST_CONTRAST = 3.0, KEPT_SHARE = 0.9;
// A text shows on the start look at all (its faintest, the timer, reads at 1.6 there).
constexpr double SHOWN_CONTRAST = 1.3;

// The ink of a text, darker or lighter than its ground: the clearer of the two readings.
double text_contrast(const picture &shot, const pixel_area &area) {
    return std::max(read_contrast(shot, area, 0).ratio, read_contrast(shot, area, 1).ratio);
}

// The files of a folder of the program's data with the ending, in the listing's order.
std::vector<std::string> data_files(const std::string &folder, const std::string &ending) {
    std::istringstream listing(run_command("ls '" + test_data_dir() + "/" + folder + "'"));
    std::vector<std::string> names;
    for (std::string name; std::getline(listing, name);)
        if (name.size() > ending.size() &&
            name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
            names.push_back(name);
    return names;
}

std::string joined(const std::vector<std::string> &names) {
    std::string words;
    for (const std::string &name : names) words += (words.empty() ? "" : " ") + name;
    return words;
}

// One run of the road on the path ("0" fixed-function, "1" shaders), with the folders the
// run writes to its own: the scripts (the watch beside the game's) and the world-shader files
// (the exported start values beside ours).
void play_road(const char *shaders, const std::vector<std::string> &looks,
               const std::vector<std::string> &mods) {
    ASSERT_EQ(make_game_directory_with_file("script", "road_watch.lua", ROAD_WATCH), 0);
    int status = -1;
    run_command("rm data/shader && mkdir data/shader && ln -s '" + test_data_dir() +
                    "'/shader/* data/shader/",
                &status);
    ASSERT_EQ(status, 0);
    write_file("road.sh", game_road_helpers() + ROAD);
    run_command(std::string("SHADERS=") + shaders + " LOOKS='" + joined(looks) + "' MODS='" +
                    joined(mods) + "' sh road.sh",
                &status);
    EXPECT_EQ(read_file("status.txt"), "0\n") << read_file("stderr.txt");
}

// Each look's HUD texts against the start look's, as the rule above says.
void expect_looks_read(const std::vector<std::string> &looks) {
    picture start;
    ASSERT_TRUE(start.read("look-start.png")) << read_file("stderr.txt");
    for (const std::string &name : looks) {
        picture shot;
        ASSERT_TRUE(shot.read("look-" + name + ".png")) << name << ": no picture";
        for (const hud_text &text : HUD_TEXTS) {
            const double was = text_contrast(start, text.area);
            ASSERT_GT(was, SHOWN_CONTRAST) << text.name << " is not on the start look";
            const double ratio = text_contrast(shot, text.area);
            EXPECT_GE(ratio, std::min(LEAST_CONTRAST, KEPT_SHARE * was))
                << name << ": " << text.name << " reads at " << ratio << " (" << was
                << " on the start look)";
        }
    }
}

// The window's top rows that the scores and the timer write on.
constexpr int TOP_TEXTS_FOOT = 56;
constexpr int FIGHTERS = 2, BODIES = 21;

// Both fighters of each mod show whole, as it starts and after its first turn: every body in
// the window, and each head's sphere inside it, below the scores and the timer.
void expect_fighters_whole(const std::vector<std::string> &mods) {
    for (const std::string &mod : mods)
        for (const char *when : {".0.txt", ".1.txt"}) {
            const std::string places = read_file(mod + when);
            ASSERT_FALSE(places.empty()) << mod << when << ": the watch never saw it settle";
            std::istringstream in(places);
            int bodies = 0, heads = 0;
            for (std::string kind; in >> kind;) {
                int player = 0, x = 0, y = 0, radius = 0;
                if (kind == "body" && in >> player >> x >> y) {
                    ++bodies;
                    EXPECT_TRUE(x >= 0 && x < PICTURE_WIDTH && y >= 0 && y < PICTURE_HEIGHT)
                        << mod << when << ": a body of fighter " << player << " at " << x << ", "
                        << y;
                } else if (kind == "head" && in >> player >> x >> y >> radius) {
                    ++heads;
                    EXPECT_TRUE(x - radius >= 0 && x + radius < PICTURE_WIDTH &&
                                y - radius >= TOP_TEXTS_FOOT && y + radius < PICTURE_HEIGHT)
                        << mod << when << ": fighter " << player << "'s head at " << x << ", " << y
                        << ", radius " << radius;
                }
                in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
            }
            EXPECT_EQ(bodies, FIGHTERS * BODIES) << mod << when;
            EXPECT_EQ(heads, FIGHTERS) << mod << when;
        }
}

// Both checks on one path ("0" fixed-function, "1" shaders).
void check_path(const char *shaders) {
    const std::vector<std::string> looks = data_files("shader", ".inc");
    const std::vector<std::string> mods = data_files("mod", ".mkm");
    ASSERT_FALSE(looks.empty());
    ASSERT_FALSE(mods.empty());
    play_road(shaders, looks, mods);
    // The start values the looks are loaded after, as the run exported them.
    EXPECT_NE(read_file("data/shader/start.inc").find("background_color 1.00 1.00 1.00"),
              std::string::npos);
    // The run drew on the path it was asked for: the shader path records its capabilities.
    EXPECT_EQ(read_file("data/stats.dat").find(",SUCCESS\n") != std::string::npos,
              std::string(shaders) == "1")
        << read_file("data/stats.dat");
    expect_looks_read(looks);
    expect_fighters_whole(mods);
}

TEST(SampleDataRoad, OnTheFixedFunctionPathEachLookKeepsTheHudReadableAndEachModItsFighters) {
    check_path("0");
}

TEST(SampleDataRoad, OnTheShaderPathEachLookKeepsTheHudReadableAndEachModItsFighters) {
    check_path("1");
}

} // namespace
