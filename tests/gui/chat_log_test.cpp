// The chat log with the real chat font and no window: the ring of each tab, the reader's
// view, the wrapping, the address mark and the kinds' colours, the tabs' binding (with a
// chat line bound for their buttons), the scripts' console hook, and the address opened for
// a clicked line.
#include "core/base/named_colors.h"
#include "core/state/message_kinds.h"
#include "core/state/seams.h"
#include "gui/base/gui_import.h"
#include "gui/chat/chat_input.h"
#include "gui/chat/chat_log.h"
#include "platform/options.h"
#include "platform/shell_open.h"
#include "platform/ucs2_string.h"
#include "render/fonts.h"
#include "render/text_draw.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <guichan/widgets/container.hpp>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Exercises the chat log through its own calls, with glyph drawing replaced by stubs so that only
// text measuring and the log's state are at work. The fixture loads the fonts, sets a 960 by 540
// size and creates the views. The tests then feed lines in with console_print, chat_print or
// chat_add_line and read the outcome from the tab records or from the menu list of the current
// tab. Tabs, options and the console hook live outside the fixture, so SetUp creates the views
// anew for each test. The last test lets a picked line start an outside program.
const text_sink no_gl = {
    .upload_glyph = [](int, SDL_Surface *) { return 1u; },
    .delete_glyph = [](unsigned) {},
    .draw_quad = [](int, const glyph_entry *, float, float) {},
    .end_quads = nullptr,
    .draw_billboard = [](int, const glyph_entry *, const float *, float) {},
};

