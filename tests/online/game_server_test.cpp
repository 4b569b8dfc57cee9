// The game-server road against peers of our own: the announcement byte for byte, a lost
// server, the lobby's forward (and one refused), forwards in a row held to their limit unless
// a match was played between them, a whole online match of two turns played
// through the program's frame update, and a room watched in its tab and the room list
// fetched through the game's own objects.
#include "core/content/players.h"
#include "core/match/online_flow.h"
#include "core/match/turn_commit.h"
#include "core/record/replay_store.h"
#include "core/sim/joint_motors.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "online/fighter_queue.h"
#include "online/game_server.h"
#include "online/login_file.h"
#include "online/net_socket.h"
#include "online/room_list.h"
#include "online/server_login.h"
#include "online/service_addresses.h"
#include "platform/options.h"
#include "program/frame_update.h"
#include "program/game_main.h"
#include "program/online_wiring.h"
#include "program/program_objects.h"

#include "test_env.h"
#include "test_peer.h"

#include <gtest/gtest.h>

#include <ode/ode.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// What the tests put behind the HUD and account seams: the account the program reads and renames,
// and the messages it prints. The room test adds chat lines with the tab number in front.
struct road_recorder {
    std::string nickname;
    std::string password;
    std::vector<std::string> messages; // "<kind> <text>"
};

// The seam functions are lambdas without captures, so they can reach the test's data only through
// an object at namespace scope.
road_recorder road;

// A path that stat cannot reach for any reason counts as missing.
bool exists(const char *path) {
    struct stat info;
    return stat(path, &info) == 0;
}

int count_of(const std::vector<std::string> &lines, const std::string &line) {
    int n = 0;
    for (const std::string &l : lines) n += l == line;
    return n;
}

// The MD5 hex digest of text by the system's own md5sum.
std::string md5sum_of(const std::string &text) {
    write_file("digest-input", text);
    std::string out = run_command("md5sum digest-input");
    // md5sum prints the 32 hex digits first and the file name after them.
    return out.substr(0, 32);
}

class OnlineRoad : public testing::Test {
  protected:
    // The clock handed to the frame update, in milliseconds. It lives in the fixture so that a
    // second play_frames call goes on from where the first one stopped instead of turning time
    // back.
    int32_t now = 1000;

    void SetUp() override {
        road = road_recorder{};
        ASSERT_EQ(alloc_replay_store(), 0);
        // The recording HUD and account are set after this call, so they are the ones in force
        // when the tests begin.
        install_online_seams();
        core_hud_seam hud{};
        hud.print_message = [](const char *text, int kind) {
            road.messages.push_back(std::to_string(kind) + " " + text);
        };
        set_core_hud(&hud);
        core_account_seam account{};
        // The pointer leads into road.nickname and holds only until that string changes.
        account.nickname = [] { return road.nickname.c_str(); };
        account.set_nickname = [](const char *name) { road.nickname = name; };
        account.login_password = [] { return road.password.c_str(); };
        set_core_account(&account);
        reset_game_state();
        get_play_context()->own_slot = -1;
        clear_bout_list();
        reset_fighter_queue();
        init_world();
        ASSERT_NE(create_server_socket(), nullptr);
    }

    void TearDown() override {
        // The disconnect comes first because it still needs the socket, over which it says QUIT.
        // In the last test of this file the socket has already been destroyed, so both calls here
        // must cope with there being none.
        net_disconnect_reset();
        destroy_server_socket(get_server_socket());
        destroy_world();
        free_replay_store();
        clear_bout_list();
        // These settings are global; null takes back what a test put there, so the next one starts
        // without its peer's address.
        set_server_address_setting(nullptr);
        set_lobby_address_setting(nullptr);
        set_server_hosts_setting(nullptr);
    }

    // The program's frame update, a frame of 16 ms apart, until done() or seconds pass: the
    // game's view without its GUI (the scene shown, nothing drawn).
    template <class Done> bool play_frames(double seconds, Done done) {
        // Time moves 16 ms per step however long the step really took, while the limit is given in
        // seconds to run_until. A done that always answers false therefore just lets the game run
        // for that time.
        frame_view view = game_frame_view();
        view.keyboard_menu = nullptr;
        view.menu_shows_scene = [] { return 1; };
        view.draw_menu_backdrop = [] {};
        view.draw_hud = [](const game_rules *, const match_result *) {};
        return run_until(
            seconds, [&] { frame_update_at(now += 16, 0, view); }, done);
    }
};

