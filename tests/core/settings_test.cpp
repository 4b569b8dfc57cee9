/*
 * Runs the settings load and save against a real default.cfg and checks the bytes written, the
 * options, the rules, the rule marks and the messages on stderr. The usual path is that start_run
 * writes the file, opens the store and loads, the case looks at the globals, and end_run saves and
 * hands back the file. State lives in process-wide tables, so a case that plays several runs calls
 * fresh_run between them to put those tables back. Anything set by hand, such as a hook or an
 * option, has to come after fresh_run and before start_run.
 */
#include "core/content/settings.h"

#include "core/content/game_rules.h"
#include "core/state/game_state.h"
#include "platform/options.h"
#include "platform/settings_store.h"
#include "platform/setup_settings.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Saved files are compared byte for byte, so the CRLF endings and the row order in these constants
// count. Loading is looser: several cases feed rows that end in a bare line feed.
const std::string header = "#Automatically generated from Setup. Don't edit\r\n";

// The settings file a fresh run with every default writes.
const std::string default_settings = "mousebuttons \"3\"\r\n"
                                     "backgroundclick \"1\"\r\n"
                                     "volume \"128\"\r\n"
                                     "fullscreen \"0\"\r\n"
                                     "autosave_rpl \"1\"\r\n"
                                     "rememberrules \"0\"\r\n"
                                     "framerate \"30\"\r\n"
                                     "fluid \"1\"\r\n"
                                     "reflection \"1\"\r\n"
                                     "softshadow \"1\"\r\n"
                                     "ambientocclusion \"1\"\r\n"
                                     "bumpmapping \"1\"\r\n"
                                     "raytracing \"0\"\r\n"
                                     "width \"960\"\r\n"
                                     "height \"540\"\r\n"
                                     "shaders \"0\"\r\n"
                                     "noreload \"1\"\r\n"
                                     "beginner \"1\"\r\n";

// The rule rows of the single defaults (engageplayerpos is empty while no set is given).
const std::string default_rules = "mod \"classic\"\r\n"
                                  "matchframes \"500\"\r\n"
                                  "turnframes \"10\"\r\n"
                                  "flags \"2\"\r\n"
                                  "dismemberment \"1\"\r\n"
                                  "fracture \"0\"\r\n"
                                  "disqualification \"0\"\r\n"
                                  "dqtimeout \"0\"\r\n"
                                  "dqflag \"0\"\r\n"
                                  "dismemberthreshold \"100\"\r\n"
                                  "fracturethreshold \"0\"\r\n"
                                  "dojotype \"0\"\r\n"
                                  "dojosize \"0\"\r\n"
                                  "engagedistance \"100\"\r\n"
                                  "engageheight \"0\"\r\n"
                                  "engagerotation \"0\"\r\n"
                                  "engagespace \"0\"\r\n"
                                  "engageplayerrot \"0,0,0,0,0,0\"\r\n"
                                  "damage \"0\"\r\n"
                                  "gravity \"0.00 0.00 -9.82\"\r\n";

std::vector<int> applied_volumes;
void record_volume(int volume) {
    applied_volumes.push_back(volume);
}

// Everything load and save touch is global; every case starts as a fresh run would.
class Settings : public testing::Test {
    // The option table as it stood before the case, with the row after the last option included.
    // fresh_run copies it back, which undoes both loaded values and values a case set by hand.
    option_row saved_options_[OPTION_COUNT + 1];

  protected:
    settings_store *store_ = nullptr;

