// The fight school's lessons and the VamuShop played by hand in the real program under the
// virtual display: each is started from its menu row with xdotool, its steps are played with
// the keys and clicks its header names, and it must reach its end text (in the chat and drawn
// on the screen) with no script error printed. The screenshots show what the player reads and
// picks: each lesson's words clear of the fighters, each colour the shop picks on its swatch
// and on the fighter. The program runs on a copy of the data whose start-up script also notes
// every line a script echoes (road.log), where the player's joints and hands are on the screen
// (places.txt), so the test knows where to click, and where every body and joint of both
// fighters is (fighters.txt).
#include "chat_pixels.h"
#include "picture_contrast.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <sstream>
#include <string>

namespace {

// Appended to the start-up script of the copy.
const char *const ROAD_WATCH = R"(
-- The road test's watch: the lines scripts echo, and the player's parts on the screen.
if not ROAD_ECHO then
    ROAD_ECHO = echo
    ROAD_LOG = io.open("road.log", "ab")
end
function echo(text)
    ROAD_LOG:write(text, "\n")
    ROAD_LOG:flush()
    ROAD_ECHO(text)
end
local drawn = 0
add_hook("draw3d", "road", function()
    drawn = drawn + 1
    if drawn % 10 ~= 0 then
        return
    end
    local parts = io.open("fighters.txt", "wb")
    for player = 0, get_world_state().num_players - 1 do
        for body = 0, 20 do
            parts:write(string.format("%d %d %f", get_body_screen_pos(player, body)), "\n")
        end
        for joint = 0, 19 do
            parts:write(string.format("%d %d %f", get_joint_screen_pos(player, joint)), "\n")
        end
    end
    parts:write("end\n")
    parts:close()
    local out = io.open("places.txt", "wb")
    out:write("drawn ", drawn, "\n")
    for joint = 0, 19 do
        out:write("joint ", joint, " ", string.format("%d %d %f", get_joint_screen_pos(0, joint)),
                  "\n")
    end
    for _, hand in ipairs({BODYPARTS.R_HAND, BODYPARTS.L_HAND}) do
        out:write("hand ", hand, " ", string.format("%d %d %f", get_body_screen_pos(0, hand)),
                  "\n")
    end
    out:close()
end)
)";

// The program with a copy of its data and replays, the watch added to the start-up script.
void install_program() {
    int status = -1;
    run_command("cp '" + test_data_dir() + "/../mulkevan' . && cp -rL '" + test_data_dir() +
                    "' data && cp -rL '" + test_data_dir() + "/../replay' replay && mkdir -p xdg",
                &status);
    ASSERT_EQ(status, 0);
    write_file("data/script/startup.lua", read_file("data/script/startup.lua") + ROAD_WATCH);
}

