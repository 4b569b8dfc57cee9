// The chat line without a window: the UTF-8 field's keys on "aé€" as SDL key events through
// the toolkit's own distribution, the history keys, the tabs and their buttons as the chat
// log binds, closes and restores them, and sending a line.
#include "core/state/message_kinds.h"
#include "core/state/seams.h"
#include "gui/base/gui_input.h"
#include "gui/chat/chat_input.h"
#include "gui/chat/chat_log.h"
#include "gui/widgets/truetypefont.h"
#include "gui/widgets/utf8_textfield.h"
#include "platform/history.h"
#include "platform/options.h"
#include "render/fonts.h"
#include "render/text_draw.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <guichan/actionevent.hpp>
#include <guichan/gui.hpp>
#include <guichan/widgets/container.hpp>

#include <SDL.h>

#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const text_sink no_gl = {
    .upload_glyph = [](int, SDL_Surface *) { return 1u; },
    .delete_glyph = [](unsigned) {},
    .draw_quad = [](int, const glyph_entry *, float, float) {},
    .end_quads = nullptr,
    .draw_billboard = [](int, const glyph_entry *, const float *, float) {},
};

const std::string A_E_EURO = "a\xc3\xa9\xe2\x82\xac"; // "aé€": bytes 0, 1-2, 3-5

std::vector<std::string> sent;

class chat_input_test : public testing::Test {
  protected:
    GuiInput input;
    gcn::Gui gui;
    gcn::Container top;

    void SetUp() override {
        ASSERT_EQ(symlink(test_data_dir().c_str(), "data"), 0);
        set_text_sink(&no_gl);
        ASSERT_EQ(init_font_ttf(), 0);
        chat_create_views();
        gui.setInput(&input);
        top.setSize(960, 540);
        gui.setTop(&top);
        sent.clear();
        core_net_seam net = {};
        net.send_line = [](const char *text) {
            sent.push_back(text);
            return 0;
        };
        set_core_net(&net);
        history_clear();
    }
    void TearDown() override {
        bind_chat_input(nullptr);
        history_clear();
        free_fonts();
    }

    void key(int symbol, int unicode = 0, int modifiers = 0) {
        SDL_Event event = {};
        event.type = SDL_KEYDOWN;
        event.key.type = SDL_KEYDOWN;
        event.key.keysym.sym = static_cast<SDLKey>(symbol);
        event.key.keysym.mod = static_cast<SDLMod>(modifiers);
        event.key.keysym.unicode = static_cast<Uint16>(unicode);
        input.pushInput(event);
        gui.logic();
    }
};

TEST_F(chat_input_test, TheFieldEditsWholeCharacters) {
    gcn::UTF8TextField field;
    field.setWidth(300);
    top.add(&field);
    field.requestFocus();
    struct step {
        int symbol, unicode, modifiers;
        const char *text;
        unsigned caret;
    } steps[] = {
        {SDLK_a, 'a', 0, "a", 1},
        {SDLK_UNKNOWN, 0xE9, 0, "a\xc3\xa9", 3},
        {SDLK_UNKNOWN, 0x20AC, 0, "a\xc3\xa9\xe2\x82\xac", 6},
        {SDLK_LEFT, 0, 0, "a\xc3\xa9\xe2\x82\xac", 3},
        {SDLK_LEFT, 0, 0, "a\xc3\xa9\xe2\x82\xac", 1},
        {SDLK_RIGHT, 0, 0, "a\xc3\xa9\xe2\x82\xac", 3},
        {SDLK_BACKSPACE, 8, 0, "a\xe2\x82\xac", 1}, // both bytes of the é
        {SDLK_DELETE, 127, 0, "a", 1},
        {SDLK_LEFT, 0, 0, "a", 0},
        {SDLK_LEFT, 0, 0, "a", 0},
        {SDLK_BACKSPACE, 8, 0, "a", 0},
        {SDLK_END, 0, 0, "a", 1},
        {SDLK_RIGHT, 0, 0, "a", 1},
        {SDLK_F1, 0, 0, "a", 1},               // a function key types nothing
        {SDLK_x, 'x', KMOD_LALT, "a", 1},      // nor does a key with Alt
        {SDLK_LCTRL, 0, KMOD_LCTRL, "a", 1},   // Ctrl alone
        {SDLK_LSHIFT, 0, KMOD_LSHIFT, "a", 1}, // Shift alone
        {SDLK_b, 'B', KMOD_LSHIFT, "aB", 2},
        {SDLK_a, 1, KMOD_LCTRL, "aB", 0}, // Ctrl+A: home
        {SDLK_e, 5, KMOD_LCTRL, "aB", 2}, // Ctrl+E: end
        {SDLK_HOME, 0, 0, "aB", 0},
        {SDLK_UNKNOWN, 0x40F, 0,
         "\xd0\x8f"
         "aB",
         2},                             // a character whose value is a key's
        {SDLK_u, 21, KMOD_LCTRL, "", 0}, // Ctrl+U: empty
    };
    for (const step &s : steps) {
        key(s.symbol, s.unicode, s.modifiers);
        EXPECT_EQ(field.getText(), s.text) << s.symbol;
        EXPECT_EQ(field.getCaretPosition(), s.caret) << s.symbol;
    }
    field.setText(A_E_EURO);
    key(SDLK_ESCAPE, 27);
    EXPECT_EQ(field.getText(), "");
    top.remove(&field);
}

