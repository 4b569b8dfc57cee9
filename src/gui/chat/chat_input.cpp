/*
 * Puts a text field and a row of tab buttons into one bar and turns clicks and keys into calls on
 * the chat log, the sender and the history. A click does not change the buttons here: action calls
 * set_chat_tab or close_chat_tab, and the chat log comes back through the gui_ functions below,
 * which pass the call to the bound ChatInput. So the log decides which tab is open or current and
 * the buttons follow it. Keyboard focus takes two steps: a method sets focus_pending_, and
 * Bar::logic hands the focus over later.
 */
#include "gui/chat/chat_input.h"

#include "gui/base/gui_input.h"
#include "gui/chat/chat_log.h"
#include "gui/console/chat_send.h"
#include "platform/history.h"
#include "render/fonts.h"

#include <guichan/actionevent.hpp>
#include <guichan/graphics.hpp>
#include <guichan/keyevent.hpp>

#include <SDL.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int BAR_HEIGHT = 56;
constexpr int BAR_WIDTH_MARGIN = 200; // the bar is this much narrower than the window
constexpr int BAR_X = 5;
constexpr int BAR_BOTTOM_GAP = 24; // between the bar's bottom and the window's
constexpr int FIELD_WIDTH = 500;
constexpr int TAB_WIDTH = 100;
constexpr int CLOSE_WIDTH = 20;
constexpr int TAB_Y = 26;
constexpr int TAB_GAP = 2;
constexpr int HISTORY_LINE_SIZE = 256;
constexpr int CLOSE_COLOR = 8; // the close symbol's grey, black while hovered
constexpr int CLOSE_HOVER_COLOR = 7;
const gcn::Color BAR_COLOR(0, 0, 200, 0);
const gcn::Color TAB_COLOR(255, 255, 255, 50);
const gcn::Color SELECTED_TAB_COLOR(150, 150, 150, 150);

// The close button's caption: the symbol of the symbol font in a named colour.
std::string close_caption(int color) {
    char caption[16];
    std::snprintf(caption, sizeof caption, "~%i^%02i*", FONT_SYMBOLS, color);
    return caption;
}

// Not owned, and null until bind_chat_input is called; each gui_ function below tests it first, so
// the chat log can run without a chat line.
ChatInput *bound = nullptr;

bool tab_in_range(int tab) {
    return tab >= 0 && tab < CHAT_INPUT_TABS;
}

// The number after prefix in id ("tab3" gives 3), or -1.
int numbered_id(const std::string &id, const char *prefix) {
    const size_t length = std::strlen(prefix);
    // One digit has to follow the prefix, which is enough for eight tabs: "tab12" fails here on
    // its length, "tab8" fails below on its digit, and "chatinput" fails on the prefix.
    if (id.compare(0, length, prefix) != 0 || id.size() != length + 1) return -1;
    const char digit = id[length];
    return digit >= '0' && digit < '0' + CHAT_INPUT_TABS ? digit - '0' : -1;
}

} // namespace

