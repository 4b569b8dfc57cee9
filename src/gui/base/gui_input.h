// The toolkit's SDL input with each key event's SDL key symbol kept beside it. The toolkit
// gives a key one value, the character or one of its own special-key numbers, and those
// numbers (1000 and up) are also Cyrillic characters; so the screens decide keys by the SDL
// symbol of the event being handled: gui_key_symbol, valid while the toolkit hands that key
// event to its listeners. Beside it the flag that tells the game the keys belong to a GUI
// text field (the widgets' text focus listener sets it). Main thread only.
#pragma once

#include <guichan/sdl/sdlinput.hpp>

#include <queue>

class GuiInput : public gcn::SDLInput {
  public:
    void pushInput(SDL_Event event) override;
    gcn::KeyInput dequeueKeyInput() override;

  private:
    struct key_codes {
        int symbol, character;
    };
    std::queue<key_codes> keys_;
};

// The SDL key symbol of the key event the toolkit is handling now (0 none).
int gui_key_symbol();
// The character of that event: its Unicode value, 0 when the symbol is one of the keys that
// type nothing (arrows, function keys, modifiers, editing keys).
int gui_key_character();

// Set while a GUI text field has the keyboard focus: the keys are the field's.
void set_gui_text_focus(int focused);
int get_gui_text_focus();
