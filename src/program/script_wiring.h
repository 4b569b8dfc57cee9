// The script host behind the tables that reach it: the core's script table whole (the script
// loads, the match flow's and the match frame's hooks, the server's announcements) and the
// script functions' import (the console, the chat, the menus, the customisations, the player
// controls, the window, the view and the sound). Each slot acts on the host in the program's
// record that game_main keeps; before it is made, or when it could not be, they do nothing.
#pragma once

struct program_objects;

// Installs the host's functions, which reach the host, the menu lines and the spectators in
// objects; the other slots of those tables keep what they hold.
void install_scripting(const program_objects &objects);
