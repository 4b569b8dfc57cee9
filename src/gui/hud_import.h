// The HUD's import: what it reads from the subsystems beside it (the online services' fighter
// queue, money and shouts, and the menu states' table), one table handed over once. The
// program's wiring installs the real functions at start-up; tests install recorders. Every
// slot is always callable: until something is installed it answers as offline play with the
// game screen shown would. Main thread only.
#pragma once

#include <cstdint>

struct hud_import_seam {
    // 1 while the game server's fighter queue holds the local player. Default: 0.
    int (*in_fighter_queue)();
    // The places before the local player among those waiting for a fight; 0 or less none.
    // Default: -1.
    int (*queue_place)();
    // 1 when the player's money is to be shown, with the amount. Default: 0.
    int (*money_shown)(int32_t *amount);
    // Shout ring entry index (0..3) while it is shown at now: its text, position and facing;
    // null otherwise (the default).
    const char *(*live_shout)(int index, int32_t now, float position[3], float facing[3]);
    // 1 when the current menu state draws the fight scene and the HUD (its scene flag).
    // Default: 1.
    int (*menu_shows_scene)();
    // What the pointer picks on the selected fighter when its selection may be edited now
    // (1 a joint, 2 a hand), else 0 (the default).
    int (*editable_pick)();
    // The minimum qi of a belt row (0 the top row); a fighter's own belt name shows from the
    // minimum of row CUSTOM_BELT_ROW on. Default: 0.
    int32_t (*belt_min_qi)(int row);
};

enum { CUSTOM_BELT_ROW = 3 };

extern hud_import_seam hud_import;

// Installs the slots of table; its null slots, or all slots when table is null, take the
// defaults.
void set_hud_import(const hud_import_seam *table);
