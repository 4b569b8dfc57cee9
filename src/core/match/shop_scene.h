// The shop scene: fighter 0 of the shop's own replay shown with the script that runs the
// shop, its limb trails drawn long and white unless the player coloured them.
// Main-thread data.
#pragma once

enum { SHOP_TRAIL_COUNT = 4, SHOP_TRAIL_LIFETIME = 300, SHOP_TURN_FRAMES = 50 };

// Loads the shop replay and the script, restarts the match on it with fighter 0 selected,
// gives fighter 0's uncustomised trails the shop's colours and every trail a lifetime of
// 300 (the old ones kept), shows the replay with joints 0 to 2 dismembered, takes it over
// for editing and plays a turn of 50 frames ("play" fires).
void start_vamushop(const char *script);

// The trails take back the lifetimes they had before the shop (before its first start, when
// it was started again); nothing when the shop is not open.
void stop_vamushop();
