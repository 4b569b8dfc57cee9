// The console's commands: each line, typed in a given state, gives exactly the chat lines,
// the lines sent and the effects in the table; round trips of the files the commands write,
// and the video encoder started with its argument vector.
#include "console_test_support.h"
#include "held_downloader.h"
#include "test_peer.h"

#include "core/content/game_rules.h"
#include "core/replay/replay_list.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "gui/console/console.h"
#include "gui/console/console_commands.h"
#include "online/buddy_list.h"
#include "online/customs/customs_files.h"
#include "online/login_file.h"
#include "online/room_list.h"
#include "online/server_records.h"
#include "platform/history.h"
#include "platform/options.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utime.h>

namespace {

// Types console lines into a console_recorder and compares what came out: chat text, lines sent to
// the server and other effects. Single lines are rows of command_case tables that run_cases plays
// one after another, and tests that need several steps drive a recorder themselves. A recorder
// lasts for one row or test, but options, world shader values, the history, the buddy list and
// files on disk outlive it, so the order of rows matters and tests reset what they changed.
// Downloads are held in a queue and read back as text, and small scripts stand in for the room
// service and the video encoder.
std::string lines_of(const std::vector<std::string> &lines) {
    std::string all;
    for (const std::string &line : lines) all += line + "\n";
    return all;
}

// One row of a table. The text columns must not be null, since run_cases compares them as strings
// and reads the first character of sent; an empty string means that nothing of that sort may
// happen.
struct command_case {
    const char *line;
    // Handed to the recorder as its mode. The same line can differ by it: "shout hello" is sent to
    // the server with 1 and goes to the local shouts with 0.
    int multiplayer;
    const char *chat;   // every chat line, each ended by "\n"
    const char *sent;   // every line sent, as sent
    const char *events; // every other effect, each ended by "\n"; a job the line queued for
                        // the downloader (held_downloader.h) as "download <job>"
};

// Gives each row a fresh recorder, so chat, sent lines and events start empty, while global state
// carries over from the row before. Failures are reported with the typed line and do not stop the
// rows that follow.
void run_cases(const command_case *cases, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const command_case &c = cases[i];
        console_recorder rec(c.multiplayer);
        // The download queue is shared by the rows, so its length before the line tells which jobs
        // are new. Only those are added to the row's events, after the effects the recorder noted
        // itself.
        const size_t jobs_before = waiting_download_lines().size();
        // Captured and thrown away, so messages on stderr neither clutter the test output nor
        // count as a result.
        testing::internal::CaptureStderr();
        type_line(c.line);
        testing::internal::GetCapturedStderr();
        const std::vector<std::string> jobs = waiting_download_lines();
        for (size_t j = jobs_before; j < jobs.size(); ++j)
            rec.events.push_back("download " + jobs[j]);
        EXPECT_EQ(rec.joined(), c.chat) << c.line;
        // A sent line already ends in its own line feed and lines_of adds another, hence the extra
        // one here. Two lines, "QUIT\n" and "join dojo\n", come out as "QUIT\n\njoin dojo\n\n",
        // which is the table's text plus that last line feed.
        EXPECT_EQ(lines_of(rec.sent()), std::string(c.sent) + (*c.sent ? "\n" : "")) << c.line;
        EXPECT_EQ(lines_of(rec.events), c.events) << c.line;
    }
}

const char RESOLUTION_USAGE[] = "Usage: /resolution w h (w 321 to 2047, h 241 to 2047)\n";

