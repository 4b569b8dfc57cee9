// The file-list screens and the name dialogs in a real window on Mesa's software OpenGL,
// drawn by the toolkit's OpenGL graphics and driven by SDL events through the GUI's input:
// their places and parts, the first-letter jump, Load, double clicks and Enter, Auto load,
// empty folders and names that are not plain, saving a replay and creating a room. The
// console's seams are recorders, so a screen's work shows as the lines it sends and the
// loads it asks for; replays and world-shader files are real files read and written.
#include "../platform/window_test_support.h"
#include "console_test_support.h"
#include "gui_events.h"
#include "headless_match.h"

#include "core/content/players.h"
#include "core/record/replay_writer.h"
#include "core/replay/replay_list.h"
#include "core/state/game_state.h"
#include "gui/base/gui_import.h"
#include "gui/base/gui_input.h"
#include "gui/console/console_commands.h"
#include "gui/menus/display_table.h"
#include "gui/menus/menu_states.h"
#include "gui/screens/file_list_screen.h"
#include "gui/screens/name_dialog.h"
#include "gui/widgets/widgets.h"
#include "platform/dirs.h"
#include "render/fonts.h"

#include <guichan/gui.hpp>
#include <guichan/opengl/openglgraphics.hpp>
#include <guichan/widgets/container.hpp>

#include <GL/gl.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int WIDTH = 960;
constexpr int HEIGHT = 540;

const char *const LISTING_DIRS[] = {"replay", "data/script", "data/mod", "data/shader"};
const char *const LISTING_TEXTS[] = {"rpl", "lua", "mkm", "inc"};
dirlist *listings[4] = {};

// The screens the tests make, by display, and the shown flags of every other display.
class screen_set : public display_set {
  public:
    std::map<int, std::unique_ptr<gui_screen>> screens;
    std::set<int> others;

    bool isShown(int display) override {
        auto found = screens.find(display);
        return found != screens.end() ? found->second->isShown() : others.count(display) != 0;
    }
    void show(int display) override {
        auto found = screens.find(display);
        if (found != screens.end())
            found->second->show();
        else
            others.insert(display);
    }
    void hide(int display) override {
        auto found = screens.find(display);
        if (found != screens.end())
            found->second->hide();
        else
            others.erase(display);
    }
    void setTabbing(bool) override {}
    void focusChatInput() override {}
    void activate(int) override {}
};

// A short local match played to its end, so that there is a replay to save. 0 on success.
int play_short_match() {
    game_rules rules{};
    rules_set_defaults(0, &rules);
    rules.matchframes = 30;
    if (headless_start(&rules) != 0) return 1;
    headless_play(headless_script(2, 10), false);
    return 0;
}

void touch(const std::string &path) {
    write_file(path, "");
}

