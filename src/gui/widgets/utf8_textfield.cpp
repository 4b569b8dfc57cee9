/*
 * Turns key presses into caret moves and edits on the toolkit field's own text and caret.
 * keyPressed looks the key up in a table, works on a local copy of the caret, then stores it,
 * consumes the event and scrolls. The steps and erasures take their bounds from utf8_previous and
 * utf8_next, which is what keeps characters whole.
 */
#include "gui/widgets/utf8_textfield.h"

#include "gui/base/gui_input.h"
#include "platform/wide_text.h"

#include <guichan/actionevent.hpp>
#include <guichan/keyevent.hpp>

#include <SDL.h>

namespace {

bool is_continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

enum key_action {
    KEY_TYPE, // a character, or nothing for a key that types none
    KEY_HOME,
    KEY_END,
    KEY_ENTER,
    KEY_CLEAR,
    KEY_LEFT,
    KEY_RIGHT,
    KEY_DELETE,
    KEY_BACKSPACE,
    KEY_MODIFIER, // Shift or Ctrl alone
    KEY_TAB,
};

struct key_row {
    int symbol;
    bool control; // only with Ctrl held
    key_action action;
};

// The field's keys by SDL symbol, the first match wins; an end row of symbol 0.
constexpr key_row KEYS[] = {
    {SDLK_HOME, false, KEY_HOME},       {SDLK_a, true, KEY_HOME},
    {SDLK_END, false, KEY_END},         {SDLK_e, true, KEY_END},
    {SDLK_RETURN, false, KEY_ENTER},    {SDLK_KP_ENTER, false, KEY_ENTER},
    {SDLK_ESCAPE, false, KEY_CLEAR},    {SDLK_u, true, KEY_CLEAR},
    {SDLK_LEFT, false, KEY_LEFT},       {SDLK_RIGHT, false, KEY_RIGHT},
    {SDLK_DELETE, false, KEY_DELETE},   {SDLK_BACKSPACE, false, KEY_BACKSPACE},
    {SDLK_LSHIFT, false, KEY_MODIFIER}, {SDLK_RSHIFT, false, KEY_MODIFIER},
    {SDLK_LCTRL, false, KEY_MODIFIER},  {SDLK_RCTRL, false, KEY_MODIFIER},
    {SDLK_TAB, false, KEY_TAB},         {0, false, KEY_TYPE},
};

// A row without the control flag matches with Ctrl held too, so Ctrl+Left moves like Left; a plain
// "a" passes its Ctrl row and is typed. The loop stops at symbol 0, so new rows belong before that
// one.
key_action action_of(int symbol, bool control) {
    for (const key_row *row = KEYS; row->symbol; ++row)
        if (row->symbol == symbol && (!row->control || control)) return row->action;
    return KEY_TYPE;
}

} // namespace

// In "aé" (bytes 61 C3 A9) position 3 first looks at byte 2, a continuation, and steps back to 1.
// A long run of stray continuation bytes is crossed at most four bytes at a time.
size_t utf8_previous(const std::string &text, size_t position) {
    if (position > text.size()) position = text.size();
    if (position == 0) return 0;
    size_t at = position - 1;
    // At most three continuation bytes belong to one character.
    for (int back = 0; at > 0 && back < 3 && is_continuation(text[at]); ++back) --at;
    return at;
}

size_t utf8_next(const std::string &text, size_t position) {
    if (position >= text.size()) return text.size();
    // The first byte is passed whatever it is, so a caret before the end moves forward even in
    // invalid text.
    size_t at = position + 1;
    for (int ahead = 0; at < text.size() && ahead < 3 && is_continuation(text[at]); ++ahead) ++at;
    return at;
}

std::string utf8_of_code_point(unsigned code_point) {
    // Four bytes hold the longest UTF-8 form. There is no terminator, so the string is built from
    // the returned length.
    unsigned char bytes[4];
    const int length = encode_utf8(code_point, bytes);
    return std::string(reinterpret_cast<const char *>(bytes), static_cast<size_t>(length));
}

namespace gcn {

UTF8TextField::UTF8TextField(const std::string &text) : TextField(text) {}

void UTF8TextField::setCaretPosition(unsigned int position) {
    // The end of the text is a valid caret place; in "aé" position 2 falls inside the character
    // and becomes 1.
    size_t at = position > mText.size() ? mText.size() : position;
    while (at > 0 && at < mText.size() && is_continuation(mText[at])) --at;
    mCaretPosition = static_cast<unsigned int>(at);
    fixScroll();
}

void UTF8TextField::keyPressed(KeyEvent &event) {
    // gui_key_symbol takes no event, so this has to run while the input layer still holds the key
    // being handled.
    const key_action action = action_of(gui_key_symbol(), event.isControlPressed());
    if (action == KEY_TAB) return;
    // The text may have become shorter since the last key, and erase and insert throw on a
    // position past the end.
    size_t caret = mCaretPosition > mText.size() ? mText.size() : mCaretPosition;
    switch (action) {
    case KEY_HOME:
        caret = 0;
        break;
    case KEY_END:
        caret = mText.size();
        break;
    case KEY_ENTER:
        distributeActionEvent();
        break;
    case KEY_CLEAR:
        caret = 0;
        mText.clear();
        break;
    case KEY_LEFT:
        caret = utf8_previous(mText, caret);
        break;
    case KEY_RIGHT:
        caret = utf8_next(mText, caret);
        break;
    case KEY_DELETE:
        // At the end of the text the count is 0 and nothing is erased.
        mText.erase(caret, utf8_next(mText, caret) - caret);
        break;
    case KEY_BACKSPACE: {
        // With the caret at 3 in "aé" the start is 1: two bytes go and the caret lands on 1. At 0
        // both are 0.
        size_t start = utf8_previous(mText, caret);
        mText.erase(start, caret - start);
        caret = start;
        break;
    }
    case KEY_TYPE:
        // Keys missing from the table arrive here too; a character of 0 means that there is
        // nothing to insert.
        if (int character = gui_key_character(); character && !event.isAltPressed()) {
            std::string typed = utf8_of_code_point(static_cast<unsigned>(character));
            mText.insert(caret, typed);
            // Advances by bytes, not by one: é takes two.
            caret += typed.size();
        }
        break;
    case KEY_MODIFIER:
    case KEY_TAB:
        break;
    }
    // Has to precede fixScroll, which scrolls to the stored caret.
    mCaretPosition = static_cast<unsigned int>(caret);
    event.consume();
    fixScroll();
}

} // namespace gcn
