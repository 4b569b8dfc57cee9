// The Setup, Game Rules, Flame Browser and Flame Forge screens as the GUI manager makes them
// in a real window on Mesa's software OpenGL, with the program's wiring, worked by mouse
// clicks and keys through the toolkit's input and drawn every step: Setup's cancel and the
// resize after a changed width, the Game Rules' lines to our own game-server peer, the Flame
// Browser's wrap-around and its loads from a flame cache on disk, the Flame Forge at a
// parameter's maximum and its preview address handed to a recording opener.
#include "../online/test_peer.h"
#include "gui_window_test.h"

#include "core/content/flame_params.h"
#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/match/online_flow.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "gui/base/gui_import.h"
#include "gui/base/gui_input.h"
#include "gui/menus/menu_states.h"
#include "gui/screens/flame_browser.h"
#include "gui/screens/flame_forge.h"
#include "gui/screens/game_rules_screen.h"
#include "gui/screens/setup_screen.h"
#include "online/game_server.h"
#include "online/net_socket.h"
#include "online/service_settings.h"
#include "platform/setup_settings.h"
#include "platform/shell_open.h"
#include "platform/window/window.h"
#include "program/account_wiring.h"
#include "program/chat_wiring.h"
#include "program/console_wiring.h"
#include "program/gui_wiring.h"
#include "program/online_wiring.h"
#include "program/run_loop.h"

#include <SDL.h>

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class settings_screens_test : public gui_window_test {
  protected:
    void install_wiring() override {
        install_accounts();
        install_chat();
        install_console();
        install_online_seams();
        install_gui();
        option_table[OPT_WIDTH].value = WIDTH;
        option_table[OPT_HEIGHT].value = HEIGHT;
        clear_video_changes();
    }
    void key(SDLKey symbol, Uint16 character) {
        for (const SDL_Event &event : key_tap_events(symbol, character)) push(event);
    }
    // The field clicked, emptied with Escape and typed into.
    void type_into(gcn::Widget &field, const std::string &text) {
        click(field);
        key(SDLK_ESCAPE, 27);
        for (char c : text) key(static_cast<SDLKey>(c), static_cast<Uint16>(c));
    }

    template <class Screen> Screen &screen(int display) {
        return *static_cast<Screen *>(manager->screen(display));
    }
};

TEST_F(settings_screens_test, SetupShowsTheStoredValuesAgainAfterACancel) {
    option_table[OPT_FLUID].value = 0;
    open_menu_state(MENU_STATE_SETUP);
    ::Setup &setup = screen<::Setup>(DISPLAY_SETUP);
    ASSERT_TRUE(setup.isShown());
    frame();
    EXPECT_EQ(setup.window().getX(), WIDTH / 2 - setup.window().getWidth() / 2);
    EXPECT_EQ(setup.window().getY(), 10);
    EXPECT_EQ(setup.field(15)->getText(), std::to_string(WIDTH));
    EXPECT_EQ(setup.checkBox(15), nullptr);
    gcn::CheckBox &fluid = *setup.checkBox(8);
    EXPECT_FALSE(fluid.isSelected());
    click(fluid);
    EXPECT_TRUE(fluid.isSelected());
    click(setup.cancelButton());
    EXPECT_FALSE(setup.isShown());
    EXPECT_EQ(get_current_menu_state(), MENU_STATE_GAME);
    EXPECT_EQ(option_table[OPT_FLUID].value, 0);
    EXPECT_EQ(apply_pending_resize(), RESIZE_NONE);
    open_menu_state(MENU_STATE_SETUP);
    EXPECT_FALSE(screen<::Setup>(DISPLAY_SETUP).checkBox(8)->isSelected());
}

TEST_F(settings_screens_test, SetupResizesTheWindowWhenTheWidthChanged) {
    open_menu_state(MENU_STATE_SETUP);
    ::Setup &setup = screen<::Setup>(DISPLAY_SETUP);
    type_into(*setup.field(15), "800");
    EXPECT_EQ(setup.field(15)->getText(), "800");
    click(setup.okButton());
    EXPECT_FALSE(setup.isShown());
    EXPECT_EQ(option_table[OPT_WIDTH].value, 800);
    EXPECT_EQ(get_video_changes(), 0);
    // The resize happens at the end of the frame: a new window and a new GUI.
    ASSERT_EQ(apply_pending_resize(), RESIZE_APPLIED);
    EXPECT_EQ(SDL_GetVideoSurface()->w, 800);
    EXPECT_EQ(SDL_GetVideoSurface()->h, HEIGHT);
    manager = static_cast<GuiManager *>(get_menu_displays());
    EXPECT_EQ(get_current_menu_state(), MENU_STATE_GAME);
}

