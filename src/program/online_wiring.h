// The wiring of the online services and the window's turn alert into the core's seams, each
// table whole and only here: the game-server socket's lines and the four room watch
// connections (core_net), the room list's column of the match lines and its worker's fetch
// (core_room_list), the lines that reach the fighter queue, the shouts, the money, the
// customisations and their downloads, the own equipment and the belts, and the server
// connects (core_online), the window's focus and urgency hint (core_window), after the server
// addresses are read from the environment. game_main installs them once at start.
#pragma once

void install_online_seams();