// The bar's width is taken from top once, here: a window 800 wide gives a bar of 600. A new window
// size therefore needs a new ChatInput, whose extra tabs start hidden until chat_relayout shows
// them again.
ChatInput::ChatInput(gcn::Container *top)
    : top_(top), bar_(this), unread_font_(FONT_SMALL), normal_font_(FONT_SMALL) {
    unread_font_.setColor(255, 0, 0, 255);
    bar_.setPosition(0, 0);
    bar_.setSize(top_->getWidth() - BAR_WIDTH_MARGIN, BAR_HEIGHT);
    bar_.setBaseColor(BAR_COLOR);
    bar_.setOpaque(false);

    field_.setActionEventId("chatinput");
    field_.addActionListener(this);
    field_.addKeyListener(this);
    field_.setFont(&normal_font_);
    field_.adjustSize();
    // Set after adjustSize, which would otherwise replace the fixed width with its own.
    field_.setWidth(FIELD_WIDTH);
    bar_.add(&field_, 0, 0);

    for (int i = 0; i < CHAT_INPUT_TABS; ++i) {
        gcn::Button &tab = tabs_[i];
        tab.setCaption("main");
        tab.setActionEventId("tab" + std::to_string(i));
        tab.addActionListener(this);
        tab.setAlignment(gcn::Graphics::LEFT);
        tab.setFont(&normal_font_);
        tab.adjustSize();
        tab.setWidth(TAB_WIDTH);
        // A click on a tab must not take the keyboard focus away from the text field.
        tab.setFocusable(false);
        tab.setBaseColor(TAB_COLOR);
        tab.setVisible(false);
        bar_.add(&tab);
    }
    // Added after the tabs because a container draws its later children on top, and each close
    // button lies over the right end of its tab.
    for (int i = 0; i < CHAT_INPUT_TABS; ++i) {
        MKButton &close = closes_[i];
        close.setCaption(close_caption(CLOSE_COLOR));
        close.setHoverCaption(close_caption(CLOSE_HOVER_COLOR));
        close.setActionEventId("close" + std::to_string(i));
        close.addActionListener(this);
        close.setFocusable(false);
        close.setCaptionFont(&normal_font_);
        close.setFont(&normal_font_);
        close.adjustSize();
        close.setWidth(CLOSE_WIDTH);
        close.setVisible(false);
        bar_.add(&close);
    }
    tabs_[0].setVisible(true);
    tabs_[0].setCaption("game");
    tabs_[0].setBaseColor(SELECTED_TAB_COLOR);
    layoutTabs();
}

// The bar leaves its parent by itself as it goes (the toolkit's death listeners), and the
// GUI manager frees its top container before its screens: nothing here touches the top.
ChatInput::~ChatInput() {
    // Only its own binding is cleared, so freeing an old chat line after a new one was bound
    // leaves the new one bound.
    if (bound == this) bound = nullptr;
}

// The position is worked out at each showing: in a window 600 high the bar's top is at 600 - 56 -
// 24 = 520. The field is made visible again because sendLine hides it.
void ChatInput::show() {
    if (shown_) return;
    top_->add(&bar_, BAR_X, top_->getHeight() - bar_.getHeight() - BAR_BOTTOM_GAP);
    field_.setVisible(true);
    requestFieldFocus();
    shown_ = true;
}

void ChatInput::hide() {
    if (!shown_) return;
    top_->remove(&bar_);
    shown_ = false;
}

void ChatInput::focusInputField() {
    if (!shown_) return;
    field_.setVisible(true);
    requestFieldFocus();
    field_.setCaretPosition(1);
}

void ChatInput::Bar::logic() {
    // A request whose field was hidden again before this step is dropped, not kept for later,
    // since the flag is cleared either way.
    if (owner_->focus_pending_ && owner_->field_.isVisible()) owner_->field_.requestFocus();
    owner_->focus_pending_ = false;
    gcn::Container::logic();
}

void ChatInput::hideInputField() {
    field_.setVisible(false);
}

void ChatInput::setInputText(const std::string &text) {
    field_.setVisible(true);
    requestFieldFocus();
    field_.setText(text);
    field_.setCaretPosition(static_cast<unsigned>(text.size()));
}

// The search starts at 1 because button 0 belongs to the game tab. The lowest hidden index wins,
// so a closed tab's place is the first to be used again.
int ChatInput::openTab(const std::string &caption) {
    for (int i = 1; i < CHAT_INPUT_TABS; ++i) {
        if (tabs_[i].isVisible()) continue;
        showTab(i, caption);
        return i;
    }
    return -1;
}

void ChatInput::showTab(int tab, const std::string &caption) {
    if (!tab_in_range(tab) || tab == 0) return;
    tabs_[tab].setVisible(true);
    tabs_[tab].setFont(&normal_font_); // a mark made while it was hidden is not its own
    closes_[tab].setVisible(true);
    setTabCaption(tab, caption);
}

void ChatInput::setTabCaption(int tab, const std::string &caption) {
    if (!tab_in_range(tab)) return;
    // Cut at a character's start, so a caption never ends inside a UTF-8 character.
    size_t end = 0;
    for (int n = 0; n < CHAT_TAB_CAPTION_MAX && end < caption.size(); ++n)
        end = utf8_next(caption, end);
    // The blanks widen the button, whose right end is covered by the close button. The width
    // changes with the caption, so the tabs to its right have to be laid out again.
    tabs_[tab].setCaption(caption.substr(0, end) + "    ");
    tabs_[tab].adjustSize();
    layoutTabs();
}

