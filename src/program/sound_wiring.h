// The wiring of the sound effects: SDL_mixer's chunks and channels as the sound module's
// mixer, the module's match sounds and log in the core's sound table, and its
// master volume behind the Setup volume setting. game_main installs them once at start.
#pragma once

void install_sound();
