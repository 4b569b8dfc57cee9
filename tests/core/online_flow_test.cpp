/*
 * Drives the online match flow through the fixture's flow object, which plays the game server, the
 * room connections and the chat tabs. A test queues server lines in flow.incoming, calls net_poll
 * or another entry point, and then compares the lines sent, the messages shown and the calls
 * logged. Players, bouts and the play context are shared state, so the effect of a server line is
 * read back from them. Tests set current_time by hand, which makes the keep-alive deadlines exact.
 */
#include "core/content/players.h"
#include "core/lines/server_poll.h"
#include "core/match/online_flow.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "flow_test_support.h"

#include <gtest/gtest.h>

namespace {

using lines = std::vector<std::string>;

TEST_F(FlowTest, ThePollReadsTheServerEveryThirdPassAndKeepsTheContact) {
    play_context *play = get_play_context();
    play->multiplayer = 1;
    play->current_time = 1000;
    // A deadline of 0 has already passed at time 1000, so the first poll sends PING and sets the
    // next deadline to 1000 + 20000 = 21000.
    play->ping_deadline = 0;
    flow.server_connected = 1;
    // Two lines per read pass; the third waits for the next one.
    flow.incoming = {"READY 1;\n", "# a comment\n", "READY 0;\n"};
    net_poll();
    EXPECT_EQ(get_player(1)->ready2, 1);
    EXPECT_EQ(get_player(0)->ready2, 0);
    EXPECT_EQ(flow.incoming.size(), 1u);
    EXPECT_EQ(flow.sent, lines{"PING\n"});
    EXPECT_EQ(play->ping_deadline, 21000);

    play->current_time = 21000; // not past the deadline yet
    net_poll();
    net_poll();
    EXPECT_EQ(flow.incoming.size(), 1u) << "passes 2 and 3 do not read";
    EXPECT_EQ(flow.sent.size(), 1u);
    // The deadline comparison is strict: nothing goes out at 21000, but 21001 sends the second
    // PING and moves the deadline to 41001. This is also the fourth pass, so the line left over
    // from the first one is read now.
    play->current_time = 21001;
    net_poll();
    EXPECT_TRUE(flow.incoming.empty());
    EXPECT_EQ(get_player(0)->ready2, 1);
    EXPECT_EQ(flow.sent, (lines{"PING\n", "PING\n"}));
    EXPECT_EQ(play->ping_deadline, 41001);
}

TEST_F(FlowTest, AFailedKeepAliveEndsTheConnection) {
    get_play_context()->current_time = 5;
    get_bout(0)->client_id = 3;
    flow.server_connected = 1;
    // A PING that cannot be sent counts as a lost connection: the poll reports it, disconnects and
    // clears the client ids in the bout list.
    flow.send_fails = 1;
    net_poll();
    EXPECT_EQ(flow.messages, lines{"4 Disconnected. Lost contact with server"});
    EXPECT_EQ(count_calls("disconnect_server"), 1);
    EXPECT_EQ(get_bout(0)->client_id, 0);
    EXPECT_EQ(get_play_context()->ping_deadline, 20005) << "the deadline moves on either way";
}

TEST_F(FlowTest, AConnectionTheReadsFoundLostGetsNoKeepAlive) {
    get_play_context()->current_time = 5;
    flow.server_connected = 0; // the reads found the server gone and reported it
    net_poll();
    EXPECT_TRUE(flow.sent.empty());
    EXPECT_TRUE(flow.messages.empty());
    EXPECT_EQ(get_play_context()->ping_deadline, 20005);
}

// Polls until the game server's lines are all read (the poll reads on every third pass).
void poll_all_lines() {
    // Any three passes in a row include one that reads, whatever the pass count was before. One
    // read takes two lines at most, so this suits queues of one or two lines; callers assert that
    // the queue is empty afterwards.
    for (int i = 0; i < 3 && !flow.incoming.empty(); ++i) net_poll();
}

TEST_F(FlowTest, EndingTheServerLinesDropsAPendingMatchDescription) {
    get_play_context()->multiplayer = 1;
    flow.incoming = {"TEAMS 2;1 1\n"}; // held for the next "NEWGAME"
    poll_all_lines();
    ASSERT_TRUE(flow.incoming.empty());
    end_server_lines();
    end_server_lines(); // none open: nothing to end

    // The next line starts a fresh stream: the match takes none of the teams given before.
    flow.incoming = {"NEWGAME 0;0 classic\n"};
    poll_all_lines();
    ASSERT_TRUE(flow.incoming.empty());
    EXPECT_EQ(get_player(0)->team, 0);
    EXPECT_EQ(get_player(1)->team, 0);
    // Closes the stream that the NEWGAME line opened, so no later test continues it.
    end_server_lines();
}

TEST_F(FlowTest, ReadyAndTheDisconnects) {
    send_ready();
    EXPECT_EQ(flow.sent, lines{"READY\n"});
    EXPECT_TRUE(flow.messages.empty());
    flow.send_fails = 1;
    send_ready();
    EXPECT_EQ(flow.messages, lines{"4 Disconnected. Lost contact with server"});
    get_bout(1)->client_id = 4;
    // Drops what the failed send logged, so the next comparison sees the reset's own call alone.
    flow.calls.clear();
    net_disconnect_reset();
    EXPECT_EQ(flow.calls, lines{"disconnect_server"});
    EXPECT_EQ(get_bout(1)->client_id, 0);
    EXPECT_EQ(flow.messages.size(), 1u) << "a reset says nothing";
}

TEST_F(FlowTest, GameServerConnectedNeedsOnlinePlay) {
    // Each row holds multiplayer, server_connected and the expected answer. The last row shows
    // that multiplayer must be exactly 1, not just nonzero.
    const int cases[][3] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 1}, {2, 1, 0}};
    for (const auto &c : cases) {
        get_play_context()->multiplayer = c[0];
        flow.server_connected = c[1];
        EXPECT_EQ(game_server_connected(), c[2]) << c[0] << " " << c[1];
    }
}