// Lines sent end with their own line feed; the table's sent column shows them joined.
TEST(ConsoleCommands, ChatViewAndToggles) {
    // Fixed starting values for the rows that print a switch or depend on it; the shaders are off
    // here and on for the second table.
    option_table[OPT_ALTIMETER].value = 0;
    option_table[OPT_SMOOTHCAM].value = 1;
    option_table[OPT_SHADERS].value = 0;
    // The rows build on each other. "am 1" says nothing, and the next "altimeter" shows that it
    // worked. "worldshader 5 42" leaves the value that the second table reads back as 42.00.
    const command_case cases[] = {
        {"altimeter", 0, "altimeter is off\n", "", ""},
        {"am 1", 0, "", "", ""},
        {"altimeter", 0, "altimeter is on\n", "", ""},
        {"smoothcamera", 0, "smoothcam is on\n", "", ""},
        {"speedometer", 0, "speedometer is off\n", "", ""},
        {"benchmark", 0, "benchmark is off\n", "", ""},
        {"jointsound 1", 0, "joint over sound toggled on.\n", "", ""},
        {"smartcamera 0", 0, "smart camera toggled off.\n", "", ""},
        {"depthoffield 1", 0, "Failed to enable depth of field\n", "", ""},
        {"anaglyphic 1", 0, "Shaders must be enabled first!\n", "", ""},
        {"option fluid 1", 0, "This option must be set from the option menu\n", "", ""},
        {"option nosuch 1", 0, "Invalid option\n", "", ""},
        {"option hud 0", 0, "", "", ""},
        {"resolution 0 600", 0, RESOLUTION_USAGE, "", ""},
        {"resolution 800 600", 0, "", "", "resize 800 600\n"},
        // The window sizes the command line and the Setup settings take, and no others.
        {"resolution 321 241", 0, "", "", "resize 321 241\n"},
        {"resolution 2047 2047", 0, "", "", "resize 2047 2047\n"},
        {"resolution 320 600", 0, RESOLUTION_USAGE, "", ""},
        {"resolution 800 240", 0, RESOLUTION_USAGE, "", ""},
        {"resolution 2048 600", 0, RESOLUTION_USAGE, "", ""},
        {"resolution 800 2048", 0, RESOLUTION_USAGE, "", ""},
        {"resolution 99999 99999", 0, RESOLUTION_USAGE, "", ""},
        {"resolution 800", 0, RESOLUTION_USAGE, "", ""},
        {"resolution wide", 0, RESOLUTION_USAGE, "", ""},
        {"frameskip 1", 0, "", "", ""},
        {"closetab", 0, "main tab can't be closed\n", "", ""},
        {"addtab friends", 0, "", "",
         "open_tab friends\nselect_tab 1\ntab_name 1 friends\ntab_type 1 4\n"},
        {"printrpg 2", 0, "Player ID out of bounds\n", "", ""},
        {"printrpg -1", 0, "Player ID out of bounds\n", "", ""},
        {"ffmpeg one.avi", 0,
         "You need two arguments (infile, outfile) for system ffmpeg command!\n", "", ""},
        {"centerprint hello", 0, "", "", "centerprint 2 3 hello\n"},
        {"clearblood", 0, "", "", ""},
        {"quit", 0, "", "", "quit\n"},
        {"removehooks tutorial", 0, "", "", "remove_hooks tutorial\n"},
        {"loadscript /tutorial/fight_uke_v01.lua", 0, "", "",
         "leave_game\nload_script tutorial/fight_uke_v01.lua\n"},
        {"ls tutorial/tutorial1.lua 3", 0, "", "",
         "leave_game\nload_script tutorial/tutorial1.lua 3\n"},
        {"loadscript ../startup.lua", 0, "Refusing script name ../startup.lua\n", "", ""},
        {"loadscript tutorial/", 0, "Refusing script name tutorial/\n", "", ""},
        {"loadmod ../../mk_login.dat", 0, "Refusing file name ../../mk_login.dat\n", "", ""},
        {"exportworld /etc/passwd", 0, "Refusing file name /etc/passwd\n", "", ""},
        {"povshot scene.pov", 0, "saved file to raytrace/scene.pov\n", "",
         "pov raytrace/scene.pov\n"},
        {"povshot ../scene.pov", 0, "Refusing file name ../scene.pov\n", "", ""},
        {"savereplay ../x", 0, "Refusing file name ../x\n", "", ""},
        {"worldshader 5 42", 0, "", "", "set_world_shader\n"},
        {"loadworldshader none.inc", 0, "unable to load data/shader/none.inc\n", "",
         "load_world_shader data/shader/none.inc\n"},
        // The customisations load for real: a fighter's icon and the interface image reach
        // the renderer's loaders, the image from the player's folder, where it exists.
        {"loadplayer 1 uke", 0, "", "", "icon 1 uke\n"},
        {"loadgui vamu", 0, "", "", "interface image custom/vamu\n"},
        {"loadgui uke", 0, "", "", "interface image data/textures\n"},
    };
    // Only vamu gets an interface image of its own, so "loadgui vamu" must find the custom folder
    // and "loadgui uke" must fall back to data/textures.
    run_command("mkdir -p custom/vamu && touch custom/vamu/hud.tga");
    run_cases(cases, std::size(cases));
    // The options keep what the silent rows "am 1" and "option hud 0" set, which those rows could
    // not show in the chat.
    EXPECT_EQ(option_table[OPT_ALTIMETER].value, 1);
    EXPECT_EQ(option_table[OPT_HUD].value, 0);
    option_table[OPT_HUD].value = 1;
    option_table[OPT_SHADERS].value = 1;
    // Repeats lines whose result depends on the shaders: "anaglyphic 1" gets past the check for
    // them and fails at a later step, and "clearblood" now reaches the renderer instead of doing
    // nothing.
    const command_case with_shaders[] = {
        {"anaglyphic 1", 0, "Failed to enable anaglyphic rendering\n", "", ""},
        {"clearblood", 0, "", "", "clear_blood\n"},
        {"worldshader 5", 0, "42.00 0.00 0.00 0.00\n", "", ""},
    };
    run_cases(with_shaders, std::size(with_shaders));
    // The option table is shared by the whole process, so the switch is put back for the tests
    // after this one.
    option_table[OPT_SHADERS].value = 0;
}

