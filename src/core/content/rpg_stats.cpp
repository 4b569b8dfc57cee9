#include "core/content/rpg_stats.h"

#include "core/state/player_slot.h"
#include "platform/number_lists.h"

#include <cstdio>

namespace {

rpg_stats stats[FIGHTER_COUNT];

int32_t in_range(int32_t value, int32_t high) {
    return value >= 0 && value <= high ? value : 0;
}

} // namespace

rpg_stats *get_rpg_stats(int fighter) {
    return fighter >= 0 && fighter < FIGHTER_COUNT ? &stats[fighter] : nullptr;
}

int parse_rpg_line(const char *payload, rpg_stats *record) {
    enum { VALUES = 6 };
    int32_t *fields[VALUES] = {&record->x,     &record->y,         &record->z,
                               &record->speed, &record->endurance, &record->strength};
    int32_t values[VALUES];
    int read = parse_int_list(payload, VALUES, values);
    for (int i = 0; i < read; ++i) *fields[i] = values[i];
    record->x = in_range(record->x, 200);
    record->y = in_range(record->y, 200);
    record->z = in_range(record->z, 200);
    record->speed = in_range(record->speed, 300);
    record->endurance = in_range(record->endurance, 1000);
    record->strength = in_range(record->strength, 300);
    return read;
}

const char *format_rpg_line(int fighter, const rpg_stats *record) {
    static char line[1024];
    std::snprintf(line, sizeof line, "RPG %i;%i %i %i %i %i %i\n", fighter, record->x, record->y,
                  record->z, record->speed, record->endurance, record->strength);
    return line;
}
