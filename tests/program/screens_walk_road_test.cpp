// A new player's walk through the screens of the real program under the virtual display,
// driven by xdotool and read from ImageMagick's screenshots. A first start shows the Login
// screen, whose login with no name says so on its status line; Register, whose create with
// empty fields says why on its own; then the main menu, Fight School, the Setup menu and every
// screen it opens, Utils and its screens, and the VamuShop. A start with a remembered login
// goes on to the room browser and its Create Room. Where each widget and its caption lie comes
// from the same screens laid out by the GUI tests' fixture: in every screenshot each caption's
// ink reads against what is behind it (a contrast ratio of 3 at least between the ground of
// its rectangle and its text) and lies inside what its containers show. The menu backdrop's
// splash shows where the panel ends, under no row.
#include "../gui/screen_layouts.h"
#include "../platform/window_test_support.h"
#include "chat_pixels.h"
#include "picture_contrast.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace {

constexpr int WIDTH = PICTURE_WIDTH, HEIGHT = PICTURE_HEIGHT;
constexpr double LEAST_CONTRAST = 3.0;
// The bounding box of a screen's widgets: where its coming shows.
gcn::Rectangle screen_area(const std::vector<laid_widget> &widgets) {
    int left = WIDTH, top = HEIGHT, right = 0, bottom = 0;
    for (const laid_widget &w : widgets) {
        if (w.kind == LAID_OTHER) continue;
        left = std::min(left, w.box.x), top = std::min(top, w.box.y);
        right = std::max(right, w.box.x + w.box.width);
        bottom = std::max(bottom, w.box.y + w.box.height);
    }
    return rectangle_intersection({left, top, right - left, bottom - top}, {0, 0, WIDTH, HEIGHT});
}

// A walk as shell lines: keys, clicks on the widgets of the laid-out screens, and a picture of
// each screen looked at. Before a click on a screen and before its picture, the walk waits
// for that screen to come (its widgets' area differs from the last picture taken).
struct walker {
    const screen_layouts &layouts;
    std::string prefix;  // of the pictures' names
    std::string current; // the screen the walk knows is shown
    std::string script;
    std::vector<std::pair<std::string, std::string>> looked; // screen, picture

    void key(const char *name) {
        script += "press " + std::string(name) + "\n";
        current.clear();
    }
    void arrive(const char *screen) {
        if (current == screen) return;
        script += "arrive " + geometry(screen_area(layouts.at(screen))) + "\n";
        current = screen;
    }
    void click(const char *screen, const char *caption) {
        const laid_widget *w = find_caption(layouts.at(screen), caption);
        if (!w) {
            ADD_FAILURE() << screen << " has no \"" << caption << "\"";
            return;
        }
        // Where the player sees it: the part its containers show.
        const gcn::Rectangle seen = rectangle_intersection(w->box, w->shown);
        arrive(screen);
        script += "click " + std::to_string(seen.x + seen.width / 2) + " " +
                  std::to_string(seen.y + seen.height / 2) + "\n";
        current.clear();
    }
    // The screen once it has come, after the press of its button when it has one.
    void look(const char *screen) {
        arrive(screen);
        for (int i = 0; i < WALKED_SCREEN_COUNT; ++i)
            if (WALKED_SCREENS[i].name == std::string(screen) && WALKED_SCREENS[i].press) {
                click(screen, WALKED_SCREENS[i].press);
                arrive(screen);
            }
        const std::string name = prefix + std::to_string(looked.size()) + ".png";
        script += "shot " + name + " && cp " + name + " last.png\n";
        looked.emplace_back(screen, name);
    }
    // A menu's row, its label after the marker.
    void row(const char *menu, const char *label) {
        click(menu, ("> " + std::string(label)).c_str());
    }
    // From the game: the main menu, then the Setup menu.
    void setup_menu() {
        key("Escape");
        row("Main menu", "Setup");
    }
};

const char *const WALK_FUNCTIONS = R"road(
# Until the area differs from the last picture by a few hundred pixels (8 s at most), and a
# moment more for the screen to settle.
arrived() { shot now.png && [ "$(changed last.png now.png "$1")" -gt 200 ]; }
arrive() {
    wait_until "arrived $1" 80 || echo "nothing came at $1" >>late.txt
    sleep 0.5
    shot last.png
}
)road";

// The shop script's panel, as its draw2d hook draws it.
// The shop script's panel: its place across and its size from the script; its top follows the
// chat's rows (the panel stands above them, never higher than its least top), so the band it
// may take runs from that top to the window's foot.
struct shop_panel_place {
    int x = 0, width = 0, height = 0, least_top = 0;
    gcn::Rectangle band() const { return {x, least_top, width, HEIGHT - least_top}; }
};

shop_panel_place shop_panel() {
    const std::string script = read_file(test_data_dir() + "/script/vamushop/vamushop2.lua");
    std::smatch size, top;
    static const std::regex size_line(R"(PANEL_X, PANEL_W, PANEL_H = (\d+), (\d+), (\d+))");
    static const std::regex top_line(R"(PANEL_TOP_MIN, CHAT_GAP = (\d+))");
    if (!std::regex_search(script, size, size_line) || !std::regex_search(script, top, top_line))
        return {};
    return {std::stoi(size[1]), std::stoi(size[2]), std::stoi(size[3]), std::stoi(top[1])};
}