// Shell functions of the road, after game_road.sh's:
//   logged TEXT        road.log holds a line starting with TEXT;
//   key K              presses and releases key K in the game window;
//   click X Y          a left click at window pixel (X, Y);
//   open_row MENU ROW  from the game, Escape opens the main menu; MENU 1 opens the fight
//                      school's rows first (the main menu's third row); then row ROW (0 the
//                      first) is clicked; the main menu's rows stand 36 pixels apart from 261;
//   point_part KIND DONE  points the mouse at the player's parts of KIND (joint or hand),
//                      nearest the camera first, one after another, until road.log shows DONE
//                      (the parts' places are read once the camera has come to rest);
//   click_nearest KIND clicks the player's part of KIND nearest the camera;
//   play_out END       presses Space turn after turn until road.log shows END.
const char *const ROAD_FUNCTIONS = R"SH(
logged() { grep -q "^$1" road.log 2>/dev/null; }
key() { xdotool windowfocus --sync "$id" key --window "$id" "$1"; }
click() { xdotool mousemove --window "$id" "$1" "$2" sleep 0.3 click 1; }
point() { xdotool mousemove --window "$id" "$1" "$2"; }
white_labels() {
    import -window "$id" now.png &&
        convert now.png -crop 220x200+410+245 +repage -fill black +opaque white \
            -format '%[fx:round(mean*w*h)]' info:
}
menu_shown() { [ "$(white_labels)" -gt 1000 ]; }
open_row() {
    key Escape
    wait_until menu_shown || return 1
    if [ "$1" = 1 ]; then
        click 450 333
        point 700 100
        sleep 0.5
        wait_until menu_shown || return 1
    fi
    rm -f places.txt
    click 450 $((261 + 36 * $2))
    point 700 100
}
click_nearest() {
    wait_until places_ready || return 1
    set -- $(grep "^$1 " places.txt | sort -k5 -g | head -1)
    click "$3" "$4"
}
places_whole() { [ "$(grep -c . places.txt 2>/dev/null)" = 23 ]; }
drawn() { sed -n 's/^drawn //p' places.txt; }
# The places are being written, and their pixels written twice, some frames apart, are the
# same: the camera has come to rest.
places_ready() {
    places_whole && first=$(drawn) && cut -d' ' -f1-4 places.txt | grep -v drawn >places.before &&
        sleep 0.4 && places_whole && [ "$(drawn)" -gt "$first" ] &&
        cut -d' ' -f1-4 places.txt | grep -v drawn | cmp -s - places.before
}
point_part() {
    wait_until places_ready || return 1
    grep "^$1 " places.txt | sort -k5 -g | while read -r kind index x y depth; do
        point "$x" "$y"
        wait_until "logged '$2'" 30 && break
    done
}
play_out() {
    tries=300
    while ! logged "$1" && [ "$tries" -gt 0 ]; do
        key space
        sleep 0.2
        tries=$((tries - 1))
    done
}
)SH";

// Plays steps (shell lines using the functions above) from the game screen, takes shot.png at
// the end and stops the program.
void play_road(const std::string &steps) {
    write_file("road.sh", game_road_helpers() + ROAD_FUNCTIONS + R"SH(
start_game -antialiasing 0
if wait_for_window && leave_login; then
)SH" + steps + R"SH(
    sleep 0.5
    shot shot.png
fi
stop_game
)SH");
    int status = -1;
    run_command("sh road.sh", &status);
}

