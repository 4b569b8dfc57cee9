// Texts a new player reads in the real program under the virtual display, driven by xdotool
// and read from ImageMagick's screenshots. The chat's lines and the Replays list's file names
// keep each glyph's ink inside their own row, an underscore (a glyph's lowest ink) too: in the
// older chat lines under a newer one, in each of the chat's cache modes (each showing the
// pixels of the lines drawn directly), and in every row of the list whichever row is
// selected. The menu rows a click goes to lie where the menus laid out by the GUI tests'
// fixture put them.
#include "../gui/screen_layouts.h"
#include "../platform/window_test_support.h"
#include "chat_pixels.h"
#include "picture_contrast.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// Darker than this is ink: the chat's and the list's texts are dark; the scene's floor behind
// the chat and the list's white and selection ground are light.
constexpr double INK_BELOW = 0.15;

double lum_at(const picture &shot, int x, int y) {
    return shot.lum[static_cast<size_t>(y) * PICTURE_WIDTH + x];
}

// The ink pixels in the last pixel row of a row of text: where an underscore lies, the lowest
// ink of the font's glyphs. Each underscore gives about 7; no other glyph more than a few.
int underscore_ink(const picture &shot, const pixel_area &row) {
    int ink = 0;
    for (int x = row.x; x < row.x + row.width; ++x)
        ink += lum_at(shot, x, row.y + row.height - 1) < INK_BELOW;
    return ink;
}

// A script the player loads from the chat line: on the next frame it prints three lines, the
// first two with a row of eight underscores each.
const char *const UNDERSCORES_SCRIPT = R"lua(
local said = false
add_hook("draw2d", "underscores", function()
    if said then return end
    said = true
    echo("x________x")
    echo("y________y")
    echo("last")
end)
)lua";

// The chat's rows: 18 pixels each, the newest from 80 + 18 pixels above the window's bottom,
// each older one a row higher; a line is drawn from x 8.
constexpr int CHAT_ROW = 18, CHAT_NEWEST_TOP = PICTURE_HEIGHT - 80 - CHAT_ROW, CHAT_X = 8;
// Eight underscores whole.
constexpr int EIGHT_UNDERSCORES = 48;
// The pixels in which a cache's picture of the lines may differ from the lines drawn
// directly (by more than compare's 10%): none, give or take the rounding of an edge; a cache
// that loses each glyph's last column of ink differs in over 15.
constexpr long SAME_CHAT_PIXELS = 2;

// Each a file in the Replays list, in the list's order, with two underscores or more.
const char *const REPLAY_NAMES[] = {"first__match.rpl", "uke__vs__vamu.rpl", "vamu__0__0.rpl",
                                    "zz__last.rpl"};
constexpr int REPLAY_COUNT = sizeof REPLAY_NAMES / sizeof REPLAY_NAMES[0];
constexpr int TWO_UNDERSCORES = 12;
// Where the list's rows are read: right of the list's left edge at x 50, left of its end.
constexpr int LIST_TEXT_X = 50, LIST_TEXT_WIDTH = 350, LIST_GROUND_X = 600;

// The selected row's band in the list: the rows at x LIST_GROUND_X, between the list's top
// and its buttons, that are neither white nor ink; {top, height}, or a height of 0.
std::pair<int, int> selected_band(const picture &shot) {
    int top = -1, bottom = -1;
    for (int y = 60; y < 460; ++y) {
        const double l = lum_at(shot, LIST_GROUND_X, y);
        if (l > INK_BELOW && l < 0.9) {
            if (top < 0) top = y;
            bottom = y;
        }
    }
    return {top, top < 0 ? 0 : bottom - top + 1};
}