class file_screens_test : public window_test {
  protected:
    void SetUp() override {
        window_test::SetUp();
        // The build's data with folders of the test's own files in place of the listings'.
        ASSERT_EQ(mkdir("data", 0755), 0);
        run_command("for f in '" + test_data_dir() + "'/*; do ln -s \"$f\" data/; done; " +
                    "rm data/mod data/script data/shader; mkdir data/mod data/script " +
                    "data/shader replay");
        for (int i = 0; i < 4; ++i) listings[i] = dirlist_create();
        bind_replay_listing(listings[LISTING_REPLAYS]);
        gui_import_seam table = {};
        table.file_list = [](int i) { return i >= 0 && i < 4 ? listings[i] : nullptr; };
        table.refresh_file_list = [](int i) {
            ++refreshes;
            return i == LISTING_REPLAYS
                       ? list_replays()
                       : dirlist_read(listings[i], LISTING_DIRS[i], LISTING_TEXTS[i]);
        };
        set_gui_import(&table);
        ASSERT_EQ(init_sdl(WIDTH, HEIGHT), 0);
        ASSERT_EQ(init_font_ttf(), 0);
        graphics = std::make_unique<gcn::OpenGLGraphics>(WIDTH, HEIGHT);
        gui.setGraphics(graphics.get());
        gui.setInput(&input);
        top.setDimension(gcn::Rectangle(0, 0, WIDTH, HEIGHT));
        top.setOpaque(false);
        gui.setTop(&top);
        global_font = std::make_unique<TrueTypeFont>(FONT_SMALL);
        gcn::Widget::setGlobalFont(global_font.get());
        displays.screens[DISPLAY_REPLAYS] = make_replays_screen(&top);
        displays.screens[DISPLAY_SCRIPTS] = make_scripts_screen(&top);
        displays.screens[DISPLAY_MODS] = make_mods_screen(&top);
        displays.screens[DISPLAY_SHADERS] = make_shaders_screen(&top);
        displays.screens[DISPLAY_SAVE_REPLAY] = make_save_replay_screen(&top);
        displays.screens[DISPLAY_CREATE_ROOM] = make_create_room_screen(&top);
        bind_menu_displays(&displays);
        set_current_menu_state(MENU_STATE_GAME);
        refreshes = 0;
        get_play_context()->current_time = 1000;
    }
    void TearDown() override {
        bind_menu_displays(nullptr);
        displays.screens.clear();
        gcn::Widget::setGlobalFont(nullptr);
        global_font.reset();
        bind_replay_listing(nullptr);
        for (dirlist *&list : listings) {
            dirlist_destroy(list);
            list = nullptr;
        }
        set_gui_import(nullptr);
        free_fonts();
        window_test::TearDown();
    }
    FileListScreen &list_screen(int display) {
        return *static_cast<FileListScreen *>(displays.screens[display].get());
    }
    NameDialog &dialog(int display) {
        return *static_cast<NameDialog *>(displays.screens[display].get());
    }
    // One frame: the queued input handled, then everything drawn.
    void frame() {
        gui.logic();
        graphics->_beginDraw();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        graphics->_endDraw();
        gui.draw();
    }
    void press(int symbol, int unicode = 0) {
        for (const SDL_Event &event : key_tap_events(symbol, unicode)) input.pushInput(event);
        frame();
    }
    void type(const std::string &text) {
        for (char c : text) press(c, c);
    }
    void click(int x, int y) {
        for (const SDL_Event &event : left_click_events(x, y)) {
            input.pushInput(event);
            frame();
        }
    }
    // A click in the middle of a widget.
    void click_on(gcn::Widget &widget) {
        int x = 0, y = 0;
        widget.getAbsolutePosition(x, y);
        click(x + widget.getWidth() / 2, y + widget.getHeight() / 2);
    }
    // A click on row i of a screen's list.
    void click_row(FileListScreen &screen, int i) {
        int x = 0, y = 0;
        screen.list().getAbsolutePosition(x, y);
        const int row_height = static_cast<int>(screen.list().getRowHeight());
        click(x + 20, y + row_height * i + row_height / 2);
    }
    // The window's pixel at (x, y) from the top, as r,g,b.
    std::string pixel(int x, int y) {
        unsigned char rgb[3] = {};
        glReadPixels(x, HEIGHT - 1 - y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        return std::to_string(rgb[0]) + "," + std::to_string(rgb[1]) + "," + std::to_string(rgb[2]);
    }
    bool on_top(gcn::Widget &widget) { return widget.getParent() == &top; }

    static int refreshes;
    screen_set displays;
    GuiInput input;
    gcn::Gui gui;
    gcn::Container top;
    std::unique_ptr<gcn::OpenGLGraphics> graphics;
    std::unique_ptr<TrueTypeFont> global_font;
};

int file_screens_test::refreshes = 0;

TEST_F(file_screens_test, EachListTakesItsPlaceAndPartsWhenShown) {
    struct layout_case {
        int display;
        int x, y, width; // the visible part (x -1: centred at the top)
        int scroll_x, scroll_y, scroll_width, scroll_height;
        int close_right;   // the Close button's x plus twice its width
        int load_right;    // the Load button's x plus its width
        int buttons_y;     // both buttons'
        const char *check; // null: none
        int selected;      // the row selected on show
    };
    const layout_case cases[] = {
        {DISPLAY_REPLAYS, 50, 10, 860, 0, 60, 860, 390, 840, 860, 470, nullptr, 0},
        {DISPLAY_SCRIPTS, -1, 10, -1, 0, 10, 250, 400, 230, 250, 420, nullptr, 0},
        {DISPLAY_MODS, 10, 10, -1, 0, 10, 250, 400, 240, 250, 420, "New game", 0},
        {DISPLAY_SHADERS, 5, 5, -1, 0, 10, 250, 400, 240, 250, 420, "Auto load", -1},
    };
    touch("replay/one.rpl");
    touch("data/script/one.lua");
    touch("data/mod/one.mkm");
    touch("data/shader/one.inc");
    for (const layout_case &c : cases) {
        FileListScreen &screen = list_screen(c.display);
        const int before = refreshes;
        displays.show(c.display);
        frame();
        ASSERT_TRUE(screen.isShown()) << "display " << c.display;
        EXPECT_EQ(refreshes, before + 1) << "display " << c.display;
        gcn::Widget &visible = screen.visible();
        EXPECT_TRUE(on_top(visible));
        const int x = c.x == -1 ? WIDTH / 2 - visible.getWidth() / 2 : c.x;
        EXPECT_EQ(visible.getX(), x) << "display " << c.display;
        EXPECT_EQ(visible.getY(), c.y) << "display " << c.display;
        if (c.width != -1) {
            EXPECT_EQ(visible.getWidth(), c.width);
            EXPECT_EQ(visible.getHeight(), HEIGHT);
        }
        MKScrollArea &scroll = screen.scrollArea();
        EXPECT_EQ(scroll.getX(), c.scroll_x);
        EXPECT_EQ(scroll.getY(), c.scroll_y);
        EXPECT_EQ(scroll.getWidth(), c.scroll_width);
        EXPECT_EQ(scroll.getHeight(), c.scroll_height);
        EXPECT_EQ(scroll.getFrameSize(), 1u);
        EXPECT_EQ(scroll.getHorizontalScrollPolicy(), gcn::ScrollArea::SHOW_NEVER);
        EXPECT_EQ(scroll.getVerticalScrollPolicy(), gcn::ScrollArea::SHOW_ALWAYS);
        const int c_width = screen.closeButton().getWidth();
        EXPECT_EQ(screen.closeButton().getX() + 2 * c_width, c.close_right)
            << "display " << c.display;
        EXPECT_EQ(screen.loadButton().getX() + screen.loadButton().getWidth(), c.load_right);
        EXPECT_EQ(screen.loadButton().getWidth(), c_width);
        EXPECT_EQ(screen.closeButton().getY(), c.buttons_y);
        EXPECT_EQ(screen.loadButton().getY(), c.buttons_y);
        EXPECT_EQ(screen.closeButton().getActionEventId(), "close");
        EXPECT_EQ(screen.loadButton().getActionEventId(), "load");
        if (c.check) {
            ASSERT_NE(screen.checkBox(), nullptr);
            EXPECT_EQ(screen.checkBox()->getCaption(), c.check);
            EXPECT_TRUE(screen.checkBox()->isSelected());
            EXPECT_EQ(screen.checkBox()->getY(), 425);
        } else {
            EXPECT_EQ(screen.checkBox(), nullptr);
        }
        EXPECT_EQ(screen.label() != nullptr, c.display == DISPLAY_REPLAYS);
        EXPECT_EQ(screen.list().getSelected(), c.selected) << "display " << c.display;
        EXPECT_TRUE(screen.list().isFocused()) << "display " << c.display;
        // Showing it again reads nothing; hiding takes it away.
        displays.show(c.display);
        EXPECT_EQ(refreshes, before + 1);
        displays.hide(c.display);
        EXPECT_FALSE(on_top(visible));
        EXPECT_FALSE(screen.isShown());
    }
}

TEST_F(file_screens_test, TheModsWindowIsDrawnAtItsCornerWhileShown) {
    touch("data/mod/one.mkm");
    frame();
    EXPECT_EQ(pixel(100, 300), "0,0,0");
    displays.show(DISPLAY_MODS);
    frame();
    // The window's near-white ground from its corner, the selected first row's band in the
    // list, and nothing to its right.
    FileListScreen &mods = list_screen(DISPLAY_MODS);
    const int right = 10 + mods.visible().getWidth();
    int list_x = 0, list_y = 0;
    mods.list().getAbsolutePosition(list_x, list_y);
    const int row_height = static_cast<int>(mods.list().getRowHeight());
    EXPECT_EQ(pixel(12, 12), "250,250,250");
    EXPECT_EQ(pixel(100, 300), "252,252,252");
    const std::string band = pixel(list_x + 50, list_y + row_height / 2);
    EXPECT_NE(band, "252,252,252");
    EXPECT_NE(band, "0,0,0");
    EXPECT_EQ(pixel(list_x + 50, list_y + row_height * 2), "252,252,252");
    EXPECT_EQ(pixel(right + 20, 300), "0,0,0");
    displays.hide(DISPLAY_MODS);
    frame();
    EXPECT_EQ(pixel(100, 300), "0,0,0");
}

TEST_F(file_screens_test, ALetterJumpsToTheNextNameWithItAndNoMatchLeavesTheRow) {
    for (const char *name : {"apple.lua", "avocado.lua", "banana.lua", "cherry.lua", "ant.lua"})
        touch(std::string("data/script/") + name);
    open_menu_state(MENU_STATE_GAME);
    displays.show(DISPLAY_SCRIPTS);
    FileListScreen &scripts = list_screen(DISPLAY_SCRIPTS);
    frame();
    // In byte order: ant, apple, avocado, banana, cherry.
    struct jump_case {
        char key;
        int row;
    };
    const jump_case jumps[] = {
        {'a', 1}, {'a', 2}, {'a', 0}, {'a', 1}, // every name with "a", round again
        {'c', 4}, {'c', 4},                     // the only one, found again from after it
        {'z', 4}, {'B', 4},                     // none (the case counts): the row stays
        {'b', 3}, {'a', 0},
    };
    for (const jump_case &jump : jumps) {
        press(jump.key, jump.key);
        EXPECT_EQ(scripts.list().getSelected(), jump.row) << "key " << jump.key;
    }
    EXPECT_TRUE(scripts.isShown());
}

TEST_F(file_screens_test, ModsLoadWithANewGameOnlyWhileNewGameIsOn) {
    console_recorder rec(1); // online: the mod and the reset are lines to the server
    touch("data/mod/boxes.mkm");
    touch("data/mod/rings.mkm");
    FileListScreen &mods = list_screen(DISPLAY_MODS);
    struct mod_case {
        bool new_game;
        const char *how; // "load", "double", "enter"
        std::vector<std::string> sent;
    };
    const mod_case cases[] = {
        {true, "load", {"set mod boxes.mkm\n", "reset\n"}},
        {false, "load", {"set mod boxes.mkm\n"}},
        {false, "double", {"set mod rings.mkm\n"}},
        {true, "enter", {"set mod rings.mkm\n", "reset\n"}},
    };
    for (const mod_case &c : cases) {
        rec.clear_sent();
        open_menu_state(MENU_STATE_OPTIONS);
        open_menu_state(DISPLAY_MODS);
        ASSERT_TRUE(mods.isShown());
        frame();
        mods.checkBox()->setSelected(c.new_game);
        const std::string how = c.how;
        if (how == "load") {
            click_on(mods.loadButton());
        } else if (how == "double") {
            click_row(mods, 1);
            EXPECT_TRUE(rec.sent().empty()); // one click only selects
            click_row(mods, 1);
        } else {
            mods.list().setSelected(1);
            press(SDLK_RETURN, '\r');
        }
        EXPECT_EQ(rec.sent(), c.sent) << c.how << " new game " << c.new_game;
        EXPECT_FALSE(mods.isShown()) << c.how;
        EXPECT_EQ(get_current_menu_state(), MENU_STATE_GAME);
        EXPECT_TRUE(displays.isShown(DISPLAY_HUD));
    }
    // The Close button loads nothing.
    rec.clear_sent();
    open_menu_state(DISPLAY_MODS);
    frame();
    click_on(mods.closeButton());
    EXPECT_FALSE(mods.isShown());
    EXPECT_TRUE(rec.sent().empty());
}

TEST_F(file_screens_test, AutoLoadLoadsEachRowTheArrowsReachButNotTheOneLoaded) {
    console_recorder rec(0);
    const std::string shaders = test_data_dir() + "/shader/";
    run_command("cp '" + shaders + "dusk.inc' data/shader/a_dusk.inc && cp '" + shaders +
                "midnight.inc' data/shader/b_midnight.inc && cp '" + shaders +
                "studio.inc' data/shader/c_studio.inc");
    FileListScreen &list = list_screen(DISPLAY_SHADERS);
    open_menu_state(DISPLAY_SHADERS);
    frame();
    EXPECT_EQ(list.list().getSelected(), -1); // nothing loaded yet, nothing selected
    struct arrow_case {
        int symbol;
        const char *loaded;
        int loads; // world-shader loads so far
    };
    const arrow_case arrows[] = {
        {SDLK_DOWN, "a_dusk.inc", 1},   {SDLK_DOWN, "b_midnight.inc", 2},
        {SDLK_DOWN, "c_studio.inc", 3}, {SDLK_DOWN, "a_dusk.inc", 4}, // wraps around
        {SDLK_UP, "c_studio.inc", 5},
    };
    auto loads = [&] {
        return std::count_if(rec.events.begin(), rec.events.end(), [](const std::string &e) {
            return e.rfind("load_world_shader ", 0) == 0;
        });
    };
    for (const arrow_case &arrow : arrows) {
        press(arrow.symbol);
        EXPECT_STREQ(current_world_shader_file(), arrow.loaded);
        EXPECT_EQ(loads(), arrow.loads) << arrow.loaded;
    }
    // The loaded file selected again (a letter jump, a click on it) is not read again; the
    // screen stays open.
    press('c', 'c');
    click_row(list, 2);
    EXPECT_EQ(loads(), 5);
    EXPECT_TRUE(list.isShown());
    // Closed and opened again, the loaded file is the row selected; with Auto load off the
    // arrows only move.
    click_on(list.closeButton());
    open_menu_state(DISPLAY_SHADERS);
    EXPECT_EQ(list.list().getSelected(), 2);
    EXPECT_EQ(loads(), 5);
    list.checkBox()->setSelected(false);
    press(SDLK_DOWN);
    EXPECT_EQ(list.list().getSelected(), 0);
    EXPECT_STREQ(current_world_shader_file(), "c_studio.inc");
    click_on(list.loadButton());
    EXPECT_STREQ(current_world_shader_file(), "a_dusk.inc");
    EXPECT_FALSE(list.isShown());
}

TEST_F(file_screens_test, AnEmptyFolderLoadsNothingAndOnlyEnterClosesIt) {
    console_recorder rec(1);
    for (int display : {DISPLAY_REPLAYS, DISPLAY_SCRIPTS, DISPLAY_MODS, DISPLAY_SHADERS}) {
        FileListScreen &screen = list_screen(display);
        open_menu_state(display);
        frame();
        ASSERT_TRUE(screen.isShown());
        EXPECT_EQ(screen.list().getListModel()->getNumberOfElements(), 0);
        click_on(screen.loadButton());
        click_row(screen, 0);
        click_row(screen, 0);
        EXPECT_TRUE(screen.isShown()) << "display " << display;
        screen.load();
        press(SDLK_RETURN, '\r');
        EXPECT_FALSE(screen.isShown()) << "display " << display;
    }
    EXPECT_TRUE(rec.sent().empty());
    EXPECT_TRUE(rec.events.empty());
    EXPECT_TRUE(rec.chat.empty());
}

TEST_F(file_screens_test, ScriptsLoadOnlyByLoadAndGoBackToTheGame) {
    console_recorder rec(0);
    touch("data/script/fight.lua");
    FileListScreen &scripts = list_screen(DISPLAY_SCRIPTS);
    open_menu_state(MENU_STATE_UTILS);
    open_menu_state(DISPLAY_SCRIPTS);
    frame();
    click_row(scripts, 0);
    click_row(scripts, 0);
    EXPECT_TRUE(rec.events.empty()); // no double click
    EXPECT_TRUE(scripts.isShown());
    click_on(scripts.loadButton());
    EXPECT_EQ(rec.events, (std::vector<std::string>{"leave_game", "load_script fight.lua"}));
    EXPECT_FALSE(scripts.isShown());
    EXPECT_EQ(get_current_menu_state(), MENU_STATE_GAME);
    EXPECT_TRUE(world_picking_enabled());
    // Hidden by the menus (a toggle), the list goes back to the game as well.
    open_menu_state(DISPLAY_SCRIPTS);
    disable_world_picking();
    set_current_menu_state(MENU_STATE_UTILS);
    displays.hide(DISPLAY_SCRIPTS);
    EXPECT_EQ(get_current_menu_state(), MENU_STATE_GAME);
    EXPECT_TRUE(world_picking_enabled());
}

TEST_F(file_screens_test, ANameThatIsNotPlainIsRefusedAndNothingLoads) {
    console_recorder rec(1);
    const char *const names[] = {"-dash.mkm", "two words.mkm", ".hidden.mkm"};
    for (const char *name : names) {
        run_command("rm -f data/mod/*");
        touch(std::string("data/mod/") + name);
        open_menu_state(DISPLAY_MODS);
        frame();
        FileListScreen &mods = list_screen(DISPLAY_MODS);
        ASSERT_EQ(mods.list().getListModel()->getNumberOfElements(), 1) << name;
        testing::internal::CaptureStderr();
        click_on(mods.loadButton());
        const std::string refused = testing::internal::GetCapturedStderr();
        EXPECT_NE(refused.find(name), std::string::npos) << refused;
        EXPECT_FALSE(mods.isShown());
    }
    EXPECT_TRUE(rec.sent().empty());
}

TEST_F(file_screens_test, ALongReplayListScrollsAndADoubleClickPlaysTheReplay) {
    console_recorder rec(0);
    ASSERT_EQ(play_short_match(), 0);
    for (int i = 0; i < 60; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "replay/r%02d.rpl", i);
        touch(name);
    }
    set_fight_name("shown");
    ASSERT_EQ(write_replay("replay/r59.rpl", 0), 0);
    set_fight_name("other");
    FileListScreen &replays = list_screen(DISPLAY_REPLAYS);
    open_menu_state(MENU_STATE_OPTIONS);
    open_menu_state(DISPLAY_REPLAYS);
    frame();
    ASSERT_EQ(replays.list().getListModel()->getNumberOfElements(), 60);
    EXPECT_EQ(get_replay_list_count(), 60);
    EXPECT_EQ(replays.scrollArea().getVerticalScrollAmount(), 0);
    EXPECT_GT(replays.scrollArea().getVerticalMaxScroll(), 0);
    // The last name, by its letter from below: the list scrolls to it.
    replays.list().setSelected(58);
    frame();
    press('r', 'r');
    ASSERT_EQ(replays.list().getSelected(), 59);
    frame();
    const int scrolled = replays.scrollArea().getVerticalScrollAmount();
    EXPECT_EQ(scrolled, replays.scrollArea().getVerticalMaxScroll());
    // A double click on it: played as the current entry, the list closed.
    int x = 0, y = 0;
    replays.list().getAbsolutePosition(x, y);
    const int row_height = static_cast<int>(replays.list().getRowHeight());
    const int row_y = y + 59 * row_height + row_height / 2;
    click(x + 20, row_y);
    EXPECT_TRUE(replays.isShown());
    click(x + 20, row_y);
    EXPECT_FALSE(replays.isShown());
    EXPECT_EQ(get_play_context()->replay_mode, REPLAY_PLAYING);
    EXPECT_STREQ(get_play_context()->fight_name, "shown");
    EXPECT_EQ(get_replay_list_index(), 59);
    EXPECT_TRUE(displays.isShown(DISPLAY_CHAT_INPUT) || displays.isShown(DISPLAY_HUD));
}

