// The wiring of playing a turn: the core's ghost table whole (a grip toggled by a click
// restarts the preview).
#pragma once

void install_play_controls();