// The nickname as the account holds it, the name expected on the wire and in the account
// afterwards, and the password to log in with.
struct announce_case {
    const char *name;
    const char *announced;
    const char *password;
};

TEST_F(OnlineRoad, TheAnnouncementComesInItsOrderByteForByte) {
    // An empty name becomes Unnamed, the dot and the blank are dropped from the second, and the
    // square brackets of the third stay. The second password consists of 32 hex digits, the form
    // of a stored credential.
    const announce_case cases[] = {
        {"", "Unnamed", "hunter2"},
        {"a.b c", "abc", "0123456789abcdef0123456789abcdef"},
        {"[tag]Mia", "[tag]Mia", "Mia's secret"},
    };
    for (const announce_case &c : cases) {
        SCOPED_TRACE(c.name);
        // The record and the stats file are made anew for each case: an old record could be
        // mistaken for this one, and a successful announcement deletes the stats file.
        std::remove("got");
        mkdir("data", 0755);
        write_file("data/stats.dat", "STAT_GRF 0;MK1,soft,0\nSTAT_GRF 0;MK1,soft,1\n");
        test_peer peer("game_server_peer.py",
                       {"--close-after-announce", "--once", "--record", "got"});
        // This makes the peer the configured game server, which lets the credential go out. The
        // test after this one lists other hosts instead and sees no mlogin line.
        set_server_address_setting(peer.address().c_str());
        road.nickname = c.name;
        road.password = c.password;
        ASSERT_EQ(connect_server(peer.address().c_str(), 0), 0);
        // The peer leaves after one announcement, so once it has exited the record is complete and
        // can be compared in full.
        ASSERT_TRUE(peer.wait_for_exit(5.0));
        // A stored credential goes as it is; a password goes as its digest.
        std::string credential =
            has_credential_form(c.password) ? c.password : md5sum_of(c.password);
        std::string name = c.announced;
        EXPECT_EQ(read_file("got"), "NICK " + name + "\nmlogin " + name + " " + credential +
                                        "\nSTAT_GRF 0;MK1,soft,0\nSTAT_GRF 0;MK1,soft,1\n"
                                        "TUTORIAL 0;" +
                                        name + " " +
                                        std::to_string(option_table[OPT_BEGINNER].value) + "\n");
        EXPECT_FALSE(exists("data/stats.dat")) << "sent, then deleted";
        // The cleaned name is also written back to the account, not just sent.
        EXPECT_EQ(road.nickname, name);
        EXPECT_EQ(count_of(road.messages, "4 Connected to " + peer.address()), 1);
        net_disconnect_reset();
    }
}

TEST_F(OnlineRoad, NoCredentialGoesToAHostThatIsNotOneOfTheGameServers) {
    test_peer peer("game_server_peer.py", {"--close-after-announce", "--once", "--record", "got"});
    set_server_hosts_setting("game.example, other.example");
    road.nickname = "mia";
    road.password = "hunter2";
    ASSERT_EQ(connect_server(peer.address().c_str(), 0), 0);
    ASSERT_TRUE(peer.wait_for_exit(5.0));
    std::string got = read_file("got");
    EXPECT_EQ(got.find("mlogin"), std::string::npos) << got;
    // rfind with start position 0 can match only at the beginning, so this asks whether the record
    // starts with the NICK line. The name still goes to an unlisted host; the credential does not.
    EXPECT_EQ(got.rfind("NICK mia\n", 0), 0u);
}

TEST_F(OnlineRoad, AFailedConnectSaysWhyAndLeavesNothingConnected) {
    // Nothing follows the colon, so the address is turned down for its port. The reason is
    // appended to the message, and the socket stays in its unconnected state.
    ASSERT_EQ(connect_server("h:", 0), 1);
    EXPECT_EQ(count_of(road.messages, "4 Failed to connect to h: invalid port in h:"), 1);
    EXPECT_EQ(server_socket_connected(), 0);
    EXPECT_EQ(get_server_socket()->fd, NET_NO_SOCKET);
}