// What every road must show: the program ran and stopped cleanly, no script failed, the lines
// echoed in order, and the end text in the chat's newest row.
void expect_completed(const std::vector<std::string> &lines) {
    EXPECT_EQ(read_file("status.txt"), "0\n") << read_file("stderr.txt");
    const std::string errors = read_file("stderr.txt");
    EXPECT_EQ(errors.find("Lua script error"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("error running function"), std::string::npos) << errors;
    const std::string log = read_file("road.log");
    size_t at = 0;
    for (const std::string &line : lines) {
        const size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << "no \"" << line << "\" in order in\n" << log;
        at = found + line.size();
    }
    EXPECT_GT(chat_notice_pixels("shot.png"), 60) << "the end text is not the chat's newest row";
}

// The lessons draw their end text in the notice colour under the title, in the box at the
// window's left.
void expect_end_text_drawn() {
    EXPECT_GT(region_pixels("shot.png", "220x120+20+140", "rgb(148,0,0)"), 150);
}

TEST(LessonsRoad, TheMulkevanTutorialIsPlayedToItsEnd) {
    install_program();
    play_road(R"SH(
    open_row 1 0
    wait_until "logged 'Mulkevan Tutorial: Point the mouse'"
    point_part joint 'Mulkevan Tutorial: Point the mouse at a joint of your fighter to select it - done'
    key z
    wait_until "logged 'Mulkevan Tutorial: Press Z'"
    key x
    wait_until "logged 'Mulkevan Tutorial: Press X'"
    key space
    wait_until "logged 'Tutorial complete'"
)SH");
    expect_completed(
        {"Mulkevan Tutorial: Point the mouse at a joint of your fighter to select it\n",
         "Point the mouse at a joint of your fighter to select it - done\n",
         "Press Z to contract or extend the selected joint - done\n",
         "Press X to hold or relax it - done\n",
         "Press SPACE to play the turn you have set up - done\n",
         "Tutorial complete: you can move your fighter\n"});
    expect_end_text_drawn();
}

TEST(LessonsRoad, BasicTrainingIsAWholeMatchPlayedToItsEnd) {
    install_program();
    play_road(R"SH(
    open_row 1 1
    wait_until "logged 'Basic Training: Set up a move'"
    click_nearest joint
    sleep 0.5
    logged 'Basic Training: Set up a move: click a joint of your fighter and press Z - done' || key z
    wait_until "logged 'Basic Training: Set up a move: click a joint of your fighter and press Z - done'"
    play_out 'Training complete'
)SH");
    expect_completed({"Basic Training: Set up a move: click a joint of your fighter and press Z\n",
                      "press Z - done\n", "Press SPACE to play the turn - done\n",
                      "Keep setting joints and pressing SPACE until the match ends - done\n",
                      "Training complete: the match is over, you dealt "});
    expect_end_text_drawn();
}

TEST(LessonsRoad, AdvancedMovesGrabAndHoldToTheEnd) {
    install_program();
    play_road(R"SH(
    open_row 1 2
    wait_until "logged 'Advanced Moves: Point the mouse'"
    point_part hand 'Advanced Moves: Point the mouse at a hand of your fighter to select it - done'
    key v
    wait_until "logged 'Advanced Moves: Press V'"
    key c
    wait_until "logged 'Advanced Moves: Press C'" 30 || { key c; wait_until "logged 'Advanced Moves: Press C'"; }
    key space
    wait_until "logged 'Advanced Moves complete'"
)SH");
    expect_completed({"Advanced Moves: Point the mouse at a hand of your fighter to select it\n",
                      "Point the mouse at a hand of your fighter to select it - done\n",
                      "Press V to make the hand grab - done\n",
                      "Press C to hold every joint at once - done\n",
                      "Press SPACE to play the turn - done\n",
                      "Advanced Moves complete: you can grab and hold\n"});
    expect_end_text_drawn();
}

TEST(LessonsRoad, TheUkeChallengeIsAWholeMatchAgainstUke) {
    install_program();
    play_road(R"SH(
    open_row 1 3
    wait_until "logged 'Challenge Uke: Set up your move'"
    click_nearest joint
    key z
    key x
    play_out 'Challenge over'
)SH");
    expect_completed({"Challenge Uke: Set up your move (click a joint, Z and X) and press SPACE\n",
                      "and press SPACE - done\n",
                      "Uke answers every turn: keep pressing SPACE until the match ends - done\n",
                      "Challenge over: "});
    expect_end_text_drawn();
}

// The lessons' first screens: the row each starts from and the first line it echoes.
struct lesson_start {
    int row;
    const char *first_line;
};
const lesson_start LESSONS[] = {
    {0, "Mulkevan Tutorial: Point the mouse at a joint of your fighter to select it"},
    {1, "Basic Training: Set up a move: click a joint of your fighter and press Z"},
    {2, "Advanced Moves: Point the mouse at a hand of your fighter to select it"},
    {3, "Challenge Uke: Set up your move (click a joint, Z and X) and press SPACE"},
};

// How far a fighter's shape reaches on the screen beyond its bodies' and joints' middles at
// the lessons' camera (a head's radius, a hand's half width), and how much ground around a
// text is read with it.
constexpr int FIGHTER_REACH = 40, TEXT_MARGIN = 3;
// The lessons write in a near-black grey (0.1 of white), in their panel at the top left; the
// chat's rows (from y 370) and the HUD's status line, in a darker black, stand below
// READ_BOTTOM, so that no near-grey pixel of theirs stretches the box around the words.
constexpr int LESSON_INK = 26, INK_TOLERANCE = 10, READ_BOTTOM = 370;
// The title and at least one line of the step below it.
constexpr int LEAST_TEXT_HEIGHT = 40, LEAST_INK = 300;
constexpr double LEAST_CONTRAST = 3.0;

struct box {
    int left, top, right, bottom; // right and bottom excluded; empty when right <= left
    bool meets(const box &o) const {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    std::string text() const {
        return "(" + std::to_string(left) + ", " + std::to_string(top) + ") to (" +
               std::to_string(right) + ", " + std::to_string(bottom) + ")";
    }
};

// Where the fighters stand on the screen: around the projections of their parts in front of
// the camera (fighters.txt), FIGHTER_REACH wider on every side.
box fighters_box(const std::string &path) {
    box b = {PICTURE_WIDTH, PICTURE_HEIGHT, 0, 0};
    std::istringstream in(read_file(path));
    int x, y;
    double depth;
    while (in >> x >> y >> depth)
        if (depth > 0 && depth < 1)
            b = {std::min(b.left, x - FIGHTER_REACH), std::min(b.top, y - FIGHTER_REACH),
                 std::max(b.right, x + FIGHTER_REACH + 1),
                 std::max(b.bottom, y + FIGHTER_REACH + 1)};
    return b;
}

// The pixels of the lessons' ink above the chat's rows, and the box around them.
box lesson_ink(const picture &shot, long *count) {
    box b = {PICTURE_WIDTH, PICTURE_HEIGHT, 0, 0};
    *count = 0;
    for (int y = 0; y < READ_BOTTOM; ++y)
        for (int x = 0; x < PICTURE_WIDTH; ++x) {
            const unsigned char *p = shot.at(x, y);
            const int low = std::min({p[0], p[1], p[2]}), high = std::max({p[0], p[1], p[2]});
            if (high - low > 6 || std::abs((low + high) / 2 - LESSON_INK) > INK_TOLERANCE) continue;
            ++*count;
            b = {std::min(b.left, x), std::min(b.top, y), std::max(b.right, x + 1),
                 std::max(b.bottom, y + 1)};
        }
    return b;
}

// The first screen of every lesson, once the camera has come to rest: its title and step are
// written where neither fighter stands, and read against their ground.
TEST(LessonsRoad, EveryLessonsFirstScreenWritesItsTitleAndStepClearOfTheFighters) {
    install_program();
    std::string steps = R"SH(
    first_screen() {
        rm -f fighters.txt
        open_row 1 "$1"
        wait_until "logged '$2'"
        wait_until places_ready
        shot first$1.png
        wait_until "cp fighters.txt fighters$1.txt && tail -1 fighters$1.txt | grep -q end"
    }
)SH";
    for (const lesson_start &lesson : LESSONS)
        steps +=
            "    first_screen " + std::to_string(lesson.row) + " '" + lesson.first_line + "'\n";
    play_road(steps);
    EXPECT_EQ(read_file("status.txt"), "0\n") << read_file("stderr.txt");
    for (const lesson_start &lesson : LESSONS) {
        const std::string row = std::to_string(lesson.row);
        SCOPED_TRACE(std::string(lesson.first_line) + " in first" + row + ".png");
        picture shot;
        ASSERT_TRUE(shot.read("first" + row + ".png"));
        const box fighters = fighters_box("fighters" + row + ".txt");
        ASSERT_LT(fighters.left, fighters.right) << "no fighter on the screen";
        long ink = 0;
        const box text = lesson_ink(shot, &ink);
        ASSERT_GT(ink, LEAST_INK) << "the lesson's words are not on the screen";
        EXPECT_GE(text.bottom - text.top, LEAST_TEXT_HEIGHT) << "the title without its step";
        EXPECT_FALSE(text.meets(fighters))
            << "the words at " << text.text() << " meet the fighters at " << fighters.text();
        const reading r = read_contrast(shot,
                                        {text.left - TEXT_MARGIN, text.top - TEXT_MARGIN,
                                         text.right - text.left + 2 * TEXT_MARGIN,
                                         text.bottom - text.top + 2 * TEXT_MARGIN},
                                        luminance(LESSON_INK, LESSON_INK, LESSON_INK));
        EXPECT_GE(r.ratio, LEAST_CONTRAST) << "the words read at " << r.ratio << " (ground "
                                           << r.ground << ", text " << r.text << ")";
    }
}

// Added to the start-up script for the shop: a chat of six lines more than the shop's, so
// that its five rows are all in use, and every ten frames the match frame and the options
// the shop hides (world.txt).
const char *const SHOP_WATCH = R"(
for i = 1, 6 do echo("road line " .. i) end
add_hook("draw2d", "road", function()
    local world = get_world_state()
    if world.match_frame % 10 ~= 0 then
        return
    end
    local out = io.open("world.txt", "wb")
    out:write("frame ", world.match_frame, " score ", get_option("score"), " timer ",
              get_option("timer"), "\n")
    out:close()
end)
)";