TEST_F(file_screens_test, SaveReplayWritesTheTypedNameAndKeepsOpenWhenItIsEmpty) {
    console_recorder rec(0);
    ASSERT_EQ(play_short_match(), 0);
    NameDialog &save = dialog(DISPLAY_SAVE_REPLAY);
    open_menu_state(DISPLAY_SAVE_REPLAY);
    frame();
    ASSERT_TRUE(save.isShown());
    EXPECT_EQ(save.window().getX(), WIDTH / 2 - save.window().getWidth() / 2);
    EXPECT_EQ(save.window().getY(), 200);
    EXPECT_EQ(save.window().getCaption(), "Save Replay");
    EXPECT_EQ(save.submitButton().getWidth(), save.cancelButton().getWidth());
    EXPECT_EQ(save.submitButton().getX(), 200);
    EXPECT_EQ(save.cancelButton().getX() + save.cancelButton().getWidth(), 180);
    EXPECT_TRUE(save.field().isFocused());
    // Empty: nothing written, still open.
    click_on(save.submitButton());
    EXPECT_TRUE(save.isShown());
    EXPECT_TRUE(run_command("ls replay").empty());
    // A path is refused: nothing written anywhere, the dialog closes.
    click_on(save.field());
    type("../out");
    click_on(save.submitButton());
    EXPECT_FALSE(save.isShown());
    EXPECT_TRUE(run_command("ls replay").empty());
    EXPECT_TRUE(run_command("ls out.rpl 2>/dev/null").empty());
    EXPECT_EQ(rec.chat, std::vector<std::string>{"Refusing file name ../out"});
    // A plain name, typed into the focused field, saves under "replay/".
    rec.chat.clear();
    open_menu_state(DISPLAY_SAVE_REPLAY);
    frame();
    save.field().setText("");
    type("bout_1");
    click_on(save.submitButton());
    EXPECT_EQ(rec.chat, std::vector<std::string>{"saved replay/bout_1.rpl"});
    EXPECT_NE(read_file("replay/bout_1.rpl").find("FIGHTNAME 0; bout_1"), std::string::npos);
    EXPECT_FALSE(save.isShown());
    EXPECT_EQ(get_current_menu_state(), MENU_STATE_GAME);
    // Cancel saves nothing.
    open_menu_state(DISPLAY_SAVE_REPLAY);
    frame();
    click_on(save.cancelButton());
    EXPECT_FALSE(save.isShown());
    EXPECT_EQ(run_command("ls replay"), "bout_1.rpl\n");
}

