// What the settings, rules and flame screens decide, over their models and without a window:
// which Setup rows are set and what that does to the options, which rules become "set"
// lines, how the flame slots wrap and clamp around a cache and the line that loads them, and
// the flame editor's steps, pages and preview address.
#include "core/content/flame_params.h"
#include "core/content/game_rules.h"
#include "core/state/game_state.h"
#include "gui/screens/flame_browser.h"
#include "gui/screens/flame_forge.h"
#include "gui/screens/game_rules_screen.h"
#include "gui/screens/setup_screen.h"
#include "platform/options.h"
#include "platform/setup_settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Indices into the on and text arrays of setup_values, which follow the order of setup_settings.
// If a row is added or moved in that table, these numbers must move with it, or the cases below
// edit a different setting.
enum { ROW_VOLUME = 2, ROW_FLUID = 8, ROW_NORELOAD = 14, ROW_WIDTH = 15 };

// Each case starts from the same stored options, edits one row in a copy of what the screen would
// show, applies the whole copy and then checks the option, the pending video changes and a second
// reading.
TEST(SetupModel, OnlyTheChangedRowsAreSet) {
    struct setup_case {
        const char *what;
        std::function<void(setup_values &)> edit;
        std::function<bool()> applied;
        // The value get_video_changes must give after applying: 1 for the width and fluid rows, 0
        // for the reload and volume rows and for an unchanged screen.
        int video_changes;
    };
    const setup_case cases[] = {
        {"nothing", [](setup_values &) {}, [] { return option_table[OPT_WIDTH].value == 960; }, 0},
        {"width", [](setup_values &v) { v.text[ROW_WIDTH] = "800"; },
         [] { return option_table[OPT_WIDTH].value == 800; }, 1},
        {"fluid", [](setup_values &v) { v.on[ROW_FLUID] = !v.on[ROW_FLUID]; },
         [] { return option_table[OPT_FLUID].value == 0; }, 1},
        {"noreload", [](setup_values &v) { v.on[ROW_NORELOAD] = false; },
         [] { return option_table[OPT_NORELOAD].value == 0; }, 0},
        {"volume", [](setup_values &v) { v.text[ROW_VOLUME] = "64"; },
         [] { return stored_master_volume() == 64; }, 0},
    };
    for (const setup_case &c : cases) {
        // The options are globals that outlive a case, so they are put back every time. Without
        // this the width case would leave 800 behind and the next one would fail its check for
        // "960".
        option_table[OPT_WIDTH].value = 960;
        option_table[OPT_FLUID].value = 1;
        option_table[OPT_NORELOAD].value = 1;
        store_master_volume(128);
        // The fluid case ends with 1 pending video change and the next case expects 0, so the
        // record is emptied before every edit.
        clear_video_changes();
        setup_values values = read_setup_values();
        // Confirms that the reading follows the baseline. The fluid case flips whatever was read,
        // and its check for 0 holds only if the box began as on.
        EXPECT_EQ(values.text[ROW_WIDTH], "960");
        EXPECT_TRUE(values.on[ROW_FLUID]);
        c.edit(values);
        apply_setup_values(values);
        EXPECT_TRUE(c.applied()) << c.what;
        EXPECT_EQ(get_video_changes(), c.video_changes) << c.what;
        // What was applied reads back as the screen shows it.
        const setup_values after = read_setup_values();
        // A row keeps its value in on or in text depending on its kind, so only the member that
        // belongs to the row is compared.
        for (int row = 0; row < SETUP_SHOWN_ROWS; ++row) {
            if (setup_settings[row].kind == SETTING_ON_OFF)
                EXPECT_EQ(after.on[row], values.on[row]) << c.what << " row " << row;
            else
                EXPECT_EQ(after.text[row], values.text[row]) << c.what << " row " << row;
        }
    }
}

