// The shop scene: fighter 0 of the shop's own replay shown with the script that runs the
// shop, its limb trails drawn long and white unless the player coloured them. The shop's
// replay is read above the match: starting the shop marks it due, and the frame update loads
// the replay and then opens the scene on it. Main-thread data.
#pragma once

enum { SHOP_TRAIL_COUNT = 4, SHOP_TRAIL_LIFETIME = 300, SHOP_TURN_FRAMES = 50 };

// Keeps a copy of script for the scene and marks the shop scene due (restart_due :=
// RESTART_SHOP_SCENE); nothing else changes until it opens.
void start_vamushop(const char *script);

// Opens the shop scene on the shop replay just loaded: runs the script start_vamushop kept,
// restarts the match with fighter 0 selected, gives fighter 0's uncustomised trails the
// shop's colours and every trail a lifetime of 300 (the old ones kept), shows the replay with
// joints 0 to 2 dismembered, takes it over for editing and plays a turn of 50 frames ("play"
// fires).
void open_vamushop();

// The trails take back the lifetimes they had before the shop (before its first opening,
// when it was opened again); nothing when the shop is not open.
void stop_vamushop();