// The shop's scene shown on the game's window: the panel above the chat's five rows and clear
// of them, the end text above it, fighter 0's points not shown, the scene running on past the
// 500 frames of a free-play match without ending it (no match end is saved) while the shop
// is open; and, once another match takes the scene, the points and clock shown again.
TEST(LessonsRoad, TheVamuShopChangesTheLookAndEndsOnDone) {
    install_program();
    write_file("data/script/startup.lua", read_file("data/script/startup.lua") + SHOP_WATCH);
    play_road(R"SH(
    seen() { sed -n "s/^frame \([0-9]*\) score $1 timer $1$/\1/p" world.txt 2>/dev/null; }
    open_row 0 3
    wait_until "logged 'VamuShop: click a colour row'"
    sleep 1
    click 150 195
    click 150 195
    click 150 275
    click 150 325
    wait_until "logged 'VamuShop: your new look'"
    wait_until '[ "$(seen 0)" -gt 520 ] 2>/dev/null' 900
    shot shop.png
    key Escape
    wait_until menu_shown
    click 450 264
    wait_until '[ -n "$(seen 1)" ]'
)SH");
    expect_completed({"VamuShop: click a colour row to change it, then Done\n",
                      "VamuShop: your new look is force "});
    // Two clicks on Force and one on Blood: the second colour and the first of the table.
    const std::string log = read_file("road.log");
    EXPECT_NE(log.find(", relax default, blood "), std::string::npos) << log;
    EXPECT_EQ(log.find("force default"), std::string::npos) << log;
    // The panel, of a light paper, clear of the chat's rows below it (from y 370,
    // their newest at 442, in the notice colour), and the end text above it.
    const char *const panel = "rgb(241,238,232)";
    EXPECT_GT(region_pixels("shop.png", "240x210+40+150", panel, 5), 40000);
    EXPECT_EQ(region_pixels("shop.png", "240x90+40+370", panel, 5), 0);
    EXPECT_GT(region_pixels("shop.png", "400x18+8+370", "rgb(148,0,0)"), 60);
    EXPECT_GT(region_pixels("shop.png", "900x24+30+108", "rgb(148,0,0)"), 100);
    // No points at the top right, where fighter 0's would be; the match ran past 500 frames
    // and was never over, so nothing was saved; the free-play match shows its points again.
    EXPECT_EQ(region_pixels("shop.png", "300x50+650+0", "rgb(150,18,18)", 15), 0);
    EXPECT_TRUE(run_command("ls autosave 2>/dev/null").empty()) << run_command("ls autosave");
    EXPECT_GT(region_pixels("shot.png", "300x50+650+0", "rgb(150,18,18)", 15), 200);
}