TEST_F(OnlineRoad, AServerThatClosesIsNoticedOnce) {
    test_peer peer("game_server_peer.py", {"--close-after-announce", "--once"});
    set_server_address_setting(peer.address().c_str());
    ASSERT_EQ(connect_server(peer.address().c_str(), 0), 0);
    EXPECT_TRUE(play_frames(5.0, [] { return !server_socket_connected(); }));
    // More frames run after the loss was noticed; a check that repeated itself each frame would
    // print the message again and break the count of 1.
    play_frames(0.2, [] { return false; }); // the game goes on without the server
    EXPECT_EQ(count_of(road.messages, "4 Disconnected. Lost contact with server"), 1);
    EXPECT_EQ(get_server_socket()->fd, NET_NO_SOCKET);
}

TEST_F(OnlineRoad, AForwardToAHostTheSettingsDoNotListIsRefused) {
    test_peer server("game_server_peer.py", {"--record", "server-got"});
    std::string unlisted = "localhost:" + std::to_string(server.port());
    test_peer lobby("lobby_peer.py", {"--forward", unlisted});
    set_server_hosts_setting("127.0.0.1");
    ASSERT_EQ(connect_lobby(lobby.address().c_str(), "dojo"), 0);
    std::string refusal = "4 Refused to forward to " + unlisted + ": not one of the game's servers";
    // The client prints this when the FORWARD line arrives, so waiting for it proves that the
    // forward was seen before the absence of a connection is checked.
    EXPECT_TRUE(play_frames(5.0, [&] { return count_of(road.messages, refusal) == 1; }));
    EXPECT_EQ(server_socket_connected(), 1) << "the client stays with the lobby";
    EXPECT_FALSE(exists("server-got")) << "nothing went to the unlisted host";
}

// How many times the client announced itself in what a peer recorded: one per connection.
int connections_in(const char *record) {
    std::istringstream lines(read_file(record));
    int n = 0;
    for (std::string line; std::getline(lines, line);) n += line.rfind("NICK ", 0) == 0;
    return n;
}

TEST_F(OnlineRoad, AServerThatStartsAMatchBeforeEachForwardToItselfIsFollowedOnlyTheLimit) {
    // Each new connection gets the script from its start: a match begins and the client is sent
    // back to the same peer. No turn is played in between, so the start of a match alone must not
    // begin a new row.
    write_file("script.json",
               R"([{"text": "NEWGAME 0;40 20 30 0 0 0 100 0 0 classic 0 0 0 0 0 0 1 0 2 0 0 0 0\n"},
                   {"text": "FORWARD 0;{self}\n"}])");
    test_peer peer("stream_peer.py", {"--script", "script.json", "--record", "got"});
    set_server_hosts_setting("127.0.0.1");
    ASSERT_EQ(connect_server(peer.address().c_str(), 0), 0);
    std::string refusal = "4 Refused to forward to " + peer.address() + ": forwarded too often";
    EXPECT_TRUE(play_frames(10.0, [&] { return count_of(road.messages, refusal) == 1; }));
    play_frames(0.5, [] { return false; }); // the peer's last lines, and nothing after them
    // One connection is the player's own and FORWARD_CHAIN_LIMIT more are followed; the forward
    // after those is refused.
    EXPECT_EQ(connections_in("got"), 1 + FORWARD_CHAIN_LIMIT)
        << "the player's connect, then the forwards in a row";
    EXPECT_EQ(server_socket_connected(), 1) << "the client stays where it is";
}

TEST_F(OnlineRoad, AForwardAfterAMatchPlayedOnTheConnectionStartsANewRow) {
    test_peer server("game_server_peer.py",
                     {"--turns", "1", "--forward-self", "--record", "server-got"});
    set_server_hosts_setting("127.0.0.1");
    road.nickname = "mia";
    play_context *play = get_play_context();
    ASSERT_EQ(connect_server(server.address().c_str(), 0), 0);
    const std::string forwarded = "4 forwarding to " + server.address();
    // Two rounds more than the limit, so the loop can finish only if a played match starts the
    // count again. The wait itself commits the turn: commit_turn is tried once per frame until it
    // accepts, and the count in front of it holds it back until the first match has started.
    for (int match = 1; match <= FORWARD_CHAIN_LIMIT + 2; ++match) {
        SCOPED_TRACE(match);
        // The server starts the match; the player's turn goes, the match ends, the server
        // forwards the client to itself.
        ASSERT_TRUE(play_frames(
            10.0, [&] { return play->online_match_count >= 1 && commit_turn(0) == 0; }));
        ASSERT_TRUE(play_frames(10.0, [&] { return count_of(road.messages, forwarded) == match; }));
    }
    for (const std::string &message : road.messages)
        EXPECT_EQ(message.find("Refused to forward"), std::string::npos) << message;
    // The last forward's connection reaches the peer's record a moment after its message.
    const int expected = FORWARD_CHAIN_LIMIT + 3;
    play_frames(5.0, [&] { return connections_in("server-got") >= expected; });
    play_frames(0.5, [] { return false; }); // and nothing after it
    EXPECT_EQ(connections_in("server-got"), expected);
}