void ChatInput::closeTab(int tab) {
    if (!tab_in_range(tab) || tab == 0) return;
    tabs_[tab].setVisible(false);
    closes_[tab].setVisible(false);
    layoutTabs();
}

void ChatInput::markTabUnread(int tab) {
    if (tab_in_range(tab)) tabs_[tab].setFont(&unread_font_);
}

// All buttons lose the selected look before the range test, so an index out of range leaves none
// selected. Selecting also puts back the normal font, which is what removes an unread mark.
void ChatInput::selectTab(int tab) {
    for (gcn::Button &button : tabs_) button.setBaseColor(TAB_COLOR);
    if (!tab_in_range(tab)) return;
    tabs_[tab].setBaseColor(SELECTED_TAB_COLOR);
    tabs_[tab].setFont(&normal_font_);
}

bool ChatInput::isTabShown(int tab) const {
    return tab_in_range(tab) && tabs_[tab].isVisible();
}

// The caption as the button holds it, with the blanks added by setTabCaption.
std::string ChatInput::tabCaption(int tab) const {
    return tab_in_range(tab) ? tabs_[tab].getCaption() : std::string();
}

// Hidden tabs take no room, so the visible ones close up. With tab 0 at x 2 and 100 wide, the next
// visible tab starts at 2 + 100 + 2 = 104; if that one is 90 wide, its close button starts at 104
// + 90 - 20 = 174.
void ChatInput::layoutTabs() {
    int x = TAB_GAP;
    for (int i = 0; i < CHAT_INPUT_TABS; ++i) {
        if (!tabs_[i].isVisible()) continue;
        tabs_[i].setPosition(x, TAB_Y);
        if (i > 0) closes_[i].setPosition(x + tabs_[i].getWidth() - closes_[i].getWidth(), TAB_Y);
        x += tabs_[i].getWidth() + TAB_GAP;
    }
}

void ChatInput::sendLine() {
    // A copy, because the text is still needed for the history after the send, whatever that does
    // to the field.
    const std::string text = field_.getText();
    chat_send(get_chat_tab(), text.c_str());
    history_add(text.c_str());
    field_.setText("");
    hideInputField();
    history_cursor_ = 0;
}

void ChatInput::action(const gcn::ActionEvent &event) {
    const std::string &id = event.getId();
    if (int tab = numbered_id(id, "tab"); tab >= 0) {
        // Goes through set_chat_tab, gui_select_chat_tab and selectTab, so the log's current tab
        // changes before the button does.
        set_chat_tab(tab); // its button too
    } else if (int close = numbered_id(id, "close"); close > 0) {
        close_chat_tab(close); // its button too
    }
}

void ChatInput::showHistoryLine() {
    char line[HISTORY_LINE_SIZE];
    history_get_recent(line, sizeof line, history_cursor_);
    field_.setText(line);
    field_.setCaretPosition(static_cast<unsigned>(std::strlen(line)));
}

void ChatInput::keyPressed(gcn::KeyEvent &) {
    const int symbol = gui_key_symbol();
    if (symbol == SDLK_UP) {
        showHistoryLine();
        if (history_cursor_ < CHAT_INPUT_HISTORY_MAX) ++history_cursor_;
    } else if (symbol == SDLK_DOWN) {
        if (history_cursor_ > 0) --history_cursor_;
        showHistoryLine();
    }
}

void bind_chat_input(ChatInput *input) {
    bound = input;
}

ChatInput *bound_chat_input() {
    return bound;
}

int gui_open_chat_tab(const char *name) {
    return bound ? bound->openTab(name ? name : "") : -1;
}

void gui_show_chat_tab(int tab, const char *name) {
    if (bound) bound->showTab(tab, name ? name : "");
}

void gui_close_chat_tab(int tab) {
    if (bound) bound->closeTab(tab);
}

void gui_select_chat_tab(int tab) {
    if (bound) bound->selectTab(tab);
}

void gui_mark_chat_tab_unread(int tab) {
    if (bound) bound->markTabUnread(tab);
}
