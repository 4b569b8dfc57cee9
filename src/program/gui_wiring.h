// The GUI's wiring, each table whole and only here: the core's GUI table (a screen hidden),
// and the GUI's import: the directory listings, the scripts' look at the chat's lines and their
// drawing hooks, the end of the run, the remembered credential, and for the HUD the player
// controls' picking, the spectators and the end of a camera drag.
#pragma once

// The scripts' hooks and the spectators are those of the program's script host and spectator
// lists (program_objects.h).
void install_gui();