TEST(ConsoleCommands, OnlineAndModerationLines) {
    held_downloader downloads; // what the lines queue waits in the downloader's queue
    ASSERT_TRUE(downloads.started());
    // With multiplayer 1 many lines go to the server as typed, but some are rewritten: "nu bob"
    // becomes "nudgeup bob", "loadmod sambo.mkm" becomes "set mod sambo.mkm" and "spec" is sent in
    // capitals. "download [ab]Bob" queues "bob", without the bracketed prefix and in lower case.
    // The event "store   0" has three spaces because the name and the password stored are both
    // empty.
    const command_case cases[] = {
        {"emote waves", 1, "", "emote waves\n", ""},
        // Ahead of the camera, which stands at its origin here.
        {"shout hello", 1, "", "SHOUT 0;0.0 0.0 0.0 0.0 0.0 0 0 0 0 hello\n", ""},
        {"shout hello", 0, "", "", ""}, // into the shown shouts (below)
        {"whisper bob hi there", 1, "", "whisper bob hi there\n", ""},
        {"whisper bob", 1, "Usage: /whisper playername msg\n", "", ""},
        {"pass s3cret", 1, "", "pass s3cret\n", ""},
        {"op bob", 1, "", "op bob\n", ""},
        {"deop bob", 1, "", "deop bob\n", ""},
        {"kick bob", 1, "", "kick bob\n", ""},
        {"mute bob", 1, "", "mute bob\n", ""},
        {"unmute bob", 1, "", "unmute bob\n", ""},
        {"specall", 1, "", "specall\n", ""},
        {"scramble", 1, "", "scramble\n", ""},
        {"nudge bob 2", 1, "", "nudge bob 2\n", ""},
        {"nu bob", 1, "", "nudgeup bob\n", ""},
        {"nd bob", 1, "", "nudgedown bob\n", ""},
        {"fspec bob", 1, "", "fspec bob\n", ""},
        {"fenter bob", 1, "", "fenter bob\n", ""},
        {"fknock bob", 1, "", "fknock bob\n", ""},
        {"lockdown", 1, "", "lockdown\n", ""},
        {"knockout", 1, "", "knockout\n", ""},
        {"spec", 1, "joining spectators\n", "SPEC\n", ""},
        {"enter", 1, "enter bout list\n", "ENTER\n", ""},
        {"reset", 1, "", "reset\n", ""},
        {"rpg 1 2 3 4 5 6", 1, "", "rpg 1 2 3 4 5 6\n", ""},
        {"rpg 1 2 3 4 5 6", 0, "", "", ""},
        {"centerprint to all", 1, "", "centerprint to all\n", ""},
        {"set dt 5", 1, "", "set dt 5\n", ""},
        {"loadmod sambo.mkm", 1, "", "set mod sambo.mkm\n", ""},
        // The login's credential, the password's MD5 digest.
        {"login bob pw", 1, "", "mlogin bob 8fe4c11451281c094a6578e6ddbf5eed\n", ""},
        // The game server left, then the room joined through the lobby (here the same peer),
        // the game tab the server's again.
        {"join dojo", 0, "", "QUIT\n\njoin dojo\n", "tab_type 0 1\n"},
        {"refresh", 0, "refreshing server list\n", "", ""}, // the fetch below
        {"download [ab]Bob", 0, "downloading customs for [ab]Bob\n", "", "download bob\n"},
        {"forgetme", 0, "Your account is forgotten!\n", "", "store   0\n"},
    };
    run_cases(cases, std::size(cases));
    // The list and the search read the room list's rooms.
    const command_case room_cases[] = {
        {"list", 0,
         "dojo 2/8 a place\n#2 10.0.0.2:2000 0/4 No Connection..\n"
         "# concurrent users : 2\n",
         "", ""},
        {"search bo", 0, "searching for bo\ndojo [ab]Bob\n", "", ""},
        {"search *", 0, "searching for *\ndojo Uke\ndojo [ab]Bob\n", "", ""},
    };
    // Must be set up before the lines run, as list and search take their rooms from it.
    bound_rooms rooms;
    run_cases(room_cases, std::size(room_cases));
}

