// The room list against a room-list service of our own (tests/peers/room_list_peer.py): the
// rooms of a fetch and their published index, the sort by each kind of column and the
// toggles, the screen's reads that never wait, the 256-room limit, a service that stalls, a
// hostile room among good ones, and the worker stopped in the middle of a fetch (also under
// ThreadSanitizer).
#include "online/buddy_list.h"
#include "online/room_list.h"
#include "platform/sys_mutex.h"
#include "platform/wait_deadline.h"
#include "platform/workers.h"

#include "test_env.h"
#include "test_peer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

const char *const NEWGAME_HEAD = "NEWGAME 0;1000 10 30 0 0 0 100 0 0 ";
const char *const NEWGAME_TAIL = " 0 0 0 0 0 0 1 0 2 0 0 0 0\n";

// One room's lines, its mod in the NEWGAME line ("" none).
std::string room_lines(const std::string &name, const std::string &desc, const std::string &mod,
                       int players) {
    std::string lines = "MULKEVAN 30;\nSERVER 0;127.0.0.1:20184 " + name + "\n";
    lines += "DESC 0; " + desc + " \r\n";
    if (!mod.empty()) lines += NEWGAME_HEAD + mod + NEWGAME_TAIL;
    lines += "CLIENTS 0;alice\tBuddy\tcarol\r\n";
    lines += "INFO " + std::to_string(players) + ";7 9\n";
    return lines;
}

std::vector<int> index_of(room_list *list, int n) {
    int32_t index[ROOM_LIST_SIZE];
    EXPECT_EQ(roomlist_read_index(list, index), 0);
    return std::vector<int>(index, index + n);
}

std::vector<std::string> names_in_order(room_list *list) {
    std::vector<std::string> names;
    for (int number : index_of(list, ROOM_LIST_SIZE)) {
        if (number < 0) break;
        room_info room;
        room_read(list, number, &room);
        names.push_back(room.name);
    }
    return names;
}

class RoomList : public testing::Test {
  protected:
    room_list *list = nullptr;

    void SetUp() override {
        set_core_room_list(&room_list_seam_slots());
        list = roomlist_create();
        ASSERT_NE(list, nullptr);
        bind_room_list(list);
    }

    void TearDown() override {
        roomlist_destroy(list);
        clear_buddies();
    }

    // A fetch from a peer started with args: roomlist_fetch's result.
    int fetch_from(const std::vector<std::string> &args) {
        test_peer peer("room_list_peer.py", args);
        EXPECT_GT(peer.port(), 0);
        roomlist_set_address(list, peer.address().c_str());
        return roomlist_fetch(list);
    }
};

TEST_F(RoomList, AFetchOfThreeRoomsPublishesThemInTheirOrder) {
    add_buddy("buddy", 0, 0);
    write_file("rooms", "SERVER 0;10.0.0.1:1 before\nINFO 5;1 1\n" +
                            room_lines("alpha", "first room", "classic", 2) +
                            room_lines("beta", "second", "", 0) +
                            room_lines("gamma", "third", "aikido.mkm", 4));
    ASSERT_EQ(fetch_from({"--lines", "rooms"}), 0);
    EXPECT_EQ(roomlist_is_fetching(list), 0);
    EXPECT_EQ(list->count, 3);
    EXPECT_EQ(roomlist_take_changed(list), 1);
    EXPECT_EQ(roomlist_take_changed(list), 0);
    EXPECT_EQ(index_of(list, 5), (std::vector<int>{0, 1, 2, -1, -1}));

    room_info room;
    ASSERT_EQ(room_read(list, 0, &room), 0);
    EXPECT_EQ(room.number, 0);
    EXPECT_STREQ(room.address, "127.0.0.1:20184");
    EXPECT_STREQ(room.name, "alpha");
    EXPECT_STREQ(room.name_copy, "alpha");
    EXPECT_STREQ(room.description, "first room");
    EXPECT_STREQ(room.players[0], "alice");
    EXPECT_STREQ(room.players[2], "carol");
    EXPECT_STREQ(room.players[3], "");
    EXPECT_EQ(room.buddy_count, 1);
    EXPECT_EQ(room.player_count, 2);
    EXPECT_EQ(room.info_first, 7);
    EXPECT_EQ(room.info_second, 9);
    EXPECT_EQ(room.server_flag, 1);
    EXPECT_STREQ(room.rules.mod, "classic");
    // The last room's lines after its last publish are published at the fetch's end.
    ASSERT_EQ(room_read(list, 2, &room), 0);
    EXPECT_EQ(room.player_count, 4);
    EXPECT_STREQ(room.rules.mod, "aikido.mkm");
    ASSERT_EQ(room_read(list, 3, &room), 0);
    EXPECT_EQ(room.number, -1);
    EXPECT_EQ(room_read(list, ROOM_LIST_SIZE, &room), 1);
}

