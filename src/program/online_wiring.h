// The wiring of the online services and the window's turn alert into the core's seams: the
// game-server socket's lines and the four room watch connections (core_net), the room list's
// column of the match lines and its worker's fetch (core_room_list), the lines that reach the
// fighter queue, the shouts, the money and the belts, and the server connects (core_online), the
// room list's records for the console's list and search and the GUI's room browser, and the whisper
// partner (core_chat), the window's focus and urgency hint (core_window), after the server
// addresses are read from the environment. game_main installs them once at start.
#pragma once

struct program_objects;

// The game's spectators go into chat tab 0's list in objects.
void install_online_seams(program_objects &objects);