// Reads the server's lines as the game does until one starts with keyword (at most 5 s).
bool read_lines_until(const char *keyword) {
    char line[NET_LINE_MAX + 1];
    int length = 0, block_start = 0;
    return run_until(
        5.0, [] {},
        [&] {
            int result = server_recv_line(line, sizeof line, &length, &block_start);
            return result == NET_READ_LOST ||
                   (result == NET_READ_LINE &&
                    std::strncmp(line, keyword, std::strlen(keyword)) == 0);
        });
}

TEST_F(settings_screens_test, GameRulesOnlineSendOneSetLinePerChangeThenTheReset) {
    test_peer peer("game_server_peer.py", {"--once", "--record", "got"});
    ASSERT_NE(create_server_socket(), nullptr);
    ASSERT_EQ(connect_server(peer.address().c_str(), 0), 0);
    ASSERT_TRUE(read_lines_until("NEWGAME"));
    get_play_context()->multiplayer = 1;
    rules_set_defaults(1, get_multiplayer_rules());
    open_menu_state(MENU_STATE_GAME_RULES);
    GameRules &rules = screen<GameRules>(DISPLAY_GAME_RULES);
    ASSERT_TRUE(rules.isShown());
    EXPECT_EQ(rules.field(RULE_MATCHFRAMES)->getText(),
              rule_text_by_name("matchframes", 1, get_multiplayer_rules()));
    const bool dismemberment = rules.checkBox(RULE_DISMEMBERMENT)->isSelected();
    type_into(*rules.field(RULE_MATCHFRAMES), "1000");
    type_into(*rules.field(RULE_TURNFRAMES), "20,30");
    click(*rules.checkBox(RULE_DISMEMBERMENT));
    EXPECT_TRUE(rules.newGameBox().isSelected());
    click(rules.okButton());
    EXPECT_FALSE(rules.isShown());
    EXPECT_EQ(get_current_menu_state(), MENU_STATE_GAME);
    server_socket_disconnect();
    ASSERT_TRUE(peer.wait_for_exit(5.0));
    std::string got = read_file("got");
    got = got.substr(got.find('\n', got.find("TUTORIAL")) + 1);
    EXPECT_EQ(got, "set matchframes 1000\nset turnframes 20,30\nset dismemberment " +
                       std::string(dismemberment ? "0" : "1") + "\nreset\nQUIT\n");
    get_play_context()->multiplayer = 0;
    net_disconnect_reset();
    destroy_server_socket(get_server_socket());
}

TEST_F(settings_screens_test, GameRulesOfflineSetTheFreePlayRulesAndCancelSetsNothing) {
    open_menu_state(MENU_STATE_GAME_RULES);
    GameRules &rules = screen<GameRules>(DISPLAY_GAME_RULES);
    type_into(*rules.field(RULE_MATCHFRAMES), "700");
    click(rules.cancelButton());
    EXPECT_FALSE(rules.isShown());
    EXPECT_EQ(get_freeplay_rules()->matchframes, 500);
    open_menu_state(MENU_STATE_GAME_RULES);
    EXPECT_EQ(rules.field(RULE_MATCHFRAMES)->getText(), "500");
    type_into(*rules.field(RULE_MATCHFRAMES), "700");
    click(rules.newGameBox());
    click(rules.okButton());
    EXPECT_EQ(get_freeplay_rules()->matchframes, 700);
}

// A flame cache of ten records, record k with a time step of 10 k.
void write_flame_cache() {
    std::string text;
    for (int k = 0; k < 10; ++k) text += "FLAME0 0; 3 " + std::to_string(10 * k) + "\n";
    write_file("data/flames.dat", text);
}

