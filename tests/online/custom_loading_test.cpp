// Loading each fighter's customisation through a recording image loader: the default set,
// the gradients, the texture flags, the incoming records saved as item files, the interface
// images, and names from servers and replays that never become paths unless they are plain.
#include "core/content/players.h"
#include "core/lines/custom_lines.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "line_test_support.h"
#include "online/customs/custom_loading.h"
#include "online/customs/customs_files.h"
#include "online/customs/customs_import.h"
#include "platform/paths.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Shared by the lambdas in install_recording_loader and the tests. SetUp empties loads and
// present, since both outlive a single test. own_nickname is not reset there, so a test that
// changes it must put "Me" back itself.
std::vector<std::string> loads;  // one text per import call
std::set<std::string> present;   // "directory/what" the loader finds
std::string own_nickname = "Me"; // the account's nickname

// Records the request first and then answers in the loader's convention, 0 for found and 1 for
// missing. A request is therefore logged even when it fails, and an empty present set makes each
// image look missing.
int answer(const std::string &what) {
    loads.push_back(what);
    return present.count(what) ? 0 : 1;
}

// The same text serves as a key in present and as an entry in loads. Kind "joint", fighter 1, part
// 0 and directory "custom/uke" give "joint 1 0 custom/uke", so a change to this layout must be
// made in the tests' literals too.
std::string part_key(const char *kind, int fighter, int part, const char *directory) {
    return std::string(kind) + " " + std::to_string(fighter) + " " + std::to_string(part) + " " +
           directory;
}

// The lambdas capture nothing and work through the globals above.
void install_recording_loader() {
    customs_import_seam images{};
    images.load_part_texture = [](int f, int p, const char *d) {
        return answer(part_key("part", f, p, d));
    };
    images.load_part_bump = [](int f, int p, const char *d) {
        return answer(part_key("part_bump", f, p, d));
    };
    images.load_joint_texture = [](int f, int j, const char *d) {
        return answer(part_key("joint", f, j, d));
    };
    images.load_joint_bump = [](int f, int j, const char *d) {
        return answer(part_key("joint_bump", f, j, d));
    };
    // Takes the player before the directory, the reverse of the dq and ground callbacks, but the
    // key still puts the directory first: "icon 1 custom/uke".
    images.load_icon_texture = [](int f, const char *player, const char *d) {
        return answer("icon " + std::to_string(f) + " " + d + "/" + player);
    };
    images.load_dq_texture = [](int f, const char *d, const char *name) {
        return answer("dq " + std::to_string(f) + " " + d + "/" + name);
    };
    images.load_ground_texture = [](int f, const char *d, const char *name) {
        return answer("ground " + std::to_string(f) + " " + d + "/" + name);
    };
    // Just the first component of both colours goes into the key. The tests count gradients by
    // fighter and part and do not look at the colour values.
    images.make_part_colour_texture = [](int f, int p, const float a[3], const float b[3]) {
        return answer("gradient " + std::to_string(f) + " " + std::to_string(p) + " " +
                      std::to_string(a[0]) + " " + std::to_string(b[0]));
    };
    images.make_split_colour_texture = [](int f, const float[3], const float[3]) {
        return answer("split " + std::to_string(f));
    };
    images.load_player_trails = [](int f) { answer("trails " + std::to_string(f)); };
    images.load_flame_texture = [](int f) { answer("flame " + std::to_string(f)); };
    // Three names, then nullptr for an index outside 0 to 2. That ends the list, which is why the
    // interface test expects exactly three "ui" requests.
    images.interface_image_name = [](int i) -> const char * {
        static const char *const names[] = {"splatt1", "logo", "header"};
        return i >= 0 && i < 3 ? names[i] : nullptr;
    };
    images.load_interface_image = [](int i, const char *d) {
        return answer("ui " + std::to_string(i) + " " + d);
    };
    set_customs_import(&images);
}