TEST(ConsoleCommands, TheConsoleLoginIsRememberedAndNeverShown) {
    console_recorder rec(1);
    // The password leaves the program only as its MD5 digest, but the console keeps what was
    // typed: "rememberme" stores "hunter2" and not the digest.
    type_line("login bob hunter2");
    type_line("rememberme");
    EXPECT_EQ(rec.sent(),
              std::vector<std::string>{"mlogin bob 2ab96390c7dbe3439de74d0c9b0b1767\n"});
    EXPECT_EQ(lines_of(rec.events), "store bob hunter2 1\n");
    EXPECT_EQ(rec.joined(), "Your account is remembered!\n");
    // The history hides the password as it takes the line in. The mask is four stars for a
    // password of seven letters, so it does not give away the length either.
    history_add("/login bob hunter2");
    char line[256];
    history_get_recent(line, sizeof line, 0);
    EXPECT_STREQ(line, "/login bob ****");

    // A credential typed as the password is remembered with all its 32 characters.
    rec.events.clear();
    rec.clear_sent();
    // Thirty-two hex characters already have the form of a digest. The text is sent as it stands
    // and not hashed again, which would turn it into a credential the server does not know.
    const std::string credential = "0123456789abcdef0123456789abcdef";
    type_line(("login bob " + credential).c_str());
    type_line("rememberme");
    EXPECT_EQ(rec.sent(), std::vector<std::string>{"mlogin bob " + credential + "\n"});
    EXPECT_EQ(lines_of(rec.events), "store bob " + credential + " 1\n");

    // Forgotten, the player is logged out too.
    set_logged_in();
    type_line("forgetme");
    EXPECT_FALSE(is_logged_in());
}