// The shop's rows with the chat's five rows in use: where each is clicked and where its swatch
// stands (the row's right end inside the panel), the clicks made on it, and the colour then
// picked (one colour of the table further per click) with the colour the fighter wears before.
struct shop_row {
    int y;
    int clicks;
    const char *picked, *before;
    unsigned char rgb[3]; // the picked colour, pure in each channel
};
const shop_row SHOP_ROWS[] = {
    {195, 10, "rgb(0,255,0)", "rgb(217,71,0)", {0, 255, 0}},   // force: green, from hold
    {235, 4, "rgb(0,0,255)", "rgb(237,191,166)", {0, 0, 255}}, // relax: blue, from relax
    {275, 6, "rgb(255,0,255)", "rgb(255,0,0)", {255, 0, 255}}, // blood: purple, from red
};
const pixel_area SHOP_PANEL = {40, 150, 240, 210};
constexpr int SWATCH_X = 232, SWATCH_W = 46, SWATCH_H = 24, SWATCH_PIXELS = 500;
constexpr int LEAST_FIGHTER_PIXELS = 200;

// Where a row's swatch stands, as a region (WxH+X+Y) of a screenshot.
std::string swatch_region(const shop_row &row) {
    return std::to_string(SWATCH_W) + "x" + std::to_string(SWATCH_H) + "+" +
           std::to_string(SWATCH_X) + "+" + std::to_string(row.y - SWATCH_H / 2);
}

