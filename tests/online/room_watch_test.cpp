// The room watch connections against a room server of our own (tests/peers/room_server_peer.py):
// the join's login and spectate lines, a "FORWARD" followed (and one refused), the room's
// chat in the connection's tab, the spectator list, the print buffers printed as text, one
// line per poll, the keep-alive by an injected clock, and the one "QUIT".
#include "core/state/message_kinds.h"
#include "core/state/seams.h"
#include "online/room_watch.h"
#include "online/service_addresses.h"

#include "test_env.h"
#include "test_peer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct chat_entry {
    int tab;
    std::string text;
    int kind;
};

std::vector<chat_entry> chat;
int64_t clock_seconds = 1000;

std::string md5sum_of(const std::string &text) {
    write_file("digest-input", text);
    return run_command("md5sum digest-input").substr(0, 32);
}

int count_of(const std::string &text, const std::string &part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class RoomWatch : public testing::Test {
  protected:
    room_spec_names specs[ROOM_SLOT_COUNT] = {};
    room_slot *slots = nullptr;

    void SetUp() override {
        chat.clear();
        clock_seconds = 1000;
        core_chat_seam recorder{};
        recorder.chat_print = [](int tab, const char *text, int kind) {
            chat.push_back({tab, text, kind});
        };
        set_core_chat(&recorder);
        set_room_clock([] { return clock_seconds; });
        set_server_hosts_setting("127.0.0.1");
        room_spec_names *lists[ROOM_SLOT_COUNT] = {&specs[0], &specs[1], &specs[2], &specs[3]};
        slots = room_slots_create(lists);
        ASSERT_NE(slots, nullptr);
    }

    void TearDown() override {
        room_slots_destroy(slots);
        set_room_clock(nullptr);
        set_server_hosts_setting(nullptr);
    }

    // Polls slot until done() holds (at most 20 seconds).
    template <class Done> bool poll_until(room_slot *slot, Done done) {
        return run_until(
            20, [slot] { room_slot_poll(slot); }, done);
    }

    static bool said(int tab, const std::string &text) {
        for (const chat_entry &entry : chat)
            if (entry.tab == tab && entry.text == text) return true;
        return false;
    }
};

TEST_F(RoomWatch, AForwardReconnectsAndSpectatesAgainWithoutAJoin) {
    write_file("target-lines", "SAY 0;hello from the new room\n");
    test_peer target("room_server_peer.py", {"--record", "target.rec", "--send", "target-lines"});
    test_peer first("room_server_peer.py",
                    {"--record", "first.rec", "--forward", target.address()});
    ASSERT_GT(target.port(), 0);
    ASSERT_GT(first.port(), 0);

    room_slot *slot = room_slot_at(2);
    ASSERT_EQ(room_slot_connect(slot, first.address().c_str(), "player", "secret"), 0);
    EXPECT_EQ(room_slot_send(slot, "join dojo\n"), 0);
    ASSERT_TRUE(poll_until(slot, [] { return said(2, "hello from the new room"); }));

    std::string login = "mlogin player " + md5sum_of("secret") + "\n";
    ASSERT_TRUE(run_until(
        10, [] {}, [] { return count_of(read_file("first.rec"), "QUIT\n"); }));
    EXPECT_EQ(read_file("first.rec"), login + "SPEC\njoin dojo\nQUIT\n");
    EXPECT_EQ(read_file("target.rec"), login + "SPEC\n");
    EXPECT_EQ(chat.back().kind, MSG_NONE);

    // The close says "QUIT" once, and a second close has nothing to say.
    EXPECT_EQ(room_slot_close(slot), 0);
    EXPECT_EQ(room_slot_close(slot), 1);
    ASSERT_TRUE(run_until(
        10, [] {}, [] { return count_of(read_file("target.rec"), "QUIT\n"); }));
    EXPECT_EQ(read_file("target.rec"), login + "SPEC\nQUIT\n");
}

TEST_F(RoomWatch, AForwardElsewhereIsRefusedAndTheLoginStaysWithTheGamesServers) {
    test_peer room("room_server_peer.py",
                   {"--record", "room.rec", "--forward", "elsewhere.invalid:20184"});
    ASSERT_GT(room.port(), 0);
    room_slot *slot = room_slot_at(1);
    ASSERT_EQ(room_slot_connect(slot, room.address().c_str(), "player", "secret"), 0);
    ASSERT_TRUE(poll_until(slot, [] { return !chat.empty(); }));
    EXPECT_EQ(chat[0].tab, 1);
    EXPECT_EQ(chat[0].kind, MSG_INGAME);
    EXPECT_NE(chat[0].text.find("not one of the game's servers"), std::string::npos);
    EXPECT_TRUE(room_slot_is_connected(slot));

    // A room on a host the settings do not list gets no credential.
    set_server_hosts_setting("server.mulkevan.invalid");
    test_peer stranger("room_server_peer.py", {"--record", "stranger.rec"});
    ASSERT_EQ(room_slot_connect(room_slot_at(3), stranger.address().c_str(), "player", "secret"),
              0);
    room_slot_close(room_slot_at(3));
    ASSERT_TRUE(run_until(
        10, [] {}, [] { return count_of(read_file("stranger.rec"), "QUIT\n"); }));
    EXPECT_EQ(read_file("stranger.rec"), "SPEC\nQUIT\n");
}

TEST_F(RoomWatch, TheRoomsLinesFillTheListAndPrintAsTextOneLinePerPoll) {
    std::string names;
    for (int i = 1; i <= 40; ++i)
        names += (i > 1 ? "\t" : "") + std::string("spec") + std::to_string(i);
    std::string big(4000, 'x');
    write_file("room-lines", "SPECS 0;" + names + "\n" + "MULKEVAN 30;\n" + "DESC 0;" + big + "\n" +
                                 "INFO 3;50% %s %n\n" + "BOUT 0;ignored\n" + "UNKNOWN 0;ignored\n" +
                                 "SAY 0;one\nSAY 0;two\nSAY 0;three\n");
    test_peer room("room_server_peer.py", {"--send", "room-lines"});
    ASSERT_GT(room.port(), 0);
    room_slot *slot = room_slot_at(0);
    ASSERT_EQ(room_slot_connect(slot, room.address().c_str(), "player", "secret"), 0);

    testing::internal::CaptureStdout();
    // Each poll reads one line at most: the three chat lines come one poll after another.
    bool at_most_one = true;
    size_t seen = 0;
    bool done = poll_until(slot, [&] {
        at_most_one = at_most_one && chat.size() <= seen + 1;
        seen = chat.size();
        return chat.size() == 3;
    });
    std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(done);
    EXPECT_TRUE(at_most_one);
    EXPECT_EQ(chat[0].text, "one");
    EXPECT_EQ(chat[2].text, "three");
    EXPECT_EQ(chat[0].tab, 0);

    EXPECT_STREQ(specs[0][0], "spec1");
    EXPECT_STREQ(specs[0][31], "spec32");
    EXPECT_STREQ(specs[1][0], ""); // only the slot's own list

    // The buffers in their order, the payload verbatim, the long description cut to its
    // buffer.
    std::string desc = ("DESC 0; " + big).substr(0, ROOM_PRINT_SIZE - 1);
    EXPECT_EQ(printed, "MULKEVAN 30\nINFO 3; 50% %s %n\n" + desc);
}

TEST_F(RoomWatch, APingGoesOutOnceTheClockPassesTwentySeconds) {
    test_peer room("room_server_peer.py", {"--record", "ping.rec"});
    ASSERT_GT(room.port(), 0);
    room_slot *slot = room_slot_at(3);
    ASSERT_EQ(room_slot_connect(slot, room.address().c_str(), "player", "secret"), 0);
    auto pings = [] { return count_of(read_file("ping.rec"), "PING\n"); };
    auto spec_arrived = [] { return count_of(read_file("ping.rec"), "SPEC\n") == 1; };
    ASSERT_TRUE(run_until(
        10, [] {}, spec_arrived));

    struct step {
        int64_t clock;
        int pings;
    };
    const step steps[] = {{1000, 0}, {1020, 0}, {1021, 1}, {1041, 1}, {1042, 2}};
    for (const step &s : steps) {
        SCOPED_TRACE(s.clock);
        clock_seconds = s.clock;
        room_slot_poll(slot);
        // What was sent has arrived once a line sent after it has.
        room_slot_send(slot, "MARK\n");
        int marks = 0;
        for (const step &t : steps) marks += &t <= &s;
        ASSERT_TRUE(run_until(
            10, [] {}, [&] { return count_of(read_file("ping.rec"), "MARK\n") == marks; }));
        EXPECT_EQ(pings(), s.pings);
    }
}

} // namespace
