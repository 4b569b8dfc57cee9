/*
 * Checks the player slots and the bout list: naming, index bounds, emotes, the match title and the
 * search for the local player. All of these work on global state, so the fixture clears it before
 * each test and a test then sets just the fields it needs. The number of fighters in the game
 * state decides which slots count as fighters, and several tests change it midway to move that
 * boundary. Title output is caught by a recorder installed in the HUD seam.
 */
#include "core/content/players.h"

#include "core/state/game_state.h"
#include "core/state/seams.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One recorded call. The lines are held as strings, so they stay valid after the caller's buffers
// change.
struct centerprint_call {
    int font, color, seconds;
    std::string line1, line2, line3;
    int pause, shadow_color;
};

std::vector<centerprint_call> centerprints;

void record_centerprint(int font, int color, int seconds, const char *line1, const char *line2,
                        const char *line3, int pause, int shadow_color) {
    centerprints.push_back({font, color, seconds, line1, line2, line3, pause, shadow_color});
}

// Returns a value other than the default 77, so the title test can tell which colour source was
// used.
int menu_text_color() {
    return 81;
}

class Players : public testing::Test {
  protected:
    // Zeroing the slots leaves every name empty, which lets a test prove that a slot was not
    // named. The game state goes through its own reset instead, because its starting values are
    // not all zero: the tests rely on two fighters.
    void SetUp() override {
        std::memset(get_players(), 0, sizeof(player_slot) * PLAYER_SLOT_COUNT);
        std::memset(get_play_context(), 0, sizeof(play_context));
        reset_game_state();
        clear_bout_list();
        centerprints.clear();
    }
};

TEST_F(Players, SameNameReturnsOneAndKeepsTheLowerCaseCopy) {
    EXPECT_EQ(set_player_name_raw(1, "[DOJO]Mike"), 0);
    EXPECT_STREQ(get_player(1)->name, "[DOJO]Mike");
    // The lower-case copy also loses the bracketed prefix: "[DOJO]Mike" gives "mike".
    EXPECT_STREQ(get_player(1)->lower_name, "mike");

    // Plants a marker in the copy. Setting an unchanged name must return 1 before the copy is
    // rebuilt, so the marker survives.
    std::strcpy(get_player(1)->lower_name, "kept");
    EXPECT_EQ(set_player_name(1, "[DOJO]Mike"), 1);
    EXPECT_STREQ(get_player(1)->lower_name, "kept");

    EXPECT_EQ(set_player_name_raw(1, "[dojo]mike"), 0); // the comparison is exact
    EXPECT_STREQ(get_player(1)->lower_name, "mike");
}

// Name buffers hold 31 characters and a terminator, and the cut applies to both the name and its
// lower-case copy.
TEST_F(Players, LongNamesAreCutAt31Characters) {
    const std::string long_name(40, 'Q');
    EXPECT_EQ(set_player_name_raw(0, long_name.c_str()), 0);
    EXPECT_EQ(std::string(get_player(0)->name), long_name.substr(0, 31));
    EXPECT_EQ(std::string(get_player(0)->lower_name), std::string(31, 'q'));
}

TEST_F(Players, LocalNamesTakeTheNicknameOrTheDefaults) {
    set_local_names("[T]Bob");
    EXPECT_STREQ(get_player(0)->name, "[T]Bob");
    EXPECT_STREQ(get_player(0)->lower_name, "bob");
    EXPECT_STREQ(get_player(1)->name, "uke");

    set_local_names("");
    EXPECT_STREQ(get_player(0)->name, "vamu");

    set_player_name_raw(1, "kept");
    // With one fighter, slot 1 is outside the match, so naming must leave it alone. A null
    // nickname is treated like an empty one.
    get_game_state()->players = 1;
    set_local_names(nullptr);
    EXPECT_STREQ(get_player(0)->name, "vamu");
    EXPECT_STREQ(get_player(1)->name, "kept"); // not a fighter in a one-fighter match
}

TEST_F(Players, IndicesFromOutsideAreBounded) {
    for (int index : {-1, 4, 100, INT_MIN, INT_MAX}) {
        EXPECT_EQ(get_player(index), nullptr) << index;
        EXPECT_EQ(set_player_name_raw(index, "x"), -1) << index;
        // Nothing is returned here to compare; the call only has to survive the bad index.
        set_player_emote(index, "x", 1);
    }
    EXPECT_EQ(get_player(3), get_players() + 3);

    for (int index : {-1, 32, INT_MIN, INT_MAX}) EXPECT_EQ(get_bout(index), nullptr) << index;
    EXPECT_EQ(get_bout(31), get_bout_list() + 31);

    // The first ghost is the slot right after the fighters: slot 2 for two fighters, slot 1 for
    // one. With four fighters no slot is left, so the result is null.
    EXPECT_EQ(get_first_ghost(), get_player(2));
    get_game_state()->players = 1;
    EXPECT_EQ(get_first_ghost(), get_player(1));
    get_game_state()->players = 4;
    EXPECT_EQ(get_first_ghost(), nullptr);
    get_game_state()->players = 7;
    set_default_names(); // only the two fighter slots are named
    EXPECT_STREQ(get_player(2)->name, "");
}

