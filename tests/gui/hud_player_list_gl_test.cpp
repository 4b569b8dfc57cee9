// The HUD's player list in a real window on Mesa's software OpenGL, drawn by the toolkit's
// OpenGL graphics and driven by SDL events through the GUI's input: a room of 20 players
// shows the 16 whole rows its area holds, and a right press on the list dragged onto "Kick"
// and released there sends one kick line to the game-server peer of our own, through the
// program's wiring of the console and the connection.
#include "../online/server_lines.h"
#include "../online/test_peer.h"
#include "../platform/window_test_support.h"
#include "gui_events.h"

#include "core/content/players.h"
#include "core/match/online_flow.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "gui/base/gui_import.h"
#include "gui/base/gui_input.h"
#include "gui/chat/chat_log.h"
#include "gui/hud/hud_player_list.h"
#include "online/game_server.h"
#include "online/net_socket.h"
#include "platform/string_util.h"
#include "program/console_wiring.h"
#include "program/online_wiring.h"
#include "render/fonts.h"

#include <guichan/gui.hpp>
#include <guichan/opengl/openglgraphics.hpp>
#include <guichan/widgets/container.hpp>

#include <GL/gl.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int W = 960, H = 540;
constexpr int LIST_X = W - 228, LIST_TOP = 140, LIST_HEIGHT = H - 240;
constexpr int GROUND = 80; // the green and blue of the ground the frames are drawn on

std::vector<std::string> spectators;

// Three fighters (the local client first), then the spectators, "bob" the first of them.
void fill_room(int spectator_count) {
    clear_bout_list();
    play_context *context = get_play_context();
    context->own_client_id = 7;
    const char *fighters[] = {"me", "peerbot", "waiting"};
    for (int i = 0; i < 3; ++i) {
        n_strncpyz(get_bout(i)->name, fighters[i], BOUT_TEXT_SIZE);
        get_bout(i)->client_id = 7 + i;
        n_strncpyz(get_bout(i)->record.flag_char, " ", 2);
    }
    context->committed_fighter_count = 3;
    spectators = {"bob"};
    while (static_cast<int>(spectators.size()) < spectator_count)
        spectators.push_back("spec" + std::to_string(spectators.size()));
    context->spectator_count = spectator_count;
}

