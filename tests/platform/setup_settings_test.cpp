/*
 * Sets and reads the settings by index and compares what that does to the option rows, the video
 * change counter, the shaders flag and the stored volume. These are global, so the fixture copies
 * the option table before a case and fresh_run puts the copy back and resets the rest. The
 * table-driven test calls fresh_run again for each row, so a row's expected count starts from
 * zero. Values are planted straight into the option table, which keeps the setter out of the
 * preparation and the getter out of the check.
 */
#include "platform/setup_settings.h"

#include "platform/options.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// record_volume is a plain function without a context argument, so what it receives has to land in
// a global. fresh_run empties it.
std::vector<int> applied_volumes;
void record_volume(int volume) {
    applied_volumes.push_back(volume);
}

// Options, the counter, the shaders flag and the volume are globals: every case starts from
// the state of a fresh run.
class SetupSettings : public testing::Test {
    // One row more than OPTION_COUNT, and its size is also the length of both copies, so
    // option_table must have at least that many rows.
    option_row saved_[OPTION_COUNT + 1];

  protected:
    void SetUp() override {
        // The snapshot must come before fresh_run, which copies saved_ back over the table. The
        // other way round, the options would be filled with uninitialised bytes.
        std::memcpy(saved_, option_table, sizeof saved_);
        fresh_run();
    }
    // googletest also runs this after a failed ASSERT, so a case that stops halfway does not hand
    // its options or its volume hook to the next one.
    void TearDown() override { fresh_run(); }
    void fresh_run() {
        std::memcpy(option_table, saved_, sizeof saved_);
        clear_video_changes();
        set_shaders_active(0);
        store_master_volume(128);
        set_master_volume_hook(nullptr);
        // Emptied last, so that nothing a hook may have recorded during the steps above is left in
        // it.
        applied_volumes.clear();
    }
};

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. The return copies
// the text into a string before the local buffer goes away.
std::string setting_text(int index) {
    char buffer[32];
    EXPECT_EQ(get_setting_text(index, buffer, sizeof buffer), 0);
    return buffer;
}

// Returns a reference, so a test can plant a value as well as read it, without the range checks
// and change counting of set_setting_text.
int32_t &option(int row) {
    return option_table[row].value;
}

} // namespace

TEST_F(SetupSettings, RowsNameTheirKeysInIndexOrder) {
    std::string keys;
    for (int i = 0; i < SETUP_SETTING_COUNT; ++i) {
        EXPECT_EQ(setup_settings[i].index, i);
        keys += std::string(setup_settings[i].key) + " ";
    }
    EXPECT_EQ(keys, "mousebuttons backgroundclick volume fullscreen autosave_rpl rememberrules "
                    "framerate shaders fluid reflection softshadow ambientocclusion bumpmapping "
                    "raytracing noreload width height beginner ");
    // The table ends with an extra row whose key is null, after the SETUP_SETTING_COUNT real ones.
    EXPECT_EQ(setup_settings[SETUP_SETTING_COUNT].key, nullptr);
    // The blank at the end of this caption and the four in front of the next are part of the text.
    EXPECT_STREQ(setup_settings[15].caption, "Window Width ");
    EXPECT_STREQ(setup_settings[8].caption, "    Fluid Blood");
    EXPECT_EQ(setup_settings[17].kind, SETTING_NUMBER) << "beginner is shown as a number";
    EXPECT_EQ(setup_settings[14].kind, SETTING_ON_OFF);
}