    void SetUp() override {
        // The copy must be taken before fresh_run, which writes saved_options_ over the table; the
        // other way round it would fill the table with uninitialised rows.
        std::memcpy(saved_options_, option_table, sizeof saved_options_);
        fresh_run();
    }
    void TearDown() override {
        settings_store_free(store_);
        // fresh_run frees store_ again, so without this reset the same store would be freed twice.
        store_ = nullptr;
        fresh_run();
    }
    void fresh_run() {
        std::memcpy(option_table, saved_options_, sizeof saved_options_);
        // The key table ends at a row with an empty key. Only the values are emptied, so the rows
        // stay in place for the next load.
        for (config_key *row = config_keys; row->key[0]; ++row) row->value[0] = '\0';
        clear_video_changes();
        set_shaders_active(0);
        store_master_volume(128);
        set_master_volume_hook(nullptr);
        applied_volumes.clear();
        // Zeroed rather than set to defaults: a matchframes of 500 after a load can then only come
        // from the load itself. Clearing the play context also clears the rule marks.
        std::memset(get_freeplay_rules(), 0, sizeof(game_rules));
        std::memset(get_newgame_rules(), 0, sizeof(game_rules));
        std::memset(get_play_context(), 0, sizeof(play_context));
        settings_store_free(store_);
        store_ = nullptr;
    }
    // Starts a run on content as "default.cfg" (absent when null); returns load's stderr.
    std::string start_run(const char *content, const char *command_line_mod = nullptr) {
        // With null the file of an earlier run must go, or the open would find it and the run
        // would not be a first one.
        if (content)
            write_file("default.cfg", content);
        else
            std::remove("default.cfg");
        testing::internal::CaptureStderr();
        store_ = settings_store_open("default.cfg");
        // load_settings is not given the store, so the open has to come first.
        load_settings(command_line_mod);
        return testing::internal::GetCapturedStderr();
    }
    // Ends the run: saves and returns the file's bytes.
    std::string end_run() {
        testing::internal::CaptureStderr();
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value. The store stays open, so keys can still be looked up after the save.
        EXPECT_EQ(save_settings(store_), 0);
        testing::internal::GetCapturedStderr();
        return read_file("default.cfg");
    }
};

game_rules single_defaults() {
    game_rules rules;
    // Callers compare the whole struct with memcmp, so bytes that rules_set_defaults leaves alone,
    // padding included, must be zero here just as fresh_run makes them zero in the live rules.
    std::memset(&rules, 0, sizeof rules);
    rules_set_defaults(0, &rules);
    return rules;
}

int32_t option(int row) {
    return option_table[row].value;
}

} // namespace

TEST_F(Settings, FirstRunWritesEveryDefault) {
    EXPECT_EQ(start_run(nullptr), "unable to open default.cfg\n");
    EXPECT_EQ(end_run(), header + default_settings);
}

