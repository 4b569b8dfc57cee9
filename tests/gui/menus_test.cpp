// The menu states and the GUI manager. The display rules and the states' steps run over a
// model of the screens' shown flags; the GUI manager runs for real in a window on Mesa's
// software OpenGL, with the program's wiring: its menus, a click on a row, and a video reset
// that makes every screen again and comes back to the same state.
#include "display_model.h"
#include "gui_window_test.h"

#include "core/content/game_rules.h"
#include "core/match/new_game.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "gui/base/gui_import.h"
#include "gui/console/console.h"
#include "gui/gui_manager.h"
#include "gui/menus/display_table.h"
#include "gui/menus/main_menu.h"
#include "gui/menus/menu_states.h"
#include "gui/widgets/widgets.h"
#include "online/login_file.h"
#include "platform/window/window.h"
#include "program/game_main.h"
#include "program/gui_wiring.h"
#include "program/run_loop.h"
#include "render/fonts.h"
#include "render/scene.h"

#include <guichan/gui.hpp>
#include <guichan/widgets/container.hpp>

#include <SDL.h>

#include <set>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// The scripts loaded, each with where the console line that loaded it came from.
std::vector<std::pair<std::string, console_origin>> loaded_scripts;
int end_requests = 0;

class menu_model_test : public testing::Test {
  protected:
    void SetUp() override {
        bind_menu_displays(&model);
        set_current_menu_state(MENU_STATE_GAME);
        loaded_scripts.clear();
        end_requests = 0;
        clear_logged_in();
        gui_import_seam table = {};
        table.end_program = [] { ++end_requests; };
        set_gui_import(&table);
        core_script_seam script = {};
        script.load_script = [](const char *path) {
            loaded_scripts.emplace_back(path, console_current_origin());
            return 0;
        };
        set_core_script(&script);
    }
    void TearDown() override { bind_menu_displays(nullptr); }
    display_model model;
};

TEST_F(menu_model_test, ToggleHidesAndShowsByTheTable) {
    struct toggle_case {
        shown_set before;
        int display;
        shown_set after;
        int picking; // 1: turned on; -1: left off
        int tabbing;
    };
    const toggle_case cases[] = {
        {{}, 15, {15}, -1, 1},
        {{19, 20, 21, 16, 27}, 15, {15}, -1, 1},
        {{15}, 15, {}, -1, 0},
        {{15, 16, 21, 27}, 2, {2}, -1, -1}, // the chat line hidden after the show
        {{2}, 2, {27}, 1, -1},              // closing the replays shows the chat line
        {{15, 30}, 1, {1}, -1, -1},
        {{1}, 1, {}, 1, -1},
        {{15, 16, 21}, 3, {3}, -1, -1},
        {{16}, 11, {11}, -1, -1},
        {{}, 6, {6}, -1, -1},
        {{15, 21}, 16, {16}, -1, -1},
        {{16}, 16, {}, -1, -1},
        {{20, 15}, 19, {19}, -1, -1},
        {{19}, 20, {20}, -1, -1},
        {{15, 16}, 21, {21}, -1, -1},
        {{15, 16}, 28, {28}, -1, -1},
        {{28}, 28, {}, 1, -1},
        {{28}, 29, {28, 29}, -1, -1},
        {{21}, 31, {31}, -1, -1},
        {{32}, 32, {32}, -1, 0}, // always shown
        {{}, 27, {27}, -1, -1},
        {{1}, 27, {1}, -1, -1},  // the room browser keeps the chat line away
        {{15}, 8, {15}, -1, -1}, // no such display: nothing
    };
    for (const toggle_case &c : cases) {
        model.shown = c.before;
        model.tabbing = -1;
        disable_world_picking();
        toggle_display(model, c.display);
        EXPECT_EQ(model.shown, c.after) << "toggle " << c.display;
        EXPECT_EQ(model.tabbing, c.tabbing) << "toggle " << c.display;
        EXPECT_EQ(world_picking_enabled(), c.picking == 1) << "toggle " << c.display;
    }
    model.shown = {27};
    toggle_display(model, DISPLAY_CHAT_INPUT);
    EXPECT_EQ(model.focus_requests, 1);
    EXPECT_EQ(model.shown, shown_set{27});
}