// A command, the text handed over with it, and the exact line expected on the wire.
struct command_case {
    server_command command;
    const char *text;
    const char *line;
};

TEST_F(OnlineRoad, ThePlayersCommandsSendTheirLines) {
    // Commands that take no text drop what they are given, whether a word, null or an empty
    // string. The mix of upper and lower case in the lines is part of what the server is sent and
    // must stay as it is.
    const command_case cases[] = {
        {SERVER_ENTER, "ignored", "ENTER\n"},
        {SERVER_SPEC, nullptr, "SPEC\n"},
        {SERVER_SPECALL, "", "specall\n"},
        {SERVER_NUDGEUP, "bob", "nudgeup bob\n"},
        {SERVER_NUDGEDOWN, "bob", "nudgedown bob\n"},
        {SERVER_NUDGE, "bob", "nudge bob\n"},
        {SERVER_FSPEC, "bob", "fspec bob\n"},
        {SERVER_FENTER, "bob", "fenter bob\n"},
        {SERVER_FKNOCK, "bob", "fknock bob\n"},
        {SERVER_MUTE, "bob", "mute bob\n"},
        {SERVER_UNMUTE, "bob", "unmute bob\n"},
        {SERVER_KICK, "bob", "kick bob\n"},
        {SERVER_LOCKDOWN, "", "lockdown\n"},
        {SERVER_RESET, "", "reset\n"},
        {SERVER_KNOCKOUT, "", "knockout\n"},
        {SERVER_SCRAMBLE, "", "scramble\n"},
        {SERVER_CENTERPRINT, "fight!", "centerprint fight!\n"},
        {SERVER_RPG, "str 3", "rpg str 3\n"},
        {SERVER_SAY, "hi all", "SAY hi all\n"},
        {SERVER_EMOTE, "bows", "emote bows\n"},
        {SERVER_PASS, "word", "pass word\n"},
        {SERVER_OP, "bob", "op bob\n"},
        {SERVER_DEOP, "bob", "deop bob\n"},
        {SERVER_SET_MOD, "boxes.mkm", "set mod boxes.mkm\n"},
        {SERVER_RAW, "list", "list\n"},
    };
    // A new server_command without a row here stops the build, so it cannot go untested.
    static_assert(sizeof cases / sizeof cases[0] == SERVER_COMMAND_COUNT, "every command");
    write_file("script.json", "[]");
    test_peer peer("stream_peer.py", {"--script", "script.json", "--once", "--record", "got"});
    // The socket is connected directly, without connect_server, so no announcement stands in front
    // of the commands in the record.
    ASSERT_EQ(net_connect(get_server_socket(), peer.address().c_str()), 0);
    std::string expected;
    for (const command_case &c : cases) {
        EXPECT_EQ(send_server_command(c.command, c.text), 0) << c.line;
        expected += c.line;
    }
    std::string long_text(600, 'w');
    EXPECT_EQ(send_whisper(std::string(40, 'n').c_str(), long_text.c_str()), 0);
    // The partner's name is cut from 40 to 31 characters, and the cut name is both remembered and
    // sent.
    EXPECT_EQ(get_whisper_partner(), std::string(31, 'n'));
    std::string whisper = "whisper " + std::string(31, 'n') + " " + long_text;
    // Before the cut the line has 640 characters: 8 for the command and its blank, 31 for the
    // name, 1 blank and 600 of text. The limit of MLOGIN_LINE_SIZE - 2 leaves room for the newline
    // and the terminator.
    whisper.resize(MLOGIN_LINE_SIZE - 2);
    expected += whisper + "\n";
    expected += "QUIT\n";
    // The disconnect sends the QUIT expected above and lets the peer finish, so the record is read
    // when it is complete.
    net_disconnect_reset();
    ASSERT_TRUE(peer.wait_for_exit(10.0));
    EXPECT_EQ(read_file("got"), expected);
    EXPECT_TRUE(road.messages.empty());

    // Without a connection the send fails: the common path, once per line.
    EXPECT_EQ(send_server_command(SERVER_ENTER, nullptr), 1);
    EXPECT_EQ(count_of(road.messages, "4 Disconnected. Lost contact with server"), 1);
}