class hud_player_list_gl_test : public window_test {
  protected:
    void SetUp() override {
        window_test::SetUp();
        ASSERT_EQ(symlink(test_data_dir().c_str(), "data"), 0);
        option_table[OPT_WIDTH].value = W;
        option_table[OPT_HEIGHT].value = H;
        reset_game_state();
        gui_import_seam table = {};
        table.spectator_name = [](int j) {
            return j >= 0 && j < static_cast<int>(spectators.size()) ? spectators[j].c_str()
                                                                     : nullptr;
        };
        set_gui_import(&table);
        ASSERT_EQ(init_sdl(W, H), 0);
        ASSERT_EQ(init_font_ttf(), 0);
        chat_create_views();
        graphics = std::make_unique<gcn::OpenGLGraphics>(W, H);
        gui.setGraphics(graphics.get());
        gui.setInput(&input);
        top.setDimension(gcn::Rectangle(0, 0, W, H));
        top.setOpaque(false);
        gui.setTop(&top);
        font = std::make_unique<TrueTypeFont>(FONT_SMALL);
        gcn::Widget::setGlobalFont(font.get());
        hud = std::make_unique<Hud>(&top);
        h = static_cast<int>(hud->playerList().getRowHeight());
        ASSERT_GT(h, 0);
    }
    void TearDown() override {
        hud->hide();
        hud.reset();
        gui.setTop(nullptr);
        gcn::Widget::setGlobalFont(nullptr);
        font.reset();
        set_gui_import(nullptr);
        free_fonts();
        window_test::TearDown();
    }
    // One frame: the queued input handled, then everything drawn over a ground that neither
    // the black nor the grey rows match.
    void frame() {
        gui.logic();
        graphics->_beginDraw();
        glClearColor(0, GROUND / 255.0f, GROUND / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        graphics->_endDraw();
        gui.draw();
    }
    void push(Uint8 type, Uint8 button, int x, int y) {
        input.pushInput(mouse_event(type, button, x, y));
        frame();
    }
    // The pixels that are not the ground in the window's rows y0..y1 - 1 right of the list's
    // left edge.
    int lit_pixels(int y0, int y1) {
        const int width = W - LIST_X;
        std::vector<unsigned char> rgb(static_cast<size_t>(width * (y1 - y0) * 3));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(LIST_X, H - y1, width, y1 - y0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        int lit = 0;
        for (size_t i = 0; i < rgb.size(); i += 3)
            lit += std::abs(rgb[i] - 0) + std::abs(rgb[i + 1] - GROUND) +
                       std::abs(rgb[i + 2] - GROUND) >
                   30;
        return lit;
    }
    int row_y(int i) const { return LIST_TOP + i * h + h / 2; }

    GuiInput input;
    gcn::Gui gui;
    gcn::Container top;
    std::unique_ptr<gcn::OpenGLGraphics> graphics;
    std::unique_ptr<TrueTypeFont> font;
    std::unique_ptr<Hud> hud;
    int h = 0;
};

TEST_F(hud_player_list_gl_test, TwentyPlayersShowTheSixteenWholeRowsTheAreaHolds) {
    fill_room(17);
    hud->show();
    frame();
    const int whole_rows = LIST_HEIGHT / h;
    ASSERT_EQ(whole_rows, 16);
    for (int i = 0; i < whole_rows; ++i)
        EXPECT_GT(lit_pixels(LIST_TOP + i * h, LIST_TOP + (i + 1) * h), 0) << "row " << i;
    // The seventeenth row is cut at the area's bottom; nothing is drawn below it.
    EXPECT_EQ(lit_pixels(LIST_TOP + LIST_HEIGHT, H), 0);
    // Nothing at all while hidden.
    hud->hide();
    frame();
    EXPECT_EQ(lit_pixels(0, H), 0);
}

TEST_F(hud_player_list_gl_test, ARightPressDraggedOntoKickAndReleasedSendsOneKickToTheServer) {
    install_online_seams();
    install_console();
    ASSERT_NE(create_server_socket(), nullptr);
    {
        test_peer peer("game_server_peer.py", {"--once", "--record", "got"});
        ASSERT_EQ(connect_server(peer.address().c_str(), 0), 0);
        ASSERT_TRUE(read_server_lines_until("NEWGAME"));
        get_play_context()->multiplayer = 1;
        fill_room(17);
        hud->show();
        frame();
        // Bob chosen with a left click, then the popup's gesture from the first row.
        for (Uint8 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP})
            push(type, SDL_BUTTON_LEFT, LIST_X + 150, row_y(3));
        ASSERT_EQ(hud->playerList().getSelected(), 3);
        push(SDL_MOUSEMOTION, 0, LIST_X + 40, row_y(0));
        push(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, LIST_X + 40, row_y(0));
        ASSERT_TRUE(hud->popup().isOpen());
        const int x = static_cast<int>(hud->popup().storedLeft()) + 50;
        const int kick_y = static_cast<int>(hud->popup().storedTop()) + h + h / 2;
        for (int y = row_y(0); y < kick_y; y += 4) push(SDL_MOUSEMOTION, 0, x, y);
        push(SDL_MOUSEMOTION, 0, x, kick_y);
        push(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, x, kick_y);
        EXPECT_FALSE(hud->popup().isOpen());
        server_socket_disconnect();
        ASSERT_TRUE(peer.wait_for_exit(5.0));
    }
    std::string got = read_file("got");
    const size_t start = got.find("TUTORIAL");
    ASSERT_NE(start, std::string::npos) << got;
    EXPECT_EQ(got.substr(got.find('\n', start) + 1), "kick bob\nQUIT\n");
    net_disconnect_reset();
    destroy_server_socket(get_server_socket());
}

} // namespace
