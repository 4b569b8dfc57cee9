// The fighters' RPG values (the rules' rpg mode) and the text of their "RPG" match line.
// Main-thread data.
#pragma once

#include "core/state/player_slot.h"

struct mod_definition;

// Fighter 0 or 1's record (the record rpg_stats of player_slot.h); null for any other index.
rpg_stats *get_rpg_stats(int fighter);

// Reads "x y z speed endurance strength" into record; values the payload does not carry keep
// their old value; then each value outside its range becomes 0. The number of values read.
int parse_rpg_line(const char *payload, rpg_stats *record);

// "RPG %i;%i %i %i %i %i %i\n" (fighter, x, y, z, speed, endurance, strength) in a static
// buffer that the next call overwrites.
const char *format_rpg_line(int fighter, const rpg_stats *record);

// The RPG world: for each fighter of the match, its body layout scaled by x, y and z (in
// hundredths) when all three are above 0, and its joints' strength and velocity scaled by
// strength and speed (in hundredths) and their dismember threshold := endurance, each only
// when that value is above 0. Fighters without rows in definition are left alone.
void apply_rpg_stats(mod_definition *definition);

// Each fighter's values copied into its player slot once the world is built.
void store_rpg_stats();