TEST_F(menu_model_test, HidingByNumberKnowsTheChatLineAndSaysSoForNoDisplay) {
    model.shown = {27, 15};
    testing::internal::CaptureStderr();
    hide_display(model, DISPLAY_CHAT_INPUT);
    hide_display(model, 8);
    hide_display(model, 33);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "no such display 8\nno such display 33\n");
    EXPECT_EQ(model.shown, shown_set{15});
    activate_display(model, 27);
    activate_display(model, 15);
    activate_display(model, 1);
    EXPECT_EQ(model.activations, (std::vector<int>{27, 1}));
}

TEST_F(menu_model_test, EscapeStepsBackByTheCurrentState) {
    struct back_case {
        int state;
        shown_set before;
        int after;
        shown_set shown;
    };
    const back_case cases[] = {
        {0, {32}, 15, {15}}, // the game opens the main menu
        {15, {15}, 0, {32}}, // and the main menu closes back to the game
        {16, {16}, 15, {15}},     {19, {19}, 15, {15}}, {20, {20}, 15, {15}},
        {27, {27, 32}, 15, {15}}, // the menu takes the chat line's place
        {11, {11}, 16, {16}},     {21, {21}, 16, {16}}, {29, {29}, 28, {28}},
        {30, {1, 30}, 1, {1}},    {28, {28}, 0, {32}},  {3, {3, 15}, 0, {32}},
    };
    for (const back_case &c : cases) {
        set_current_menu_state(c.state);
        model.shown = c.before;
        menu_back();
        EXPECT_EQ(get_current_menu_state(), c.after) << "Escape in " << c.state;
        EXPECT_EQ(model.shown, c.shown) << "Escape in " << c.state;
    }
}

TEST_F(menu_model_test, StatesTellTheirSceneAndBackdrop) {
    const int scene_zero[] = {1, 2, 6, 7, 8, 9, 10, 11, 22, 23, 24, 25, 28, 29, 30};
    std::set<int> zero(std::begin(scene_zero), std::end(scene_zero));
    for (int state = 0; state < MENU_STATE_COUNT; ++state)
        EXPECT_EQ(menu_state_scene(state), zero.count(state) ? 0 : 1) << "state " << state;
    for (int state : {15, 16, 19, 20, 21, 28, 29})
        EXPECT_EQ(menu_state_backdrop(state), BACKDROP_MENU);
    EXPECT_EQ(menu_state_backdrop(10), BACKDROP_ABOUT);
    EXPECT_EQ(menu_state_backdrop(0), BACKDROP_NONE);
    EXPECT_EQ(menu_state_backdrop(40), BACKDROP_NONE);
    open_menu_state(40); // ignored
    EXPECT_EQ(get_current_menu_state(), 0);
}

TEST_F(menu_model_test, EnteringAStateShowsItsScreens) {
    struct entry_case {
        int state;
        shown_set before;
        int after;
        shown_set shown;
        int picking;
    };
    const entry_case cases[] = {
        {15, {32, 16}, 15, {15}, 0}, {16, {15}, 16, {16}, 0},     {19, {15}, 19, {19}, 0},
        {20, {15}, 20, {20}, 0},     {21, {16}, 21, {21}, 0},     {2, {15, 16, 21}, 2, {2}, 1},
        {11, {16}, 11, {11}, 1},     {27, {32}, 27, {27, 32}, 0}, {28, {15}, 28, {28}, 1},
        {29, {28}, 29, {29}, 1},     {30, {1}, 30, {1, 30}, 1},   {10, {16}, 10, {}, 1},
    };
    for (const entry_case &c : cases) {
        model.shown = c.before;
        enable_world_picking();
        open_menu_state(c.state);
        EXPECT_EQ(get_current_menu_state(), c.after) << "state " << c.state;
        EXPECT_EQ(model.shown, c.shown) << "state " << c.state;
        EXPECT_EQ(world_picking_enabled(), c.picking == 1) << "state " << c.state;
        EXPECT_EQ(menu_state_return(c.state), -1);
    }
    // The screens' own close actions.
    model.shown = {29};
    close_menu_state(MENU_STATE_REGISTER);
    EXPECT_EQ(get_current_menu_state(), MENU_STATE_LOGIN);
    EXPECT_EQ(model.shown, shown_set{28});
    close_menu_state(MENU_STATE_LOGIN);
    EXPECT_EQ(get_current_menu_state(), MENU_STATE_GAME);
    EXPECT_EQ(model.shown, shown_set{32});
    model.shown = {15};
    close_menu_state(MENU_STATE_MAIN);
    EXPECT_EQ(model.shown, shown_set{});
    EXPECT_TRUE(world_picking_enabled());
}