// A step that takes screenshots into NAME until the row's swatch there shows colour C
// (30 s at most, as the other waits).
std::string wait_for_swatch(const std::string &name, const shop_row &row, const char *c) {
    return "    wait_until 'shot " + name + " && [ \"$(count " + name + " " + swatch_region(row) +
           " \"" + c + "\" 5)\" -gt " + std::to_string(SWATCH_PIXELS) + " ]' 300\n";
}

// The pixels outside the shop's panel whose colour is c lit brighter or darker: each channel
// of theirs, over their brightest, is within 0.3 of c's.
long lit_pixels(const picture &shot, const unsigned char c[3]) {
    long count = 0;
    for (int y = 0; y < PICTURE_HEIGHT; ++y)
        for (int x = 0; x < PICTURE_WIDTH; ++x) {
            if (x >= SHOP_PANEL.x && x < SHOP_PANEL.x + SHOP_PANEL.width && y >= SHOP_PANEL.y &&
                y < SHOP_PANEL.y + SHOP_PANEL.height)
                continue;
            const unsigned char *p = shot.at(x, y);
            const int top = std::max({p[0], p[1], p[2]});
            if (top < 60) continue;
            bool alike = true;
            for (int k = 0; k < 3; ++k)
                alike = alike && std::abs(p[k] / double(top) - c[k] / 255.0) <= 0.3;
            count += alike;
        }
    return count;
}

// The shop shows what is picked: each row's swatch takes the colour the fighter wears for it,
// and once the rows are clicked, the picked colours show on the swatches and on the fighter.
TEST(LessonsRoad, TheVamuShopShowsEachPickedColourBesideItsRowAndOnTheFighter) {
    install_program();
    write_file("data/script/startup.lua", read_file("data/script/startup.lua") + SHOP_WATCH);
    std::string steps = R"SH(
    open_row 0 3
    wait_until "logged 'VamuShop: click a colour row'"
    point 900 500
)SH";
    // The shop's rows are drawn once the last one's swatch shows the colour the fighter wears.
    const shop_row &last = SHOP_ROWS[std::size(SHOP_ROWS) - 1];
    steps += wait_for_swatch("before.png", last, last.before);
    for (const shop_row &row : SHOP_ROWS)
        steps += "    for i in $(seq " + std::to_string(row.clicks) + "); do click 150 " +
                 std::to_string(row.y) + "; done\n";
    // The last row clicked shows its picked colour once every click is taken.
    steps += "    point 900 500\n" + wait_for_swatch("after.png", last, last.picked);
    play_road(steps);
    EXPECT_EQ(read_file("status.txt"), "0\n") << read_file("stderr.txt");
    EXPECT_EQ(read_file("stderr.txt").find("Lua script error"), std::string::npos)
        << read_file("stderr.txt");
    picture before, after;
    ASSERT_TRUE(before.read("before.png"));
    ASSERT_TRUE(after.read("after.png"));
    for (const shop_row &row : SHOP_ROWS) {
        SCOPED_TRACE(std::string("the row at ") + std::to_string(row.y) + ", picked " + row.picked);
        const std::string swatch = swatch_region(row);
        EXPECT_GT(region_pixels("before.png", swatch, row.before, 5), SWATCH_PIXELS);
        EXPECT_GT(region_pixels("after.png", swatch, row.picked, 5), SWATCH_PIXELS);
        EXPECT_LT(lit_pixels(before, row.rgb), LEAST_FIGHTER_PIXELS / 10) << "before the clicks";
        EXPECT_GT(lit_pixels(after, row.rgb), LEAST_FIGHTER_PIXELS) << "on the fighter";
    }
}

} // namespace
