// The HUD's texts with the real fonts and no OpenGL, the glyphs recorded through the text
// sink: the status line's decision table, the centre messages' fade and emptying, the words of
// joints, states and ranks, the "hud" and "text" options, and the boxed text.
#include "core/base/named_colors.h"
#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/match/ghost_preview.h"
#include "core/match/new_game.h"
#include "core/sim/joint_motors.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "gui/base/gui_import.h"
#include "gui/hud/hud_backdrops.h"
#include "gui/hud/hud_overlays.h"
#include "gui/hud/hud_scene.h"
#include "gui/hud/hud_text.h"
#include "gui/menus/menu_states.h"
#include "online/belts.h"
#include "platform/options.h"
#include "render/current_color.h"
#include "render/fonts.h"
#include "render/text_draw.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// One glyph as it reached the sink. The colour is copied at that moment, because the current
// colour moves on with the next text and could not be read back after the frame.
struct drawn_glyph {
    int font;
    char code;
    float x, y;
    float color[4];
};
// Filled in drawing order, which the tests rely on when they take the first, the last or a
// numbered glyph. It grows until cleared, so a test clears it before each drawing it wants to see
// alone.
std::vector<drawn_glyph> drawn;
// Counted up before use, so each uploaded glyph gets a texture number of its own, starting at 1.
unsigned next_texture = 0;

const text_sink recorder = {
    .upload_glyph = [](int, SDL_Surface *) { return ++next_texture; },
    .delete_glyph = [](unsigned) {},
    .draw_quad =
        [](int font, const glyph_entry *glyph, float x, float y) {
            drawn_glyph g = {font, static_cast<char>(glyph->code), x, y, {}};
            for (int i = 0; i < 4; i++) g.color[i] = get_current_color()[i];
            drawn.push_back(g);
        },
    .end_quads = nullptr,
    .draw_billboard = [](int, const glyph_entry *, const float *, float) {},
};

constexpr int W = 960, H = 540;

// The texts drawn, one per row (glyphs of one y joined in drawing order).
std::map<float, std::string> rows() {
    std::map<float, std::string> out;
    // The key is an exact float, so a row is looked up with the same arithmetic that placed it,
    // such as 0.55f * H, which is 297. A shadow has its own y and therefore its own row, while two
    // texts at one height run together.
    for (const drawn_glyph &g : drawn) out[g.y] += g.code;
    return out;
}

// Prepares the fonts, the options and a reset game with no replay, no selected fighter and no
// centre message, so a text found in the recording was put there by the test's own calls.
class hud_test : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(symlink(test_data_dir().c_str(), "data"), 0);
        set_text_sink(&recorder);
        ASSERT_EQ(init_font_ttf(), 0);
        option_table[OPT_WIDTH].value = W;
        option_table[OPT_HEIGHT].value = H;
        option_table[OPT_CHAT].value = 0;
        reset_game_state();
        get_play_context()->replay_mode = REPLAY_OFF;
        // -1 means that nobody is selected; the options test depends on it for the hint "Click to
        // Select Player".
        get_play_context()->selected_fighter = -1;
        set_local_names("vamu");
        centerprint_clear();
        // Cleared as the last step, so that the recording starts empty whatever the set-up has
        // drawn.
        drawn.clear();
    }
    void TearDown() override {
        free_fonts();
        set_text_sink(nullptr);
        // The option table is shared by all tests of the process, and tests here switch some of
        // these off, so they are turned on again after each one.
        for (int id : {OPT_CHAT, OPT_HUD, OPT_TEXT, OPT_MESSAGE}) option_table[id].value = 1;
        // The test of the ABOUT screen leaves state 10 behind; without this the next test would
        // start in a menu.
        set_current_menu_state(0);
    }
};

struct status_row {
    // Filled by position from the twelve numbers of a table row, so the column order in the table
    // must stay that of the members.
    status_situation s;
    const char *hint;
};