class CustomLoading : public LineTest {
  protected:
    // Order matters: the base fixture is set up first, then the recording seams are laid over it.
    // The online seam is a copy of the current one with custom_line replaced, so its other
    // callbacks keep working and customisation lines passed to feed() end up in
    // read_incoming_line.
    void SetUp() override {
        LineTest::SetUp();
        loads.clear();
        present.clear();
        install_recording_loader();
        core_online_seam online = core_online;
        online.custom_line = [](int kind, int fighter, const char *payload) {
            read_incoming_line(kind, fighter, payload);
        };
        set_core_online(&online);
        core_account_seam account{};
        account.nickname = [] { return own_nickname.c_str(); };
        set_core_account(&account);
        // Two fighters: 0 is "vamu", whose folder is also the default set, and 1 is "uke". Later
        // tests rename fighter 1 or give it a folder.
        get_game_state()->players = 2;
        set_player_name_raw(0, "vamu");
        set_player_name_raw(1, "uke");
        customs_clear();
        // Relative to the working directory. The name test at the end lists that directory
        // completely, so a folder added here must be added to its expected listing.
        run_command("mkdir -p custom/vamu");
    }

    // rfind with position 0 matches at the start of the text alone. Prefixes should end in a
    // space: "part 1 " leaves out "part_bump 1 ", and "gradient 1 1 " would not match part 10.
    size_t count(const std::string &prefix) const {
        return static_cast<size_t>(std::count_if(
            loads.begin(), loads.end(), [&](const auto &s) { return s.rfind(prefix, 0) == 0; }));
    }
    bool loaded(const std::string &what) const {
        return std::find(loads.begin(), loads.end(), what) != loads.end();
    }
};

} // namespace

// The name "Nobody" becomes the folder "custom/nobody" in lower case. The only image present is
// the default head, part 0 of custom/vamu, so the other requests fail.
TEST_F(CustomLoading, AFighterWithoutAFolderGetsTheDefaultHeadAndNoGradients) {
    set_player_name_raw(1, "Nobody");
    present = {"part 1 0 custom/vamu"};
    EXPECT_EQ(reload_player_customs(1), 0);
    EXPECT_TRUE(loaded("part_bump 1 0 custom/nobody"));
    EXPECT_TRUE(loaded("part 1 0 custom/nobody"));
    EXPECT_TRUE(loaded("part 1 0 custom/vamu"));
    // One try per body part in the fighter's own folder, plus a single second try for part 0 in
    // custom/vamu. The other parts get no second try.
    EXPECT_EQ(count("part 1 "), static_cast<size_t>(BODY_COUNT) + 1) << "own for each, the head";
    EXPECT_EQ(count("part_bump 1 "), static_cast<size_t>(BODY_COUNT));
    EXPECT_EQ(count("joint 1 "), static_cast<size_t>(JOINT_COUNT));
    EXPECT_EQ(count("joint_bump 1 "), static_cast<size_t>(JOINT_COUNT));
    EXPECT_EQ(count("gradient"), 0u);
    EXPECT_EQ(count("split"), 0u);
    for (const char *step : {"icon 1 custom/nobody", "dq 1 custom/nobody/dq", "trails 1", "flame 1",
                             "ground 1 custom/nobody/ground"})
        EXPECT_TRUE(loaded(step)) << step;
    EXPECT_EQ(get_player(1)->body_texture, 1) << "the default head counts";
    EXPECT_EQ(get_player(1)->customs.icon, 0);

    // Without the default head the fighter's name is reported.
    present.clear();
    // The message names the fighter's lower-case name, "nobody", although the image that failed
    // last was the one in custom/vamu.
    testing::internal::CaptureStderr();
    reload_player_customs(1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "set_player_body - corrupt default nobody texture\n");
}

