// The room browser over the real room list and the program's wiring of it, in a real window
// on Mesa's software OpenGL with the toolkit's OpenGL graphics (recording the texts it is
// asked to draw): the columns' texts, the selection that falls on the second room, the sort
// buttons, the players of the selected room, the join through the lobby, and a busy order
// that leaves the copy of an earlier frame without holding up the frame; and the console's
// list and search over the same rooms.
#include "../platform/window_test_support.h"
#include "gui_events.h"
#include "server_end.h"

#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "gui/base/gui_input.h"
#include "gui/console/console_commands.h"
#include "gui/console/console_seams.h"
#include "gui/menus/menu_states.h"
#include "gui/screens/room_browser.h"
#include "online/room_list.h"
#include "online/service_addresses.h"
#include "platform/sys_mutex.h"
#include "platform/wide_text.h"
#include "program/console_wiring.h"
#include "program/gui_wiring.h"
#include "program/online_wiring.h"
#include "render/fonts.h"

#include <guichan/gui.hpp>
#include <guichan/opengl/openglgraphics.hpp>
#include <guichan/widgets/container.hpp>

#include <SDL.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int WIDTH = 960;
constexpr int HEIGHT = 540;
const char *const RULES = "1000 10 30 0 0 0 100 0 0 %s 0 0 0 0 0 0 1 0 2 0 0 0 0";

// The toolkit's OpenGL graphics, keeping each text it is asked to draw with its place.
struct drawn_text {
    std::string text;
    int x, y;
};

class text_recording_graphics : public gcn::OpenGLGraphics {
  public:
    using gcn::OpenGLGraphics::OpenGLGraphics;
    std::vector<drawn_text> texts;
    // At its place in the window.
    void drawText(const std::string &text, int x, int y, Alignment alignment) override {
        const gcn::ClipRectangle &clip = getCurrentClipArea();
        texts.push_back({text, x + clip.xOffset, y + clip.yOffset});
        gcn::OpenGLGraphics::drawText(text, x, y, alignment);
    }
};

class room_browser_test : public window_test {
  protected:
    void SetUp() override {
        window_test::SetUp();
        ASSERT_EQ(symlink(test_data_dir().c_str(), "data"), 0);
        ASSERT_EQ(init_sdl(WIDTH, HEIGHT), 0);
        ASSERT_EQ(init_font_ttf(), 0);
        install_online_seams();
        install_gui();
        install_console();
        set_lobby_address_setting(server.address().c_str());
        list = roomlist_create();
        ASSERT_NE(list, nullptr);
        bind_room_list(list);
        graphics = std::make_unique<text_recording_graphics>(WIDTH, HEIGHT);
        gui.setGraphics(graphics.get());
        gui.setInput(&input);
        top.setDimension(gcn::Rectangle(0, 0, WIDTH, HEIGHT));
        top.setOpaque(false);
        gui.setTop(&top);
        browser = std::make_unique<Multiplayer>(&top);
        set_current_menu_state(MENU_STATE_MULTIPLAYER);
        browser->show();
    }
    void TearDown() override {
        set_lobby_address_setting(nullptr);
        browser.reset();
        bind_room_list(nullptr);
        roomlist_destroy(list);
        set_current_menu_state(MENU_STATE_GAME);
        free_fonts();
        window_test::TearDown();
    }
    // A room as the room-list service sends it.
    void add_room(const std::string &name, const std::string &description, const char *mod,
                  int players, int capacity, const std::string &clients) {
        roomlist_next_room(list, 30, "");
        roomlist_set_server(list, 0, ("127.0.0.1:20184 " + name).c_str());
        char rules[256];
        std::snprintf(rules, sizeof rules, RULES, mod);
        roomlist_set_rules(list, 0, rules);
        roomlist_set_players(list, 0, clients.c_str());
        roomlist_set_info(list, players, (std::to_string(capacity) + " 0").c_str());
        roomlist_set_desc(list, 0, description.c_str()); // last: it publishes the room
    }
    // The rooms joined through the lobby since the last look, from the lines it received.
    std::vector<std::string> joins() {
        for (const std::string &line : server.take_lines())
            if (line.rfind("join ", 0) == 0) joined.push_back(line.substr(5, line.size() - 6));
        return joined;
    }
    // What the fetch's end does: the order published.
    void publish() { roomlist_sort(list); }
    // One frame as the GUI manager runs it.
    void frame() {
        graphics->texts.clear();
        browser->refresh();
        gui.logic();
        gui.draw();
    }
    void click(gcn::Widget &widget, int dx = 4, int dy = -1) {
        int x, y;
        widget.getAbsolutePosition(x, y);
        x += dx;
        y += dy < 0 ? widget.getHeight() / 2 : dy;
        for (const SDL_Event &event : left_click_events(x, y)) {
            input.pushInput(event);
            frame();
        }
    }
    // The names of the rows as drawn, top first (the texts drawn at the name column).
    std::vector<std::string> drawn_names() {
        frame();
        std::vector<std::string> names;
        for (const drawn_text &t : graphics->texts)
            if (t.x == ROOM_COLUMN_X[2] + list_x()) names.push_back(t.text);
        return names;
    }
    int list_x() {
        int x, y;
        browser->roomList().getAbsolutePosition(x, y);
        return x;
    }