// The edited values are compared with the rules in force and yield one line per difference.
// Nothing here carries those lines out, so the free-play rules keep their defaults and every case
// can start from the same snapshot.
TEST(GameRulesModel, EachChangedRuleIsOneSetArgument) {
    rules_set_defaults(0, get_freeplay_rules());
    // This flag selects which rule set read_game_rule_values shows: 0 gives the free-play rules
    // just reset, 1 gives the multiplayer rules, as the end of the test checks.
    get_play_context()->multiplayer = 0;
    const game_rule_values shown = read_game_rule_values();
    ASSERT_EQ(shown.text[RULE_MATCHFRAMES], "500");
    ASSERT_EQ(shown.text[RULE_MOD], "classic");
    struct rules_case {
        const char *what;
        std::function<void(game_rule_values &)> edit;
        std::vector<std::string> changes;
    };
    // A rule counts as changed when its text differs, so "0500" is sent although it equals 500 as
    // a number. A long value is cut so that the whole line has 255 characters: "mod " takes 4 and
    // 251 remain for the text.
    const rules_case cases[] = {
        {"nothing", [](game_rule_values &) {}, {}},
        {"two fields",
         [](game_rule_values &v) {
             // The frames are set before the mod here, yet the mod line is expected first: the
             // order of the result does not depend on the order of the edits.
             v.text[RULE_MATCHFRAMES] = "1000";
             v.text[RULE_MOD] = "sumo.tbm";
         },
         {"mod sumo.tbm", "matchframes 1000"}},
        {"a box",
         [&](game_rule_values &v) { v.on[RULE_SUMO] = !shown.on[RULE_SUMO]; },
         {std::string("sumo ") + (shown.on[RULE_SUMO] ? "0" : "1")}},
        {"the same number written otherwise",
         [](game_rule_values &v) { v.text[RULE_MATCHFRAMES] = "0500"; },
         {"matchframes 0500"}},
        {"a long text",
         [](game_rule_values &v) { v.text[RULE_MOD] = std::string(300, 'm'); },
         {"mod " + std::string(251, 'm')}},
    };
    for (const rules_case &c : cases) {
        game_rule_values values = shown;
        c.edit(values);
        EXPECT_EQ(game_rule_changes(values), c.changes) << c.what;
    }
    // Online the multiplayer rules are shown.
    get_play_context()->multiplayer = 1;
    rules_set_defaults(1, get_multiplayer_rules());
    // The free-play set still holds 500, so reading 1234 proves that the other set was used.
    get_multiplayer_rules()->matchframes = 1234;
    EXPECT_EQ(read_game_rule_values().text[RULE_MATCHFRAMES], "1234");
    // The play context is shared by the whole program, so the flag is put back for the tests that
    // follow.
    get_play_context()->multiplayer = 0;
}

TEST(FlameBrowserModel, SlotsWrapAroundTheCacheAndClampIntoIt) {
    struct slot_case {
        const char *text;
        int count;
        // Up and down start from the text as typed, without clamping it first: "50" of 10 steps
        // down to "49". Up gives 0 when the result falls outside the cache on either side. Down
        // goes to the last record only from exactly 0, so "-3" becomes "-4". With a count of 0
        // neither wraps.
        const char *up, *down, *clamped;
    };
    // Text that is no number counts as 0. Numbers too large for 32 bits stop at the limits,
    // 2147483647 and -2147483648, and the step down from the lower one gives -2147483649 instead
    // of overflowing.
    const slot_case cases[] = {
        {"0", 10, "1", "9", "0"},
        {"8", 10, "9", "7", "8"},
        {"9", 10, "0", "8", "9"},
        {"50", 10, "0", "49", "9"},
        {"-3", 10, "0", "-4", "0"},
        {"abc", 10, "1", "9", "0"},
        {"0", 0, "1", "-1", "0"},
        {"5", 0, "6", "4", "0"},
        {"0", 1, "0", "0", "0"},
        {"99999999999", 10, "0", "2147483646", "9"},
        {"-99999999999", 10, "0", "-2147483649", "0"},
    };
    for (const slot_case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " of " + std::to_string(c.count));
        EXPECT_EQ(flame_slot_up(c.text, c.count), c.up);
        EXPECT_EQ(flame_slot_down(c.text, c.count), c.down);
        // All five slots get the same text and the last is checked, which shows that clamping
        // reaches the end of the array.
        flame_slot_texts slots = {c.text, c.text, c.text, c.text, c.text};
        clamp_flame_slots(slots, c.count);
        EXPECT_EQ(slots[4], c.clamped);
    }
    // In a cache of ten, "50" and "010" both become 9 and "-3" becomes 0. Read as octal, "010"
    // would be 8 and stay 8, so the fourth slot tells the two readings apart.
    flame_slot_texts slots = {"50", "9", "-3", "010", "7"};
    clamp_flame_slots(slots, 10);
    EXPECT_EQ(flame_load_line(slots), "0 9 9 0 9 7"); // "010" is ten, as the field showed it
}

