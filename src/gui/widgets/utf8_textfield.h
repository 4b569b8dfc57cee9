// A text field that edits its text as UTF-8 characters: the caret is a byte index that always
// stands at the start of a character, and every edit removes or inserts whole characters.
//
// The keys, decided by the SDL symbol of the event (gui_input.h), since the toolkit's values
// of the special keys are also characters:
// - Home or Ctrl+A: caret to 0; End or Ctrl+E: caret to the end;
// - Enter: the field's action; Escape or Ctrl+U: the text emptied, caret 0;
// - Shift and Ctrl alone (the toolkit's modifier keys): nothing;
// - Left and Right: to the start of the previous or next character; Delete removes the
//   character at the caret, Backspace the one before it;
// - a key that types a character (its SDL unicode value, printable, without Alt; special keys
//   and function keys never type) inserts it as UTF-8 at the caret;
// - every key but Tab is consumed; Tab goes on to the toolkit's focus handling.
// Afterwards the field scrolls to keep the caret visible. Text set from outside (a pasted or
// remembered line) may hold invalid UTF-8: the caret walks over it byte by byte and nothing
// throws. Main thread only.
#pragma once

#include <guichan/widgets/textfield.hpp>

#include <string>

namespace gcn {

class UTF8TextField : public TextField {
  public:
    explicit UTF8TextField(const std::string &text = "");
    void keyPressed(KeyEvent &event) override;
    // The caret at byte position, moved back to the start of its character.
    void setCaretPosition(unsigned int position);
};

} // namespace gcn

// The byte index of the start of the character before (after) the one at position in text.
size_t utf8_previous(const std::string &text, size_t position);
size_t utf8_next(const std::string &text, size_t position);
// The UTF-8 form of a code point (up to 0x10FFFF; surrogates and larger become U+FFFD).
std::string utf8_of_code_point(unsigned code_point);