TEST_F(FlowTest, LinesOfARoomTabGoToItsRoomConnection) {
    flow.chat_tab_types[2] = CHAT_TAB_ROOM;
    flow.chat_tab_types[5] = CHAT_TAB_ROOM; // beyond the four room connections
    EXPECT_EQ(net_send_room(2, "SAY 0;hi\n"), 0);
    EXPECT_EQ(flow.calls, lines{"room_send 2 SAY 0;hi\n"});
    EXPECT_TRUE(flow.sent.empty());
    // Tabs 0 and 1 are not room tabs, 5 has no room connection and -1 is no tab, so all four lines
    // fall back to the game server.
    for (int tab : {0, 1, 5, -1}) EXPECT_EQ(net_send_room(tab, "SAY 0;hi\n"), 0);
    EXPECT_EQ(flow.sent.size(), 4u);
    flow.send_fails = 1;
    EXPECT_EQ(net_send_room(0, "SAY 0;hi\n"), 1);
}

TEST_F(FlowTest, JoiningARoomUsesTheCurrentTabsConnection) {
    flow.nickname = "someone";
    flow.chat_tab = 3;
    EXPECT_EQ(join_room_slot("room.example:22001", "lobby"), 1) << "the connection fails";
    EXPECT_EQ(flow.calls, lines{"room_connect 3 room.example:22001 someone "
                                "0123456789abcdef0123456789abcdef"});
    flow.calls.clear();
    flow.room_connects = 1;
    EXPECT_EQ(join_room_slot("room.example:22001", "lobby"), 0);
    // The order matters: the join line needs an open connection, and the tab is renamed and
    // retyped only once connecting has worked. The failed attempt above therefore logged the
    // connect call and nothing else.
    EXPECT_EQ(flow.calls, (lines{"room_connect 3 room.example:22001 someone "
                                 "0123456789abcdef0123456789abcdef",
                                 "room_send 3 join lobby\n", "tab_name 3 lobby", "tab_type 3 3"}));
    flow.calls.clear();
    close_room_slot();
    EXPECT_EQ(flow.calls, lines{"room_close 3"});

    flow.calls.clear();
    flow.chat_tab = 4; // a tab without a room connection
    EXPECT_EQ(join_room_slot("room.example:22001", "lobby"), 1);
    close_room_slot();
    EXPECT_TRUE(flow.calls.empty());
}

TEST_F(FlowTest, AnEmptyNicknameBecomesTheDefault) {
    ensure_nickname();
    EXPECT_EQ(flow.nickname, "uke");
    flow.nickname = "someone";
    ensure_nickname();
    EXPECT_EQ(flow.nickname, "someone");
}

// These counters sit at namespace scope because the seam's callbacks are lambdas without captures,
// which could not reach a test's local variables.
int fetches = 0;
int fetching_rounds = 0;

TEST_F(FlowTest, TheRoomListWorkerFetchesOnItsOwnThread) {
    fetches = 0;
    fetching_rounds = 3;
    core_room_list_seam rooms{};
    rooms.fetch = [] {
        ++fetches;
        return 0;
    };
    // Answers 1 for the first three calls (3, 2 and 1 are above 0) and 0 from then on, so a worker
    // that waits for the fetch to finish does come to an end.
    rooms.is_fetching = [] { return fetching_rounds-- > 0 ? 1 : 0; };
    set_core_room_list(&rooms);
    worker_start(); // no worker yet: nothing
    periodic_worker *worker = create_room_list_worker();
    ASSERT_NE(worker, nullptr);
    EXPECT_NE(create_room_list_worker(), nullptr) << "a second one replaces the first";
    worker_start();
    destroy_room_list_worker();
    // The start without a worker fetched nothing and the replaced worker was never started, which
    // leaves the one fetch of the second worker.
    EXPECT_EQ(fetches, 1);
}

} // namespace