TEST_F(settings_screens_test, FlameBrowserWrapsAroundTheCacheAndLoadsEveryClick) {
    write_flame_cache();
    open_menu_state(MENU_STATE_FLAME_BROWSER);
    FlameBrowser &flames = screen<FlameBrowser>(DISPLAY_FLAME_BROWSER);
    ASSERT_TRUE(flames.isShown());
    // The first load reads the cache; the fields were brought into range before it.
    type_into(flames.field(0), "4");
    click(flames.loadButton());
    EXPECT_EQ(flames.field(0).getText(), "0");
    const player_customs &own = get_player(0)->customs;
    struct step {
        int slot;
        const char *typed; // null: none
        enum { PLUS, MINUS, LOAD } button;
        const char *shown;
        int loaded; // the slot's flame: cache record
    };
    const step steps[] = {
        {0, "9", step::PLUS, "0", 0},      {0, nullptr, step::MINUS, "9", 9},
        {0, nullptr, step::MINUS, "8", 8}, {1, "50", step::LOAD, "9", 9},
        {2, "-3", step::LOAD, "0", 0},     {3, "8", step::PLUS, "9", 9},
        {4, "-3", step::PLUS, "0", 0},
    };
    for (const step &s : steps) {
        SCOPED_TRACE(std::to_string(s.slot) + " " + (s.typed ? s.typed : ""));
        if (s.typed) type_into(flames.field(s.slot), s.typed);
        click(s.button == step::PLUS    ? flames.plusButton(s.slot)
              : s.button == step::MINUS ? flames.minusButton(s.slot)
                                        : flames.loadButton());
        EXPECT_EQ(flames.field(s.slot).getText(), s.shown);
        EXPECT_EQ(own.flames[s.slot].raw[1], 10 * s.loaded);
        EXPECT_TRUE(flames.isShown());
    }
    click(flames.closeButton());
    EXPECT_FALSE(flames.isShown());
    EXPECT_EQ(get_current_menu_state(), MENU_STATE_GAME);
    open_menu_state(MENU_STATE_FLAME_BROWSER);
    EXPECT_EQ(flames.field(1).getText(), "9"); // kept between showings
}

TEST_F(settings_screens_test, FlameForgeKeepsAParameterAtItsMaximumAndOpensThePreview) {
    const std::string log = std::string(getcwd(nullptr, 0)) + "/opened.log";
    write_file("opener.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" >>'" + log + "'\n");
    chmod("opener.sh", 0755);
    env_guard opener("MULKEVAN_OPENER");
    set_env("MULKEVAN_OPENER", (std::string(getcwd(nullptr, 0)) + "/opener.sh").c_str());
    set_service_address(SERVICE_FORUM, "https://forum.test");

    open_menu_state(MENU_STATE_FLAME_FORGE);
    FlameForge &forge = screen<FlameForge>(DISPLAY_FLAME_FORGE);
    ASSERT_TRUE(forge.isShown());
    EXPECT_EQ(get_game_state()->flame_editor_flag, 1);
    flame_record *flame = &get_player(0)->customs.flames[0];
    enum { BLEND = 3, SINK = 4 }; // both 0 to 1, on the first page
    EXPECT_EQ(flame->raw[BLEND], 0);
    click(forge.plusButton(BLEND));
    click(forge.plusButton(BLEND));
    click(forge.plusButton(SINK));
    for (int param : {BLEND, SINK}) {
        EXPECT_EQ(flame->raw[param], 1);
        EXPECT_EQ(forge.slider(param).getValue(), 1.0);
        EXPECT_EQ(forge.label(param).getCaption(),
                  flame_param_rows[param].name + std::string(": 1"));
    }
    click(forge.minusButton(BLEND));
    click(forge.minusButton(BLEND));
    EXPECT_EQ(flame->raw[BLEND], 0);

    click(forge.createButton());
    std::string expected = "https://forum.test/vamu_flame.php?preview=1&name=my%20zawesome%20flame";
    for (int i = 0; i < FLAME_PARAM_COUNT; ++i)
        expected += "&" + std::string(flame_param_rows[i].name) + "=" +
                    std::to_string(static_cast<int>(flame_param_rows[i].default_value));
    ASSERT_TRUE(run_until(
        5.0, [] {}, [&] { return !read_file(log).empty(); }));
    EXPECT_EQ(read_file(log), expected + "\n");

    // The name field takes the keys while focused, and gives them back when the editor goes;
    // "cancel" goes back to the game, as Escape does, so the game's keys act again.
    click(forge.nameField());
    EXPECT_EQ(get_gui_text_focus(), 1);
    click(forge.cancelButton());
    EXPECT_FALSE(forge.isShown());
    EXPECT_EQ(get_gui_text_focus(), 0);
    EXPECT_EQ(get_game_state()->flame_editor_flag, 0);
    EXPECT_EQ(get_current_menu_state(), MENU_STATE_GAME);
    EXPECT_TRUE(world_picking_enabled());
}

} // namespace