    room_list *list = nullptr;
    std::unique_ptr<text_recording_graphics> graphics;
    GuiInput input;
    gcn::Gui gui;
    gcn::Container top;
    std::unique_ptr<Multiplayer> browser;
    server_end server; // the lobby
    std::vector<std::string> joined;
};

TEST_F(room_browser_test, EachColumnShowsItsPartOfTheRoom) {
    room_info room = {};
    room.number = 11;
    std::snprintf(room.name, sizeof room.name, "dojo");
    std::snprintf(room.description, sizeof room.description, "%s", std::string(40, 'd').c_str());
    std::snprintf(room.rules.mod, sizeof room.rules.mod, "%s", std::string(25, 'm').c_str());
    struct column_case {
        int players, capacity, column;
        std::string text;
    };
    const column_case cases[] = {
        {3, 8, 0, "#12"},   {3, 8, 1, std::string(30, 'd')},
        {3, 8, 2, "dojo"},  {3, 8, 3, std::string(18, 'm')},
        {3, 8, 4, " 3/ 8"}, {12, 16, 4, "12/16"},
        {0, 0, 4, " 0/ 0"}, {3, 8, 5, ""},
    };
    for (const column_case &c : cases) {
        room.player_count = c.players;
        room.info_first = c.capacity;
        EXPECT_EQ(room_column_text(room, c.column), c.text) << c.column;
    }
}

TEST_F(room_browser_test, TheRowsAreDrawnInTheirColumnsWithThePlayersRightAligned) {
    add_room("dojo", "a friendly place", "classic", 3, 8, "alice\tbob\tcarol");
    publish();
    frame();
    int x, y;
    browser->roomList().getAbsolutePosition(x, y);
    std::vector<std::pair<int, std::string>> row;
    for (const drawn_text &t : graphics->texts)
        if (t.x >= x && t.x < x + 600 && t.y >= y && t.y < y + 380)
            row.push_back({t.x - x, t.text});
    const std::vector<std::pair<int, std::string>> expected = {
        {1, "#1"}, {40, "a friendly place"}, {250, "dojo"}, {380, "classic"}, {520, " 3/ 8"}};
    EXPECT_EQ(row, expected);
    // 790 pixels of list in a 600-pixel area with no horizontal bar: the text past 600 is
    // clipped, not scrolled to.
    EXPECT_EQ(browser->roomList().getWidth(), 790);
    auto *area = static_cast<gcn::ScrollArea *>(browser->roomList().getParent());
    EXPECT_EQ(area->getWidth(), 600);
    EXPECT_EQ(area->getHorizontalScrollPolicy(), gcn::ScrollArea::SHOW_NEVER);
}

TEST_F(room_browser_test, WithoutASelectionTheSecondRoomIsSelectedOnTheNextFrame) {
    frame();
    EXPECT_EQ(browser->roomList().getSelected(), -1); // none: it tries again
    add_room("one", "-", "classic", 1, 8, "a");
    publish();
    frame();
    EXPECT_EQ(browser->roomList().getSelected(), 0);
    browser->hide();
    add_room("two", "-", "classic", 1, 8, "b");
    add_room("three", "-", "classic", 1, 8, "c");
    publish();
    browser->show();
    EXPECT_EQ(browser->roomList().getSelected(), -1);
    frame();
    EXPECT_EQ(browser->roomList().getSelected(), 1);
}

TEST_F(room_browser_test, EachColumnButtonTurnsItsSort) {
    add_room("bravo", "b", "classic", 2, 8, "x");
    add_room("alpha", "c", "classic", 3, 8, "x");
    add_room("charlie", "a", "classic", 1, 8, "x");
    publish();
    EXPECT_EQ(drawn_names(), (std::vector<std::string>{"bravo", "alpha", "charlie"}));
    click(*browser->button("#+")); // number, the other way: descending
    EXPECT_EQ(drawn_names(), (std::vector<std::string>{"charlie", "alpha", "bravo"}));
    click(*browser->button("Room")); // name ascending
    EXPECT_EQ(drawn_names(), (std::vector<std::string>{"alpha", "bravo", "charlie"}));
    click(*browser->button("Room")); // then descending
    EXPECT_EQ(drawn_names(), (std::vector<std::string>{"charlie", "bravo", "alpha"}));
    click(*browser->button("Players")); // ascending
    EXPECT_EQ(drawn_names(), (std::vector<std::string>{"charlie", "bravo", "alpha"}));
    click(*browser->button("Desc")); // descending
    EXPECT_EQ(drawn_names(), (std::vector<std::string>{"alpha", "bravo", "charlie"}));
}