std::u16string units(const std::string &ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

// Narrows each unit to one char, so it is exact for ASCII only; tests with other characters
// compare the UTF-16 text itself.
std::string ascii(const wchar16 *text) {
    std::string out;
    for (; *text; text++) out += static_cast<char>(*text);
    return out;
}

// The index n is a slot of the ring, not an age: slot 0 holds the oldest line only until the ring
// wraps. Callers either start from a cleared tab or take the slot from chat_row_line or
// get_picked_chat_line.
const chat_line &ring_line(int tab, int n) {
    return get_chat_tab_record(tab).lines[n];
}

// The texts shown in the current tab's view, top row first.
std::vector<std::string> shown_lines() {
    std::vector<std::string> out;
    const menu_list &view = *get_chat_tab_list();
    for (int row = 0; row < view.visible; row++)
        out.push_back(ascii(ring_line(get_chat_tab(), chat_row_line(row)).text));
    return out;
}

// Every line of a tab, oldest first.
std::vector<std::string> tab_lines(int tab) {
    // Walks from start and wraps at the ring's size: with start 1 and count 128, the last step
    // reads slot (1 + 127) % 128 = 0, the newest line.
    const chat_tab &t = get_chat_tab_record(tab);
    std::vector<std::string> out;
    for (int i = 0; i < t.count; i++)
        out.push_back(ascii(t.lines[(t.start + i) % CHAT_RING_LINES].text));
    return out;
}

class chat_log_test : public testing::Test {
  protected:
    void SetUp() override {
        // The link makes the relative path "data" lead to the test data, which the fonts are
        // loaded from. It fails if the working directory already has an entry of that name, so
        // each test needs a fresh directory.
        ASSERT_EQ(symlink(test_data_dir().c_str(), "data"), 0);
        set_text_sink(&no_gl);
        ASSERT_EQ(init_font_ttf(), 0);
        // The size must stand before chat_create_views, because the views are placed from it: the
        // tests expect top_y to be counted up from a bottom at 540.
        option_table[OPT_WIDTH].value = 960;
        option_table[OPT_HEIGHT].value = 540;
        chat_create_views();
        reset_chat_wrap_limits();
        top.setSize(960, 540);
        chat = std::make_unique<ChatInput>(&top);
        bind_chat_input(chat.get());
    }
    void TearDown() override {
        // The binding goes first, so that the chat log is never left with a pointer to a destroyed
        // ChatInput.
        bind_chat_input(nullptr);
        chat.reset();
        free_fonts();
    }

    // Declared before chat, so it is destroyed after it: the ChatInput is built with a pointer to
    // this container.
    gcn::Container top;
    std::unique_ptr<ChatInput> chat;

    // Prints "line N" for N in the half-open range from..to, so that successive calls such as (0,
    // 60) and (60, 128) join without a gap or a repeat.
    static void add_numbered(int from, int to, int kind = MSG_INGAME) {
        for (int i = from; i < to; i++) console_print(("line " + std::to_string(i)).c_str(), kind);
    }
};

TEST_F(chat_log_test, The129thLineDropsTheOldest) {
    add_numbered(0, 128);
    const chat_tab &tab = get_chat_tab_record(0);
    EXPECT_EQ(tab.count, 128);
    EXPECT_EQ(tab.start, 0);
    EXPECT_EQ(tab.head, 127);
    add_numbered(128, 129);
    EXPECT_EQ(tab.count, 128);
    EXPECT_EQ(tab.head, 0);
    EXPECT_EQ(tab.start, 1);
    std::vector<std::string> lines = tab_lines(0);
    EXPECT_EQ(lines.front(), "line 1");
    EXPECT_EQ(lines.back(), "line 128");
    // The view shows the newest five, growing upwards from 80 pixels above the bottom.
    EXPECT_EQ(shown_lines(), (std::vector<std::string>{"line 124", "line 125", "line 126",
                                                       "line 127", "line 128"}));
    // Five rows of 18 pixels and the 80 pixel margin: 540 - 90 - 80 = 370.
    EXPECT_EQ(get_chat_tab_list()->top_y, 540 - 5 * 18 - 80);
}

TEST_F(chat_log_test, AScrolledBackReaderKeepsHisLinesUntilAPlayerSpeaks) {
    add_numbered(0, 60);
    EXPECT_EQ(get_chat_tab_list()->top_y, 540 - 5 * 18 - 80);
    for (int i = 0; i < 12; i++) menu_list_up(*get_chat_tab_list(), 0);
    std::vector<std::string> kept = shown_lines();
    ASSERT_EQ(kept.front(), "line 43");
    add_numbered(60, 128);
    EXPECT_EQ(shown_lines(), kept);
    add_numbered(128, 160); // the ring is full: the oldest go, the view follows its lines
    EXPECT_EQ(shown_lines(), kept);
    EXPECT_EQ(get_chat_tab_record(0).count, 128);

    // A player's line pulls the view back to the end even though the reader had scrolled away; the
    // MSG_INGAME lines before it did not.
    console_print("a player", MSG_PLAYER);
    EXPECT_EQ(shown_lines().back(), "a player");

    // One step back is enough to keep the lines; at the end the view follows again.
    menu_list_up(*get_chat_tab_list(), 0);
    kept = shown_lines();
    console_print("next", MSG_INGAME);
    EXPECT_EQ(shown_lines(), kept);
    menu_list_end(*get_chat_tab_list());
    console_print("last", MSG_INGAME);
    EXPECT_EQ(shown_lines().back(), "last");
}

TEST_F(chat_log_test, LongTextWrapsAtTheWrapWidth) {
    // Pins the limit used as a plain 544 in the rest of this test; it follows from the window size
    // that SetUp chose.
    EXPECT_EQ(get_chat_wrap_width(), 544);
    struct wrap_case {
        const char *what;
        std::string text;
        char joiner; // what the wrapping took out between lines (0: nothing, '*': either)
    };
    std::string words;
    // Words that fill a line all but one more "word", which overflows.
    while (text_width_wide(FONT_SMALL, units(words + "word").c_str()) < 544) words += "word ";
    // The texts stay within the 299 units a line is cut at, or the comparison with the original
    // would fail for lost characters. The generated one stops at 290 characters and then drops its
    // trailing space, as the wrapping would not give that space back.
    const wrap_case cases[] = {
        {"one word of 299", std::string(299, 'm'), 0},
        {"one word of 299 narrow letters", std::string(299, 'i'), 0},
        {"a short last word that overflows", words + "word", ' '},
        {"many words",
         [] {
             std::string s;
             for (int i = 0; s.size() < 290; i++) s += "w" + std::to_string(i) + " ";
             return s.substr(0, s.size() - 1);
         }(),
         ' '},
        {"a long word after short ones", "a b " + std::string(200, 'x'), '*'},
    };
    for (const wrap_case &c : cases) {
        SCOPED_TRACE(c.what);
        chat_clear_all();
        console_print(c.text.c_str(), MSG_INGAME);
        std::vector<std::string> lines = tab_lines(0);
        ASSERT_GE(lines.size(), 2u);
        std::string joined;
        for (size_t i = 0; i < lines.size(); i++) {
            EXPECT_LE(text_width_wide(FONT_SMALL, units(lines[i]).c_str()), 544) << lines[i];
            EXPECT_FALSE(lines[i].empty());
            if (i && c.joiner) joined += c.joiner;
            joined += lines[i];
        }
        std::string want = c.text;
        // A long word after short ones may be broken at a space or inside the word, and the test
        // accepts both. Removing the spaces and the inserted stars from both sides leaves only the
        // characters, which must survive in order.
        if (c.joiner == '*') {
            std::erase(joined, ' ');
            std::erase(joined, '*');
            std::erase(want, ' ');
        }
        EXPECT_EQ(joined, want);
    }
    // The one long word breaks more than 20 characters past its start and fills its lines.
    chat_clear_all();
    console_print(std::string(299, 'm').c_str(), MSG_INGAME);
    std::vector<std::string> lines = tab_lines(0);
    // The last line may be short, so it is left out. For the others one more 'm' would pass the
    // width, which shows that the break came as late as it could.
    for (size_t i = 0; i + 1 < lines.size(); i++)
        EXPECT_GT(text_width_wide(FONT_SMALL, units(lines[i] + "m").c_str()), 544);
    chat_clear_all();
    console_print((words + "word").c_str(), MSG_INGAME);
    EXPECT_EQ(tab_lines(0).back(), "word");
    EXPECT_EQ(tab_lines(0).size(), 2u);
}

TEST_F(chat_log_test, TextIsCutAt299UnitsAndBadUtf8Replaced) {
    std::u16string long_text(400, u'i');
    // chat_add_line stores the text as one line without wrapping: the 299 narrow letters wrap when
    // they come through console_print in the test above, but here the next text lands in slot 1.
    chat_add_line(0, long_text.c_str(), MSG_INGAME);
    EXPECT_EQ(ucs2_strlen(ring_line(0, 0).text), 299u);
    // The literal is split because a hex escape takes as many hex digits as follow: "\xffb" would
    // be read as one number. The expected text below is split for the same reason.
    chat_print(0,
               "a\xff"
               "b",
               MSG_INGAME);
    EXPECT_EQ(std::u16string(ring_line(0, 1).text), u"a\xFFFD"
                                                    u"b");
    chat_print(0, "", MSG_INGAME); // an empty text adds no line
    chat_print(0, nullptr, MSG_INGAME);
    EXPECT_EQ(get_chat_tab_record(0).count, 2);
}

TEST_F(chat_log_test, AddressesMarkTheLineAndPickItsColour) {
    struct url_case {
        const char *text;
        int kind, want_kind, want_color;
    };
    const url_case cases[] = {
        {"see www.example.org", MSG_USER, MSG_USER | MSG_URL, COLOR_MSG_URL},
        {"at http://a.b/c", MSG_SERVER, MSG_SERVER | MSG_URL, COLOR_MSG_URLSERVER},
        {"http://x.y", MSG_INGAME, MSG_INGAME | MSG_URL, COLOR_MSG_GAMURL},
        {"www.x.y", MSG_PLAYER, MSG_PLAYER | MSG_URL, COLOR_MSG_URL},
        {"www. x.y", MSG_USER, MSG_USER, COLOR_MSG_USER},
        {"http:// x.y", MSG_SERVER, MSG_SERVER, COLOR_MSG_SERVER},
        {"http://nodot", MSG_INGAME, MSG_INGAME, COLOR_MSG_INGAME},
        {"www.nodot", MSG_PLAYER, MSG_PLAYER, COLOR_MSG_PLAYER},
        {"HTTP://A.B", MSG_USER, MSG_USER, COLOR_MSG_USER},
        {"a whisper", MSG_WHISPER, MSG_WHISPER, COLOR_MSG_WHISPER},
        {"five", 5, 5, COLOR_MSG_NOTYPE},
        {"none", MSG_NONE, MSG_NONE, COLOR_MSG_NOTYPE},
        {"high bits dropped", 0x100 | MSG_SERVER, MSG_SERVER, COLOR_MSG_SERVER},
    };
    for (const url_case &c : cases) {
        SCOPED_TRACE(c.text);
        chat_clear_all();
        console_print(c.text, c.kind);
        EXPECT_EQ(ring_line(0, 0).kind, c.want_kind);
        EXPECT_EQ(ring_line(0, 0).color, c.want_color);
    }
    // Pairs of a kind and the colour index expected for it. Combinations without a colour of their
    // own, such as 2, 5 and 34, fall back to 85, while 10 and 18 share 93.
    const int colors[][2] = {{1, 87},  {3, 88},  {4, 89},  {6, 90}, {8, 91}, {10, 93},
                             {16, 92}, {18, 93}, {32, 86}, {5, 85}, {2, 85}, {34, 85}};
    for (const auto &c : colors) EXPECT_EQ(chat_kind_color(c[0]), c[1]) << c[0];
}

TEST_F(chat_log_test, TabsAreFoundByOwnerAndType) {
    // Room 3's tab (its button shown) and client 3's whisper tab share the owner number.
    gui_show_chat_tab(3, "room three");
    set_chat_tab_type(3, CHAT_TAB_ROOM);
    set_chat_tab_name(3, "room three");
    int whisper = get_chat_tab_for_player(3, "client three");
    ASSERT_GT(whisper, 0);
    EXPECT_NE(whisper, 3);
    // The lookup by owner considers whisper tabs only: tab 3 carries the same number but is a
    // room's, so the whisper tab must be the answer.
    EXPECT_EQ(find_chat_tab(3), whisper);
    EXPECT_EQ(get_chat_tab_for_player(3, "again"), whisper);
    EXPECT_EQ(chat_tab_type(whisper), CHAT_TAB_WHISPER);
    EXPECT_STREQ(get_chat_tab_name(whisper), "client three");
    EXPECT_EQ(find_chat_tab(0), -1); // the game tab is no one's whisper tab

    // Every tab taken: -1 and nothing changes.
    for (int id = 100; id < 105; id++) ASSERT_GT(get_chat_tab_for_player(id, "p"), 0);
    EXPECT_EQ(get_chat_tab_for_player(200, "one too many"), -1);
    EXPECT_EQ(find_chat_tab(200), -1);
    EXPECT_EQ(chat_tab_type(3), CHAT_TAB_ROOM);

    // Indices outside the tabs change nothing and read as plain.
    for (int bad : {-1, 8, 1000}) {
        chat_print(bad, "lost", MSG_INGAME);
        set_chat_tab(bad);
        set_chat_tab_type(bad, CHAT_TAB_ROOM);
        close_chat_tab(bad);
        EXPECT_EQ(chat_tab_type(bad), CHAT_TAB_PLAIN);
        EXPECT_STREQ(get_chat_tab_name(bad), "");
    }
    EXPECT_EQ(get_chat_tab(), 0);
}

TEST_F(chat_log_test, ClosingTheCurrentTabMakesTheGameTabCurrent) {
    int tab = get_chat_tab_for_player(42, "friend");
    set_chat_tab(tab);
    // console_print writes to the current tab, so this line belongs to the friend's tab. It must
    // vanish with that tab and not turn up in the game tab afterwards.
    console_print("to the friend", MSG_USER);
    close_chat_tab(tab);
    EXPECT_EQ(get_chat_tab(), 0);
    console_print("after closing", MSG_INGAME);
    EXPECT_EQ(tab_lines(0), std::vector<std::string>{"after closing"});
    EXPECT_EQ(find_chat_tab(42), -1);
    EXPECT_EQ(get_chat_tab_record(tab).owner, -1);
    // The freed tab is taken again, empty.
    EXPECT_EQ(get_chat_tab_for_player(43, "another"), tab);
    EXPECT_TRUE(tab_lines(tab).empty());
}

TEST_F(chat_log_test, AVideoResetKeepsEveryTabAtItsIndex) {
    int first = get_chat_tab_for_player(7, "seven");
    int second = get_chat_tab_for_player(8, "eight");
    // With the gap at first, a reset that packed the tabs together would move "eight" to another
    // index, and indices held elsewhere would then point at the wrong tab.
    close_chat_tab(first); // a gap before the second tab
    chat_print(second, "kept", MSG_USER);
    set_chat_tab_type(3, CHAT_TAB_ROOM);
    set_chat_view_lines(22);
    // A request for 22 lines is cut to 20. The relayout below also puts the count back to 5.
    EXPECT_EQ(get_chat_view_lines(), 20);
    option_table[OPT_HEIGHT].value = 600;
    chat_relayout();
    EXPECT_EQ(find_chat_tab(8), second);
    EXPECT_STREQ(get_chat_tab_name(second), "eight");
    EXPECT_EQ(tab_lines(second), std::vector<std::string>{"kept"});
    EXPECT_EQ(chat_tab_type(3), CHAT_TAB_ROOM);
    EXPECT_EQ(chat_tab_type(first), CHAT_TAB_PLAIN);
    EXPECT_EQ(get_chat_view_lines(), 5);
    EXPECT_TRUE(chat_needs_redraw());
    set_chat_tab(second);
    // The tab holds a single line, so the view is one row high: 600 - 18 - 80 = 502, measured from
    // the new height.
    EXPECT_EQ(get_chat_tab_list()->top_y, 600 - 1 * 18 - 80);
}

// The hook is a lambda without captures, so it leaves what it saw in these globals.
int hook_calls = 0;
int hook_kind = -1;
std::u16string hook_text;

TEST_F(chat_log_test, TheConsoleHookSeesEachLineFirstAndMayKeepItOut) {
    // Starting from a copy of the current table keeps the other entries as they were; only the
    // console hook is replaced.
    gui_import_seam script = gui_import;
    script.hook_console = [](const char16_t *text, int kind) {
        hook_calls++;
        hook_kind = kind;
        hook_text = text;
        return hook_text == u"hidden" ? 1 : 0;
    };
    set_gui_import(&script);
    // The hook gets the kind with the high bit already dropped, and its result 1 keeps the line
    // out of the ring.
    console_print("hidden", 0x100 | MSG_USER);
    EXPECT_EQ(hook_calls, 1);
    EXPECT_EQ(hook_kind, MSG_USER);
    EXPECT_TRUE(tab_lines(0).empty());
    console_print_ex("hidden", MSG_USER, 1); // the scripts' own echo passes by the hook
    EXPECT_EQ(hook_calls, 1);
    console_print("shown", MSG_USER);
    EXPECT_EQ(hook_calls, 2);
    EXPECT_EQ(tab_lines(0), (std::vector<std::string>{"hidden", "shown"}));
}

TEST_F(chat_log_test, AddressesAreOpenedAsTheyStandEncodedWhereNeeded) {
    struct url_case {
        const char16_t *text;
        const char *url;
    };
    const url_case cases[] = {
        {u"see http://example.org/a?b=c now", "http://example.org/a?b=c"},
        {u"go www.example.org", "http://www.example.org"},
        {u"http://a.b/caf\u00e9", "http://a.b/caf%C3%A9"},
        {u"http://a.b/\"$(x)`|;", "http://a.b/%22$(x)%60%7C;"},
        {u"http://a.b/<x>", "http://a.b/%3Cx%3E"},
        {u"no address", ""},
    };
    char url[4096];
    for (const url_case &c : cases) {
        chat_url_of(c.text, url, sizeof url);
        EXPECT_STREQ(url, c.url);
    }
    chat_url_of(u"http://a.b/caf\u00e9", url, 16); // cut, never inside an escape
    EXPECT_STREQ(url, "http://a.b/caf");
}

// A line clicked after the ring wrapped opens the address of that line: the opener, a
// script of ours, writes the address it was given.
TEST_F(chat_log_test, ClickingAnAddressAfterTheRingWrappedOpensThatLine) {
    // The script writes to a temporary name and renames it when done, so once "opened" exists its
    // content is complete and the waiting loop cannot read half of it.
    write_file("opener.sh", "#!/bin/sh\nprintf '%s' \"$1\" > opened.tmp && mv opened.tmp opened\n");
    ASSERT_EQ(chmod("opener.sh", 0755), 0);
    std::string opener = std::string(getcwd(nullptr, 0)) + "/opener.sh";
    setenv("MULKEVAN_OPENER", opener.c_str(), 1);
    // Each line carries its own number in the address, so a wrong slot shows up as a wrong site.
    // After 140 lines the ring holds pages 12 to 139.
    for (int i = 0; i < 140; i++)
        console_print(
            ("page " + std::to_string(i) + " www.site" + std::to_string(i) + ".org").c_str(),
            MSG_USER);
    menu_list &view = *get_chat_tab_list();
    EXPECT_EQ(open_chat_url(), 1); // nothing picked yet
    // The view shows pages 135 to 139, and the point lies 5 pixels into row 2, which is page 137.
    // That line sits in slot 137 % 128 = 9, so treating the row or the page number as a slot would
    // open another address.
    menu_list_hit_test(view, 10, view.top_y + 2 * CHAT_ROW_HEIGHT + 5, 960, 540);
    ASSERT_EQ(view.hover_row, 2);
    ASSERT_EQ(chat_pick_url_line(), 1);
    EXPECT_EQ(ascii(ring_line(0, get_picked_chat_line()).text), "page 137 www.site137.org");
    EXPECT_EQ(open_chat_url(), 0);
    bool opened = false;
    // The opener runs as a separate process and may finish after open_chat_url returns, so the
    // test polls for up to about ten seconds.
    for (int i = 0; i < 1000 && !opened; i++) {
        opened = access("opened", F_OK) == 0;
        if (!opened) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Unset before the assertion, which leaves the test at once on failure and would otherwise
    // keep the variable for later tests.
    unsetenv("MULKEVAN_OPENER");
    ASSERT_TRUE(opened);
    EXPECT_EQ(read_file("opened"), "http://www.site137.org");

    // Beyond the line's text, or left of the rows, nothing is picked.
    menu_list_hit_test(view, 900, view.top_y + 2 * CHAT_ROW_HEIGHT + 5, 960, 540);
    // A miss also clears the earlier pick, so a later open cannot use the line chosen before.
    EXPECT_EQ(chat_pick_url_line(), 0);
    EXPECT_EQ(get_picked_chat_line(), -1);
    menu_list_hit_test(view, 4, view.top_y + 2 * CHAT_ROW_HEIGHT + 5, 960, 540);
    EXPECT_EQ(chat_pick_url_line(), 0);
}

} // namespace
