// Texts a new player reads in the real program under the virtual display, driven by xdotool
// and read from ImageMagick's screenshots. The chat's lines and the Replays list's file names
// keep each glyph's ink inside their own row, an underscore (a glyph's lowest ink) too: in the
// older chat lines under a newer one, in each of the chat's cache modes (each showing the
// pixels of the lines drawn directly), and in every row of the list whichever row is
// selected. On every menu a player opens, each row reads on the menu backdrop's panel (a
// contrast ratio of 3 at least): its black marker and white label, and both in the hover
// colour while the pointer is on it; and the marker's ground goes on below the last row's
// marker. The account screens show the panel's slate wherever none of their widgets lies.
// Where the rows, widgets and their ink lie comes from the screens laid out by the GUI tests'
// fixture.
#include "../gui/screen_layouts.h"
#include "../platform/window_test_support.h"
#include "chat_pixels.h"
#include "core/base/named_colors.h"
#include "picture_contrast.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double LEAST_CONTRAST = 3.0;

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
// first two with a row of eight underscores each. Two frames later, when a frame showing them
// is on the screen, it writes "underscores shown with chatcache N" (the cache mode then) to
// the standard error stream, for the road to wait for.
const char *const UNDERSCORES_SCRIPT = R"lua(
local frames = 0
add_hook("draw2d", "underscores", function()
    frames = frames + 1
    if frames == 1 then
        echo("x________x")
        echo("y________y")
        echo("last")
    elseif frames == 3 then
        io.stderr:write("underscores shown with chatcache " .. get_option("chatcache") .. "\n")
    end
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

// The middle of the widget with that caption where its containers show it, as "X Y".
std::string widget_middle(const std::vector<laid_widget> &widgets, const char *caption) {
    const laid_widget *w = find_caption(widgets, caption);
    if (!w) {
        ADD_FAILURE() << "no \"" << caption << "\"";
        return "0 0";
    }
    const gcn::Rectangle seen = rectangle_intersection(w->box, w->shown);
    return std::to_string(seen.x + seen.width / 2) + " " + std::to_string(seen.y + seen.height / 2);
}

// The middle of a menu row where its containers show it.
std::string row_middle(const screen_layouts &layouts, const char *menu, const char *label) {
    return widget_middle(layouts.at(menu), (std::string("> ") + label).c_str());
}

class TextReadsRoad : public window_test {};

TEST_F(TextReadsRoad, OlderChatLinesAndEveryReplaysRowKeepTheirUnderscoresInTheirOwnRow) {
    ASSERT_EQ(make_game_directory_with_file("script", "underscores.lua", UNDERSCORES_SCRIPT), 0);
    const screen_layouts layouts = lay_out_walked_screens();
    ASSERT_EQ(layouts.size(), static_cast<size_t>(WALKED_SCREEN_COUNT));
    run_command("mkdir -p replay");
    for (const char *name : REPLAY_NAMES) write_file(std::string("replay/") + name, "");
    // The chat in each cache mode, the script loaded again once the chat line has closed
    // after each change, and its lines on the screen; then the Replays list from the Setup
    // menu, its first row selected, and its third after two presses of the Down key, each
    // picture once the window shows it.
    const std::string to_replays = "    click " + row_middle(layouts, "Main menu", "Setup") +
                                   "\n    sleep 0.5\n    click " +
                                   row_middle(layouts, "Setup menu", "Replays") + "\n";
    write_file("road.sh", game_road_helpers() + R"road(
# Whether the chat line shows in the window now: the white of its box right of its text.
chat_line_open() {
    shot line.png &&
        [ "$(convert line.png -crop 200x8+150+467 +repage -colorspace gray \
            -format '%[fx:int(mean*100)]' info:)" -gt 90 ]
}
# The selected row's band in the Replays list of picture $1, as selected_band reads it: the
# top and height of the pixels in column 600 between y 60 and 460 that are neither white nor
# ink (0 0 when none), and the count of the white ones.
list_band() {
    convert "$1" -crop 1x400+600+60 +repage -colorspace gray -depth 8 txt:- |
        awk 'NR > 1 {
                 split($1, p, /[,:]/)
                 v = substr($2, 2) + 0
                 if (v >= 243) white++
                 else if (v > 108) { if (top == "") top = p[2] + 60; bottom = p[2] + 60 }
             }
             END { if (top == "") print 0, 0, white + 0; else print top, bottom - top + 1, white + 0 }'
}
# Whether a picture of the window taken now into $1 shows the list, mostly white in that
# column, with a row selected (its band's top at $2 when that is given).
list_selected() {
    shot "$1" || return 1
    set -- "$1" "${2:-}" $(list_band "$1")
    [ "$4" -gt 0 ] && [ "$5" -gt 300 ] && { [ -z "$2" ] || [ "$3" -eq "$2" ]; }
}
start_game -antialiasing 0
if wait_for_window && leave_login; then
    for mode in 0 1 2 3; do
        type_line "/opt chatcache $mode"
        wait_until '! chat_line_open'
        type_line "/ls underscores.lua"
        wait_until "grep -qx 'underscores shown with chatcache $mode' stderr.txt"
        shot chat$mode.png
    done
    press Escape
)road" + to_replays + R"road(
    wait_until 'list_selected list0.png'
    top=$(list_band list0.png | cut -d' ' -f1)
    height=$(list_band list0.png | cut -d' ' -f2)
    press Down
    press Down
    wait_until "list_selected list2.png $((top + 2 * height))"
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

// The menus a player opens and how, each from the one before: the main menu from the game,
// Fight School from it, the main menu again, the Setup menu from it and Utils from that. (The
// free play menu, with the same panel and rows, is opened by no key, row or script.)
struct menu_step {
    const char *menu; // the laid-out screen
    const char *keys; // the road's lines first, or null
    const char *from; // then a click on the row of this menu, or null
    const char *row;  // with this label
};
const menu_step MENU_STEPS[] = {
    {"Main menu", "press Escape\n", nullptr, nullptr},
    {"Fight School", nullptr, "Main menu", "Fight School"},
    {"Setup menu", "press Escape\n", "Main menu", "Setup"},
    {"Utils", nullptr, "Setup menu", "Utils"},
};
constexpr int MENU_STEP_COUNT = sizeof MENU_STEPS / sizeof MENU_STEPS[0];

// The picture of a step's menu with the pointer on a row.
std::string menu_picture(int step, size_t row) {
    return "menu" + std::to_string(step) + "_" + std::to_string(row) + ".png";
}

// A menu's rows, top to bottom.
std::vector<const laid_widget *> menu_rows(const screen_layouts &layouts, const char *menu) {
    std::vector<const laid_widget *> rows;
    for (const laid_widget &w : layouts.at(menu))
        if (w.marker.width > 0) rows.push_back(&w);
    std::sort(rows.begin(), rows.end(),
              [](const laid_widget *a, const laid_widget *b) { return a->box.y < b->box.y; });
    return rows;
}

// A named colour's luminance as the window shows it; and how a row's ink of that colour reads.
double color_luminance(int index) {
    float rgb[3];
    get_color_rgb_clamped(index, rgb);
    return luminance(static_cast<int>(255 * rgb[0]), static_cast<int>(255 * rgb[1]),
                     static_cast<int>(255 * rgb[2]));
}

reading read_ink(const picture &shot, const laid_widget &row, const gcn::Rectangle &ink,
                 int color) {
    const gcn::Rectangle area = ink_area(row, ink);
    return read_contrast(shot, {area.x, area.y, area.width, area.height}, color_luminance(color));
}

// The label's ink pixels in the hover colour, more than which show the row hovered: an
// unhovered white label has none.
constexpr int HOVERED_INK = 20;

// A road's condition: a picture of the window taken now into name shows the row's label in
// the hover colour.
std::string label_hovered(const std::string &name, const laid_widget &row) {
    const gcn::Rectangle area = ink_area(row, row.label);
    float rgb[3];
    get_color_rgb_clamped(COLOR_PEACH, rgb);
    std::string color = "rgb(";
    for (int k = 0; k < 3; ++k)
        color += std::to_string(static_cast<int>(255 * rgb[k])) + (k < 2 ? "," : ")");
    return "label_hovered " + name + " " + geometry(area) + " '" + color + "'";
}

// The rows below a marker's ink that the panel must still cover in the marker's own ground.
constexpr int PANEL_BELOW_MARKER = 6;
constexpr double SAME_GROUND = 0.01;

TEST_F(TextReadsRoad, EveryMenuRowReadsOnThePanelWhichReachesBelowTheLastMarker) {
    ASSERT_EQ(make_game_directory(), 0);
    const screen_layouts layouts = lay_out_walked_screens();
    ASSERT_EQ(layouts.size(), static_cast<size_t>(WALKED_SCREEN_COUNT));
    // Each menu opened, then the pointer on each of its rows in turn, a picture of each once
    // it shows that row's label hovered.
    std::string road = game_road_helpers() +
                       "label_hovered() { shot \"$1\" && [ \"$(count \"$1\" \"$2\" \"$3\")\" -gt " +
                       std::to_string(HOVERED_INK) + " ]; }\n" +
                       "start_game -antialiasing 0\nif wait_for_window && leave_login; then\n";
    for (int k = 0; k < MENU_STEP_COUNT; ++k) {
        const menu_step &step = MENU_STEPS[k];
        if (step.keys) road += step.keys;
        if (step.from) road += "click " + row_middle(layouts, step.from, step.row) + "\n";
        road += "sleep 1\n";
        const std::vector<const laid_widget *> rows = menu_rows(layouts, step.menu);
        for (size_t r = 0; r < rows.size(); ++r) {
            const gcn::Rectangle seen = rectangle_intersection(rows[r]->box, rows[r]->shown);
            road += "xdotool mousemove --window \"$id\" " +
                    std::to_string(seen.x + seen.width / 2) + " " +
                    std::to_string(seen.y + seen.height / 2) + "\nwait_until \"" +
                    label_hovered(menu_picture(k, r), *rows[r]) + "\"\n";
        }
        road += "xdotool mousemove --window \"$id\" 950 530\n";
    }
    write_file("road.sh", road + "fi\nstop_game\n");
    run_command("sh road.sh");
    const std::string errors = read_file("stderr.txt");

    for (int k = 0; k < MENU_STEP_COUNT; ++k) {
        const menu_step &step = MENU_STEPS[k];
        const std::vector<const laid_widget *> rows = menu_rows(layouts, step.menu);
        ASSERT_GE(rows.size(), 2u) << step.menu;
        for (size_t hovered = 0; hovered < rows.size(); ++hovered) {
            const std::string name = menu_picture(k, hovered);
            SCOPED_TRACE(std::string(step.menu) + " in " + name);
            picture shot;
            ASSERT_TRUE(shot.read(name)) << errors;
            for (size_t i = 0; i < rows.size(); ++i) {
                const laid_widget &row = *rows[i];
                // The row under the pointer shows its marker and label in the hover colour.
                const bool on = i == hovered;
                const char *how = on ? " hovered" : "";
                const reading label =
                    read_ink(shot, row, row.label, on ? COLOR_PEACH : COLOR_WHITE);
                EXPECT_GE(label.ratio, LEAST_CONTRAST)
                    << describe(row) << how << ": its label reads at " << label.ratio << " (ground "
                    << label.ground << ", text " << label.text << ")";
                const reading marker =
                    read_ink(shot, row, row.marker, on ? COLOR_PEACH : COLOR_BLACK);
                EXPECT_GE(marker.ratio, LEAST_CONTRAST)
                    << describe(row) << how << ": its marker reads at " << marker.ratio
                    << " (ground " << marker.ground << ", text " << marker.text << ")";
            }
            // Below the last row's marker the panel goes on, in the marker's ground.
            const laid_widget &last = *rows.back();
            const gcn::Rectangle under = {last.marker.x, last.marker.y + last.marker.height,
                                          last.marker.width, PANEL_BELOW_MARKER};
            const double ground = read_ink(shot, last, last.marker, COLOR_BLACK).ground;
            const double below =
                read_contrast(shot, {under.x, under.y, under.width, under.height}, 0).ground;
            EXPECT_NEAR(below, ground, SAME_GROUND) << "under the last marker of " << step.menu;
        }
    }
}

// The panel the menu backdrop draws behind the menus and the account screens: 350 x 465 from
// (W / 2 - 172, H / 2 - 225), inside a darker edge of 2 pixels.
constexpr int PANEL_X = PICTURE_WIDTH / 2 - 172, PANEL_Y = PICTURE_HEIGHT / 2 - 225;
constexpr int PANEL_WIDTH = 350, PANEL_HEIGHT = 465, PANEL_EDGE = 2;
// How far a pixel of the slate may lie outside the range of the slate's own pixels in its row
// (its stripes and the rounding of its gradient differ by less).
constexpr double SLATE_TOLERANCE = 0.01;

// Where a screen's widgets draw: each widget's frame and its caption's ink, a pixel wider all
// round (the ink may reach a pixel past its widget).
bool on_a_widget(const std::vector<laid_widget> &widgets, int x, int y) {
    for (const laid_widget &w : widgets) {
        if (w.kind == LAID_OTHER) continue;
        for (const gcn::Rectangle &r : {w.framed, w.text})
            if (r.width > 0 && x >= r.x - 1 && x <= r.x + r.width && y >= r.y - 1 &&
                y <= r.y + r.height)
                return true;
    }
    return false;
}

// The pixels of the panel's inside, from the screen's top widget to the panel's foot, that lie
// on none of its widgets and differ from the slate: from the range of the pixels in the same
// row between the panel's edge and the leftmost widget. The first of them in first.
int off_slate_pixels(const picture &shot, const std::vector<laid_widget> &widgets,
                     std::pair<int, int> &first) {
    int top = PANEL_Y + PANEL_HEIGHT, left = PANEL_X + PANEL_WIDTH;
    for (const laid_widget &w : widgets)
        if (w.kind != LAID_OTHER)
            top = std::min(top, w.framed.y), left = std::min(left, w.framed.x);
    int off = 0;
    for (int y = top; y < PANEL_Y + PANEL_HEIGHT - PANEL_EDGE; ++y) {
        double least = 1, most = 0;
        for (int x = PANEL_X + PANEL_EDGE; x < left - 1; ++x)
            least = std::min(least, lum_at(shot, x, y)), most = std::max(most, lum_at(shot, x, y));
        for (int x = PANEL_X + PANEL_EDGE; x < PANEL_X + PANEL_WIDTH - PANEL_EDGE; ++x) {
            const double l = lum_at(shot, x, y);
            if (on_a_widget(widgets, x, y) ||
                (l >= least - SLATE_TOLERANCE && l <= most + SLATE_TOLERANCE))
                continue;
            if (off++ == 0) first = {x, y};
        }
    }
    return off;
}

TEST_F(TextReadsRoad, TheAccountScreensShowThePanelsSlateWhereNoWidgetLies) {
    ASSERT_EQ(make_game_directory(), 0);
    const screen_layouts layouts = lay_out_walked_screens();
    ASSERT_EQ(layouts.size(), static_cast<size_t>(WALKED_SCREEN_COUNT));
    const std::vector<laid_widget> &login = layouts.at("Login"), &signup = layouts.at("Register");
    const laid_widget *status = find_caption(login, "username is empty");
    const laid_widget *title = find_caption(signup, "Register");
    const laid_widget *email = find_caption(signup, "Email (optional)");
    const laid_widget *cancel = find_caption(signup, "cancel");
    ASSERT_TRUE(status && title && email && cancel);
    // Between the e-mail's row and the buttons, where the registration's status shows.
    const gcn::Rectangle status_rows = {email->framed.x, email->framed.y + email->framed.height,
                                        PANEL_X + PANEL_WIDTH - email->framed.x,
                                        cancel->framed.y - email->framed.y - email->framed.height};
    // A first start's Login screen, its login pressed with no name, a picture once its status
    // shows; then Register (once its title shows and the login's status is gone), its create
    // pressed with empty fields, a picture once its status shows: the screens as laid out.
    const std::string login_status = geometry(status->text);
    // A click, then a wait until the condition holds, or a note of what did not come.
    auto step = [](const std::string &at, const std::string &condition, const char *missing) {
        return "    click " + at + "\n    wait_until \"" + condition + "\" || echo '" + missing +
               "' >>late.txt\n";
    };
    write_file("road.sh", game_road_helpers() +
                              "inked() { [ \"$(white_pixels \"$1\" \"$2\")\" -gt 20 ]; }\n" +
                              "start_game -antialiasing 0\nif wait_for_window; then\n" +
                              step(widget_middle(login, "login"),
                                   "shot login.png && inked login.png " + login_status,
                                   "no status on the Login screen") +
                              step(widget_middle(login, "register"),
                                   "shot empty.png && inked empty.png " + geometry(title->text) +
                                       " && ! inked empty.png " + login_status,
                                   "no Register screen") +
                              step(widget_middle(signup, "create"),
                                   "shot register.png && [ \\$(changed empty.png register.png " +
                                       geometry(status_rows) + ") -gt 20 ]",
                                   "no status on the Register screen") +
                              "fi\nstop_game\n");
    run_command("sh road.sh");
    const std::string errors = read_file("late.txt") + read_file("stderr.txt");

    const struct {
        const char *screen, *name;
    } looks[] = {{"Login", "login.png"}, {"Register", "register.png"}};
    for (const auto &look : looks) {
        SCOPED_TRACE(look.screen);
        picture shot;
        ASSERT_TRUE(shot.read(look.name)) << errors;
        std::pair<int, int> first;
        EXPECT_EQ(off_slate_pixels(shot, layouts.at(look.screen), first), 0)
            << "pixels off the slate, the first at (" << first.first << ", " << first.second
            << ")\n"
            << errors;
    }
}

} // namespace