TEST_F(room_browser_test, ThePlayersOfTheSelectedRoomAreItsFirstSixteenNames) {
    std::string twenty;
    for (int i = 0; i < 20; ++i) twenty += (i ? "\t" : "") + std::string("p") + std::to_string(i);
    add_room("full", "-", "classic", 20, 32, twenty);
    add_room("odd", "-", "classic", 1, 8, "\tbob");
    publish();
    gcn::ListModel *players = browser->playerList().getListModel();
    browser->roomList().setSelected(0);
    ASSERT_EQ(players->getNumberOfElements(), 16);
    EXPECT_EQ(players->getElementAt(0), "p0");
    EXPECT_EQ(players->getElementAt(15), "p15");
    browser->roomList().setSelected(1);
    EXPECT_EQ(players->getNumberOfElements(), 0);
    browser->roomList().setSelected(-1);
    EXPECT_EQ(players->getNumberOfElements(), 0);
}

TEST_F(room_browser_test, ConnectAndADoubleClickJoinTheSelectedRoomThroughTheLobby) {
    // No rooms: Connect closes without joining.
    click(*browser->button("Connect"));
    EXPECT_TRUE(joins().empty());
    EXPECT_EQ(get_current_menu_state(), MENU_STATE_GAME);
    add_room("first", "-", "classic", 1, 8, "a");
    add_room("second", "-", "classic", 1, 8, "b");
    publish();
    browser->hide();
    browser->show();
    frame();
    click(*browser->button("Connect"));
    EXPECT_EQ(joins(), std::vector<std::string>{"second"});
    // A double click on the first row.
    browser->hide();
    browser->show();
    frame();
    get_play_context()->current_time = 1000;
    click(browser->roomList(), 60, 2);
    EXPECT_EQ(joins().size(), 1u);
    get_play_context()->current_time = 1200;
    click(browser->roomList(), 60, 2);
    EXPECT_EQ(joins(), (std::vector<std::string>{"second", "first"}));
    // Enter (the GUI manager's activation) joins too.
    browser->activate();
    EXPECT_EQ(joins().back(), "first");
}

TEST_F(room_browser_test, ABusyOrderLeavesTheEarlierCopyAndDoesNotHoldTheFrame) {
    add_room("bravo", "-", "classic", 1, 8, "x");
    add_room("alpha", "-", "classic", 1, 8, "x");
    publish();
    EXPECT_EQ(drawn_names(), (std::vector<std::string>{"bravo", "alpha"}));
    // Another thread holds the order while a new one stands in it.
    std::atomic<int> held{0}, release{0};
    std::thread holder([&] {
        mutex_lock(&list->index_lock);
        list->index[0] = 1;
        list->index[1] = 0;
        held = 1;
        while (!release) std::this_thread::yield();
        mutex_unlock(&list->index_lock);
    });
    while (!held) std::this_thread::yield();
    EXPECT_EQ(drawn_names(), (std::vector<std::string>{"bravo", "alpha"}));
    release = 1;
    holder.join();
    EXPECT_EQ(drawn_names(), (std::vector<std::string>{"alpha", "bravo"}));
}

TEST_F(room_browser_test, TheConsolesListAndSearchReadTheSameRooms) {
    static std::vector<std::string> printed;
    printed.clear();
    console_gui_seam gui_table = console_gui;
    gui_table.print = [](const wchar16 *text, int) {
        char line[512];
        wide_to_str(line, sizeof line, text);
        printed.push_back(line);
    };
    set_console_gui(&gui_table);
    add_room("dojo", "a friendly place", "classic", 3, 8, "Alice\tbob");
    add_room("arena", "-", "classic", 1, 4, "carol");
    roomlist_next_room(list, 30, ""); // a room no SERVER line named
    roomlist_set_info(list, 0, "2 0");
    roomlist_set_desc(list, 0, "-");
    publish();
    command_list(nullptr);
    EXPECT_EQ(printed,
              (std::vector<std::string>{"dojo 3/8 a friendly place", "arena 1/4 -",
                                        "#3  0/2 No Connection..", "# concurrent users : 4"}));
    printed.clear();
    command_search("B");
    EXPECT_EQ(printed, (std::vector<std::string>{"searching for B", "dojo bob"}));
    printed.clear();
    command_search("*");
    EXPECT_EQ(printed, (std::vector<std::string>{"searching for *", "dojo Alice", "dojo bob",
                                                 "arena carol"}));
}

} // namespace
