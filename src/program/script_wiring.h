// The script host behind the tables that reach it: the core's script table whole (the script
// loads, the match flow's and the match frame's hooks, the server's announcements) and the
// script functions' import whole (the console, the menus, the HUD's boxed text, the chat, the
// player controls and the room). Each slot acts on the host in the program's record that
// game_main keeps; before it is made, or when it could not be, they do nothing.
#pragma once

// Installs both tables, whose slots reach the host, the menu lines and the spectators through
// the program's accessors (program_objects.h).
void install_scripting();
