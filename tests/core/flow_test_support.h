// The match flow's tests: a fixture with the built-in world and a live local match, the
// replay store recording through the game step, and recorders behind the seams the flow
// reaches (the HUD and the console, the game-server and room connections, the hooks, the
// camera keyframes, the window and the chat).
#pragma once

#include "core/content/game_rules.h"
#include "core/state/chat_tab_types.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// One centred-text call of the HUD.
struct centerprint_call {
    int font, color, seconds;
    std::string line1, line2, line3;
};

struct flow_recorder {
    std::vector<std::string> calls;       // the seams' calls in order, as short texts
    std::vector<std::string> sent;        // lines sent on the game-server socket
    std::vector<std::string> messages;    // console lines: "<kind> <text>"
    std::vector<centerprint_call> prints; // the HUD's centred texts
    int send_fails = 0;                   // 1: every send fails
    int server_connected = 0;
    // What the game server delivers to the poll, one entry per read; empty: no data.
    std::vector<std::string> incoming;
    int chat_tab = 0; // the tab shown
    chat_tab_type_id chat_tab_types[8] = {};
    int room_connects = 0; // 1: room connections succeed
    int focused = 1;
    std::string nickname;
};

extern flow_recorder flow;

int count_calls(const std::string &call);

class FlowTest : public testing::Test {
  protected:
    game_rules rules{};

    void SetUp() override;
    void TearDown() override;

    // Plays the rules' turns until the match is over or count turns have run, committing
    // each one as the local player does (fighter 0's joints swinging): the turns played.
    int play_committed_turns(int count);
    // Ready for an online commit: fighter own's turn, the whole queue in, the world
    // standing.
    void prepare_online_turn(int own);
};
