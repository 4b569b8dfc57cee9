// The media library's events a player's click or key makes, for tests that feed them to the
// GUI's input one at a time.
#pragma once

#include <SDL.h>

#include <vector>

// One mouse event: a motion to (x, y) (the button ignored), or a press or release of button.
inline SDL_Event mouse_event(Uint8 type, Uint8 button, int x, int y) {
    SDL_Event event = {};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.type = type;
        event.motion.x = static_cast<Uint16>(x);
        event.motion.y = static_cast<Uint16>(y);
    } else {
        event.button.type = type;
        event.button.button = button;
        event.button.x = static_cast<Uint16>(x);
        event.button.y = static_cast<Uint16>(y);
    }
    return event;
}

// A left click at (x, y): the pointer moved there, the button pressed and released.
inline std::vector<SDL_Event> left_click_events(int x, int y) {
    std::vector<SDL_Event> events;
    for (Uint8 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP})
        events.push_back(mouse_event(type, SDL_BUTTON_LEFT, x, y));
    return events;
}

// A key pressed and released: symbol in both, the typed character (unicode) with the press
// only, as the media library reports it.
inline std::vector<SDL_Event> key_tap_events(int symbol, int unicode) {
    std::vector<SDL_Event> events;
    for (Uint8 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event event = {};
        event.type = type;
        event.key.type = type;
        event.key.keysym.sym = static_cast<SDLKey>(symbol);
        event.key.keysym.unicode = type == SDL_KEYDOWN ? static_cast<Uint16>(unicode) : 0;
        events.push_back(event);
    }
    return events;
}
