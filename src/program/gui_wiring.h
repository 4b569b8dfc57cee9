// The GUI behind the seams that reach it: the menu states behind the window's and the core's
// menu slots (a video reset's closing and reopening, a screen hidden), and the program's own
// functions behind the GUI's import.
#pragma once

void install_gui();