TEST_F(CustomLoading, GradientsFlagsAndOwnImagesFollowTheItemFile) {
    run_command("mkdir -p custom/uke");
    // GRADCOL lines hold pairs of part and colour, while the TEX and BMAP lines are positional.
    // The third TEXBODY value flags part 2, the fourth BMAPBODY value part 3, the first TEXJOINT
    // value joint 0 and the second BMAPJOINT value joint 1. In ITEM, 33 is the ghost colour, 44
    // the timex colour and 20 21 the split colours.
    write_file("custom/uke/item.dat", "GRADCOL1 0;1 7 2 7 3 7 5 7 8 7 9 7\r\n"
                                      "GRADCOL2 0;4 9\r\n"
                                      "ITEM 0;0 0 0 0 0 33 0 44 20 21 0 0 0 0 0 0 0 0\r\n"
                                      "TEXBODY 0; 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\r\n"
                                      "BMAPBODY 0; 0 0 0 1\r\n"
                                      "TEXJOINT 0; 1 0\r\n"
                                      "BMAPJOINT 0; 0 1\r\n"
                                      "TEXGROUND 0; 1\r\n");
    // Part 2 and joint 0 are listed as present in the fighter's own folder although their flags
    // are set. If the loader ignored a flag, body_texture below would come out higher than 2.
    present = {"part 1 2 custom/uke", "part 1 7 custom/uke", "joint 1 1 custom/uke",
               "joint 1 0 custom/uke", "icon 1 custom/uke"};
    EXPECT_EQ(reload_player_customs(1), 0);

    EXPECT_TRUE(loaded("part 1 2 custom/vamu")) << "a flag of 1 takes the default set";
    EXPECT_FALSE(loaded("part 1 2 custom/uke"));
    EXPECT_TRUE(loaded("part_bump 1 3 custom/vamu"));
    EXPECT_TRUE(loaded("part_bump 1 4 custom/uke"));
    EXPECT_FALSE(loaded("joint 1 0 custom/uke")) << "joint texture flag 1";
    EXPECT_FALSE(loaded("joint_bump 1 1 custom/uke")) << "joint bump flag 1";
    EXPECT_FALSE(loaded("ground 1 custom/uke/ground")) << "ground flag 1";
    // Parts 1, 2, 5 and 8 have a primary colour in the file and still get no gradient call; the
    // total of 3 further down comes from parts 3, 4 and 9.
    for (int part : {1, 2, 5, 8}) EXPECT_EQ(count("gradient 1 " + std::to_string(part) + " "), 0u);
    EXPECT_EQ(count("gradient 1 3 "), 1u);
    EXPECT_EQ(count("gradient 1 4 "), 1u) << "a secondary colour alone";
    EXPECT_EQ(count("gradient 1 9 "), 1u);
    EXPECT_EQ(count("gradient 1 7 "), 0u) << "its own texture was found";
    EXPECT_EQ(count("gradient"), 3u);
    EXPECT_EQ(get_player(1)->body_texture, 2) << "part 7 and joint 1";
    EXPECT_TRUE(loaded("split 1"));
    EXPECT_EQ(get_player(1)->customs.icon, 1);
    // With two fighters, the ghost slot is the fighter's index plus 2.
    EXPECT_EQ(get_player(3)->customs.ghost_color, 33) << "the ghost slot of fighter 1";
}

// Lines are collected in the incoming records first. Nothing reaches a file or a fighter until
// reload_customs_all_players(1) runs, so the feeding has to come before it.
TEST_F(CustomLoading, IncomingCustomisationsAreSavedAsTheFightersItemFiles) {
    feed(COLUMN_SERVER, "BODCOL 1;0 12 20 13\n");
    feed(COLUMN_SERVER, "ITEM 1;0 0 0 0 0 33 0 44 0 0 0 0 0 0 0 0 0 0\n");
    feed(COLUMN_SERVER, "TEXT 1;0 0 0 0 0 0 from the server\n");
    feed(COLUMN_SERVER, "BELTNAME 1;Blue Belt\n");
    EXPECT_STREQ(get_incoming_customs(1)->signature, "") << "the server's TEXT does nothing";
    // 300 letters go in and 32 are kept. The same kind of line from the server left the signature
    // empty just above, so the source column decides whether TEXT is read.
    feed(COLUMN_REPLAY, "TEXT 1;0 0 0 0 0 0 " + std::string(300, 'r') + "\r\n");
    EXPECT_EQ(std::string(get_incoming_customs(1)->signature), std::string(32, 'r'))
        << "a replay's TEXT fills the text, bounded";

    // The argument 1 takes the incoming records: they are saved, loaded into the fighters and then
    // cleared. The folder custom/uke does not exist before this call, so saving has to create it.
    reload_customs_all_players(1);
    player_customs saved{};
    EXPECT_EQ(load_customs("custom/uke/item.dat", &saved), 0);
    EXPECT_EQ(saved.body_colors[0], 12);
    EXPECT_EQ(saved.body_colors[20], 13);
    EXPECT_STREQ(saved.belt_name, "Blue Belt");
    // Compares the whole record, so a field lost between the fighter and its file fails here even
    // if the checks above miss it.
    EXPECT_EQ(std::memcmp(&saved, &get_player(1)->customs, sizeof saved), 0);
    EXPECT_EQ(get_player(3)->customs.ghost_color, 33);
    EXPECT_EQ(get_player(3)->customs.timex_color, 44);
    EXPECT_FALSE(file_exists("custom/vamu/item.dat")) << "nothing came for fighter 0";
    EXPECT_EQ(get_incoming_customs(1)->loaded, 0) << "the incoming records are cleared";

    // Offline the fighters' folders are read again; the incoming records are not taken.
    feed(COLUMN_SERVER, "BODCOL 1;0 99\n");
    // With 0 the colour 99 just fed stays out, and the 12 saved earlier comes back from the item
    // file.
    reload_customs_all_players(0);
    EXPECT_EQ(get_player(1)->customs.body_colors[0], 12);
}