TEST(FlameForgeModel, StepsStayInRangeAndPagesHoldTheirParameters) {
    // One record serves the whole test: the last step case leaves parameter 31 at 4, which the
    // label check below relies on.
    flame_record flame = {};
    struct step_case {
        int param, start, delta, after;
    };
    const step_case cases[] = {
        {3, 1, 1, 1},         // blend at its maximum
        {3, 0, -1, 0},        // and its minimum
        {5, 254, 1, 255},     // color_r up to its maximum
        {31, -100, -1, -100}, // gravity_x at its minimum
        {31, 5, -1, 4},
    };
    for (const step_case &c : cases) {
        set_flame_param(&flame, c.param, static_cast<float>(c.start));
        // The step returns the value it stored. At a limit it returns the unchanged value, so a
        // caller can show the result without reading the record again.
        EXPECT_EQ(step_flame_param(&flame, c.param, c.delta), c.after) << c.param;
        EXPECT_EQ(flame.raw[c.param], c.after);
    }
    EXPECT_EQ(flame_param_label(flame, 31), "gravity_x: 4");
    int per_page[FLAME_FORGE_PAGES] = {};
    // The page number is used directly as an index, so it must lie between 0 and FLAME_FORGE_PAGES
    // - 1 for every parameter.
    for (int i = 0; i < FLAME_PARAM_COUNT; ++i) ++per_page[flame_param_page(i)];
    // The counts add up to 52, parameters 0 to 51. Counts alone would not notice two parameters
    // swapped between pages, so the checks below also pin parameter 4 to the first page and 51 to
    // the last.
    const int expected[FLAME_FORGE_PAGES] = {5, 11, 5, 5, 12, 14};
    for (int p = 0; p < FLAME_FORGE_PAGES; ++p) EXPECT_EQ(per_page[p], expected[p]) << p;
    EXPECT_EQ(flame_param_page(4), 0);
    EXPECT_EQ(flame_param_page(51), 5);
}

TEST(FlameForgeModel, ThePreviewAddressEncodesTheNameAndCarriesEveryParameter) {
    // Every parameter at its maximum.
    flame_record flame = {};
    std::string params;
    for (int i = 0; i < FLAME_PARAM_COUNT; ++i) {
        set_flame_param(&flame, i, flame_param_rows[i].max);
        // The parameters must follow the name in table order, each written as a whole number
        // without decimals.
        params += "&" + std::string(flame_param_rows[i].name) + "=" +
                  std::to_string(static_cast<int>(flame_param_rows[i].max));
    }
    const std::string page = "https://forum.test/vamu_flame.php?preview=1&name=";
    EXPECT_EQ(flame_preview_address("https://forum.test", "my zawesome flame", flame),
              page + "my%20zawesome%20flame" + params);
    // A name cannot add parameters of its own or end the address.
    EXPECT_EQ(flame_preview_address("https://forum.test", "a&blend=1#x", flame),
              page + "a%26blend%3d1%23x" + params);
    // A long name is cut with the rest at 2047 characters.
    const std::string cut =
        flame_preview_address("https://forum.test", std::string(3000, 'n'), flame);
    EXPECT_EQ(cut.size(), static_cast<size_t>(FLAME_ADDRESS_SIZE - 1));
    // The fixed part before the name has 49 characters, so 1998 of the 3000 letters fit and no
    // parameter is left in the address.
    EXPECT_EQ(cut, (page + std::string(3000, 'n')).substr(0, FLAME_ADDRESS_SIZE - 1));
}

} // namespace
