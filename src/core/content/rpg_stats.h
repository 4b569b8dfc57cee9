// The fighters' RPG values (the rules' rpg mode) and the text of their "RPG" match line.
// Main-thread data.
#pragma once

#include <cstdint>

// One fighter's values; x, y and z are the script API's names for the last three.
struct rpg_stats {
    int32_t speed;     // 0..300
    int32_t endurance; // 0..1000
    int32_t strength;  // 0..300
    int32_t x, y, z;   // 0..200 each
};

// Fighter 0 or 1's record; null for any other index.
rpg_stats *get_rpg_stats(int fighter);

// Reads "x y z speed endurance strength" into record; values the payload does not carry keep
// their old value; then each value outside its range becomes 0. The number of values read.
int parse_rpg_line(const char *payload, rpg_stats *record);

// "RPG %i;%i %i %i %i %i %i\n" (fighter, x, y, z, speed, endurance, strength) in a static
// buffer that the next call overwrites.
const char *format_rpg_line(int fighter, const rpg_stats *record);
