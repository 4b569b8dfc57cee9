/*
 * Checks how settings travel between the global key table and a text file of key and value lines.
 * Opening a store reads its file into config_keys at once, and writing saves whatever that table
 * holds by then, under the file name the store keeps. The tests therefore clear the table, load or
 * set values, and compare values, messages or the exact saved bytes. The fixture keeps these
 * globals from leaking between tests, and load_file and saved_bytes wrap the two directions.
 */
#include "platform/settings_store.h"

#include "platform/options.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Every saved file starts with this line. Reading skips it because it begins with '#', so it does
// not turn into a key.
const std::string header = "#Automatically generated from Setup. Don't edit\r\n";

// The key table and the options are globals: every case starts with empty values and the
// built-in option defaults.
class SettingsStore : public testing::Test {
    // One row more than OPTION_COUNT, so the row after the last option is saved too. Both copies
    // take their size from this array, so option_table must have at least as many rows.
    option_row saved_options_[OPTION_COUNT + 1];

  protected:
    void SetUp() override {
        std::memcpy(saved_options_, option_table, sizeof saved_options_);
        clear_values();
    }
    // GoogleTest runs this even when an ASSERT has ended the test early, so a changed option such
    // as rememberrules does not reach the next test.
    void TearDown() override {
        clear_values();
        std::memcpy(option_table, saved_options_, sizeof saved_options_);
    }
    static void clear_values() {
        // The table ends at the row with an empty key. Cutting a value to length zero is enough to
        // unset it, since an empty value is neither returned as found nor saved.
        for (config_key *row = config_keys; row->key[0]; ++row) row->value[0] = '\0';
    }
};

// Returns "<no row>" for an unknown key, so a misspelt key in a test does not pass for an empty
// value. The lookup also prints to stderr then, which matters inside a capture.
std::string value_of(const char *key) {
    const config_key *row = settings_find_key(key);
    return row ? row->value : "<no row>";
}

// Opens a store on a file that does not exist yet (so nothing is read).
settings_store *new_store(const char *name) {
    // The expected message doubles as a check that the file was really missing; an existing file
    // would have loaded values into the table. The caller must free the store.
    testing::internal::CaptureStderr();
    settings_store *store = settings_store_open(name);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("unable to open ") + name + "\n");
    return store;
}

// Writes the table to name and returns the file's bytes.
std::string saved_bytes(const char *name) {
    // Takes a name not yet in use, because new_store expects the file to be missing.
    settings_store *store = new_store(name);
    EXPECT_EQ(settings_store_write(store), 0);
    settings_store_free(store);
    return read_file(name);
}

// Reads content as "default.cfg" through a new store; returns what went to stderr.
std::string load_file(const std::string &content) {
    write_file("default.cfg", content);
    testing::internal::CaptureStderr();
    // The values are in the global table once this returns, so the store can be freed before the
    // caller looks at them.
    settings_store *store = settings_store_open("default.cfg");
    std::string err = testing::internal::GetCapturedStderr();
    settings_store_free(store);
    return err;
}

// Lists the working directory without names that start with a dot, which also drops "." and "..".
// The order is whatever readdir gives, so compare it only with lists of at most one name.
std::vector<std::string> directory_entries() {
    std::vector<std::string> names;
    DIR *d = opendir(".");
    while (struct dirent *e = readdir(d))
        if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(d);
    return names;
}

} // namespace

TEST_F(SettingsStore, KeyTableHasItsKeysInFileOrderWithRuleFlags) {
    std::string plain, rules;
    int count = 0;
    for (const config_key *row = config_keys; row->key[0]; ++row, ++count)
        (row->rule ? rules : plain) += std::string(row->key) + " ";
    // The count leaves out the empty end row. There are 22 plain keys and 21 rules, 43 in all, so
    // a new key must be added to the lists below as well.
    EXPECT_EQ(count, CONFIG_KEY_COUNT);
    EXPECT_EQ(plain, "nick mousebuttons backgroundclick volume fullscreen autosave_rpl "
                     "rememberrules frameskip framerate fluid reflection transparency softshadow "
                     "ambientocclusion bumpmapping cellshading raytracing width height shaders "
                     "noreload beginner ");
    EXPECT_EQ(rules, "mod matchframes turnframes flags dismemberment fracture disqualification "
                     "dqtimeout dqflag dismemberthreshold fracturethreshold dojotype dojosize "
                     "engagedistance engageheight engagerotation engagespace engageplayerpos "
                     "engageplayerrot damage gravity ");
    // Every rule row comes after every plain row: the file lists settings, then rules.
    EXPECT_STREQ(config_keys[22].key, "mod");
    EXPECT_STREQ(config_keys[CONFIG_KEY_COUNT].key, "");
}