TEST(ConsoleCommands, RememberMeWithNoAccountStoresNothingAndSaysSo) {
    struct account_case {
        const char *nickname, *credential, *login; // login: a console login typed first
        std::string events, said;
    };
    const std::string credential = "0123456789abcdef0123456789abcdef";
    // The account functions below are lambdas without captures that return plain pointers, so the
    // strings need static storage to be reachable and to stay alive after the call.
    static std::string nickname, login_password;
    // A name alone is not an account: "Uke" has no credential and "login bob" lacks its password,
    // so both store nothing. Only the last row has a name together with a credential.
    const account_case cases[] = {
        {"", "", "", "", "No account to remember: log in first.\n"},
        // A fighter's name given to the player, with no login behind it.
        {"Uke", "", "", "", "No account to remember: log in first.\n"},
        {"", "", "login bob", "", "No account to remember: log in first.\n"},
        {"Bob", credential.c_str(), "", "store Bob " + credential + " 1\n",
         "Your account is remembered!\n"},
    };
    for (const account_case &c : cases) {
        SCOPED_TRACE(std::string(c.nickname) + " " + c.credential + " " + c.login);
        console_recorder rec(1);
        nickname = c.nickname;
        login_password = c.credential;
        // The other entries of the table are null; just the nickname and the credential are
        // supplied.
        core_account_seam account = {};
        account.nickname = [] { return nickname.c_str(); };
        account.login_password = [] { return login_password.c_str(); };
        set_core_account(&account);
        if (*c.login) type_line(c.login);
        // Drops whatever the console login printed, so the comparison sees only the answer to
        // "rememberme".
        rec.chat.clear();
        // Starts from a logged-out state to show that remembering an account does not by itself
        // log the player in.
        clear_logged_in();
        type_line("rememberme");
        EXPECT_EQ(lines_of(rec.events), c.events);
        EXPECT_EQ(rec.joined(), c.said);
        EXPECT_FALSE(is_logged_in());
        // Unset inside the loop, because account goes out of scope at the end of each round.
        set_core_account(nullptr);
    }
}

TEST(ConsoleCommands, RefreshFetchesTheRoomListFromItsService) {
    console_recorder rec(0);
    set_core_room_list(&room_list_seam_slots());
    room_list *list = roomlist_create();
    ASSERT_NE(list, nullptr);
    bind_room_list(list);
    // The description has spaces around it and a carriage return after it, and the lines end in
    // different ways. The room must still read "a place" and "alice", without either.
    write_file("rooms", "MULKEVAN 30;\nSERVER 0;127.0.0.1:20184 dojo\n"
                        "DESC 0; a place \r\nCLIENTS 0;alice\r\nINFO 1;8 0\n");
    {
        // The peer serves the file written above and exists only inside this block. The list is
        // checked after it has gone, so the rooms must be held by the list itself.
        test_peer service("room_list_peer.py", {"--lines", "rooms"});
        ASSERT_GT(service.port(), 0);
        // The address comes from the running peer, so it can be set only after the port is known
        // and has to be in place before "refresh" is typed.
        roomlist_set_address(list, service.address().c_str());
        type_line("refresh");
    }
    EXPECT_EQ(rec.joined(), "refreshing server list\n");
    EXPECT_EQ(list->count, 1);
    room_info room;
    ASSERT_EQ(room_read(list, 0, &room), 0);
    EXPECT_STREQ(room.name, "dojo");
    EXPECT_STREQ(room.description, "a place");
    EXPECT_STREQ(room.players[0], "alice");
    // Unbound before it is destroyed, so the console is not left with a pointer to a freed list.
    bind_room_list(nullptr);
    roomlist_destroy(list);
}

TEST(ConsoleCommands, AShoutOfflineIsShownAmongTheShouts) {
    console_recorder rec(0);
    // The shouts outlive a single test, and another one also shouts "hello" offline. The unusual
    // time stamp tells this shout from that one, so the count must be exactly one.
    get_play_context()->current_time = 4321;
    type_line("shout hello");
    int found = 0;
    for (int i = 0; i < SHOUT_RING_SIZE; ++i) {
        const shout_record *shout = get_shout(i);
        if (shout && std::string(shout->text) == "hello" && shout->time == 4321) ++found;
    }
    EXPECT_EQ(found, 1);
    EXPECT_TRUE(rec.sent().empty());
}

