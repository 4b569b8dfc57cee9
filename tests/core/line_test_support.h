// What the match-line tests share: recorders in every seam the interpreter calls (each call
// becomes one text in calls), a clean match state without a world, and the feeding of
// lines and blocks with the standard error stream captured.
#pragma once

#include "core/lines/match_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

extern std::vector<std::string> calls;

// What the recorders answer.
struct seam_answers {
    int local_client_id = 7;
    int find_chat_tab = -1;       // for every client id
    int chat_tab_for_player = -1; // for every client id
    std::string whisper_partner;  // "" none
    int run_remote_command = 0;   // 0 run, 1 refused
    int connect_server = 0;       // 0 connected
    std::string server_address = "old.server:1234";
};
extern seam_answers answers;

// Installs the recorders (the test main puts the defaults back after each case).
void install_line_recorders();

// No world: the game state, play context, players, received values, match result, RPG
// values, bout list and the replay store as at start-up, two players.
void reset_line_state();

class LineTest : public testing::Test {
  protected:
    match_line_state state{};

    void SetUp() override;
    void TearDown() override;

    // parse_cmd in column with the test's state; what it wrote on the standard error stream.
    std::string feed(int column, const std::string &line, int *result = nullptr);
    // parse_cmd_block; what it wrote on the standard error stream.
    std::string feed_block(int column, const std::string &bytes, int *result = nullptr);
};

// The bytes Python's struct module packs for a block: a '<i' count (counting itself)
// followed by the values of a Python list expression of integers.
std::string python_block(const std::string &values_expression);
// A Python list expression of the millionths int(x * 1e6) of a list expression of reals.
std::string python_millionths(const std::string &reals_expression);