TEST_F(Settings, RuleRowsAreWrittenOnlyWhileRememberRulesIsOn) {
    start_run("rememberrules \"1\"\r\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(save_settings(store_), 0);
    // There are 23 rules but only 21 keys for them: the 20 rows of default_rules and
    // engageplayerpos, which is empty here and so left out.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "no such key sumo\nno such key rpg\n")
        << "the two rules the file has no key for";
    std::string expected = default_settings;
    // 17 is the length of the text rememberrules "0" with its quotes, so exactly that text is
    // replaced.
    expected.replace(expected.find("rememberrules \"0\""), 17, "rememberrules \"1\"");
    EXPECT_EQ(read_file("default.cfg"), header + expected + default_rules);
}

TEST_F(Settings, SaveLoadSaveIsByteIdentical) {
    // The file mixes keys the default file lacks (nick, frameskip, transparency) with rules in
    // loose notation, such as gravity 0 0 -5, which a save rewrites as 0.00 0.00 -5.00. That is
    // why the first save is compared with the second and not with this text.
    const char *file = "nick \"Some One\"\r\n"
                       "mousebuttons \"2\"\r\n"
                       "volume \"64\"\r\n"
                       "rememberrules \"1\"\r\n"
                       "frameskip \"3\"\r\n"
                       "framerate \"60\"\r\n"
                       "fluid \"0\"\r\n"
                       "transparency \"1\"\r\n"
                       "width \"1280\"\r\n"
                       "height \"720\"\r\n"
                       "shaders \"1\"\r\n"
                       "mod \"judo.mkm\"\r\n"
                       "matchframes \"1000\"\r\n"
                       "turnframes \"20,30,40\"\r\n"
                       "flags \"11\"\r\n"
                       "dojosize \"400\"\r\n"
                       "engageplayerpos \"0,2,0, 0,0,4\"\r\n"
                       "engageplayerrot \"0,0,90,0,0,0\"\r\n"
                       "gravity \"0 0 -5\"\r\n";
    start_run(file);
    std::string first = end_run();

    // Empties the tables, so the second run can get its values only from the text in first.
    fresh_run();
    EXPECT_EQ(start_run(first.c_str()), "no such key sumo\nno such key rpg\n")
        << "the file just written reads back without complaint about its own keys";
    std::string second = end_run();
    EXPECT_EQ(first, second);
    write_file("first.cfg", first);
    // Starts at a failing value, so a command that never reports a status can't pass. cmp -s exits
    // with 0 only when the two files on disk are identical.
    int status = -1;
    run_command("cmp -s first.cfg default.cfg", &status);
    EXPECT_EQ(status, 0);

    // The file's own values came through: untouched keys verbatim, rules in their text form.
    for (const char *line :
         {"nick \"Some One\"\r\n", "frameskip \"3\"\r\n", "transparency \"1\"\r\n",
          "width \"1280\"\r\n", "shaders \"1\"\r\n", "mod \"judo.mkm\"\r\n",
          "turnframes \"20,30,40\"\r\n", "engageplayerpos \"0.00,2.00,0.00,0.00,0.00,4.00\"\r\n",
          "gravity \"0.00 0.00 -5.00\"\r\n", "fracture \"1\"\r\n"})
        EXPECT_NE(second.find(line), std::string::npos) << line;
    EXPECT_EQ(second.rfind(header, 0), 0u);
}

// The first row must stay first and 15 characters long, since
// RulesInTheFileWaitWhileRememberRulesIsOff overwrites those 15 to switch the option off. Gravity
// holds blanks and is quoted; the other values go bare.
const char *remembered_rules = "rememberrules 1\r\n"
                               "matchframes 1000\r\n"
                               "turnframes 20,30,40\r\n"
                               "dismemberment 0\r\n"
                               "fracture 1\r\n"
                               "dqtimeout 30\r\n"
                               "dojotype 1\r\n"
                               "damage 2\r\n"
                               "gravity \"0 0 -5\"\r\n";

void expect_remembered_rules(const game_rules *rules) {
    EXPECT_EQ(rules->matchframes, 1000);
    EXPECT_EQ(rules->turnframes_count, 3);
    // The default flags are 2, the dismemberment bit. dismemberment 0 clears it and fracture 1
    // sets its own, so the fracture bit alone is left.
    EXPECT_EQ(rules->flags, RULE_FLAG_FRACTURE);
    EXPECT_EQ(rules->dqtimeout, 30);
    EXPECT_EQ(rules->dojotype, 1);
    EXPECT_EQ(rules->damage, 2);
    EXPECT_FLOAT_EQ(rules->gravity[2], -5.0f);
}

TEST_F(Settings, RememberedRulesSurviveLoadAndTheMarksGuardThem) {
    start_run(remembered_rules);
    expect_remembered_rules(get_freeplay_rules());
    EXPECT_EQ(get_newgame_rules()->matchframes, 500) << "the new-game copy keeps the defaults";

    // Each of the 23 rules (ids 0 to 22) is marked and no other, so a later set_rule (a
    // mod's gamerule block) leaves the remembered values alone.
    const int32_t *marks = get_play_context()->rule_set_marks;
    for (int id = 0; id < RULE_MARK_COUNT; ++id) EXPECT_EQ(marks[id], id < 23 ? 1 : 0) << id;
    // set_rule returns 0 even though the mark keeps the value 7 out, so its result doesn't tell
    // whether the rule changed.
    EXPECT_EQ(set_rule("matchframes", "7", get_freeplay_rules()), 0);
    EXPECT_EQ(get_freeplay_rules()->matchframes, 1000);
}

TEST_F(Settings, MarksSetBeforeTheLoadKeepNeitherDefaultsNorSavedRulesOut) {
    int32_t *marks = get_play_context()->rule_set_marks;
    // Marks left from before must not act during the load: were they obeyed, the 9s below would
    // survive in place of the remembered 1000 and the default dojosize 0.
    for (int i = 0; i < RULE_MARK_COUNT; ++i) marks[i] = 1;
    get_freeplay_rules()->matchframes = 9;
    get_newgame_rules()->dojosize = 9;

    start_run(remembered_rules);
    expect_remembered_rules(get_freeplay_rules());
    game_rules defaults = single_defaults();
    EXPECT_EQ(std::memcmp(get_newgame_rules(), &defaults, sizeof defaults), 0);
}

TEST_F(Settings, RulesInTheFileWaitWhileRememberRulesIsOff) {
    std::string file = std::string(remembered_rules).replace(0, 15, "rememberrules 0");
    // 9 is neither the default 500 nor the file's 1000, so a load that left the rule untouched
    // would show.
    get_freeplay_rules()->matchframes = 9;
    start_run(file.c_str());

    game_rules defaults = single_defaults();
    EXPECT_EQ(std::memcmp(get_freeplay_rules(), &defaults, sizeof defaults), 0);
    const int32_t *marks = get_play_context()->rule_set_marks;
    for (int id = 0; id < RULE_MARK_COUNT; ++id) EXPECT_EQ(marks[id], 0) << id;

    // Not written back, but still held: turning the option on later writes them.
    EXPECT_EQ(end_run(), header + default_settings);
    char value[32];
    // The live rule is back at 500 while the key table still holds the file's text, 1000.
    EXPECT_EQ(settings_get("matchframes", value, sizeof value), 0);
    EXPECT_STREQ(value, "1000");
}

TEST_F(Settings, RuleValuesFromTheFile) {
    struct Case {
        const char *line;
        void (*check)(const game_rules &);
    } cases[] = {
        {"turnframes 20,30,40",
         [](const game_rules &r) {
             EXPECT_EQ(r.turnframes_count, 3);
             EXPECT_EQ(std::vector<int32_t>(r.turnframes, r.turnframes + 3),
                       (std::vector<int32_t>{20, 30, 40}));
         }},
        {"turnframes 50",
         [](const game_rules &r) {
             EXPECT_EQ(r.turnframes_count, 1);
             EXPECT_EQ(r.turnframes[0], 50);
         }},
        {"gravity \"1 2\"",
         [](const game_rules &r) {
             // Gravity needs three numbers. Two are not applied in part; the whole default stays.
             EXPECT_EQ(std::vector<float>(r.gravity, r.gravity + 3),
                       (std::vector<float>{0.0f, 0.0f, -9.82f}));
         }},
        {"engageplayerpos \"0,2,0, 0,0,4\"",
         [](const game_rules &r) {
             // Six numbers are two positions of three, (0,2,0) for fighter 0 and (0,0,4) for
             // fighter 1, and a full list sets engage_set. The next row has only three numbers and
             // leaves it at 0.
             EXPECT_EQ(r.players, 2);
             EXPECT_EQ(r.engage_set, 1);
             EXPECT_EQ(std::vector<float>(&r.engage_pos[0][0], &r.engage_pos[0][0] + 6),
                       (std::vector<float>{0, 2, 0, 0, 0, 4}));
         }},
        {"engageplayerpos 0,2,0", [](const game_rules &r) { EXPECT_EQ(r.engage_set, 0); }},
        {"dismemberment 2",
         [](const game_rules &r) { EXPECT_EQ(r.flags & RULE_FLAG_DISMEMBERMENT, 0); }},
        {"mod judo.mkm", [](const game_rules &r) { EXPECT_STREQ(r.mod, "judo.mkm"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        fresh_run();
        start_run((std::string("rememberrules 1\n") + c.line + "\n").c_str());
        c.check(*get_freeplay_rules());
    }
}

TEST_F(Settings, RuleValuesThatWouldSpoilEveryMatchAreIgnoredAndNotWrittenBack) {
    const game_rules defaults = single_defaults();
    // Several numbers sit just past what a rule can hold or would wrap into a believable value:
    // 2147483648 is one above the largest int32_t, 4294967297 would wrap to 1, 4294967386 to 90,
    // and 1e39 is beyond a float. One bad entry, as in turnframes 20,-5,30, rejects the whole
    // list.
    const char *lines[] = {
        "matchframes -1",
        "matchframes 0",
        "matchframes abc",
        "matchframes 2147483648",
        "turnframes 0",
        "turnframes 20,-5,30",
        "turnframes 20,99999999999",
        "dqtimeout 2147483648",
        "dojosize -2147483649",
        "flags 99999999999999999999999",
        "dismemberment 4294967297",
        "engageplayerrot 0,0,4294967386,0,0,0",
        "engageplayerpos \"0,2,1e39, 0,0,4\"",
        "gravity \"0 0 -1e39\"",
        "gravity \"nan 0 -9\"",
    };
    for (const char *line : lines) {
        SCOPED_TRACE(line);
        fresh_run();
        start_run((std::string("rememberrules 1\n") + line + "\n").c_str());
        EXPECT_EQ(std::memcmp(get_freeplay_rules(), &defaults, sizeof defaults), 0)
            << "the rule keeps its default";
        // The key is the text up to the first blank, so matchframes -1 gives matchframes. Each row
        // in lines must contain a blank for this to work.
        std::string key(line, std::strchr(line, ' '));
        std::string saved = end_run();
        std::string kept = rule_text_by_name(key.c_str(), 0, &defaults);
        // An empty value (no engage positions set) is not written at all.
        std::string written = kept.empty() ? key + " \"" : key + " \"" + kept + "\"\r\n";
        // Two truths are compared: the row is found exactly when the default has text. For
        // matchframes the full row with 500 must be there; for engageplayerpos, whose default text
        // is empty, not even the key with its opening quote may appear.
        EXPECT_EQ(saved.find(written) != std::string::npos, !kept.empty()) << saved;
    }

    // Values the rules can hold are still taken as they come, the odd ones included.
    struct Case {
        const char *line;
        const char *key;
        const char *expected;
    } taken[] = {
        {"matchframes 1", "matchframes", "1"},
        {"matchframes 2147483647", "matchframes", "2147483647"},
        {"dqtimeout -2147483648", "dqtimeout", "-2147483648"},
        {"engageheight -40", "engageheight", "-40"},
        {"turnframes 1,2147483647", "turnframes", "1,2147483647"},
        {"gravity \"0 1e39\"", "gravity", "0.00 0.00 -9.82"},
        {"engageplayerrot 0,0,90,0,0,-90", "engageplayerrot", "0,0,90,0,0,-90"},
    };
    // 2147483647 and -2147483648 are the ends of int32_t and are taken. The gravity row has two
    // numbers instead of three, so the default text comes back.
    for (const Case &c : taken) {
        SCOPED_TRACE(c.line);
        fresh_run();
        start_run((std::string("rememberrules 1\n") + c.line + "\n").c_str());
        EXPECT_STREQ(rule_text_by_name(c.key, 0, get_freeplay_rules()), c.expected);
    }
}

TEST_F(Settings, SetupValuesFromTheFile) {
    // The limits show in pairs of rows: width 320 is refused and 960 stays, while 321 is taken;
    // framerate 45 ends as 30, where 60 is kept. backgroundclick is brought into range and not
    // refused: -3 becomes 0 and 7 becomes 1.
    struct Case {
        const char *line;
        int row;
        int32_t expected;
    } cases[] = {
        {"width 320", OPT_WIDTH, 960},
        {"width 321", OPT_WIDTH, 321},
        {"height 240", OPT_HEIGHT, 540},
        {"framerate 45", OPT_FRAMERATE, 30},
        {"framerate 60", OPT_FRAMERATE, 60},
        {"backgroundclick -3", OPT_BACKGROUNDCLICK, 0},
        {"backgroundclick 7", OPT_BACKGROUNDCLICK, 1},
        {"fluid 0", OPT_FLUID, 0},
        {"noreload 0", OPT_NORELOAD, 0},
        {"fullscreen 1", OPT_FULLSCREEN, 1},
        {"autosave_rpl 0", OPT_AUTOSAVE, 0},
        {"beginner 0", OPT_BEGINNER, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        fresh_run();
        start_run((std::string(c.line) + "\r\n").c_str());
        EXPECT_EQ(option(c.row), c.expected);
        EXPECT_EQ(get_video_changes(), 0) << "the load clears the counter";
    }
}

TEST_F(Settings, VolumeIsSavedAsStoredWhenSoundIsOffOrMissing) {
    // No audio device this run: nothing applies the volume, the stored value stays.
    start_run("volume \"77\"\r\n");
    EXPECT_EQ(stored_master_volume(), 77);
    EXPECT_NE(end_run().find("volume \"77\"\r\n"), std::string::npos);

    // With the sound module present, the stored value reaches the mixer at load.
    fresh_run();
    set_master_volume_hook(record_volume);
    start_run(nullptr);
    EXPECT_TRUE(applied_volumes.empty()) << "no value in the file: nothing to apply";
    fresh_run();
    set_master_volume_hook(record_volume);
    start_run("volume 40\n");
    // The whole list is compared, so the volume must be applied exactly once.
    EXPECT_EQ(applied_volumes, std::vector<int>{40});
}

TEST_F(Settings, SavedShadersStayOnBeforeTheRendererStarts) {
    struct Case {
        int32_t command_line; // the shaders option before the load
        const char *line;
        int32_t expected;
    } cases[] = {
        {0, "shaders 1", 1},
        {1, "shaders 1", 1}, // toggling against the (still 0) flag would turn it off
        {1, "shaders 0", 0},
        {0, "shaders 0", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.command_line) + ", " + c.line);
        fresh_run();
        option_table[OPT_SHADERS].value = c.command_line;
        start_run((std::string(c.line) + "\r\n").c_str());
        EXPECT_EQ(option(OPT_SHADERS), c.expected);
        // The option holds what the file asks for; the active flag is separate and stays 0 through
        // the load, even with shaders 1.
        EXPECT_EQ(shaders_active(), 0);
        std::string saved = end_run();
        EXPECT_NE(saved.find(std::string("shaders \"") + std::to_string(c.expected) + "\""),
                  std::string::npos);
    }
}

TEST_F(Settings, CommandLineModWinsOverTheRememberedOne) {
    start_run("rememberrules 1\nmod other.mkm\n", "judo.mkm");
    EXPECT_STREQ(get_freeplay_rules()->mod, "judo.mkm");

    fresh_run();
    start_run("rememberrules 1\nmod other.mkm\n");
    EXPECT_STREQ(get_freeplay_rules()->mod, "other.mkm");

    // A name that is not a plain file name never becomes the mod.
    fresh_run();
    std::string err = start_run(nullptr, "../../etc/evil.mkm");
    EXPECT_STREQ(get_freeplay_rules()->mod, "classic");
    EXPECT_NE(err.find("Refusing mod name"), std::string::npos) << err;
}

TEST_F(Settings, FailedSaveIsReported) {
    testing::internal::CaptureStderr();
    // Opened by hand because start_run has a fixed path and end_run expects success. nodir does
    // not exist, so reading and writing both fail, each with its own message. Keeping the store in
    // store_ lets TearDown free it.
    store_ = settings_store_open("nodir/default.cfg");
    load_settings(nullptr);
    EXPECT_EQ(save_settings(store_), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "unable to open nodir/default.cfg\nUnable to open nodir/default.cfg\n");
}