TEST(ConsoleCommands, AFailedSendLosesTheContact) {
    console_recorder rec(1);
    // Makes the recorder report failure for the line sent, which the console must turn into a
    // message instead of dropping it silently.
    rec.send_fails = true;
    type_line("emote waves");
    EXPECT_EQ(rec.joined(), "Disconnected. Lost contact with server\n");
}

TEST(ConsoleCommands, SetAloneListsTheRuleKeysAndNothingElse) {
    console_recorder rec(0);
    // Puts the freeplay rules into a known state first, as "set" without a key prints from the
    // rules in force.
    rules_set_defaults(0, get_freeplay_rules());
    type_line("set");
    ASSERT_EQ(rec.chat.size(), static_cast<size_t>(RULE_COUNT));
    // rfind with position 0 matches only at the start of the line, so this checks the prefix and
    // not a "set " somewhere inside.
    for (const std::string &line : rec.chat) EXPECT_EQ(line.rfind("set ", 0), 0u) << line;
    // The list is long, so the command asks once for a chat view of 32 lines.
    EXPECT_EQ(rec.view_lines, std::vector<int>{32});
    rec.chat.clear();
    type_line("set nosuchrule 3");
    EXPECT_EQ(rec.joined(), "none\n");
}

TEST(ConsoleCommands, SearchLowerCasesCopiesOnly) {
    bound_rooms rooms;
    console_recorder rec(0);
    // The capitals must survive in both places: the echo still says "UK" and the player is still
    // shown as "Uke", although the comparison is made in lower case.
    type_line("search UK");
    EXPECT_EQ(rec.joined(), "searching for UK\ndojo Uke\n");
    EXPECT_EQ(rec.view_lines.back(), 3);
}

TEST(ConsoleCommands, Buddies) {
    // The buddy file is written below data, so the directory has to exist first.
    mkdir("data", 0755);
    console_recorder rec(0);
    type_line("listbuddy");
    // The name is stored in lower case while the reply repeats what was typed. That is why "ab
    // uke" finds it already there and the file holds "uke".
    type_line("addbuddy Uke");
    type_line("ab uke");
    type_line("rb bob");
    type_line("lb");
    EXPECT_EQ(rec.joined(), "You didn't add any buddy yet. Use /addbuddy or /ab to add one.\n"
                            "e.g.: /addbuddy uke\n"
                            "Uke was added to your buddies list.\n"
                            "uke is already in your buddies list.\n"
                            "bob is not in your buddies list.\n"
                            "Your buddies:\nuke\n");
    EXPECT_EQ(read_file("data/buddies.txt"), "uke\r\n");
    rec.chat.clear();
    type_line("removebuddy uke");
    EXPECT_EQ(rec.joined(), "uke was removed from your buddies list.\n");
    // Removing the last buddy rewrites the file as empty and does not delete it or leave the old
    // name in it.
    EXPECT_EQ(read_file("data/buddies.txt"), "");
    // The list in memory outlives the recorder, so it is emptied for later tests.
    clear_buddies();
}

TEST(ConsoleCommands, TheHistoryListsOldestFirst) {
    // Lines added by earlier tests would show up in the listing, so it starts from an empty
    // history. The "history" line typed below is not listed, since type_line does not add it.
    history_clear();
    history_add("first");
    history_add("/pass secret");
    history_add("ünïcode");
    console_recorder rec(0);
    type_line("history");
    EXPECT_EQ(rec.joined(), "first\n/pass ****\nünïcode\n");
    history_clear();
}

TEST(ConsoleCommands, EchoIsSilentWhileARedirectIsOpen) {
    console_recorder rec(0);
    // The line succeeds and creates the file, but the text goes neither to the chat nor into the
    // file.
    EXPECT_EQ(type_line("echo quiet > echo.txt"), 0);
    EXPECT_TRUE(rec.chat.empty());
    EXPECT_EQ(read_file("echo.txt"), "");
}