TEST_F(RoomList, EachColumnSortsAndTogglesTurnTheDirection) {
    write_file("rooms", room_lines("Delta", "b desc", "zed.mkm", 3) +
                            room_lines("alpha", "D desc", "", 1) +
                            room_lines("charlie", "a desc", "Classic", 3) +
                            room_lines("Bravo", "c desc", "abc.mkm", 0));
    ASSERT_EQ(fetch_from({"--lines", "rooms"}), 0);
    typedef std::vector<std::string> order;
    EXPECT_EQ(names_in_order(list), (order{"Delta", "alpha", "charlie", "Bravo"}));

    struct sort_step {
        const char *what;
        int column, direction; // direction -1: toggle the column
        order names;
    };
    const sort_step steps[] = {
        {"mod up", ROOM_BY_MOD, ROOM_ASCENDING, {"charlie", "Bravo", "Delta", "alpha"}},
        {"mod toggled", ROOM_BY_MOD, -1, {"charlie", "Delta", "Bravo", "alpha"}},
        {"mod toggled again", ROOM_BY_MOD, -1, {"charlie", "Bravo", "Delta", "alpha"}},
        {"name toggled", ROOM_BY_NAME, -1, {"Delta", "charlie", "Bravo", "alpha"}},
        {"name toggled again", ROOM_BY_NAME, -1, {"alpha", "Bravo", "charlie", "Delta"}},
        {"description",
         ROOM_BY_DESCRIPTION,
         ROOM_ASCENDING,
         {"charlie", "Delta", "Bravo", "alpha"}},
        // Rooms that tie keep the fetch's order.
        {"players down", ROOM_BY_PLAYERS, ROOM_DESCENDING, {"Delta", "charlie", "alpha", "Bravo"}},
        {"players up", ROOM_BY_PLAYERS, ROOM_ASCENDING, {"Bravo", "alpha", "Delta", "charlie"}},
        {"number down", ROOM_BY_NUMBER, ROOM_DESCENDING, {"Bravo", "charlie", "alpha", "Delta"}},
    };
    for (const sort_step &step : steps) {
        SCOPED_TRACE(step.what);
        if (step.direction < 0)
            roomlist_toggle_sort(list, step.column);
        else
            roomlist_set_sort(list, step.column, step.direction);
        EXPECT_EQ(roomlist_take_changed(list), 1);
        EXPECT_EQ(names_in_order(list), step.names);
    }
}

TEST_F(RoomList, TheScreensReadsKeepTheirCopyWhileALockIsHeld) {
    ASSERT_EQ(fetch_from({"--rooms", "1"}), 0);
    room_info room;
    room_read(list, 0, &room);
    ASSERT_STREQ(room.name, "room0");

    // Another thread holds the room's data (as a writer would) and then the index.
    std::atomic<int> stage{0};
    std::thread holder([&] {
        mutex_lock(&list->buffers[0].data_lock);
        stage = 1;
        while (stage != 2) std::this_thread::yield();
        mutex_unlock(&list->buffers[0].data_lock);
        mutex_lock(&list->index_lock);
        stage = 3;
        while (stage != 4) std::this_thread::yield();
        mutex_unlock(&list->index_lock);
    });
    while (stage != 1) std::this_thread::yield();
    room_info changed = room;
    std::strcpy(changed.name, "renamed");
    // The writer's half, as the worker would do it once the lock is free.
    std::thread writer([&] { room_info_buffer_write(&list->buffers[0], &changed); });
    // The write waits for the holder; until then the screen sees the old room.
    room_read(list, 0, &room);
    EXPECT_STREQ(room.name, "room0");
    stage = 2;
    writer.join();
    while (stage != 3) std::this_thread::yield();
    room_read(list, 0, &room);
    EXPECT_STREQ(room.name, "renamed");

    int32_t index[ROOM_LIST_SIZE];
    for (int32_t &entry : index) entry = 77;
    EXPECT_EQ(roomlist_read_index(list, index), 1);
    EXPECT_EQ(index[0], 77);
    stage = 4;
    holder.join();
    EXPECT_EQ(roomlist_read_index(list, index), 0);
    EXPECT_EQ(index[0], 0);
    EXPECT_EQ(index[1], -1);
}

TEST_F(RoomList, RoomsPastThe256thAreIgnored) {
    ASSERT_EQ(fetch_from({"--rooms", "257"}), 0);
    EXPECT_EQ(list->count, ROOM_LIST_SIZE);
    std::vector<int> index = index_of(list, ROOM_LIST_SIZE);
    for (int i = 0; i < ROOM_LIST_SIZE; ++i) ASSERT_EQ(index[i], i);
    room_info room;
    room_read(list, 255, &room);
    EXPECT_STREQ(room.name, "room255"); // the 257th room's lines did not reach the last room
    EXPECT_EQ(room.info_first, 255);
    EXPECT_STREQ(room.players[0], "fighter255");
}

TEST_F(RoomList, AServiceThatStallsEndsTheFetchAtItsTimeOut) {
    // Long enough for the rooms sent at once to arrive on a busy machine.
    roomlist_set_fetch_timeout(list, 2000);
    ASSERT_EQ(fetch_from({"--rooms", "2", "--stall"}), 0);
    EXPECT_EQ(roomlist_is_fetching(list), 0);
    EXPECT_EQ(index_of(list, 3), (std::vector<int>{0, 1, -1}));
}