// The client's body states as the peer reads them: "fighter body x y z w qx qy qz".
void write_states(const char *path) {
    std::ofstream out(path);
    // Nine significant digits bring a single-precision value back unchanged, so the text form adds
    // no error that matters against the 1e-5 allowed later.
    out.precision(9);
    for (int f = 0; f < FIGHTER_COUNT; ++f) {
        for (int b = 0; b < BODY_COUNT; ++b) {
            dBodyID body = get_player(f)->bodies[b];
            const dReal *p = dBodyGetPosition(body);
            const dReal *q = dBodyGetQuaternion(body);
            out << f << ' ' << b << ' ' << p[0] << ' ' << p[1] << ' ' << p[2] << ' ' << q[0] << ' '
                << q[1] << ' ' << q[2] << ' ' << q[3] << '\n';
        }
    }
}

// How far the peer lifts the bodies it reads from the states file.
constexpr double PEER_LIFT = 0.125;

// The largest distance of a fighter's bodies from the positions in the states file, lifted
// as the peer lifts them.
double distance_from_states(const char *path, int fighter) {
    std::ifstream in(path);
    double worst = 0;
    int f, b;
    double p[3], q[4];
    // The loop ends at the first row that does not give nine values after reading in order. With
    // no rows for the fighter the result is 0, so write_states must have filled the file first.
    while (in >> f >> b >> p[0] >> p[1] >> p[2] >> q[0] >> q[1] >> q[2] >> q[3]) {
        if (f != fighter) continue;
        const dReal *now = dBodyGetPosition(get_player(f)->bodies[b]);
        // The lift lets the test tell the peer's states from the client's own: an unlifted copy
        // would be 0.125 off in z, far above the allowed 1e-5.
        p[2] += PEER_LIFT;
        // The largest difference along a single axis counts, not the straight-line distance:
        // offsets of 0.1, 0.2 and 0.05 give 0.2.
        for (int k = 0; k < 3; ++k) worst = std::max(worst, std::fabs(now[k] - p[k]));
    }
    return worst;
}

