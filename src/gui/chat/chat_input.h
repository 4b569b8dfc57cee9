// The chat line (display 27): a bar of up to eight chat tabs, each but the game tab with a
// close button, over a UTF-8 text field, the player's one text entry for chat and console
// commands. A typed line is sent with chat_send (gui/console/chat_send.h) on the current chat
// tab and kept in the console history; Up and Down in the field walk that history, the most
// recent line first, at most 128 lines back. Tab 0 is the game tab and is always shown; the
// others are opened, captioned, marked unread, selected and closed as the chat log's tabs
// change (chat_log.h), button n for chat tab n: a click on a button selects its tab, a click
// on its close button closes the tab. Main thread only.
#pragma once

#include "gui/widgets/truetypefont.h"
#include "gui/widgets/utf8_textfield.h"
#include "gui/widgets/widgets.h"

#include <guichan/actionlistener.hpp>
#include <guichan/keylistener.hpp>
#include <guichan/widgets/button.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/window.hpp>

enum {
    CHAT_INPUT_TABS = 8,
    CHAT_INPUT_HISTORY_MAX = 127, // the history cursor's last line
    CHAT_TAB_CAPTION_MAX = 32,    // characters of a tab's caption
};

class ChatInput : public gcn::Window, public gcn::ActionListener, public gcn::KeyListener {
  public:
    // The bar (window width - 200 by 56) for the top container, its tabs and field; tab 0
    // shown as "game" and selected; not shown.
    explicit ChatInput(gcn::Container *top);
    ~ChatInput() override;

    // The bar added at the window's bottom left with the field focused (at the toolkit's next
    // logic step, as every focus below), or removed.
    void show();
    void hide();
    bool isShown() const { return shown_; }
    // When shown: the field shown and focused, the caret at 1 (after the "/" or the first
    // character the key that opened the line typed).
    void focusInputField();
    void hideInputField();
    // The field shown and focused with text, the caret at its end.
    void setInputText(const std::string &text);
    const std::string &getInputText() const { return field_.getText(); }
    bool inputFocused() const { return field_.isFocused(); }

    // The first hidden tab (1..7) shown with its close button and caption: its index, or -1
    // when all are shown.
    int openTab(const std::string &caption);
    // Tab (1..7) shown with its close button and caption, hidden or not.
    void showTab(int tab, const std::string &caption);
    // The caption cut to 32 characters and four blanks added; the tabs laid out again.
    void setTabCaption(int tab, const std::string &caption);
    void closeTab(int tab);
    void markTabUnread(int tab);
    void selectTab(int tab);
    bool isTabShown(int tab) const;
    std::string tabCaption(int tab) const;

    // The default action: the field's text sent on the current chat tab and kept in the
    // history; the field emptied and hidden, the history cursor back to 0.
    void sendLine();
    int historyCursor() const { return history_cursor_; }

    void action(const gcn::ActionEvent &event) override;
    void keyPressed(gcn::KeyEvent &event) override;

    gcn::Container &bar() { return bar_; }
    gcn::Button &tabButton(int tab) { return tabs_[tab]; }
    MKButton &closeButton(int tab) { return closes_[tab]; }
    gcn::UTF8TextField &field() { return field_; }

  private:
    // The bar gives the field the keyboard focus in the toolkit's logic step, after the
    // keys queued before the line opened have gone by: the key that opened the line is
    // never typed into it.
    class Bar : public gcn::Container {
      public:
        explicit Bar(ChatInput *owner) : owner_(owner) {}
        void logic() override;

      private:
        ChatInput *owner_;
    };

    void layoutTabs();
    void showHistoryLine();
    void requestFieldFocus() { focus_pending_ = true; }

    gcn::Container *top_;
    Bar bar_;
    gcn::Button tabs_[CHAT_INPUT_TABS];
    MKButton closes_[CHAT_INPUT_TABS];
    gcn::UTF8TextField field_;
    TrueTypeFont unread_font_;
    TrueTypeFont normal_font_;
    int history_cursor_ = 0;
    bool shown_ = false;
    bool focus_pending_ = false;
};

// The chat line the GUI shows (null while none is made): the console's tab commands, the chat
// log's unread marks (gui_mark_chat_tab_unread, chat_log.h) and the program's Enter and "/"
// keys reach it here. Whoever makes the chat line binds it, and
// unbinds it before freeing it.
void bind_chat_input(ChatInput *input);
ChatInput *bound_chat_input();
