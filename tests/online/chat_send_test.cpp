// The chat line's sending against the game-server peer of our own, which records every line
// it gets: console commands send nothing, unknown slash commands go out raw, a lone slash is
// a chat line, a whisper tab whispers to its partner, and a line with no connection open
// reports the lost contact.
#include "core/match/online_flow.h"
#include "core/state/seams.h"
#include "gui/console/chat_send.h"
#include "gui/console/console_seams.h"
#include "online/game_server.h"
#include "online/net_socket.h"
#include "online/service_addresses.h"
#include "program/online_wiring.h"

#include "server_lines.h"
#include "test_env.h"
#include "test_peer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct chat_recorder {
    std::vector<std::string> messages;
    int tab = 0;
    chat_tab_type_id tab_type = CHAT_TAB_PLAIN;
    int clears = 0;
};

chat_recorder rec;

class ChatSend : public testing::Test {
  protected:
    void SetUp() override {
        rec = chat_recorder{};
        install_online_seams();
        core_hud_seam hud{};
        hud.print_message = [](const char *text, int) { rec.messages.push_back(text); };
        set_core_hud(&hud);
        core_chat_seam chat = core_chat;
        chat.current_chat_tab = [] { return rec.tab; };
        chat.chat_tab_type = [](int tab) { return tab == rec.tab ? rec.tab_type : CHAT_TAB_PLAIN; };
        chat.chat_clear_all = [] { ++rec.clears; };
        set_core_chat(&chat);
        console_gui_seam gui{};
        gui.tab_name = [](int tab) { return tab == 1 ? "bob" : ""; };
        set_console_gui(&gui);
        ASSERT_NE(create_server_socket(), nullptr);
    }

    void TearDown() override {
        net_disconnect_reset();
        destroy_server_socket(get_server_socket());
        set_server_address_setting(nullptr);
    }
};

TEST_F(ChatSend, EachLineGoesOutAsTyped) {
    test_peer peer("game_server_peer.py", {"--once", "--record", "got"});
    ASSERT_EQ(connect_server(peer.address().c_str(), 0), 0);
    ASSERT_TRUE(read_server_lines_until("NEWGAME"));
    chat_send(0, "");
    chat_send(0, "/cl");
    chat_send(0, "/foo bar");
    chat_send(0, "/");
    chat_send(0, "hello there");
    chat_send(0, "caf\xc3\xa9"); // goes out in CP1252
    rec.tab = 1;
    rec.tab_type = CHAT_TAB_WHISPER;
    chat_send(1, "hi");
    rec.tab_type = CHAT_TAB_PLAIN;
    chat_send(1, "on an added tab");
    server_socket_disconnect();
    ASSERT_TRUE(peer.wait_for_exit(5.0));
    std::string got = read_file("got");
    const size_t start = got.find("TUTORIAL");
    ASSERT_NE(start, std::string::npos) << got;
    got = got.substr(got.find('\n', start) + 1);
    EXPECT_EQ(got, "foo bar\nSAY /\nSAY hello there\nSAY caf\xe9\nwhisper bob hi\n"
                   "SAY on an added tab\nQUIT\n");
    EXPECT_EQ(rec.clears, 1);
}

TEST_F(ChatSend, ChattingWhileNotConnectedLosesTheContact) {
    chat_send(0, "anyone?");
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0], "Disconnected. Lost contact with server");
}

} // namespace