TEST_F(OnlineRoad, AWholeMatchThroughTheLobby) {
    test_peer server("game_server_peer.py", {"--states", "states", "--record", "server-got"});
    test_peer lobby("lobby_peer.py", {"--forward", server.address(), "--record", "lobby-got"});
    // Both addresses come from the running peers, because the client starts at the lobby and
    // learns the server's address from the forward.
    set_server_address_setting(server.address().c_str());
    set_lobby_address_setting(lobby.address().c_str());
    road.nickname = "mia";
    road.password = "hunter2";
    game_state *game = get_game_state();
    play_context *play = get_play_context();

    ASSERT_EQ(connect_lobby(lobby_address_setting(), "dojo"), 0);
    // The start of the match shows that the chain has worked: the lobby was joined, its forward
    // followed, and the server's opening lines were read.
    ASSERT_TRUE(play_frames(10.0, [&] { return play->online_match_count >= 1; }))
        << "the lobby forwards, the server starts a match";
    EXPECT_EQ(count_of(road.messages, "4 forwarding to " + server.address()), 1);
    EXPECT_EQ(is_multiplayer_connected(), 1);

    // The queue: the local player fights as fighter 0, the peer as fighter 1, one waits.
    EXPECT_EQ(play->committed_fighter_count, 3);
    EXPECT_EQ(play->own_slot, 0);
    EXPECT_EQ(own_queue_position(), -1);
    EXPECT_STREQ(get_bout(0)->belt, "Black BELT, RANK 3");
    EXPECT_STREQ(get_bout(1)->belt, "Brown BELT, UNRANKED");
    EXPECT_STREQ(get_bout(2)->belt, "Orange BELT, RANK 1");
    EXPECT_STREQ(get_bout(1)->record.flag_char, "%");
    EXPECT_STREQ(get_player(0)->name, "mia");
    EXPECT_STREQ(get_player(1)->name, "peerbot");

    for (int turn = 1; turn <= 2; ++turn) {
        SCOPED_TRACE(turn);
        // The file is written before the turn is committed, because the peer answers the turn with
        // these states, lifted. They are also what the bodies are compared with once the turn has
        // ended.
        write_states("states");
        set_all_joint_states(0, turn == 1 ? MOTOR_FWD : MOTOR_BACK);
        ASSERT_EQ(commit_turn(0), 0);
        if (turn == 1) {
            // The turn's end: the preview of the next turn waits for the player, every
            // fighter's ghost (the match started with the whole queue in, which chose it).
            ASSERT_TRUE(play_frames(
                10.0, [&] { return game->frame_counter == 10 && game->ghost_mode == GHOST_ALL; }));
            // The turn's end took the server's body states, text and binary alike.
            EXPECT_LT(distance_from_states("states", 0), 1e-5);
            EXPECT_LT(distance_from_states("states", 1), 1e-5);
        } else {
            // The second turn ends the match, so there is no preview to wait for; the end of the
            // game is the signal instead.
            ASSERT_TRUE(play_frames(10.0, [&] { return game->game_over != 0; }));
        }
    }
    // The first turn ended at frame 10 and the second adds ten more.
    EXPECT_EQ(game->frame_counter, 20);
    EXPECT_EQ(game->winners[0], 0);
    EXPECT_EQ(game->losers[1], 1);

    net_disconnect_reset();
    std::string lobby_got = read_file("lobby-got");
    EXPECT_EQ(lobby_got.rfind("join dojo\n", 0), 0u) << lobby_got;
    std::string got;
    // No frames run here. The peer writes its record in its own time, so the file is read again
    // until the QUIT has arrived.
    ASSERT_TRUE(run_until(
        5.0, [] {},
        [&] {
            got = read_file("server-got");
            // The length is checked first because size() is unsigned: with fewer than five
            // characters the subtraction would wrap round to a huge position and compare would
            // throw.
            return got.size() >= 5 && got.compare(got.size() - 5, 5, "QUIT\n") == 0;
        }))
        << got;
    EXPECT_EQ(got.rfind("NICK mia\nmlogin mia " + md5sum_of("hunter2") + "\n", 0), 0u) << got;
    int joints = 0;
    // The newline in the pattern limits the count to lines that begin with JOINT. None is missed
    // at the very start of the record, since the NICK line stands there.
    for (size_t at = got.find("\nJOINT 0;"); at != std::string::npos;
         at = got.find("\nJOINT 0;", at + 1))
        ++joints;
    EXPECT_EQ(joints, 2) << "one committed turn each";
}

} // namespace

