// The wiring of playing a turn: the core's ghost table whole (a grip toggled by a click
// restarts the preview) and its blood table (the throws, the drag and the floor hits that
// stain), installed into the live table so that what others installed stays.
#pragma once

void install_play_controls();