TEST_F(chat_input_test, TabLeavesTheFieldAndBadUtf8NeverThrows) {
    gcn::UTF8TextField field, other;
    top.add(&field);
    top.add(&other, 0, 40);
    gui.setTabbingEnabled(true);
    field.requestFocus();
    key(SDLK_TAB, '\t');
    EXPECT_EQ(field.getText(), "");
    EXPECT_TRUE(other.isFocused());
    // A pasted text with a lone continuation byte and a cut sequence.
    other.setText("\x80x\xe2\x82");
    other.setCaretPosition(4);
    for (int i = 0; i < 6; ++i) key(SDLK_LEFT);
    EXPECT_EQ(other.getCaretPosition(), 0u);
    for (int i = 0; i < 6; ++i) key(SDLK_RIGHT);
    EXPECT_EQ(other.getCaretPosition(), 4u);
    for (int i = 0; i < 6; ++i) key(SDLK_BACKSPACE, 8);
    EXPECT_EQ(other.getText(), "");
    top.remove(&field);
    top.remove(&other);
}

TEST_F(chat_input_test, UpWalksTheHistoryAndStopsAtLine127) {
    for (int i = 0; i < 140; ++i) history_add(("line " + std::to_string(i)).c_str());
    ChatInput chat(&top);
    chat.show();
    // A key queued before the line opened is not typed into it; the focus comes with the
    // toolkit's logic step.
    key(SDLK_t, 't');
    ASSERT_TRUE(chat.inputFocused());
    EXPECT_EQ(chat.getInputText(), "");
    key(SDLK_UP);
    EXPECT_EQ(chat.getInputText(), "line 139");
    EXPECT_EQ(chat.field().getCaretPosition(), 8u);
    key(SDLK_UP);
    EXPECT_EQ(chat.getInputText(), "line 138");
    key(SDLK_DOWN);
    EXPECT_EQ(chat.getInputText(), "line 138");
    key(SDLK_DOWN);
    EXPECT_EQ(chat.getInputText(), "line 139");
    for (int i = 0; i < 130; ++i) key(SDLK_UP);
    EXPECT_EQ(chat.historyCursor(), CHAT_INPUT_HISTORY_MAX);
    EXPECT_EQ(chat.getInputText(), "line 12"); // 127 lines back from the newest
}

TEST_F(chat_input_test, TabsOpenCaptionSelectAndClose) {
    ChatInput chat(&top);
    EXPECT_EQ(chat.tabCaption(0), "game");
    for (int i = 1; i < CHAT_INPUT_TABS; ++i) EXPECT_EQ(chat.openTab("room"), i);
    EXPECT_EQ(chat.openTab("one more"), -1);
    chat.setTabCaption(2, std::string(40, 'x'));
    EXPECT_EQ(chat.tabCaption(2), std::string(32, 'x') + "    ");
    // Each shown tab after the one before it, its close button over its right end.
    for (int i = 1; i < CHAT_INPUT_TABS; ++i) {
        EXPECT_EQ(chat.tabButton(i).getX(),
                  chat.tabButton(i - 1).getX() + chat.tabButton(i - 1).getWidth() + 2);
        EXPECT_EQ(chat.closeButton(i).getX() + chat.closeButton(i).getWidth(),
                  chat.tabButton(i).getX() + chat.tabButton(i).getWidth());
    }
    chat.closeTab(3);
    EXPECT_FALSE(chat.isTabShown(3));
    EXPECT_EQ(chat.tabButton(4).getX(),
              chat.tabButton(2).getX() + chat.tabButton(2).getWidth() + 2);
    EXPECT_EQ(chat.openTab("again"), 3);
    chat.closeTab(0);
    EXPECT_TRUE(chat.isTabShown(0));
    chat.selectTab(2);
    EXPECT_EQ(chat.tabButton(2).getBaseColor(), gcn::Color(150, 150, 150, 150));
    EXPECT_EQ(chat.tabButton(0).getBaseColor(), gcn::Color(255, 255, 255, 50));
}