// The middle of a menu row where its containers show it, as "X Y" for xdotool.
std::string row_middle(const screen_layouts &layouts, const char *menu, const char *label) {
    const laid_widget *row = find_caption(layouts.at(menu), std::string("> ") + label);
    if (!row) {
        ADD_FAILURE() << menu << " has no row " << label;
        return "0 0";
    }
    const gcn::Rectangle seen = rectangle_intersection(row->box, row->shown);
    return std::to_string(seen.x + seen.width / 2) + " " + std::to_string(seen.y + seen.height / 2);
}

class TextReadsRoad : public window_test {};

TEST_F(TextReadsRoad, OlderChatLinesAndEveryReplaysRowKeepTheirUnderscoresInTheirOwnRow) {
    ASSERT_EQ(make_game_directory_with_file("script", "underscores.lua", UNDERSCORES_SCRIPT), 0);
    const screen_layouts layouts = lay_out_walked_screens();
    ASSERT_EQ(layouts.size(), static_cast<size_t>(WALKED_SCREEN_COUNT));
    run_command("mkdir -p replay");
    for (const char *name : REPLAY_NAMES) write_file(std::string("replay/") + name, "");
    // The chat in each cache mode, the script loaded again after each change; then the
    // Replays list from the Setup menu, its first row selected, and its third after two
    // presses of the Down key.
    const std::string to_replays = "    click " + row_middle(layouts, "Main menu", "Setup") +
                                   "\n    sleep 0.5\n    click " +
                                   row_middle(layouts, "Setup menu", "Replays") + "\n";
    write_file("road.sh", game_road_helpers() + R"road(
start_game -antialiasing 0
if wait_for_window && leave_login; then
    for mode in 0 1 2 3; do
        type_line "/opt chatcache $mode"
        sleep 0.5
        type_line "/ls underscores.lua"
        sleep 1.5
        shot chat$mode.png
    done
    press Escape
)road" + to_replays + R"road(
    sleep 0.5
    shot list0.png
    press Down
    press Down
    shot list2.png
fi
stop_game
)road");
    run_command("sh road.sh");
    const std::string errors = read_file("stderr.txt");

    // The three lines, whose rows lie over the floor: each cache shows the pixels the lines
    // drawn directly show (mode 0), and the two above the newest hold their underscores.
    const std::string lines = "[200x54+" + std::to_string(CHAT_X) + "+" +
                              std::to_string(CHAT_NEWEST_TOP - 2 * CHAT_ROW) + "]";
    for (int mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE("chat cache mode " + std::to_string(mode));
        const std::string name = "chat" + std::to_string(mode) + ".png";
        picture chat;
        ASSERT_TRUE(chat.read(name)) << errors;
        EXPECT_LE(differing_pixels("chat0.png", name, lines), SAME_CHAT_PIXELS);
        for (int older = 1; older <= 2; ++older) {
            const pixel_area row = {CHAT_X, CHAT_NEWEST_TOP - older * CHAT_ROW, 200, CHAT_ROW};
            EXPECT_GE(underscore_ink(chat, row), EIGHT_UNDERSCORES)
                << "the underscores of the line " << older << " above the newest";
        }
    }

    // The rows lie where the first picture's selected row, the first, shows them.
    picture first;
    ASSERT_TRUE(first.read("list0.png")) << errors;
    const auto [top, height] = selected_band(first);
    ASSERT_GT(height, 0) << "the list's selected row";
    const struct {
        const char *picture;
        int selected;
    } looks[] = {{"list0.png", 0}, {"list2.png", 2}};
    for (const auto &look : looks) {
        SCOPED_TRACE(look.picture);
        picture list;
        ASSERT_TRUE(list.read(look.picture)) << errors;
        EXPECT_EQ(selected_band(list), std::make_pair(top + look.selected * height, height));
        for (int i = 0; i < REPLAY_COUNT; ++i)
            EXPECT_GE(
                underscore_ink(list, {LIST_TEXT_X, top + i * height, LIST_TEXT_WIDTH, height}),
                TWO_UNDERSCORES)
                << REPLAY_NAMES[i] << "'s underscores in its row";
    }
}

} // namespace