TEST(ConsoleCommands, NoFreeTabMeansNoTab) {
    console_recorder rec(0);
    // The recorder now answers that no tab is free, and the console must stop there instead of
    // naming or selecting tab -1.
    rec.free_tab = -1;
    type_line("addtab more");
    EXPECT_EQ(rec.joined(), "no more tabs available\n");
    rec.chat.clear();
    // Any tab but the main one may be closed, so with tab 3 current "ct" asks for that tab to be
    // closed and says nothing.
    rec.tab = 3;
    type_line("ct");
    EXPECT_TRUE(rec.chat.empty());
    EXPECT_EQ(rec.events.back(), "close_tab 3");
}

// Writes the given number of identical entries. The content is of no interest, only the count,
// because the highest id accepted is one less: three entries allow ids up to 2.
void write_flame_cache(int entries) {
    mkdir("data", 0755);
    std::string text;
    for (int i = 0; i < entries; ++i) text += "FLAME0 0; 1 2 3\n";
    write_file("data/flames.dat", text);
}

TEST(ConsoleCommands, LoadflameChecksTheCacheAndTheIds) {
    // Holds the queue without finishing a job, so the waiting lines add up over the whole test:
    // one after the first block and two at the end.
    held_downloader downloads;
    ASSERT_TRUE(downloads.started());
    // The flame cache from the content service, always fetched.
    const std::string flame_cache_job = downloads.address() + "/cp/flames.php data/flames.dat 1";
    {
        console_recorder rec(0);
        type_line("loadflame 0 1 1 1 1 1");
        EXPECT_EQ(rec.joined(), "Flames cache not found\nDownloading flames cache.. please wait\n");
        EXPECT_TRUE(rec.events.empty()) << lines_of(rec.events);
        EXPECT_EQ(waiting_download_lines(), std::vector<std::string>{flame_cache_job});
    }
    write_flame_cache(3);
    {
        console_recorder rec(0);
        type_line("loadflame 2 1 1 1 1 1");
        // The id 3 is the one out of range, for which the range is printed after the usage. The 0
        // is accepted, as the next valid line shows with "1 2 0 1 2".
        type_line("loadflame 0 1 2 0 1 3");
        EXPECT_EQ(rec.joined(), "Usage: /loadflame 0|1 <flameid> <flameid> <flameid> <flameid> "
                                "<flameid>\nUsage: /loadflame 0|1 <flameid> <flameid> <flameid> "
                                "<flameid> <flameid>\nFlameid ranges from 1 to 2\n");
        rec.chat.clear();
        type_line("loadflame 1 1 2 0 1 2");
        EXPECT_TRUE(rec.chat.empty()) << rec.joined();
        type_line("cacheflames");
        EXPECT_EQ(rec.joined(), "Flames cached\n");
        EXPECT_EQ(waiting_download_lines().size(), 1u); // a fresh cache is not fetched again
    }
    // A cache stamped ahead of the clock (a file system's fine-grained time stamp of a file just
    // written is ahead of the clock's whole seconds) is there and fresh.
    {
        // A full minute ahead, so the stamp is still in the future when the command looks at it.
        // An age worked out as a negative number must not be taken for a very old file.
        const time_t ahead = std::time(nullptr) + 60;
        struct utimbuf stamps = {ahead, ahead};
        ASSERT_EQ(utime("data/flames.dat", &stamps), 0);
        console_recorder rec(0);
        type_line("loadflame 1 1 2 0 1 2");
        EXPECT_TRUE(rec.chat.empty()) << rec.joined();
    }
    // A cache older than a day is fetched again.
    struct utimbuf old = {0, 0};
    ASSERT_EQ(utime("data/flames.dat", &old), 0);
    console_recorder rec(0);
    type_line("loadflame 0 1 1 1 1 1");
    EXPECT_EQ(rec.joined(), "Downloading flames cache.. please wait\n");
    EXPECT_EQ(waiting_download_lines(), std::vector<std::string>(2, flame_cache_job));
    struct stat info;
    // The stale file is removed as soon as the new download is queued, so old entries cannot be
    // used while waiting.
    EXPECT_NE(stat("data/flames.dat", &info), 0);
}