// Whether tab's button shows the unread caption: the caption font in red.
bool shows_unread(ChatInput &chat, int tab) {
    const auto *font = dynamic_cast<const TrueTypeFont *>(chat.tabButton(tab).getFont());
    return font && font->getColor() == gcn::Color(255, 0, 0, 255);
}

TEST_F(chat_input_test, ALineOnAnotherTabMarksItUnreadUntilThePlayerSelectsIt) {
    ChatInput chat(&top);
    for (int i = 1; i <= 3; ++i) ASSERT_EQ(chat.openTab("tab"), i);
    bind_chat_input(&chat);
    const std::string wrapped(250, 'w'); // one word broken into lines
    struct printed {
        int current, tab;
        const char *text;
        bool unread; // the tab's button afterwards
    } prints[] = {
        {0, 2, "hello from afar", true},
        {0, 0, "on the current tab", false},
        {0, 3, "", false}, // no line added
        {0, 1, wrapped.c_str(), true},
        {2, 2, "now current", false},
    };
    for (const printed &p : prints) {
        SCOPED_TRACE(p.text);
        for (int i = 0; i <= 3; ++i) chat.selectTab(i); // each mark cleared
        set_chat_tab(p.current);
        chat.selectTab(p.current);
        for (int i = 0; i <= 3; ++i) ASSERT_FALSE(shows_unread(chat, i)) << i;
        const int lines = get_chat_tab_record(p.tab).count;
        chat_print(p.tab, p.text, MSG_USER);
        EXPECT_EQ(shows_unread(chat, p.tab), p.unread);
        if (p.text == wrapped.c_str()) {
            EXPECT_GT(get_chat_tab_record(p.tab).count, lines + 1);
        }
        for (int i = 0; i <= 3; ++i) {
            if (i != p.tab) {
                EXPECT_FALSE(shows_unread(chat, i)) << i;
            }
        }
    }
    // The player's click on the tab clears the mark; a line on the game tab now marks it.
    chat_print(1, "unread", MSG_USER);
    chat.action(gcn::ActionEvent(&chat.tabButton(1), "tab1"));
    EXPECT_EQ(get_chat_tab(), 1);
    EXPECT_FALSE(shows_unread(chat, 1));
    chat_print(0, "behind the player's tab", MSG_SERVER);
    EXPECT_TRUE(shows_unread(chat, 0));
    bind_chat_input(nullptr);
    chat_print(2, "with no chat line bound", MSG_USER);
    EXPECT_FALSE(shows_unread(chat, 2));
}

const gcn::Color SELECTED_LOOK(150, 150, 150, 150);

// The captions of the shown buttons 1..7 by index, "" for a hidden one.
std::vector<std::string> shown_captions(ChatInput &chat) {
    std::vector<std::string> captions;
    for (int i = 1; i < CHAT_INPUT_TABS; ++i) {
        EXPECT_EQ(chat.closeButton(i).isVisible(), chat.isTabShown(i)) << i;
        captions.push_back(chat.isTabShown(i) ? chat.tabCaption(i) : "");
    }
    return captions;
}