TEST_F(file_screens_test, CreateRoomJoinsThroughTheLobbyAndCancelKeepsTheState) {
    console_recorder rec(0);
    NameDialog &create = dialog(DISPLAY_CREATE_ROOM);
    displays.others = {DISPLAY_MULTIPLAYER, DISPLAY_MAIN_MENU};
    open_menu_state(MENU_STATE_CREATE_ROOM);
    frame();
    ASSERT_TRUE(create.isShown());
    EXPECT_EQ(create.window().getCaption(), "Create Room");
    EXPECT_EQ(create.window().getTitleBarHeight(), 30u);
    EXPECT_EQ(create.window().getY(), 200);
    EXPECT_FALSE(create.field().isFocused());
    // Shown twice, the window is on the top container once: one hide takes it away.
    const int middle_x = create.window().getX() + create.window().getWidth() / 2;
    const int middle_y = create.window().getY() + create.window().getHeight() / 2;
    create.show();
    create.hide();
    EXPECT_EQ(top.getWidgetAt(middle_x, middle_y), nullptr);
    create.show();
    click_on(create.cancelButton());
    EXPECT_FALSE(create.isShown());
    EXPECT_FALSE(on_top(create.window()));
    EXPECT_EQ(get_current_menu_state(), MENU_STATE_CREATE_ROOM);
    EXPECT_TRUE(rec.events.empty());
    EXPECT_TRUE(rec.sent().empty());
    // Escape then steps back to the room browser.
    menu_back();
    EXPECT_EQ(get_current_menu_state(), MENU_STATE_MULTIPLAYER);
    // Create: the room joined through the lobby (the game server left first, the game tab the
    // server's again), everything closed back to the game.
    open_menu_state(MENU_STATE_CREATE_ROOM);
    frame();
    click_on(create.field());
    type("dojo");
    click_on(create.submitButton());
    EXPECT_EQ(rec.sent(), (std::vector<std::string>{"QUIT\n", "join dojo\n"}));
    EXPECT_EQ(rec.events, std::vector<std::string>{"tab_type 0 1"});
    EXPECT_FALSE(create.isShown());
    EXPECT_FALSE(displays.isShown(DISPLAY_MULTIPLAYER));
    EXPECT_FALSE(displays.isShown(DISPLAY_MAIN_MENU));
    EXPECT_EQ(get_current_menu_state(), MENU_STATE_GAME);
}

} // namespace