TEST(ConsoleCommands, AnExportedWorldShaderLoadsAndExportsTheSameFile) {
    mkdir("data", 0755);
    mkdir("data/shader", 0755);
    console_recorder rec(0);
    type_line("worldshader 5 37.5");
    type_line("exportworldshader first.inc");
    // Changes the value between export and load. Without this step a load that did nothing would
    // still give two equal files.
    type_line("worldshader 5 1");
    type_line("loadworldshader first.inc");
    type_line("exportworldshader second.inc");
    EXPECT_EQ(rec.joined(), "");
    EXPECT_STREQ(current_world_shader_file(), "first.inc");
    int status = -1;
    // cmp ends with 0 only if the two files match byte for byte, so values that lose digits on the
    // way through the file would show up here.
    run_command("cmp data/shader/first.inc data/shader/second.inc", &status);
    EXPECT_EQ(status, 0);
    // Setting 5 is written under the name fog_distance with two decimals. Finding 37.50 shows that
    // the load replaced the 1 set in between.
    EXPECT_NE(read_file("data/shader/second.inc").find("fog_distance 37.50"), std::string::npos);
    type_line("exportworldshader ../../escape.inc");
    EXPECT_EQ(rec.joined(), "Refusing file name ../../escape.inc\n");
}

TEST(ConsoleCommands, ExportsNameTheirFiles) {
    mkdir("data", 0755);
    console_recorder rec(0);
    // Without data/mod the export fails and names the path it tried; it does not create the
    // folder. The same line works once the folder is there.
    type_line("exportrules rules.mkm");
    EXPECT_EQ(rec.joined(), "unable to export to data/mod/rules.mkm\n");
    mkdir("data/mod", 0755);
    rec.chat.clear();
    type_line("exportrules rules.mkm");
    EXPECT_EQ(rec.joined(), "Game rules exported to data/mod/rules.mkm\n");
    EXPECT_NE(read_file("data/mod/rules.mkm").find("gamerule"), std::string::npos);
}

// The encoder is a recorder of its own arguments, one per line; no shell reads them.
TEST(ConsoleCommands, FfmpegStartsTheEncoderWithAnArgumentVector) {
    // The arguments go to a temporary file that is renamed at the end, so argv.txt appears only
    // when it is complete.
    write_file("encoder.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" > argv.tmp\nmv argv.tmp argv.txt\n");
    chmod("encoder.sh", 0755);
    set_video_encoder("./encoder.sh");
    console_recorder rec(0);
    // The first word is the input file and the whole rest of the line is the output file, spaces
    // and semicolon included, so it must arrive as one argument.
    type_line("ffmpeg in.avi out put.mpg;touch hacked");
    struct stat info;
    // The command returns without waiting for the encoder, so the test looks for its file every 10
    // milliseconds, for about five seconds at most.
    for (int i = 0; i < 500 && stat("argv.txt", &info) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(read_file("argv.txt"),
              "-i\nin.avi\n-q:v\n0\n-target\nsvcd\n-aspect\n4:3\nout put.mpg;touch hacked\n");
    // Had a shell read the line, the part after the semicolon would have run as a command and
    // created this file.
    EXPECT_NE(stat("hacked", &info), 0);
    EXPECT_TRUE(rec.chat.empty());
    // A program that does not exist must be reported in the chat by name, although a successful
    // start prints nothing.
    set_video_encoder("mk-no-such-encoder");
    type_line("ffmpeg a b");
    EXPECT_EQ(rec.joined(), "Unable to start mk-no-such-encoder\n");
    set_video_encoder(nullptr);
}

} // namespace