// The console's refresh fetches on the main thread, where a script's game command sets a wait
// deadline: the fetch ends there, long before its own time-out, with what arrived before it.
TEST_F(RoomList, AServiceThatStallsEndsTheFetchAtTheThreadsWaitDeadline) {
    constexpr long long DEADLINE_AHEAD = 2000000000; // 2 s: for the rooms sent at once
    roomlist_set_fetch_timeout(list, 120000);        // only the deadline can end it in time
    test_peer peer("room_list_peer.py", {"--rooms", "2", "--stall"});
    ASSERT_GT(peer.port(), 0);
    roomlist_set_address(list, peer.address().c_str());
    std::atomic<bool> done{false};
    std::thread fetching([&] {
        set_wait_deadline(steady_nanoseconds() + DEADLINE_AHEAD);
        roomlist_fetch(list);
        done = true;
    });
    const bool ended = run_until(
        60, [] {}, [&] { return done.load(); });
    if (!ended) roomlist_stop_fetch(list);
    fetching.join();
    EXPECT_TRUE(ended);
    EXPECT_EQ(index_of(list, 3), (std::vector<int>{0, 1, -1}));
}

TEST_F(RoomList, AHostileRoomLeavesTheOtherRoomsWhole) {
    std::string huge(1000, 'h');
    std::string hostile = "MULKEVAN -7;\nSERVER 0;" + huge + " " + huge + "\nDESC 0;" + huge +
                          "\nDESC 0;" + std::string(3000, 'z') + "\nINFO x;not numbers\n" +
                          "NEWGAME 0;" + huge + " -1 -1 " + huge + "\nCLIENTS 0;";
    for (int i = 0; i < 40; ++i) hostile += std::string(45, 'a' + i % 26) + "\t";
    hostile += "\nUNKNOWN 3;x\n";
    write_file("rooms", room_lines("first", "good one", "classic", 2) + hostile +
                            room_lines("third", "good too", "aikido.mkm", 1) + "DESC 0;" +
                            std::string(5000, 'y') + "\n");
    ASSERT_EQ(fetch_from({"--lines", "rooms"}), 0);
    ASSERT_EQ(list->count, 3);

    room_info room;
    room_read(list, 0, &room);
    EXPECT_STREQ(room.name, "first");
    EXPECT_STREQ(room.description, "good one");
    EXPECT_STREQ(room.rules.mod, "classic");
    room_read(list, 2, &room);
    EXPECT_STREQ(room.name, "third");
    EXPECT_STREQ(room.description, "good too"); // the framing refused the last line whole
    EXPECT_EQ(room.player_count, 1);

    room_read(list, 1, &room);
    EXPECT_EQ(std::strlen(room.address), ROOM_TEXT_SIZE - 1u);
    EXPECT_EQ(std::strlen(room.name), ROOM_TEXT_SIZE - 1u);
    EXPECT_EQ(std::strlen(room.description), ROOM_TEXT_SIZE - 1u);
    EXPECT_EQ(room.description[0], 'h'); // the line past the match-line limit was ignored
    EXPECT_EQ(std::strlen(room.players[31]), ROOM_PLAYER_SIZE - 1u);
    EXPECT_LT(std::strlen(room.rules.mod), static_cast<size_t>(RULE_TEXT_SIZE));
}

// The room-list worker's functions as the game makes them: the fetch and its condition
// through the core's seam.
int fetch_bound() {
    return core_room_list.fetch();
}
int no_step() {
    return 0;
}
int bound_fetching() {
    return core_room_list.is_fetching();
}

TEST_F(RoomList, AWorkerStoppedInTheMiddleOfAFetchEndsAtOnce) {
    roomlist_set_fetch_timeout(list, 120000); // only the stop can end this fetch in time
    test_peer peer("room_list_peer.py", {"--rooms", "3", "--stall"});
    ASSERT_GT(peer.port(), 0);
    roomlist_set_address(list, peer.address().c_str());
    periodic_worker *worker = worker_create(fetch_bound, no_step, bound_fetching, 1);
    ASSERT_NE(worker, nullptr);
    core_room_list.allow_fetch();
    ASSERT_EQ(worker_launch(worker), 0);

    // The screen reads while the worker fills the rooms.
    room_info room;
    bool filled = run_until(
        20, [&] { room_read(list, 2, &room); },
        [&] { return std::strcmp(room.name, "room2") == 0; });
    ASSERT_TRUE(filled);
    EXPECT_EQ(worker_is_running(worker), 1);

    core_room_list.stop_fetch();
    EXPECT_EQ(worker_destroy(worker), 0); // ended within the stop's wait, not let go
    EXPECT_EQ(roomlist_is_fetching(list), 0);
    EXPECT_EQ(index_of(list, 4), (std::vector<int>{0, 1, 2, -1}));
}

} // namespace