TEST_F(SettingsStore, SetGetAndFindReportUnknownKeys) {
    EXPECT_EQ(settings_set("width", "800"), 0);
    // The old text shows whether a call really writes the buffer, even when it returns 1.
    char buffer[16] = "junk";
    EXPECT_EQ(settings_get("width", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "800");

    char small[3];
    // Three bytes hold two characters and the NUL, so "800" becomes "80". A shortened result still
    // counts as success.
    EXPECT_EQ(settings_get("width", small, sizeof small), 0);
    EXPECT_STREQ(small, "80");

    EXPECT_EQ(settings_get("height", buffer, sizeof buffer), 1) << "empty value";
    EXPECT_STREQ(buffer, "");

    // A value keeps 127 characters; the rest is dropped and settings_set still returns 0.
    std::string long_text(200, 'v');
    EXPECT_EQ(settings_set("nick", long_text.c_str()), 0);
    EXPECT_EQ(value_of("nick"), std::string(127, 'v'));

    testing::internal::CaptureStderr();
    // Each failed call prints one line, in call order. Keys must match in case too, so "Width" is
    // not "width".
    EXPECT_EQ(settings_set("sumo", "1"), 1);
    EXPECT_EQ(settings_get("rpg", buffer, sizeof buffer), 1);
    EXPECT_EQ(settings_find_key("Width"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "no such key sumo\nno such key rpg\nno such key Width\n");
}

TEST_F(SettingsStore, WrittenBytesAreExact) {
    // Nothing set: the comment line alone.
    EXPECT_EQ(saved_bytes("empty.cfg"), header);

    // volume is set before nick, yet nick is expected first: lines follow the table's order, not
    // the order of the calls. Keys without a value get no line.
    settings_set("volume", "77");
    settings_set("nick", "Some One");
    settings_set("width", "1024");
    settings_set("mod", "judo.mkm");
    settings_set("gravity", "0.00 0.00 -9.82");
    EXPECT_EQ(saved_bytes("plain.cfg"), header + "nick \"Some One\"\r\n"
                                                 "volume \"77\"\r\n"
                                                 "width \"1024\"\r\n")
        << "rule rows only while rememberrules is on";

    option_table[OPT_REMEMBERRULES].value = 1;
    EXPECT_EQ(saved_bytes("rules.cfg"), header + "nick \"Some One\"\r\n"
                                                 "volume \"77\"\r\n"
                                                 "width \"1024\"\r\n"
                                                 "mod \"judo.mkm\"\r\n"
                                                 "gravity \"0.00 0.00 -9.82\"\r\n");

    // An outside check of the line ends: every line ends in CR LF, no bare LF.
    int status = -1;
    std::string out =
        run_command("python3 -c \"import sys; d=open('rules.cfg','rb').read(); "
                    "print(d.count(b'\\r\\n'), d.count(b'\\n'), d.startswith(b'#Automatically'))\"",
                    &status);
    EXPECT_EQ(status, 0);
    // Six is the comment line plus five settings. Equal counts of CR LF and LF mean that no line
    // feed stands alone.
    EXPECT_EQ(out, "6 6 True\n");
}

TEST_F(SettingsStore, WriteReadWriteIsByteIdentical) {
    option_table[OPT_REMEMBERRULES].value = 1;
    // A quote inside the value is written as it is, with no escape, and survives because reading
    // strips quotes only from the ends.
    settings_set("nick", "quote\"inside");
    settings_set("width", "1280");
    settings_set("turnframes", "20,30,40");
    settings_set("engageplayerpos", "0.00,2.00,0.00,0.00,0.00,4.00");
    std::string first = saved_bytes("default.cfg");

    // Without this the old values would still be in the table, and the checks would pass even if
    // nothing were read.
    clear_values();
    testing::internal::CaptureStderr();
    settings_store *store = settings_store_open("default.cfg");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(value_of("nick"), "quote\"inside");
    EXPECT_EQ(value_of("turnframes"), "20,30,40");
    EXPECT_EQ(settings_store_write(store), 0);
    settings_store_free(store);

    int status = -1;
    write_file("first.cfg", first);
    // cmp exits with 0 only when both files have the same bytes.
    run_command("cmp -s first.cfg default.cfg", &status);
    EXPECT_EQ(status, 0) << read_file("default.cfg");
}

// Runs odd and damaged files through the reader. Values lose blanks and quotes from both ends, in
// any mix, before they are cut: the text " a "b" " comes out as a "b. In messages about unknown
// keys, control bytes appear as '?' while bytes from 0x80 up stay, and a long key is cut to 255
// characters.
TEST_F(SettingsStore, HostileFiles) {
    using namespace std::string_literals;
    // "nick " is 5 characters, and 5 + 1018 = 1023, so the word height begins exactly where the
    // first piece of the line is full.
    const std::string a1018(1018, 'a');
    // values names only the rows a case cares about, but err must equal the whole stderr text, so
    // an empty err means that nothing may be printed. Contents holding a NUL need the s suffix, or
    // the string would end there.
    struct Case {
        const char *what;
        std::string content;
        std::vector<std::pair<const char *, std::string>> values;
        std::string err;
    } cases[] = {
        {"value over 127 characters is cut",
         "nick \"" + std::string(300, 'n') + "\"\r\n",
         {{"nick", std::string(127, 'n')}},
         ""},
        {"cut after trimming",
         "nick   \"" + std::string(130, 'n') + "\"   \r\n",
         {{"nick", std::string(127, 'n')}},
         ""},
        // Exactly 1023 characters, then more on the same line: the rest must not be read as
        // a line of its own ("height 999").
        {"line over 1023 characters",
         "nick " + a1018 + "height 999\r\nwidth 800\r\n",
         {{"nick", std::string(127, 'a')}, {"height", ""}, {"width", "800"}},
         ""},
        {"very long line",
         "width " + std::string(5000, '9') + "\nheight 600\n",
         {{"width", std::string(127, '9')}, {"height", "600"}},
         ""},
        {"unknown key",
         "colour \"5\"\r\nwidth \"800\"\r\n",
         {{"width", "800"}},
         "no such key colour\n"},
        {"key names are case-sensitive", "Width 800\n", {{"width", ""}}, "no such key Width\n"},
        {"key over 255 characters",
         std::string(300, 'k') + " 5\n",
         {},
         "no such key " + std::string(255, 'k') + "\n"},
        {"no quotes", "width 800\r\n", {{"width", "800"}}, ""},
        {"opening quote only", "nick \"abc\r\n", {{"nick", "abc"}}, ""},
        {"closing quote only", "nick abc\"\r\n", {{"nick", "abc"}}, ""},
        {"quotes and blanks inside stay", "nick \" a \"b\" \"\r\n", {{"nick", "a \"b"}}, ""},
        {"tabs between key and value", "width\t\t\"800\"\t\r\n", {{"width", "800"}}, ""},
        {"empty quotes empty the value", "width 800\nwidth \"\"\n", {{"width", ""}}, ""},
        {"key without a value changes nothing",
         "width 800\nwidth\nwidth   \r\n",
         {{"width", "800"}},
         ""},
        {"last line without a line end", "height 600\r\nwidth \"800\"", {{"width", "800"}}, ""},
        {"LF line ends", "width 800\nheight 600\n", {{"width", "800"}, {"height", "600"}}, ""},
        {"a CR inside a line ends the value", "nick ab\rcd\r\n", {{"nick", "ab"}}, ""},
        {"duplicates: the last wins",
         "width 800\r\nheight 1\r\nwidth 1024\r\n",
         {{"width", "1024"}, {"height", "1"}},
         ""},
        {"comment lines are skipped, valid key or not",
         "#width \"800\"\r\n#\r\n",
         {{"width", ""}},
         ""},
        {"a comment mark after a blank is a key",
         " #width 800\r\n",
         {{"width", ""}},
         "no such key #width\n"},
        {"blank and empty lines", "\r\n\n   \t\r\n\nwidth 1\n", {{"width", "1"}}, ""},
        {"NUL byte ends the line's text",
         "width \"8\0\"00\"\r\nheight 600\r\n"s,
         {{"width", "8"}, {"height", "600"}},
         ""},
        {"binary junk",
         "\x01\x02\xff\xfe 12\r\n\x7f\r\nheight \xe9t\xe9\r\n"s,
         {{"height", "\xe9t\xe9"}},
         "no such key ??\xff\xfe\nno such key ?\n"},
        {"empty file", "", {{"width", ""}}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Cases share one table, so a value left by the previous case could hide a failed read.
        clear_values();
        EXPECT_EQ(load_file(c.content), c.err);
        for (const auto &expected : c.values) EXPECT_EQ(value_of(expected.first), expected.second);
    }
}

// A value is cut to its 127 characters after trimming; where the cut leaves a blank or a quote
// at its end, the next reading would trim it off, so it goes at once: what was read is what a
// saved file reads back.
TEST_F(SettingsStore, AValueCutToItsRoomReadsBackAsItWasRead) {
    // With 126 letters, " tail" is cut after its blank, which then goes too, leaving 126. With
    // 125, both the blank and the quote before x go. "xy" loses only the y, since an x at the end
    // is nothing to trim.
    const std::string n126(126, 'n'), n125(125, 'n');
    struct {
        std::string value, stored;
    } cases[] = {
        {n126 + " tail", n126}, {n126 + "\t tail", n126},  {n126 + "\"quoted\"", n126},
        {n125 + " \"x", n125},  {n126 + "xy", n126 + "x"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        clear_values();
        EXPECT_EQ(load_file("nick " + c.value + "\r\n"), "");
        EXPECT_EQ(value_of("nick"), c.stored);
        // saved_bytes expects a missing file, and the previous case left one here.
        std::remove("saved.cfg");
        std::string saved = saved_bytes("saved.cfg");
        clear_values();
        EXPECT_EQ(load_file(saved), "");
        EXPECT_EQ(value_of("nick"), c.stored);
    }
}

TEST_F(SettingsStore, MissingFileLeavesValuesAndStillGivesAStore) {
    settings_set("width", "800");
    testing::internal::CaptureStderr();
    settings_store *store = settings_store_open("missing.cfg");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "unable to open missing.cfg\n");
    ASSERT_NE(store, nullptr);
    EXPECT_STREQ(store->file_name, "missing.cfg");
    // A failed open must not clear what is already set.
    EXPECT_EQ(value_of("width"), "800");

    testing::internal::CaptureStderr();
    EXPECT_EQ(settings_store_read("missing.cfg"), 1);
    testing::internal::GetCapturedStderr();
    settings_store_free(store);
    // Freeing a null store is allowed and does nothing.
    settings_store_free(nullptr);
}

TEST_F(SettingsStore, FailedWriteIsReportedAndLeavesNoTrace) {
    settings_set("width", "800");

    settings_store *nowhere = new_store("nodir/default.cfg");
    testing::internal::CaptureStderr();
    // The directory is missing, so no output file can be created. This message says "open", while
    // the later failure, at replacing the old file, says "write".
    EXPECT_EQ(settings_store_write(nowhere), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unable to open nodir/default.cfg\n");
    settings_store_free(nowhere);

    // The name is taken by a directory: the new file cannot replace it.
    ASSERT_EQ(mkdir("default.cfg", 0755), 0);
    // A file inside lets the test see that the directory and its contents outlive the failed
    // write.
    write_file("default.cfg/keep", "old");
    testing::internal::CaptureStderr();
    // Reading a directory as a settings file also prints something; the text is dropped, as only
    // the write matters here.
    settings_store *store = settings_store_open("default.cfg");
    testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    EXPECT_EQ(settings_store_write(store), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unable to write default.cfg\n");
    settings_store_free(store);
    EXPECT_EQ(read_file("default.cfg/keep"), "old");
    EXPECT_EQ(directory_entries(), std::vector<std::string>{"default.cfg"}) << "no temp file left";
}

TEST_F(SettingsStore, RewriteReplacesTheFileWholeAndKeepsItsMode) {
    write_file("default.cfg", "width 800\r\nnick \"a\"\r\n");
    ASSERT_EQ(chmod("default.cfg", 0640), 0);
    testing::internal::CaptureStderr();
    settings_store *store = settings_store_open("default.cfg");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // An emptied value has no line in the new file, so the old nick line must vanish instead of
    // being carried over.
    settings_set("nick", "");
    EXPECT_EQ(settings_store_write(store), 0);
    settings_store_free(store);

    EXPECT_EQ(read_file("default.cfg"), header + "width \"800\"\r\n");
    struct stat st;
    ASSERT_EQ(stat("default.cfg", &st), 0);
    // The mask drops the file type and keeps the permission bits. The new file must take over 0640
    // from the one it replaces.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(directory_entries(), std::vector<std::string>{"default.cfg"});

    // A new file is readable by others, not mkstemp's 0600.
    saved_bytes("fresh.cfg");
    ASSERT_EQ(stat("fresh.cfg", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}