// The hint is worked out from the situation's values alone, so no fixture is needed. Neighbouring
// rows often differ in one column to show what decides: for a queued player in an online replay,
// sent 1 gives "Waiting for Other Player", sent 0 the same words with a capital "For", and ready 0
// the SPACEBAR hint. The comparison is exact, so that capital counts.
TEST(HudStatusLine, EachSituationGivesItsExactHint) {
    // replay, mode, connected, over, waiting, selected, in queue, owns, place, all, ready, sent
    const status_row table[] = {
        {{1, REPLAY_CYCLING, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "Press the SPACEBAR to Play!"},
        {{1, REPLAY_PLAYING, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0},
         "SPACEBAR - New Game   ;   F - Save Replay"},
        {{1, REPLAY_PLAYING, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1}, "SPECTATOR"},
        {{1, REPLAY_PLAYING, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1}, "Waiting for Other Player"},
        {{1, REPLAY_PLAYING, 1, 0, 0, 0, 1, 1, 0, 1, 1, 0}, "Waiting For Other Player"},
        {{1, REPLAY_PLAYING, 1, 0, 0, 0, 1, 1, 0, 1, 0, 0},
         "SPACEBAR - New Game   ;   F - Save Replay"},
        {{0, REPLAY_OFF, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0}, "Press the SPACEBAR for REPLAY"},
        {{0, REPLAY_OFF, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0}, "Hit SPACE when ready with move"},
        {{0, REPLAY_OFF, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, "Click to Select Player"},
        {{0, REPLAY_OFF, 1, 0, 1, 1, 0, 0, 0, 1, 0, 0}, "SPECTATOR"},
        {{0, REPLAY_OFF, 1, 0, 1, 0, 1, 0, 2, 1, 0, 0}, "Waiting for your turn: #2 in queue"},
        {{0, REPLAY_OFF, 1, 0, 1, 0, 1, 1, 0, 0, 0, 0}, "Waiting for Opponent"},
        {{0, REPLAY_OFF, 1, 0, 1, 0, 1, 1, 0, 1, 1, 0}, "Waiting for Other Player"},
        {{0, REPLAY_OFF, 1, 0, 1, 1, 1, 1, 0, 1, 0, 0}, ""},
        {{0, REPLAY_OFF, 1, 1, 0, 0, 1, 1, 0, 1, 0, 0}, ""}, // online, over: the server decides
        {{0, REPLAY_OFF, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}, ""}, // the match runs
    };
    for (const status_row &row : table)
        EXPECT_STREQ(status_hint(row.s), row.hint) << "expected " << row.hint;
}

TEST(HudWords, JointsStatesAndRanks) {
    // The joints run from 0 to 19, and a number on either side of that range reads "XXX".
    EXPECT_STREQ(body_part_name(0), "NECK");
    EXPECT_STREQ(body_part_name(19), "LEFT ANKLE");
    EXPECT_STREQ(body_part_name(20), "XXX");
    EXPECT_STREQ(body_part_name(-1), "XXX");
    const struct {
        int state, joint;
        const char *word;
    } words[] = {
        {MOTOR_FWD, 1, "RIGHT ROTATING"}, {MOTOR_BACK, 1, "LEFT ROTATING"},
        {MOTOR_FWD, 2, "RIGHT BENDING"},  {MOTOR_BACK, 2, "LEFT BENDING"},
        {MOTOR_FWD, 14, "CONTRACTING"},   {MOTOR_BACK, 19, "EXTENDING"},
        {MOTOR_FWD, 5, "LOWERING"},       {MOTOR_BACK, 8, "RAISING"},
        {MOTOR_FWD, 0, "EXTENDING"},      {MOTOR_BACK, 16, "CONTRACTING"},
        {MOTOR_HOLD, 7, "HOLDING"},       {MOTOR_RELAX, 7, "RELAXING"},
        {MOTOR_NONE, 7, "???"},           {9, 7, "???"},
    };
    for (const auto &w : words) EXPECT_STREQ(joint_state_name(w.state, w.joint), w.word);
    // One star per rank up to 15, then a word instead of a longer row of stars. Zero and negative
    // ranks give an empty text, not a null.
    EXPECT_STREQ(rank_stars(0), "");
    EXPECT_STREQ(rank_stars(-3), "");
    EXPECT_STREQ(rank_stars(3), "***");
    EXPECT_STREQ(rank_stars(15), "***************");
    EXPECT_STREQ(rank_stars(16), "MANY");
}

TEST_F(hud_test, TheSelectedJointLineNamesItsStateAndJoint) {
    get_play_context()->selected_fighter = 0;
    get_play_context()->selected_joint = 0;
    // Without a fighter built the state is unknown.
    EXPECT_STREQ(selected_joint_line(get_game_state()), "??? NECK");
    // The world has to exist before new_game can put the fighters into it.
    ASSERT_EQ(init_world(), 0);
    rules_set_defaults(0, get_freeplay_rules());
    new_game(get_freeplay_rules());
    // The selection is made again after new_game, so the test does not depend on what a new match
    // does to it.
    get_play_context()->selected_fighter = 0;
    get_play_context()->selected_joint = 4;
    // A state queued for the next turn is what the line names, ahead of what the joint's motor is
    // doing now.
    queue_joint_state(0, 4, MOTOR_HOLD);
    EXPECT_STREQ(selected_joint_line(get_game_state()), "HOLDING RIGHT PECS");
    queue_joint_state(0, 4, MOTOR_NONE); // nothing queued: the hinge's motor tells
    // Which word appears depends on the hinge, so the test only rules out the unknown one.
    EXPECT_STRNE(selected_joint_line(get_game_state()), "??? RIGHT PECS");
    ghost_stop(); // the preview a new match shows stops, and the match runs: no line
    get_game_state()->waiting_for_input = 0;
    EXPECT_STREQ(selected_joint_line(get_game_state()), "");
    // TearDown does not remove the world, so the test that made it does.
    destroy_world();
}

TEST_F(hud_test, ACentreMessageFadesInItsLastSecondAndIsThenEmptied) {
    get_play_context()->current_time = 10000;
    // The message is posted at 10000 for 3 seconds and so ends at 13000. Its alpha is the time
    // left in seconds, at most 1: 500 ms before the end gives 0.5 and 100 ms gives 0.1.
    centerprint(FONT_MEDIUM, COLOR_RED, 3, "ONE", "TWO", "THREE", 0, COLOR_BLACK);
    // The first line is at 297, and the others follow 35 pixels apart, at 332 and 367.
    const float top = 0.55f * H;
    const struct {
        int32_t now;
        float alpha;
    } times[] = {{10500, 1}, {12000, 1}, {12500, 0.5f}, {12900, 0.1f}};
    for (const auto &t : times) {
        drawn.clear();
        get_play_context()->current_time = t.now;
        draw_centerprint();
        std::map<float, std::string> shown = rows();
        // Each line over its shadow, 1 pixel right and 1 pixel up.
        EXPECT_EQ(shown[top], "ONE");
        EXPECT_EQ(shown[top - 1], "ONE");
        EXPECT_EQ(shown[top + 35], "TWO");
        EXPECT_EQ(shown[top + 70], "THREE");
        ASSERT_FALSE(drawn.empty());
        // The last glyph drawn belongs to the text and not to a shadow, since each shadow is drawn
        // before its line. The red channel checked next confirms it.
        EXPECT_NEAR(drawn.back().color[3], t.alpha, 0.01f) << t.now;
        EXPECT_FLOAT_EQ(drawn.back().color[0], get_color(COLOR_RED)[0]);
    }
    drawn.clear();
    // The end itself already counts as over: at exactly 13000 nothing is drawn, and that same call
    // empties the stored lines.
    get_play_context()->current_time = 13000;
    draw_centerprint();
    EXPECT_TRUE(drawn.empty());
    EXPECT_EQ(get_centerprint().lines[0][0], 0);
    EXPECT_EQ(get_centerprint().lines[2][0], 0);
}

TEST_F(hud_test, AnEmptySecondLineEndsTheMessageAfterTheFirst) {
    get_play_context()->current_time = 0;
    // The null in second place hides "THREE" although it was given. The last argument is 0 here,
    // so no shadow is drawn and the message makes a single row.
    centerprint(FONT_MEDIUM, COLOR_RED, 3, "ONE", nullptr, "THREE", 0, 0);
    EXPECT_EQ(centerprint_shown_lines(get_centerprint()), 1);
    draw_centerprint();
    EXPECT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows().begin()->second, "ONE");
    // Long lines are cut to 255 bytes, always terminated.
    std::string long_line(400, 'x');
    // 400 characters go in and 255 are kept, and the empty strings after them are accepted like
    // the null above.
    centerprint(FONT_MEDIUM, COLOR_RED, 3, long_line.c_str(), "", "", 0, 0);
    EXPECT_EQ(std::string(get_centerprint().lines[0]).size(), 255u);
}

TEST_F(hud_test, TheCoresCentreMessagesReachTheHudOnceInstalled) {
    core_hud_seam hud = {};
    hud.centerprint = centerprint;
    hud.text_color = text_color;
    set_core_hud(&hud);
    // The title is sent by the match code, which knows the HUD only through the seam installed
    // above, so "vs" in the message proves the route works.
    show_match_title(); // the bout list is empty: "" / "vs" / ""
    EXPECT_STREQ(get_centerprint().lines[1], "vs");
    EXPECT_EQ(get_centerprint().color, COLOR_TEXT);
    // States 0, 15 and 17 use the colours of the game, and 1, 10 and 28 those of the menus. The
    // result is read through the seam, as the core would read it.
    const int states[][2] = {{0, COLOR_TEXT},      {15, COLOR_TEXT},      {17, COLOR_TEXT},
                             {1, COLOR_MENU_TEXT}, {10, COLOR_MENU_TEXT}, {28, COLOR_MENU_TEXT}};
    for (const auto &[state, color] : states) {
        use_text_colors_of_state(state);
        EXPECT_EQ(core_hud.text_color(), color) << state;
    }
    // The loop ended on state 28, so the menu colours are still in force here; the call below
    // switches back to the game's set.
    EXPECT_EQ(text_color_of(TEXT_SEL), COLOR_MENU_TEXT_SEL);
    use_text_colors();
    EXPECT_EQ(text_color_of(TEXT_BG), COLOR_TEXT_BG);
}

TEST_F(hud_test, TheHudAndTextOptionsHideTheirElements) {
    game_rules *rules = get_live_rules();
    get_play_context()->current_time = 0;
    centerprint(FONT_MEDIUM, COLOR_RED, 3, "CENTRE", "", "", 0, 0);
    // The hook's lambda captures nothing and can only reach a static. A static keeps its value
    // between runs of the test, so it is set to 0 separately.
    static int draw2d_calls;
    draw2d_calls = 0;
    gui_import_seam hooks = {};
    hooks.run_draw2d_hooks = [] { ++draw2d_calls; };
    set_gui_import(&hooks);

    const float hint_y = H - 30, centre_y = 0.55f * H, name_y = 50;
    // The first pass has both options on and is the reference for the other two.
    draw_hud_overlays(get_game_state(), rules, nullptr);
    std::map<float, std::string> all = rows();
    EXPECT_EQ(all[hint_y], "Click to Select Player");
    EXPECT_EQ(all[centre_y], "CENTRE");
    EXPECT_NE(all[name_y].find("vamu"), std::string::npos);
    EXPECT_FALSE(all[0].empty()); // scores and the match timer
    EXPECT_EQ(draw2d_calls, 1);

    drawn.clear();
    // The text option takes away the hint, the centre message and the names, but the scores and
    // the timer on row 0 must stay exactly as they were.
    option_table[OPT_TEXT].value = 0;
    draw_hud_overlays(get_game_state(), rules, nullptr);
    std::map<float, std::string> no_text = rows();
    // count is used because looking the row up with [] would insert an empty one.
    EXPECT_EQ(no_text.count(hint_y), 0u);
    EXPECT_EQ(no_text.count(centre_y), 0u);
    EXPECT_EQ(no_text.count(name_y), 0u);
    EXPECT_EQ(no_text[0], all[0]);
    EXPECT_EQ(draw2d_calls, 2);

    drawn.clear();
    // Without the HUD not one glyph is drawn, yet the 2D hooks still run, once for each call: 1,
    // 2, then 3.
    option_table[OPT_HUD].value = 0;
    draw_hud_overlays(get_game_state(), rules, nullptr);
    EXPECT_TRUE(drawn.empty());
    EXPECT_EQ(draw2d_calls, 3);
}

TEST_F(hud_test, AStateWithoutTheSceneDrawsOnlyItsBackdrop) {
    set_current_menu_state(10); // the ABOUT screen: no scene
    get_play_context()->current_time = 0;
    // A message is waiting, so its absence below is due to the state and not to there being
    // nothing to show.
    centerprint(FONT_MEDIUM, COLOR_RED, 3, "CENTRE", "", "", 0, 0);

    draw_hud(get_live_rules(), nullptr);
    std::map<float, std::string> shown = rows();
    // The title over its shadow 2 pixels right and lower, each line over its shadow 2 lower.
    EXPECT_EQ(shown[30], "ABOUT");
    EXPECT_EQ(shown[32], "ABOUT");
    EXPECT_EQ(shown[150], "The Ancient Art of MULKEVAN");
    EXPECT_EQ(shown[152], "The Ancient Art of MULKEVAN");
    EXPECT_EQ(shown[190], "rediscovered in 2006");
    EXPECT_EQ(shown[230], ABOUT_LINES[2]);
    const std::string version = shown[H - 30];
    // Only the last 13 characters are compared, the length of the expected text, so whatever
    // precedes it in the row is left open. A row shorter than that would make substr throw.
    EXPECT_EQ(version.substr(version.size() - 13), "v3.9-beta2-HD");
    // Nothing of the HUD: no centre message, no scores, no hint.
    EXPECT_EQ(shown.count(0.55f * H), 0u);
    EXPECT_EQ(shown.count(0), 0u);
    EXPECT_EQ(shown.size(), 9u); // the title, the three lines, their shadows, the version
    // State 0 is the game itself and has no backdrop of its own, unlike the menu state 28.
    EXPECT_FALSE(state_has_backdrop(0));
    EXPECT_TRUE(state_has_backdrop(28));
} // namespace

TEST_F(hud_test, OnlineNamesShowTheQueueWithBeltsAndRanks) {
    // The belts' own rows: 500 is Brown, and the custom row starts at 20000.
    ASSERT_EQ(belt_min_qi(CUSTOM_BELT_ROW), 20000);
    EXPECT_STREQ(belt_line(500, 3, ""), "Brown Belt, Rank 3");
    EXPECT_STREQ(belt_line(500, 0, ""), "Brown Belt, Unranked");
    EXPECT_STREQ(belt_line(500, 3, "Shiny"), "Brown Belt, Rank 3"); // below the custom row
    EXPECT_STREQ(belt_line(19999, 3, "Shiny"), "Master Belt, Rank 3");
    EXPECT_STREQ(belt_line(25000, 17, "Shiny"), "Shiny Belt, Rank 17");

    // Online the names come from the bout list instead of the local names. Only place 0 is filled
    // after the clearing, so the other side shows "Waiting..".
    get_play_context()->multiplayer = 1;
    clear_bout_list();
    std::snprintf(get_bout(0)->name, BOUT_TEXT_SIZE, "%s", "ronin");
    get_bout(0)->record.qi = 500;
    get_bout(0)->record.rank = 16;
    draw_fighter_names(nullptr);
    std::map<float, std::string> shown = rows();
    // Both names are drawn at y 50, so they join into one row in drawing order, fighter 0 first.
    EXPECT_EQ(shown[50], "ronin"
                         "Waiting..");
    EXPECT_EQ(shown[80], "Brown Belt, Rank 16");
    // Rank 16 is one above the longest row of stars.
    EXPECT_EQ(shown[100], "MANY");
    // Fighter 0 ends 8 pixels from the right edge; the empty second place starts at x 6.
    EXPECT_NEAR(drawn[4].x + get_glyph(FONT_MEDIUM, 'n').width, W - 8, 1);
    // Glyphs 0 to 4 are the five letters of "ronin", so number 5 is the first letter of
    // "Waiting..".
    EXPECT_EQ(drawn[5].x, 6);
    get_play_context()->multiplayer = 0;
}

TEST(HudTurnClock, AReactionTimeOfZeroShowsNoClock) {
    // The times are in milliseconds and the reaction time in seconds: (20000 - 10000) / (20 *
    // 1000) = 0.5. A reaction time of zero or less gives 0 without dividing, and a moment past the
    // end gives a negative fraction.
    EXPECT_DOUBLE_EQ(turn_clock_fraction(20000, 10000, 20), 0.5);
    EXPECT_EQ(turn_clock_fraction(20000, 10000, 0), 0);
    EXPECT_EQ(turn_clock_fraction(20000, 10000, -5), 0);
    EXPECT_LT(turn_clock_fraction(10000, 20000, 20), 0);
}

TEST_F(hud_test, BoxedTextWrapsAtSpacesAndDropsWhatDoesNotFit) {
    const char *text = "one two three four five six seven";
    int space = get_glyph(FONT_SMALL, ' ').width;
    // The box is measured from the loaded font, so the wrapping holds whatever the glyph widths
    // are. Two words of at most the width of "three" and the space between them fit, and a third
    // does not.
    float word = measure_text_codes(FONT_SMALL, "three");
    // A box that takes about two words a line.
    float width = 2 * word + space;
    draw_boxed_text_narrow(text, FONT_SMALL, 10, 100, width, 1000, 20);
    // The map is sorted by y, so the lines come out from top to bottom: "one two", "three four",
    // "five six", "seven".
    std::map<float, std::string> lines = rows();
    ASSERT_GE(lines.size(), 3u);
    std::string joined;
    for (const auto &[y, line] : lines) {
        // The extra pixel allows for rounding in the float widths.
        EXPECT_LT(measure_text_codes(FONT_SMALL, line.c_str()), width + 1) << line;
        joined += line;
    }
    EXPECT_EQ(joined, "one twothree fourfive sixseven"); // the breaking spaces dropped
    EXPECT_EQ(drawn.front().x, 10);

    // Only the lines whose bottom lies inside the box's height.
    drawn.clear();
    // With lines of 20 pixels the bottoms lie at 20, 40 and 60, so a height of 45 takes two.
    draw_boxed_text_narrow(text, FONT_SMALL, 10, 100, width, 45, 20);
    EXPECT_EQ(rows().size(), 2u);

    // A box narrower than "W" takes the whole text on one line; one lower than a line, none.
    drawn.clear();
    // The height of 20 is exactly one line, which still fits, while the width of 3 leaves no room
    // to wrap by.
    draw_boxed_text_narrow(text, FONT_SMALL, 0, 0, 3, 20, 20);
    EXPECT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows().begin()->second, text);
    drawn.clear();
    // One pixel less than a line draws nothing, and neither does a null text in a box that is high
    // enough.
    draw_boxed_text_narrow(text, FONT_SMALL, 0, 0, width, 19, 20);
    draw_boxed_text_narrow(nullptr, FONT_SMALL, 0, 0, width, 100, 20);
    EXPECT_TRUE(drawn.empty());
}

} // namespace