TEST_F(Players, EmoteRunsFromTheCurrentTimeInTheDisplayColour) {
    get_play_context()->current_time = 12000;
    get_game_state()->frame_counter = 37;
    get_player(1)->display_color_index = 5;
    // The duration is given in seconds and stored in milliseconds: 10 becomes 10000, and the end
    // time is 12000 + 10000 = 22000.
    set_player_emote(1, "a greeting that runs on for more than 31 characters", 10);

    const player_emote &emote = get_player(1)->emote;
    EXPECT_STREQ(emote.text, "a greeting that runs on for mor");
    EXPECT_EQ(emote.duration_ms, 10000);
    EXPECT_EQ(emote.end_time_ms, 22000);
    EXPECT_EQ(emote.frame, 37);
    EXPECT_EQ(emote.color, 5);
    EXPECT_EQ(emote.pending, 1);
}

TEST_F(Players, FightNameAndAuthorAreCutAt255Characters) {
    const std::string text(300, 'f');
    set_fight_name(text.c_str());
    set_author("someone");
    EXPECT_EQ(std::string(get_play_context()->fight_name), text.substr(0, 255));
    EXPECT_STREQ(get_play_context()->author, "someone");
}

TEST_F(Players, MatchTitleGoesThroughTheHudSeam) {
    std::strcpy(get_bout(0)->name, "alice");
    std::strcpy(get_bout(1)->name, "bob");

    show_match_title(); // the defaults do nothing
    // The flag is set even though no HUD is installed to draw the title.
    EXPECT_EQ(get_play_context()->title_shown_flag, 1);

    core_hud_seam recorder{};
    recorder.centerprint = record_centerprint;
    set_core_hud(&recorder);
    show_match_title();
    get_game_state()->players = 1;
    // Until this is filled in, the title falls back to colour 77. The seam is set again so that
    // the change is sure to take effect.
    recorder.text_color = menu_text_color;
    set_core_hud(&recorder);
    show_match_title();

    // Three titles were asked for, but the first came before the recorder was installed.
    ASSERT_EQ(centerprints.size(), 2u);
    const centerprint_call &two = centerprints[0];
    EXPECT_EQ(two.font, 2);
    EXPECT_EQ(two.color, 77); // the plain text colour, until the HUD says otherwise
    EXPECT_EQ(two.seconds, 5);
    EXPECT_EQ(two.line1, "alice");
    EXPECT_EQ(two.line2, "vs");
    EXPECT_EQ(two.line3, "bob");
    EXPECT_EQ(two.pause, 0);
    EXPECT_EQ(two.shadow_color, 0);

    const centerprint_call &one = centerprints[1];
    EXPECT_EQ(one.color, 81);
    // With one fighter the whole title goes into the first line, with nothing after "vs. ", and
    // the other two stay empty.
    EXPECT_EQ(one.line1, "alice vs. ");
    EXPECT_EQ(one.line2, "");
    EXPECT_EQ(one.line3, "");
}

TEST_F(Players, LocalPlayerIsSoughtAmongTheFighters) {
    get_bout(0)->client_id = 7;
    get_bout(1)->client_id = 9;
    get_bout(2)->client_id = 11;
    set_local_client_id(9);
    EXPECT_EQ(get_local_client_id(), 9);
    // The result is an index into the bout list, searched only up to the number of fighters.
    // Client 9 is at index 1, so it is found with two fighters and gives -1 with one.
    EXPECT_EQ(get_local_player(), 1);

    set_local_client_id(11); // queued, not fighting
    EXPECT_EQ(get_local_player(), -1);

    set_local_client_id(9);
    get_game_state()->players = 1;
    EXPECT_EQ(get_local_player(), -1);

    // The committed count must reach the number of fighters: 1 is enough for one but not for two.
    get_play_context()->committed_fighter_count = 1;
    EXPECT_EQ(have_all_fighters(), 1);
    get_game_state()->players = 2;
    EXPECT_EQ(have_all_fighters(), 0);

    clear_bout_list();
    EXPECT_EQ(get_bout(1)->client_id, 0);
}

} // namespace