TEST_F(chat_input_test, AWhisperTabHasItsButtonWhileItIsBound) {
    ChatInput chat(&top);
    bind_chat_input(&chat);
    // The first whisper of a player opens the first free button with his name, unread.
    ASSERT_EQ(get_chat_tab_for_player(5, "alice"), 1);
    chat_print(1, "alice: psst", MSG_USER);
    EXPECT_EQ(shown_captions(chat),
              (std::vector<std::string>{"alice    ", "", "", "", "", "", ""}));
    EXPECT_TRUE(shows_unread(chat, 1));
    // A second line of his reuses it.
    EXPECT_EQ(get_chat_tab_for_player(5, "alice"), 1);
    EXPECT_FALSE(chat.isTabShown(2));
    // The other buttons go to other players; with all of them shown no tab is bound.
    for (int id = 6; id <= 11; ++id)
        ASSERT_EQ(get_chat_tab_for_player(id, ("p" + std::to_string(id)).c_str()), id - 4);
    const std::vector<std::string> full = shown_captions(chat);
    EXPECT_EQ(full.back(), "p11    ");
    EXPECT_EQ(get_chat_tab_for_player(12, "late"), -1);
    EXPECT_EQ(find_chat_tab(12), -1);
    EXPECT_EQ(shown_captions(chat), full);

    // Closing the tab the player reads hides its button and shows the game tab selected.
    chat.action(gcn::ActionEvent(&chat.tabButton(3), "tab3"));
    close_chat_tab(3);
    EXPECT_FALSE(chat.isTabShown(3));
    EXPECT_EQ(get_chat_tab(), 0);
    EXPECT_EQ(chat.tabButton(0).getBaseColor(), SELECTED_LOOK);
    EXPECT_EQ(chat.tabButton(4).getX(),
              chat.tabButton(2).getX() + chat.tabButton(2).getWidth() + 2);
    // So does the player's click on a close button; the freed buttons are taken again.
    chat.action(gcn::ActionEvent(&chat.closeButton(6), "close6"));
    EXPECT_FALSE(chat.isTabShown(6));
    EXPECT_EQ(chat_tab_type(6), CHAT_TAB_PLAIN);
    // A line still printed to a closed tab (a room that goes on talking) marks its hidden
    // button; the player who takes the button next gets it unmarked.
    chat_print(6, "after the close", MSG_USER);
    EXPECT_EQ(get_chat_tab_for_player(12, "late"), 3);
    EXPECT_EQ(chat.tabCaption(3), "late    ");
    EXPECT_EQ(get_chat_tab_for_player(14, "next"), 6);
    EXPECT_FALSE(shows_unread(chat, 6));

    // Without a chat line no button is there to select a tab by: none is bound.
    bind_chat_input(nullptr);
    EXPECT_EQ(get_chat_tab_for_player(13, "unseen"), -1);
    EXPECT_EQ(find_chat_tab(13), -1);
}

TEST_F(chat_input_test, AVideoResetShowsEveryBoundTabsButtonAtItsIndex) {
    auto old_line = std::make_unique<ChatInput>(&top);
    bind_chat_input(old_line.get());
    ASSERT_EQ(get_chat_tab_for_player(1, "one"), 1);
    ASSERT_EQ(get_chat_tab_for_player(2, "two"), 2);
    // A tab of the player's own ("addtab"), which the room watch then joins on.
    ASSERT_EQ(old_line->openTab("friends"), 3);
    set_chat_tab_name(3, "friends");
    set_chat_tab_type(3, CHAT_TAB_ADDED);
    ASSERT_EQ(get_chat_tab_for_player(4, "four"), 4);
    close_chat_tab(2); // a gap before the others
    set_chat_tab_name(3, "arena");
    set_chat_tab_type(3, CHAT_TAB_ROOM);
    set_chat_tab(3);

    // The chat line made again, as after a video reset.
    bind_chat_input(nullptr);
    old_line.reset();
    ChatInput chat(&top);
    bind_chat_input(&chat);
    chat_relayout();
    EXPECT_EQ(shown_captions(chat),
              (std::vector<std::string>{"one    ", "", "arena    ", "four    ", "", "", ""}));
    EXPECT_EQ(chat.tabButton(3).getBaseColor(), SELECTED_LOOK);
    EXPECT_NE(chat.tabButton(0).getBaseColor(), SELECTED_LOOK);
    EXPECT_EQ(chat.tabButton(3).getX(),
              chat.tabButton(1).getX() + chat.tabButton(1).getWidth() + 2);
    // Each button still selects its own tab.
    chat.action(gcn::ActionEvent(&chat.tabButton(4), "tab4"));
    EXPECT_EQ(get_chat_tab(), 4);
    EXPECT_EQ(find_chat_tab(4), 4);
    EXPECT_EQ(chat.openTab("next"), 2);
}

TEST_F(chat_input_test, SendingALineKeepsItAndEmptiesTheField) {
    ChatInput chat(&top);
    chat.show();
    chat.setInputText("hello");
    chat.sendLine();
    chat.setInputText("/login bob hunter2");
    chat.sendLine();
    // The login is online-only: refused offline, it is not sent raw with its password.
    EXPECT_EQ(sent, std::vector<std::string>{"SAY hello\n"});
    EXPECT_EQ(chat.getInputText(), "");
    EXPECT_FALSE(chat.field().isVisible());
    EXPECT_EQ(chat.historyCursor(), 0);
    char line[256];
    history_get_recent(line, sizeof line, 1);
    EXPECT_STREQ(line, "hello");
    history_get_recent(line, sizeof line, 0);
    EXPECT_STREQ(line, "/login bob ****");
    chat.hide();
    EXPECT_FALSE(chat.isShown());
}

} // namespace