TEST_F(CustomLoading, AllCustomsReloadOfflineWithBuiltInColoursAndOnlineOnlyWithTheQueue) {
    run_command("mkdir -p custom/uke");
    // 77 is a marker that differs from the built-in colour, so the 3 expected next shows that the
    // reload wrote the field.
    get_player(0)->color_index = 77;
    reload_all_customs();
    EXPECT_EQ(get_player(0)->color_index, 3);
    EXPECT_EQ(get_player(1)->display_color_index, 5);
    EXPECT_TRUE(loaded("trails 0"));

    // Copies the current net seam and changes one callback, leaving the rest in place.
    core_net_seam net = core_net;
    net.server_connected = [] { return 1; };
    set_core_net(&net);
    // A connected socket outside online play is offline still.
    get_player(0)->color_index = 77;
    reload_all_customs();
    EXPECT_EQ(get_player(0)->color_index, 3);
    get_play_context()->multiplayer = 1;
    // Emptied so that the next check sees this reload alone. With multiplayer set but fewer
    // committed fighters than needed, no loader call may happen at all.
    loads.clear();
    reload_all_customs();
    EXPECT_TRUE(loads.empty()) << "the queue lacks its fighters";
    get_play_context()->committed_fighter_count = 2;
    // Written after the offline reloads, so colour 5 could reach the record only through a fresh
    // read of the item file. The check for 0 at the end rules that out.
    write_file("custom/uke/item.dat", "BODCOL 0;0 5\n");
    reload_all_customs();
    EXPECT_TRUE(loaded("part 1 3 custom/uke"));
    EXPECT_TRUE(loaded("dq 1 custom/uke/dq"));
    EXPECT_FALSE(loaded("trails 1")) << "online only the images";
    EXPECT_EQ(get_player(1)->customs.body_colors[0], 0) << "the item file is not read again";
}

TEST_F(CustomLoading, InterfaceImagesComeFromTheOwnFolderWhereItsTgaExists) {
    // Only the .tga counts: logo.tga moves image 1 to the own folder, while header.png leaves
    // image 2 with the game's textures. The folder is the nickname "Me" in lower case.
    run_command("mkdir -p custom/me && touch custom/me/logo.tga custom/me/header.png");
    reload_custom_textures();
    EXPECT_EQ(loads, (std::vector<std::string>{"ui 0 data/textures", "ui 1 custom/me",
                                               "ui 2 data/textures"}));
    loads.clear();
    own_nickname = "";
    reload_custom_textures();
    // Restored before the checks, because SetUp does not reset the nickname for later tests.
    own_nickname = "Me";
    EXPECT_EQ(loads.size(), 3u);
    EXPECT_EQ(count("ui 1 data/textures"), 1u) << "nobody logged in: the game's own images";
}

