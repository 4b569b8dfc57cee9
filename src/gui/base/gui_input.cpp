#include "gui/base/gui_input.h"

#include <SDL.h>

namespace {

constexpr int FIRST_CONTROL_CHARACTER = 32; // below: control characters, which type nothing
constexpr int DELETE_CHARACTER = 127;

int current_symbol = 0;
int current_character = 0;
int gui_text_focus = 0;

// The keys from the arrows to the modifiers and the system keys type nothing.
bool types_nothing(int symbol, int character) {
    if (symbol >= SDLK_UP && symbol < SDLK_LAST) return true;
    return character < FIRST_CONTROL_CHARACTER || character == DELETE_CHARACTER;
}

} // namespace

void GuiInput::pushInput(SDL_Event event) {
    size_t queued = mKeyInputQueue.size();
    gcn::SDLInput::pushInput(event);
    // One entry per key input the toolkit queued, so the two queues stay in step.
    if (mKeyInputQueue.size() > queued) {
        int symbol = event.key.keysym.sym;
        int character = event.key.keysym.unicode;
        keys_.push({symbol, types_nothing(symbol, character) ? 0 : character});
    }
}

gcn::KeyInput GuiInput::dequeueKeyInput() {
    if (!keys_.empty()) {
        current_symbol = keys_.front().symbol;
        current_character = keys_.front().character;
        keys_.pop();
    }
    return gcn::SDLInput::dequeueKeyInput();
}

int gui_key_symbol() {
    return current_symbol;
}

int gui_key_character() {
    return current_character;
}

void set_gui_text_focus(int focused) {
    gui_text_focus = focused;
}

int get_gui_text_focus() {
    return gui_text_focus;
}
