// The GUI manager as the run makes it, for the tests of the screens in a real window: a
// 960 x 540 window on Mesa's software OpenGL with the renderer's resources, the default world
// in free play, a data directory of links to the build's data (so a test may add files of its
// own beside them) and the manager made by a video reset's step, over the wiring the test
// installs first. The manager's input and frame, and clicks fed to it. gui_window opens and
// closes all of it (the media library shut down again, so that another program may have the
// display to itself afterwards); gui_window_test is the fixture that does so around a case,
// with the wiring of install_wiring.
#pragma once

#include "../platform/window_test_support.h"
#include "gui_events.h"

#include "core/content/game_rules.h"
#include "core/match/new_game.h"
#include "core/sim/world.h"
#include "gui/gui_manager.h"
#include "gui/menus/menu_states.h"
#include "platform/window/window.h"
#include "program/run_loop.h"
#include "render/scene.h"

#include <GL/gl.h>
#include <SDL.h>
#include <dirent.h>
#include <guichan/widget.hpp>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

class gui_window {
  public:
    static constexpr int WIDTH = 960, HEIGHT = 540;

    // The window and the manager over the wiring install puts in first; 0 when both are there.
    template <typename Install> int open(Install install) {
        link_data_dir();
        window_import_seam window = {};
        window.init_gl_state = init_gl_state;
        window.init_graphics = init_graphics;
        window.free_graphics = free_graphics;
        set_window_import(&window);
        install();
        if (init_sdl(WIDTH, HEIGHT) != 0) return 1;
        init_gl_state();
        if (init_graphics() != 0 || init_world() != 0) return 1;
        rules_set_defaults(0, get_freeplay_rules());
        new_game(get_freeplay_rules());
        recreate_gui_manager();
        manager = static_cast<GuiManager *>(get_menu_displays());
        return manager ? 0 : 1;
    }
    // What the run would do at its end, and the window closed.
    void close() {
        set_current_menu_state(0);
        bind_menu_displays(nullptr);
        delete manager;
        manager = nullptr;
        free_graphics();
        if (SDL_WasInit(SDL_INIT_VIDEO)) shutdown_sdl();
    }

    // One GUI frame: its logic and drawing over a cleared window, swapped.
    void frame() {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        manager->logicAndDraw();
        SDL_GL_SwapBuffers();
    }
    void push(const SDL_Event &event) {
        manager->pushInput(event);
        frame();
    }
    void click(int x, int y) {
        for (const SDL_Event &event : left_click_events(x, y)) push(event);
    }
    // A click in the middle of the widget where the window shows it now.
    void click(gcn::Widget &widget) {
        int x = 0, y = 0;
        widget.getAbsolutePosition(x, y);
        click(x + widget.getWidth() / 2, y + widget.getHeight() / 2);
    }

    GuiManager *manager = nullptr;

  private:
    static void link_data_dir() {
        mkdir("data", 0755);
        DIR *dir = opendir(test_data_dir().c_str());
        if (!dir) return;
        while (dirent *entry = readdir(dir)) {
            if (entry->d_name[0] == '.') continue;
            const std::string name = entry->d_name;
            symlink((test_data_dir() + "/" + name).c_str(), ("data/" + name).c_str());
        }
        closedir(dir);
    }
};

class gui_window_test : public window_test, protected gui_window {
  protected:
    void SetUp() override {
        window_test::SetUp();
        ASSERT_EQ(open([this] { install_wiring(); }), 0);
    }
    void TearDown() override {
        close();
        window_test::TearDown();
    }
    // The seams the manager and its screens reach, installed before the window opens.
    virtual void install_wiring() = 0;
};