TEST_F(CustomLoading, TheOwnEquipmentFileFollowsTheGhostLine) {
    // The tag in square brackets is dropped and the rest lower-cased, so the file lands in
    // custom/me. Saving creates that folder.
    own_nickname = "[clan]Me";
    *get_equipment() = equipment_record{{3, 4, 5}};
    ASSERT_EQ(save_own_equipment(), 0);
    EXPECT_EQ(read_file("custom/me/equipment.dat"), "GHOST 0;3 4 5\r\n");
    *get_equipment() = {};
    EXPECT_EQ(load_own_equipment(), 0);
    EXPECT_EQ(get_equipment()->ghost[1], 4);
    own_nickname = "Me";
}

// Sends 5 names down 3 kinds of line, 15 rounds in all, and then one overlong name down the same
// three.
TEST_F(CustomLoading, HostileFighterNamesNeverBecomePaths) {
    const std::string hostile[] = {"../../x", "a/b", ".hidden", "..", std::string(200, '/')};
    const struct {
        int column;
        std::string line;
    } roads[] = {
        {COLUMN_REPLAY, "BOUT 1;%s 0 0\r\n"},
        {COLUMN_SERVER, "CLIENTS 2;vamu\t%s\n"},
        {COLUMN_REPLAY, "FIGHT 0;title vamu %s\r\n"},
    };
    // Colour 5 in the file and colour 9 in the fed line differ from 0, so the zero checked in each
    // round shows that neither source reached the fighter.
    run_command("mkdir -p custom/uke && echo 'BODCOL 0;0 5' > custom/uke/item.dat");
    for (const std::string &name : hostile) {
        for (const auto &road : roads) {
            // Starts the round from a plain name, so a refusal cannot be left over from the round
            // before.
            set_player_name_raw(1, "uke");
            std::string line = road.line;
            // Replaces the text directly. The names are not passed through a printf-style call,
            // and the first %s is the only one in each line.
            line.replace(line.find("%s"), 2, name);
            feed(road.column, line);
            // Gives fighter 1 an incoming record, so the reload below has something it could save.
            feed(COLUMN_SERVER, "BODCOL 1;0 9\n");
            loads.clear();
            testing::internal::CaptureStderr();
            reload_customs_all_players(1);
            reload_all_customs();
            EXPECT_EQ(save_player_items(1), 1);
            const std::string errors = testing::internal::GetCapturedStderr();
            EXPECT_NE(errors.find("fighter name"), std::string::npos) << line;
            // Requests for fighter 0 may still be in the list, so the check is that none contains
            // fighter 1's name rather than that the list is empty.
            for (const std::string &what : loads)
                EXPECT_EQ(what.find(std::string(get_player(1)->lower_name)), std::string::npos)
                    << line << " reached " << what;
            EXPECT_EQ(get_player(1)->customs.body_colors[0], 0) << line;
        }
    }
    // A name of 200 letters is cut to a name's 31 characters before any path is made of it.
    const std::string long_name(200, 'a');
    for (const auto &road : roads) {
        set_player_name_raw(1, "uke");
        std::string line = road.line;
        line.replace(line.find("%s"), 2, long_name);
        feed(road.column, line);
        loads.clear();
        // The argument 0 only reads folders, so the shortened name leaves no new folder for the
        // listing below.
        reload_customs_all_players(0);
        EXPECT_LE(std::strlen(get_player(1)->lower_name), size_t(MK_PLAIN_NAME_MAX)) << line;
        for (const std::string &what : loads)
            EXPECT_EQ(what.find(std::string(MK_PLAIN_NAME_MAX + 1, 'a')), std::string::npos)
                << line << " reached " << what;
    }
    int status = -1;
    // Lists the whole working directory. A file or folder made from one of the names would show up
    // here, as would an item file for fighter 0.
    const std::string files = run_command("find . -mindepth 1 | sort", &status);
    EXPECT_EQ(files, "./custom\n./custom/uke\n./custom/uke/item.dat\n./custom/vamu\n");
    // The line still ends in LF alone. A save would have rewritten it with CR LF, so this also
    // shows that the file was not saved again.
    EXPECT_EQ(read_file("custom/uke/item.dat"), "BODCOL 0;0 5\n");
}