// The panel in the picture: the first row of its band whose left edge has the panel's own
// ground (a light paper, 241, 238, 232) down its whole height; an empty rectangle when none.
gcn::Rectangle find_shop_panel(const picture &shot, const shop_panel_place &place) {
    const double ground = luminance(241, 238, 232);
    auto is_ground = [&](int y) {
        return std::fabs(shot.lum[static_cast<size_t>(y) * WIDTH + place.x + 2] - ground) < 0.01;
    };
    for (int top = place.least_top; top + place.height <= HEIGHT; ++top) {
        int y = top;
        while (y < top + place.height && is_ground(y)) ++y;
        if (y == top + place.height) return {place.x, top, place.width, place.height};
    }
    return {};
}

// The program started in the walk's directory, its first picture taken as last.png, the walk,
// and the program ended; what it wrote on its standard error stream.
std::string run_walk(const std::string &walk) {
    write_file("walk.sh", game_road_helpers() + WALK_FUNCTIONS +
                              "start_game -antialiasing 0\nif wait_for_window; then\n"
                              "sleep 1\nshot last.png\n" +
                              walk + "fi\nkill -0 $pid 2>/dev/null && stop_game\n");
    run_command("sh walk.sh");
    return read_file("late.txt") + read_file("stderr.txt");
}

// Each caption of each looked-at screen inside what its containers show, and reading.
void check_pictures(const screen_layouts &layouts, const walker &walk, const std::string &errors) {
    for (const auto &[screen, name] : walk.looked) {
        SCOPED_TRACE(screen + " in " + name);
        picture shot;
        ASSERT_TRUE(shot.read(name)) << errors;
        for (const laid_widget &w : layouts.at(screen)) {
            if (w.text.width == 0) continue;
            EXPECT_TRUE(rectangle_inside(w.text, w.shown)) << describe(w) << " is cut off";
            const gcn::Rectangle area = ink_area(w, w.text);
            const reading r = read_contrast(shot, {area.x, area.y, area.width, area.height},
                                            luminance(w.color.r, w.color.g, w.color.b));
            EXPECT_GE(r.ratio, LEAST_CONTRAST)
                << describe(w) << " reads at " << r.ratio << " (ground " << r.ground << ", text "
                << r.text << ")";
        }
    }
}

class ScreensWalk : public window_test {};

TEST_F(ScreensWalk, EveryScreenANewPlayerWalksToReadsAndKeepsItsCaptionsWhole) {
    const screen_layouts layouts = lay_out_walked_screens();
    ASSERT_EQ(layouts.size(), static_cast<size_t>(WALKED_SCREEN_COUNT));
    ASSERT_EQ(make_game_directory(), 0);

    // A first start: the Login screen, Register, and from the game every menu and screen.
    walker first{layouts, "first", "Login", "", {}};
    first.look("Login");
    first.click("Login", "register");
    first.look("Register");
    first.key("Escape"); // back to the login
    first.key("Escape"); // the game
    first.key("Escape");
    first.look("Main menu");
    first.row("Main menu", "Fight School");
    first.look("Fight School");
    first.key("Escape");
    first.row("Main menu", "Setup");
    first.look("Setup menu");
    first.row("Setup menu", "Options");
    first.look("Setup");
    first.key("Escape"); // back to the Setup menu
    for (const char *screen : {"Mods", "Replays", "Game Rules"}) {
        first.row("Setup menu", screen);
        first.look(screen);
        first.key("Escape"); // the game
        first.setup_menu();
    }
    first.row("Setup menu", "Utils");
    first.look("Utils");
    for (const char *screen : {"Shaders", "Flame Forge", "Flame Browser", "Scripts"}) {
        first.row("Utils", screen);
        first.look(screen);
        first.key("Escape"); // the game
        first.setup_menu();
        first.row("Setup menu", "Utils");
    }
    first.key("Escape"); // the Setup menu
    first.row("Setup menu", "Back");
    first.row("Main menu", "VamuShop");
    const shop_panel_place place = shop_panel();
    ASSERT_GT(place.width, 0) << "the shop script's panel";
    first.script += "arrive " + geometry(place.band()) + "\nshot shop.png\n";
    const std::string errors = run_walk(first.script);
    check_pictures(layouts, first, errors);

    // The shop's panel reads; the splash shows beside the menu's panel, beyond its corner at
    // (658, 495), and under none of its rows.
    picture shop;
    ASSERT_TRUE(shop.read("shop.png")) << errors;
    const gcn::Rectangle panel = find_shop_panel(shop, place);
    ASSERT_GT(panel.width, 0) << "the shop's panel on screen";
    EXPECT_GE(read_contrast(shop, {panel.x, panel.y, panel.width, panel.height}, 0).ratio,
              LEAST_CONTRAST)
        << "the shop's dark text";
    EXPECT_GT(region_pixels(first.looked[2].second, "100x90+620+450", "rgb(120,8,14)", 15), 500)
        << "the splash beside the main menu";
    // The header's band runs under the logo's letters: the lower rows of "KEVAN" show in the
    // letters' own red.
    EXPECT_GT(region_pixels(first.looked[2].second, "97x12+440+90", "rgb(200,64,43)", 20), 200)
        << "the logo's letters under the header";

    // A start with a remembered login: the main menu, the room browser and Create Room.
    run_command("rm -f last.png && mkdir -p xdg/Mulkevan && printf 'user Walker\\r\\npass "
                "5f4dcc3b5aa765d61d8327deb882cf99\\r\\n' | iconv -t UCS-2LE "
                ">xdg/Mulkevan/mk_login.dat && chmod 600 xdg/Mulkevan/mk_login.dat");
    walker again{layouts, "again", "Main menu", "", {}};
    again.row("Main menu", "Multi Player");
    again.look("Multi Player");
    again.click("Multi Player", "Create");
    again.look("Create Room");
    check_pictures(layouts, again, run_walk(again.script));
}

} // namespace