TEST_F(SetupSettings, SetAppliesValuesAndCountsVideoChanges) {
    // A row plants before, sets text and expects after plus the number of video changes. Width is
    // taken only strictly between 320 and 2048, so "321" is stored and counted while "2048" leaves
    // 960 alone. A frame rate other than 60 becomes 30. Shaders differ from fluid in what they
    // count: "1" counts even when the option is already 1, and switching off with "0" counts
    // nothing.
    struct Case {
        int index;
        const char *text;
        int row;
        int32_t before; // the option's value first
        int32_t after;
        int changes;
    } cases[] = {
        {15, "320", OPT_WIDTH, 960, 960, 0}, // below the bound: ignored
        {15, "321", OPT_WIDTH, 960, 321, 1},
        {15, "2047", OPT_WIDTH, 960, 2047, 1},
        {15, "2048", OPT_WIDTH, 960, 960, 0},
        {15, "junk", OPT_WIDTH, 960, 960, 0},
        {16, "240", OPT_HEIGHT, 540, 540, 0},
        {16, "241", OPT_HEIGHT, 540, 241, 1},
        {6, "45", OPT_FRAMERATE, 60, 30, 0},
        {6, "60", OPT_FRAMERATE, 30, 60, 0},
        {6, "", OPT_FRAMERATE, 60, 30, 0},
        {1, "-3", OPT_BACKGROUNDCLICK, 1, 0, 0},
        {1, "7", OPT_BACKGROUNDCLICK, 0, 1, 0},
        {1, "1", OPT_BACKGROUNDCLICK, 0, 1, 0},
        {0, "5", OPT_MOUSEBUTTONS, 3, 5, 0},
        {3, "1", OPT_FULLSCREEN, 0, 1, 1},
        {3, "0", OPT_FULLSCREEN, 0, 0, 1}, // counts even when unchanged
        {3, "2", OPT_FULLSCREEN, 0, 2, 1}, // stored as is
        {4, "2", OPT_AUTOSAVE, 1, 0, 0},   // "on" means exactly 1
        {4, "1", OPT_AUTOSAVE, 0, 1, 0},
        {5, "1", OPT_REMEMBERRULES, 0, 1, 0},
        {13, "1", OPT_RAYTRACING, 0, 1, 0},
        {17, "0", OPT_BEGINNER, 1, 0, 0},
        {17, "3", OPT_BEGINNER, 1, 0, 0},
        {8, "0", OPT_FLUID, 1, 0, 1},
        {8, "1", OPT_FLUID, 1, 1, 0}, // already on: no toggle, no change
        {8, "1", OPT_FLUID, 3, 3, 0}, // any non-zero value is on: not toggled off
        {8, "0", OPT_FLUID, 3, 0, 1},
        {9, "0", OPT_REFLECTION, 1, 0, 1},
        {10, "0", OPT_SOFTSHADOW, 1, 0, 1},
        {11, "0", OPT_AMBIENTOCCLUSION, 1, 0, 1},
        {12, "1", OPT_BUMPMAPPING, 0, 1, 1},
        {14, "0", OPT_NORELOAD, 1, 0, 0}, // toggled, but no window rebuild
        {7, "1", OPT_SHADERS, 0, 1, 1},
        {7, "1", OPT_SHADERS, 1, 1, 1},
        {7, "0", OPT_SHADERS, 1, 0, 0},
        {7, "2", OPT_SHADERS, 1, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " \"" + c.text + "\" from " +
                     std::to_string(c.before));
        // Has to run before the value is planted, since it restores the whole option table. It
        // also clears the counter, which would otherwise carry over from the row before.
        fresh_run();
        option(c.row) = c.before;
        set_setting_text(c.index, c.text);
        EXPECT_EQ(option(c.row), c.after);
        EXPECT_EQ(get_video_changes(), c.changes);
    }
}

TEST_F(SetupSettings, ChangesAddUpUntilCleared) {
    // Width, height and fluid count one each, which makes 3. The last call switches noreload off,
    // and that is not counted.
    set_setting_text(15, "800");
    set_setting_text(16, "600");
    set_setting_text(8, "0");
    set_setting_text(14, "0");
    EXPECT_EQ(get_video_changes(), 3);
    clear_video_changes();
    EXPECT_EQ(get_video_changes(), 0);
}

