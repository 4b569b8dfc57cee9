// The media library's events a player's click makes, for tests that feed them to the GUI's
// input one at a time.
#pragma once

#include <SDL.h>

#include <vector>

// A left click at (x, y): the pointer moved there, the button pressed and released.
inline std::vector<SDL_Event> left_click_events(int x, int y) {
    std::vector<SDL_Event> events;
    for (Uint8 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event event = {};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.type = type;
            event.motion.x = static_cast<Uint16>(x);
            event.motion.y = static_cast<Uint16>(y);
        } else {
            event.button.type = type;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = static_cast<Uint16>(x);
            event.button.y = static_cast<Uint16>(y);
        }
        events.push_back(event);
    }
    return events;
}
