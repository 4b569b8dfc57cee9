// The wiring of playing a turn: the core's ghost table (the preview's control, choice,
// playback and steps) and its blood table (the throws, the drag and the floor hits that
// stain), each installed into the live table so that what others installed stays.
#pragma once

void install_play_controls();