TEST_F(menu_model_test, MultiPlayerWithoutALoginShowsTheLoginAndRemembersWhere) {
    model.shown = {15};
    open_menu_state(MENU_STATE_MULTIPLAYER);
    EXPECT_EQ(get_current_menu_state(), MENU_STATE_LOGIN);
    EXPECT_EQ(menu_state_return(MENU_STATE_LOGIN), MENU_STATE_MULTIPLAYER);
    EXPECT_EQ(model.shown, shown_set{28});
    set_logged_in();
    model.shown = {15};
    open_menu_state(MENU_STATE_MULTIPLAYER);
    EXPECT_EQ(get_current_menu_state(), MENU_STATE_MULTIPLAYER);
    EXPECT_EQ(model.shown, shown_set{1});
    clear_logged_in();
}

TEST_F(menu_model_test, QuitEndsTheRunAndTheChallengeRunsItsConsoleLine) {
    open_menu_state(MENU_STATE_QUIT);
    EXPECT_EQ(end_requests, 1);
    model.shown = {20};
    disable_world_picking();
    open_menu_state(25);
    // The challenge's console line loads the uke's script as a script's command does.
    const std::vector<std::pair<std::string, console_origin>> challenge = {
        {"tutorial/fight_uke_v01.lua", ORIGIN_SCRIPT}};
    EXPECT_EQ(loaded_scripts, challenge);
    EXPECT_EQ(get_current_menu_state(), 0);
    EXPECT_TRUE(world_picking_enabled());
    EXPECT_EQ(model.shown, shown_set{});
}

// The GUI manager made by the program's wiring in a real window, over the default world.
class gui_manager_test : public gui_window_test {
  protected:
    void install_wiring() override {
        install_window_import();
        install_gui();
        clear_logged_in();
    }
    // The buttons of the menu of display n.
    std::vector<MKButton *> rows(int display) {
        std::vector<MKButton *> out;
        auto *menu = static_cast<MainMenu *>(manager->screen(display));
        for (int i = 0; menu->button(i); ++i) out.push_back(menu->button(i));
        return out;
    }
}; // namespace

TEST_F(gui_manager_test, EveryDisplayHasItsScreenAndTheMenusTheirRows) {
    for (int display : {1, 2, 3, 4, 5, 6, 7, 11, 13, 15, 16, 19, 20, 21, 27, 28, 29, 30, 31, 32})
        EXPECT_NE(manager->screen(display), nullptr) << "display " << display;
    EXPECT_EQ(manager->screen(8), nullptr);
    struct menu_rows {
        int display;
        std::vector<std::string> labels;
    };
    const menu_rows menus[] = {
        {15, {"Free Play", "Multi Player", "Fight School", "VamuShop", "Setup", "Quit"}},
        {16, {"Options", "Mods", "Utils", "Replays", "Game Rules", "Login", "Back"}},
        {19, {"Free Play", "Back"}},
        {20, {"Mulkevan Tutorial", "Basic Training", "Advanced Moves", "Challenge Uke", "Back"}},
        {21, {"Shaders", "Flame Forge", "Flame Browser", "Scripts", "Back"}},
    };
    for (const menu_rows &menu : menus) {
        std::vector<MKButton *> buttons = rows(menu.display);
        ASSERT_EQ(buttons.size(), menu.labels.size()) << "display " << menu.display;
        int y = 200;
        for (size_t i = 0; i < buttons.size(); ++i) {
            const char *label = menu.labels[i].c_str();
            EXPECT_EQ(buttons[i]->getActionEventId(), label);
            EXPECT_EQ(buttons[i]->getCaption(), "~3^07> ~2^01" + menu.labels[i]);
            EXPECT_EQ(buttons[i]->getX(), 70);
            EXPECT_EQ(buttons[i]->getY(), y);
            EXPECT_EQ(buttons[i]->getWidth(), 260);
            y += buttons[i]->getHeight() + 3;
        }
    }
    EXPECT_EQ(main_menu_hover_caption("Quit"), "~3^67> ~2^67Quit");
}