namespace {

// The types and names of four chat tabs, written and read by the chat seam's functions in the test
// below.
struct room_tabs {
    chat_tab_type_id types[4] = {};
    std::string names[4];
};
room_tabs tabs;

// A room is joined from the current chat tab and its lines are followed there, then the room list
// is fetched by a worker. Both run over objects that create_game_objects makes, so destroying them
// also has to take leave of the room.
TEST_F(OnlineRoad, ARoomIsWatchedInItsTabAndTheRoomsAreListedThroughTheGamesObjects) {
    // The spectators' names are separated by a tab, so the second one, lee, is names[1] later.
    write_file("room-lines", "SPECS 0;kim\tlee\nSAY 0;welcome to the dojo\n");
    test_peer room("room_server_peer.py", {"--send", "room-lines", "--record", "room-got"});
    test_peer rooms("room_list_peer.py", {"--rooms", "3"});
    ASSERT_GT(room.port(), 0);
    ASSERT_GT(rooms.port(), 0);
    set_server_hosts_setting("127.0.0.1");
    set_room_list_address_setting(rooms.address().c_str());
    road.nickname = "mia";
    road.password = "hunter2";
    tabs = room_tabs{};
    // Starting from the chat seam already in place keeps the functions that are not replaced here.
    core_chat_seam chat = core_chat;
    chat.chat_print = [](int tab, const char *text, int kind) {
        road.messages.push_back(std::to_string(tab) + " " + std::to_string(kind) + " " + text);
    };
    // The joined room takes the current tab, which is why the type, the name, the spectators and
    // the sent line all use index 2.
    chat.current_chat_tab = [] { return 2; };
    chat.chat_tab_type = [](int tab) {
        return tab >= 0 && tab < 4 ? tabs.types[tab] : CHAT_TAB_PLAIN;
    };
    chat.set_chat_tab_type = [](int tab, chat_tab_type_id type) { tabs.types[tab] = type; };
    chat.set_chat_tab_name = [](int tab, const char *name) { tabs.names[tab] = name; };
    set_core_chat(&chat);
    create_game_objects(program_record());

    ASSERT_EQ(join_room_slot(room.address().c_str(), "dojo"), 0);
    EXPECT_EQ(tabs.types[2], CHAT_TAB_ROOM);
    EXPECT_EQ(tabs.names[2], "dojo");
    ASSERT_TRUE(
        play_frames(10.0, [] { return count_of(road.messages, "2 0 welcome to the dojo") == 1; }));
    EXPECT_STREQ(get_room_specs(2)->names[1], "lee");
    // The line comes without an addressee and goes to the room of tab 2; the record at the end
    // shows it unchanged.
    EXPECT_EQ(net_send_room(2, "SAY 0;hello room\n"), 0);

    // The refresh: a new worker fetches the list on its own thread.
    create_room_list_worker();
    worker_start();
    // The array starts as zeros, so index[2] == 2 cannot hold before a list has been read. The
    // three rooms take places 0 to 2, and -1 marks the end behind them.
    int32_t index[ROOM_LIST_SIZE] = {};
    ASSERT_TRUE(run_until(
        10.0, [] {},
        [&] { return roomlist_read_index(get_room_list(), index) == 0 && index[2] == 2; }));
    EXPECT_EQ(index[3], -1);
    room_info third;
    room_read(get_room_list(), 2, &third);
    // The peer counts its rooms from 0, so the third one is room2.
    EXPECT_STREQ(third.name, "room2");

    // Destroying the objects closes the room's connection, which puts QUIT at the end of its
    // record; the wait below allows for the peer writing it a little later.
    destroy_game_objects(program_record());
    std::string login = build_mlogin_line("mia", "hunter2");
    ASSERT_TRUE(run_until(
        10.0, [] {}, [] { return read_file("room-got").find("QUIT") != std::string::npos; }));
    // A room is greeted with the login line, SPEC and the join, in that order, and without a NICK
    // line.
    EXPECT_EQ(read_file("room-got"), login + "SPEC\njoin dojo\nSAY 0;hello room\nQUIT\n");
    // TearDown takes back the other address settings but not this one, so the test does it itself.
    set_room_list_address_setting(nullptr);
}

// The teardown's first step: a connected game server is left with "QUIT" before the objects
// go, the socket with them.
TEST_F(OnlineRoad, TheTeardownLeavesAConnectedGameServerFirst) {
    // This peer does not close after the announcement, so the connection is still up when the
    // teardown begins and there is someone to say QUIT to.
    test_peer peer("game_server_peer.py", {"--once", "--record", "got"});
    set_server_address_setting(peer.address().c_str());
    road.nickname = "mia";
    road.password = "hunter2";
    create_game_objects(program_record());
    ASSERT_EQ(connect_server(peer.address().c_str(), 0), 0);
    ASSERT_EQ(server_socket_connected(), 1);
    destroy_game_objects(program_record());
    EXPECT_EQ(server_socket_connected(), 0);
    // The socket is gone together with the game's objects, so code that runs after the teardown
    // gets null here.
    EXPECT_EQ(get_server_socket(), nullptr);
    ASSERT_TRUE(peer.wait_for_exit(5.0));
    std::string got = read_file("got");
    EXPECT_EQ(got.rfind("NICK mia\n", 0), 0u) << got;
    // The assertion guards the next line: with fewer than five characters size() - 5 would wrap
    // round and substr would throw.
    ASSERT_GE(got.size(), 5u) << got;
    EXPECT_EQ(got.substr(got.size() - 5), "QUIT\n") << got;
}

} // namespace