TEST_F(SetupSettings, OutOfRangeIndexesDoNothing) {
    // The whole table is compared, so a write that strayed into a neighbouring row would show as
    // well.
    option_row before[OPTION_COUNT + 1];
    std::memcpy(before, option_table, sizeof before);
    set_setting_text(-1, "1");
    // The valid indexes run from 0 to 17, so 18 is the first one past the end.
    set_setting_text(18, "1");
    set_setting_text(15, nullptr);
    EXPECT_EQ(std::memcmp(before, option_table, sizeof before), 0);

    char buffer[8] = "junk";
    EXPECT_EQ(get_setting_text(18, buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "");
    // Filled again because the call before emptied it. Otherwise the next check would pass even if
    // nothing were written.
    std::strcpy(buffer, "junk");
    EXPECT_EQ(get_setting_text(-1, buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(get_setting_text(0, nullptr, 8), 1);
    EXPECT_EQ(get_setting_text(0, buffer, 0), 1);
}

TEST_F(SetupSettings, GetRendersEachSetting) {
    option(OPT_MOUSEBUTTONS) = 5;
    option(OPT_FULLSCREEN) = 1;
    // Planted directly because the setter would already turn 45 into 30. This way the rounding
    // done by the getter is what gets tested.
    option(OPT_FRAMERATE) = 45;
    option(OPT_WIDTH) = 1280;
    store_master_volume(64);
    EXPECT_EQ(setting_text(0), "5");
    EXPECT_EQ(setting_text(1), "1");
    EXPECT_EQ(setting_text(2), "64");
    EXPECT_EQ(setting_text(3), "1");
    EXPECT_EQ(setting_text(6), "30") << "anything but 60 reads as 30";
    option(OPT_FRAMERATE) = 60;
    EXPECT_EQ(setting_text(6), "60");
    // Settings 14 and 16 are not touched here, so these are the values of the restored option
    // table.
    EXPECT_EQ(setting_text(14), "1");
    EXPECT_EQ(setting_text(15), "1280");
    EXPECT_EQ(setting_text(16), "540");

    // Three bytes hold two digits and the terminator, so "1280" is cut to "12". The call still
    // gives 0: a cut is not reported as an error.
    char small[3];
    EXPECT_EQ(get_setting_text(15, small, sizeof small), 0);
    EXPECT_STREQ(small, "12");
}

TEST_F(SetupSettings, SavedShadersChoiceSurvivesBeforeTheRendererStarts) {
    // The command line (or the file) asked for shaders; the renderer has not run yet, so the
    // shaders-active flag is 0. Applying the stored "1" must keep the option on, not toggle it
    // against the flag, and the text saved back must still be "1".
    option(OPT_SHADERS) = 1;
    ASSERT_EQ(shaders_active(), 0);
    set_setting_text(7, "1");
    EXPECT_EQ(option(OPT_SHADERS), 1);
    EXPECT_EQ(shaders_active(), 0) << "only the renderer turns the shader path on";
    EXPECT_EQ(setting_text(7), "1");

    // The renderer accepted shaders; switching them off in Setup ends the shader path.
    set_shaders_active(1);
    set_setting_text(7, "0");
    EXPECT_EQ(option(OPT_SHADERS), 0);
    EXPECT_EQ(shaders_active(), 0);
    EXPECT_EQ(setting_text(7), "0");

    // A renderer that refused shaders set the option to 0 itself: that is what is saved.
    option(OPT_SHADERS) = 0;
    EXPECT_EQ(setting_text(7), "0");
}

TEST_F(SetupSettings, VolumeIsStoredAndPassedToTheSoundModule) {
    EXPECT_EQ(stored_master_volume(), 128);
    EXPECT_EQ(setting_text(2), "128");

    set_setting_text(2, "40"); // no sound module: the default hook does nothing
    EXPECT_EQ(stored_master_volume(), 40);

    // Installed only after 40 was set, so the record must hold 90 alone: one call for one change,
    // and no replay of the earlier volume.
    set_master_volume_hook(record_volume);
    set_setting_text(2, "90");
    EXPECT_EQ(stored_master_volume(), 90);
    EXPECT_EQ(applied_volumes, std::vector<int>{90});
    EXPECT_EQ(setting_text(2), "90") << "the stored value, whether or not sound is on";
    EXPECT_EQ(get_video_changes(), 0);
}

TEST_F(SetupSettings, TogglesFlipBetweenZeroAndOne) {
    struct Case {
        void (*toggle)();
        int row;
    } cases[] = {
        {toggle_fluid, OPT_FLUID},
        {toggle_reflection, OPT_REFLECTION},
        {toggle_softshadow, OPT_SOFTSHADOW},
        {toggle_ambientocclusion, OPT_AMBIENTOCCLUSION},
        {toggle_bumpmapping, OPT_BUMPMAPPING},
        {toggle_noreload, OPT_NORELOAD},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(option_table[c.row].name);
        option(c.row) = 1;
        c.toggle();
        EXPECT_EQ(option(c.row), 0);
        c.toggle();
        EXPECT_EQ(option(c.row), 1);
        // Starting from 5 shows that any non-zero value counts as on. A toggle computed as 1 -
        // value would give -4 here, not 0.
        option(c.row) = 5;
        c.toggle();
        EXPECT_EQ(option(c.row), 0);
    }
    EXPECT_EQ(get_video_changes(), 0) << "the toggles themselves count nothing";

    // Kept out of the table because this toggle also moves the shaders-active flag along with the
    // option, whereas setting "1" by text leaves the flag at 0.
    toggle_shaders();
    EXPECT_EQ(option(OPT_SHADERS), 1);
    EXPECT_EQ(shaders_active(), 1);
    toggle_shaders();
    EXPECT_EQ(option(OPT_SHADERS), 0);
    EXPECT_EQ(shaders_active(), 0);

    option(OPT_FULLSCREEN) = 1;
    EXPECT_EQ(get_fullscreen(), 1);
}