TEST_F(gui_manager_test, TheMainMenuIsCentredAndAClickOnARowOpensItsState) {
    open_menu_state(MENU_STATE_MAIN);
    auto *menu = static_cast<MainMenu *>(manager->screen(15));
    ASSERT_TRUE(menu->isShown());
    EXPECT_EQ(menu->container().getX(), 960 / 2 - 175);
    EXPECT_EQ(menu->container().getY(), 540 / 2 - 225);
    EXPECT_TRUE(manager->gui().isTabbingEnabled());
    // "Setup" opens the options menu in its place.
    MKButton *setup = rows(15)[4];
    click(menu->container().getX() + setup->getX() + 20,
          menu->container().getY() + setup->getY() + setup->getHeight() / 2);
    EXPECT_EQ(get_current_menu_state(), MENU_STATE_OPTIONS);
    EXPECT_FALSE(menu->isShown());
    EXPECT_TRUE(manager->isShown(16));
    // "Back" of the options menu, then "Free Play": the game with the HUD.
    auto *options = static_cast<MainMenu *>(manager->screen(16));
    MKButton *back = rows(16)[6];
    click(options->container().getX() + back->getX() + 20,
          options->container().getY() + back->getY() + back->getHeight() / 2);
    EXPECT_EQ(get_current_menu_state(), MENU_STATE_MAIN);
    MKButton *free_play = rows(15)[0];
    click(menu->container().getX() + free_play->getX() + 20,
          menu->container().getY() + free_play->getY() + free_play->getHeight() / 2);
    EXPECT_EQ(get_current_menu_state(), MENU_STATE_GAME);
    EXPECT_FALSE(menu->isShown());
    EXPECT_TRUE(manager->isShown(32));
    EXPECT_TRUE(world_picking_enabled());
}

// A menu opened in the place of another puts its own row under a pointer that has not moved:
// that row shows hovered by the next frame and a click there, without a motion, opens its
// state (the options menu's fifth row "Game Rules" where the main menu's "Setup" was).
TEST_F(gui_manager_test, ARowThatAppearsUnderAStillPointerIsHoveredAndTakesItsClick) {
    open_menu_state(MENU_STATE_MAIN);
    auto *menu = static_cast<MainMenu *>(manager->screen(15));
    MKButton *setup = rows(15)[4];
    const int x = menu->container().getX() + setup->getX() + 20;
    const int y = menu->container().getY() + setup->getY() + setup->getHeight() / 2;
    click(x, y);
    ASSERT_EQ(get_current_menu_state(), MENU_STATE_OPTIONS);
    manager->logicAndDraw();
    MKButton *rules = rows(16)[4];
    EXPECT_TRUE(rules->isHovered());
    for (Uint8 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        manager->pushInput(mouse_event(type, SDL_BUTTON_LEFT, x, y));
        manager->logicAndDraw();
    }
    EXPECT_EQ(get_current_menu_state(), 13);
    EXPECT_TRUE(manager->isShown(13));
}

TEST_F(gui_manager_test, AVideoResetMakesEveryScreenAgainInTheSameState) {
    open_menu_state(MENU_STATE_MAIN);
    MKButton *before = rows(15)[0];
    gcn::MouseEvent over(before, false, false, false, false, gcn::MouseEvent::ENTERED, 0, 1, 1, 0);
    before->mouseEntered(over);
    ASSERT_TRUE(before->isHovered());
    ASSERT_EQ(reinit_video(), 0);
    manager = static_cast<GuiManager *>(get_menu_displays());
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(get_current_menu_state(), MENU_STATE_MAIN);
    EXPECT_TRUE(manager->isShown(15));
    EXPECT_FALSE(rows(15)[0]->isHovered()); // a new button
    EXPECT_FALSE(manager->isShown(32));
    // From the game a reset shows the HUD again.
    menu_back();
    ASSERT_EQ(get_current_menu_state(), MENU_STATE_GAME);
    ASSERT_EQ(reinit_video(), 0);
    manager = static_cast<GuiManager *>(get_menu_displays());
    EXPECT_TRUE(manager->isShown(32));
    EXPECT_FALSE(manager->isShown(15));
}

} // namespace
