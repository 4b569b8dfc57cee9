// The wiring of playing a turn by hand: the program's control slots (the keys, the mouse
// buttons, the picking and the held camera keys), the core's ghost table (the preview's
// control, choice, playback and steps) and its blood table (the throws, the drag and the
// floor hits that stain), each installed into the live table so that what others installed
// stays.
#pragma once

void install_play_controls();
