// The GUI behind the program's seams: the GUI manager's creation, input and frame, the menu
// states behind the program's, the window's and the core's menu slots (the Escape key, the
// chat line's Enter, the login at start, a video reset's closing and reopening), and the
// program's own functions behind the GUI's import.
#pragma once

void install_gui();
