// The GUI behind the seams that reach it: the menu states behind the window's and the core's
// menu slots (a video reset's closing and reopening, a screen hidden), and the program's own
// functions behind the GUI's import.
#pragma once

struct program_objects;

// The spectators the HUD shows are those of the lists in objects.
void install_gui(const program_objects &objects);
